#pragma once
// The 50 built-in players: names and ratings fixed, career counts loaded from the players file.
#include <cstdint>

#include "platform/fixed_text.h"
#include "platform/one_based.h"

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

// Roster entry `number` (1..50) as built in: name, number, ratings, no statistics, colour 0.
Player BuiltInPlayer(int number);

}  // namespace kestora
