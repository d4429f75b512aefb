#pragma once
// The "Betting Champions" table as the run holds it.
#include <cstdint>

#include "util/fixed_text.h"
#include "util/one_based.h"

namespace kestora {

using Cents = std::int64_t;

constexpr int kChampionsShown = 10;
constexpr int kChampionsNameLength = 20;

// An amount read with a fraction of a cent is held as read until the table is saved: the table
// shows it rounded to the cent and saves it truncated.
struct ChampionEntry {
  FixedText<kChampionsNameLength> Name;
  Cents Money = 0;              // whole cents, truncated toward zero: compared and saved
  Cents ShownMoney = 0;         // whole cents, rounded halves away from zero: shown
  bool ShownBelowZero = false;  // read as a negative amount: shown with "-", even as -0.00
};

struct Champions {
  OneBased<ChampionEntry, 15> Entries;
  std::int16_t FilledChampions = 0;
  bool LeaveFileAlone = false;  // the file exists but could not be read: never replace it
};

}  // namespace kestora
