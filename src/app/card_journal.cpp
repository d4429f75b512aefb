#include "app/card_journal.h"

#include <utility>

#include "records/champions_file.h"
#include "records/players_file.h"

namespace kestora {
namespace {

constexpr DataFileNames kFileNames = {kPlayersFileName, kChampionsFileName};

}  // namespace

CardJournal::CardJournal(Machine& screen, DataFiles& files, JournalStore& store,
                         GoingLive going_live)
    : start_(StartJournal(store, files, kFileNames)),
      screen_(screen, store, start_, std::move(going_live)),
      files_(files, screen_, start_, kFileNames) {}

}  // namespace kestora
