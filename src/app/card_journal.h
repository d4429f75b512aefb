#pragma once
// The journal wrapped round a card's screen and data files, as every binary sets it up: the card
// starts from its two data files and ends with their save.
#include <string>

#include "platform/data_files.h"
#include "platform/machine.h"
#include "platform/storage/journal.h"

namespace kestora {

// The card's two data files, in the order its journal holds them.
extern const DataFileNames kCardFileNames;

class CardJournal {
 public:
  // Looks at the journal in `store`: a committed one is completed first, a good one resumed, any
  // other set aside.
  CardJournal(Machine& screen, DataFiles& files, JournalStore& store, GoingLive going_live);

  // What the run must be given in place of `screen` and `files`.
  Machine& Io() { return screen_; }
  DataFiles& Files() { return files_; }
  // One line for the user about a journal that could not be resumed, or empty.
  const std::string& Problem() const { return start_.Problem; }
  bool Replaying() const { return screen_.Replaying(); }
  bool Journaled() const { return start_.Journaled; }
  bool Resumed() const { return start_.Resumed; }
  // What the card that runs read of its data files at its start.
  const JournalHeader& Header() const { return start_.Header; }

 private:
  JournalStart start_;
  JournalScreen screen_;
  JournalFiles files_;
};

}  // namespace kestora
