#pragma once
// The tote: pools, totals and odds of one game.
#include <cstdint>

#include "game/game_state.h"
#include "platform/one_based.h"

namespace kestora {

using PostTable = OneBased<double, kPosts>;
using PairTable = OneBased<OneBased<double, kPosts>, kPosts>;  // [first post][second post]
using DenTable = OneBased<std::int16_t, kPosts>;

struct Tote {
  PostTable WinPool, PlacePool, ShowPool;
  PairTable QuinelaPool, PerfectaPool;
  double WinTotal = 0, PlaceTotal = 0, ShowTotal = 0, QuinelaTotal = 0, PerfectaTotal = 0;
  PostTable WinOdds, PlaceOdds, ShowOdds;
  DenTable WinOddsDen, PlaceOddsDen, ShowOddsDen;
  PairTable QuinelaOdds, PerfectaOdds;
  std::int16_t TrifectaPrice = 0;
};

}  // namespace kestora
