#pragma once
// Data files held in memory, for tests and in-process soak runs; faults can be injected.
#include <functional>
#include <map>
#include <string>

#include "platform/data_files.h"

namespace kestora {

class MemoryFiles : public DataFiles {
 public:
  int OpenForReading(std::string_view name) override;
  int ReadByte() override;
  int ReadError() const override { return read_error_; }
  void CloseReading() override { reading_ = nullptr; }
  int ReplaceFile(std::string_view name, std::string_view content) override;
  std::string_view Where() const override { return "memory"; }
  int BeginUpdate(std::string_view name) override;
  void EndUpdate() override { Updating.clear(); }

  std::map<std::string, std::string, std::less<>> Files;
  int FailOpen = 0;      // errno returned by every open, when not 0
  int FailReplace = 0;   // errno returned by every replace, when not 0 (the old file stays)
  std::string Updating;  // the file whose update is held, "" when none
  // Called once an update is taken, as another run that saved just before would change the file.
  std::function<void(MemoryFiles&)> OnUpdate;
  int FailRead = 0;  // errno of a read that fails after FailReadAfter bytes, when not 0
  std::size_t FailReadAfter = 0;

 private:
  const std::string* reading_ = nullptr;
  std::size_t position_ = 0;
  int read_error_ = 0;
};

}  // namespace kestora
