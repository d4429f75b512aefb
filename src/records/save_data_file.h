#pragma once
// Updating the game's data files while holding their updates, so that another card saving them
// in the same folder waits, and each save is made from the files as they are then. A failed save
// is reported once and the run goes on.
#include <array>
#include <string_view>

#include "platform/data_files.h"
#include "util/fixed_text.h"

namespace kestora {

struct Run;

// The update of one data file, held while it lives.
class DataFileUpdate {
 public:
  // Takes the update of `name` (waiting while another run holds it).
  DataFileUpdate(Run& run, std::string_view name);
  ~DataFileUpdate();
  DataFileUpdate(const DataFileUpdate&) = delete;
  DataFileUpdate& operator=(const DataFileUpdate&) = delete;

  // The update is held: the file may be read as it is now and then replaced.
  bool Held() const { return error_ == 0; }

 private:
  Run& run_;
  int error_;
};

// The save at the end of a card: the updates of both data files are held from the moment each is
// read as it is now until both are saved together, so no other card's save comes between.
class CardSave {
 public:
  // Takes the updates of players.kst and then hiscore.kst (waiting while another run holds one).
  explicit CardSave(Run& run);
  ~CardSave();
  CardSave(const CardSave&) = delete;
  CardSave& operator=(const CardSave&) = delete;

  // The update of `name` is held: it may be read as it is now.
  bool Held(std::string_view name) const;
  // Sets what `name` is saved as; a file never set is left as it is.
  void Set(std::string_view name, std::string_view content);
  // Saves the files set, all together. On failure warns "Could not save <file>: <reason>", and
  // says so when the card is kept to be saved at the next start.
  void Save();

 private:
  struct Part {
    std::string_view Name;
    int UpdateError = 0;
    bool Set = false;
    FixedText<2048> Content;
  };
  void Warn(const CardSaveResult& result);

  Run& run_;
  std::array<Part, 2> parts_;
};

}  // namespace kestora
