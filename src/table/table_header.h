#pragma once
// The header of a table's stream is the header of the host's journal: what the card read of its
// two data files at its start. A device other than the host plays the card from those files,
// kept in memory: it never reads or writes a file of its own folder.
#include <optional>
#include <string>
#include <string_view>

#include "platform/data_files.h"
#include "platform/storage/journal.h"

namespace kestora {

// nullopt unless the bytes are a journal's header and nothing else.
std::optional<JournalHeader> ReadTableHeader(std::string_view bytes);

// The files of a table's header as the card read them at its start; the card's saves are kept
// in memory and go nowhere.
class TableFiles : public DataFiles {
 public:
  TableFiles(const JournalHeader& header, const DataFileNames& names);
  int OpenForReading(std::string_view name) override;
  int ReadByte() override;
  int ReadError() const override;
  void CloseReading() override { reading_ = nullptr; }
  int ReplaceFile(std::string_view name, std::string_view content) override;
  std::string_view Where() const override { return "the table"; }
  int BeginUpdate(std::string_view) override { return 0; }
  void EndUpdate() override {}

 private:
  FileAtStart* Find(std::string_view name);
  DataFileNames names_;
  JournalHeader files_;
  const FileAtStart* reading_ = nullptr;
  std::size_t position_ = 0;
};

}  // namespace kestora
