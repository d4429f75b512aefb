#include "app/card_journal.h"

#include <utility>

#include "records/champions_file.h"
#include "records/players_file.h"

namespace kestora {
namespace {

// The players file is written only at the end of a card, after the champions file.
constexpr DataFileNames kFileNames = {kPlayersFileName, kChampionsFileName};

}  // namespace

CardJournal::CardJournal(Machine& screen, DataFiles& files, JournalStore& store,
                         GoingLive going_live)
    : start_(StartJournal(store, JournalHeaderOf(files, kFileNames))),
      created_since_(start_.CreatedSince),
      problem_(start_.Problem),
      screen_(screen, store, std::move(start_), std::move(going_live)),
      files_(files, screen_, created_since_, kFileNames, kPlayersFileName) {}

}  // namespace kestora
