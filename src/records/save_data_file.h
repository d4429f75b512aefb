#pragma once
// Saving one of the game's data files while holding its update, so that another card saving the
// same file in the same folder waits, and each save is made from the file as it is then. A failed
// save is reported once and the run goes on.
#include <string_view>

namespace kestora {

struct Run;

class DataFileUpdate {
 public:
  // Takes the update of `name` (waiting while another run holds it).
  DataFileUpdate(Run& run, std::string_view name);
  ~DataFileUpdate();
  DataFileUpdate(const DataFileUpdate&) = delete;
  DataFileUpdate& operator=(const DataFileUpdate&) = delete;

  // The update is held: the file may be read as it is now and then saved.
  bool Held() const { return error_ == 0; }
  // Replaces the file with `content`; on failure warns "Could not save <name>: <reason>".
  void Save(std::string_view content);

 private:
  Run& run_;
  std::string_view name_;
  int error_;
};

}  // namespace kestora
