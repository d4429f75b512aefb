#pragma once
// The few values the whole card shares.
#include <cstdint>

#include "platform/machine.h"

namespace kestora {

constexpr int kMaxGames = 14;

struct CardState {
  std::int16_t GameNumber = 0;
  bool KeepPlaying = false;
  std::int16_t BettorCount = 0;
  KeyCode LastKey = 0;
  // The bettor whose own keys the game reads now (their name, their bets); 0 at the card's
  // shared moments. At a table, these reads are that bettor's seat's.
  std::int16_t BettorOn = 0;
};

}  // namespace kestora
