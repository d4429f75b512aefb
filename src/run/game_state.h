#pragma once
// One game's players, order of play and placings; overwritten by every setup.
#include <cstdint>

#include "run/roster.h"
#include "util/one_based.h"

namespace kestora {

constexpr int kPosts = 8;

struct LineupEntry {
  PlayerName Name;
  std::int16_t Post = 0;
  std::int16_t Points = 0;
  bool operator==(const LineupEntry&) const = default;
};

constexpr LineupEntry kBlankEntry{};

// The places of a finish, as Placing numbers them.
constexpr int kFirstPlace = 1, kSecondPlace = 2, kThirdPlace = 3;
// The two seats of the order of play on court: the holder of the court and his challenger.
constexpr int kHolderSeat = 1, kChallengerSeat = 2;

struct GameState {
  OneBased<Player, kPosts> PostPlayers;
  OneBased<std::int16_t, kPosts> SlotPost;
  OneBased<LineupEntry, kPosts> Lineup;
  std::int16_t LineupSize = 0;
  std::int16_t PointsToWin = 0;
  std::int16_t PointValue = 0;
  OneBased<LineupEntry, 3> Placing;
  OneBased<LineupEntry, 7> Playoff;
  std::int16_t PlayoffCount = 0;
};

}  // namespace kestora
