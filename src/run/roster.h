#pragma once
// The roster of 50 players: names and ratings fixed, career counts loaded from the players file.
#include <cstdint>

#include "util/fixed_text.h"
#include "util/one_based.h"

namespace kestora {

using PlayerName = FixedText<9>;

struct Player {
  PlayerName Name;
  std::int16_t Number = 0;
  std::int16_t Wins = 0;
  std::int16_t Places = 0;
  std::int16_t Shows = 0;
  std::int16_t Games = 0;
  std::int16_t Reach = 0;
  std::int16_t Speed = 0;
  std::int16_t Catching = 0;
  std::int16_t Power = 0;
  std::int16_t Grade = 0;
  std::int16_t Colour = 0;
};

constexpr int kRosterSize = 50;
using Roster = OneBased<Player, kRosterSize>;

// Adds one to a career count; a count at the 16-bit maximum stays there instead of wrapping.
constexpr void CountOneMore(std::int16_t& count) {
  if (count < INT16_MAX) ++count;
}

}  // namespace kestora
