#include "app/card_journal.h"

#include <utility>

#include "records/champions_file.h"
#include "records/players_file.h"

namespace kestora {

const DataFileNames kCardFileNames = {kPlayersFileName, kChampionsFileName};

CardJournal::CardJournal(Machine& screen, DataFiles& files, JournalStore& store,
                         GoingLive going_live)
    : start_(StartJournal(store, files, kCardFileNames)),
      screen_(screen, store, start_, std::move(going_live)),
      files_(files, screen_, start_, kCardFileNames) {}

}  // namespace kestora
