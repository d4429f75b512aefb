#pragma once
// The tote: pools, totals and odds of one game.
#include <cstdint>

#include "run/game_state.h"
#include "util/one_based.h"

namespace kestora {

// Pools and totals hold whole dollars: house seeds and stakes are whole, so every odds value is
// an exact fraction and the price ladder is decided without rounding.
using WholeDollars = std::int64_t;

using PostTable = OneBased<double, kPosts>;
using PairTable = OneBased<OneBased<double, kPosts>, kPosts>;  // [first post][second post]
using PostPools = OneBased<WholeDollars, kPosts>;
using PairPools = OneBased<OneBased<WholeDollars, kPosts>, kPosts>;
using DenTable = OneBased<std::int16_t, kPosts>;

// Calls pair(first, second) for every quinela pair, first post below second, in the order the
// tote seeds, prices and shows them: first rising, second falling from the last post.
template <class Pair>
void ForEachQuinelaPair(Pair pair) {
  for (int i = 1; i <= kPosts - 1; ++i) {
    for (int j = kPosts; j >= i + 1; --j) pair(i, j);
  }
}

// Calls pair(first, second) for every perfecta pair, both orders, first rising, then second.
template <class Pair>
void ForEachPerfectaPair(Pair pair) {
  for (int i = 1; i <= kPosts; ++i) {
    for (int j = 1; j <= kPosts; ++j) {
      if (j != i) pair(i, j);
    }
  }
}

struct Tote {
  PostPools WinPool, PlacePool, ShowPool;
  PairPools QuinelaPool, PerfectaPool;
  WholeDollars WinTotal = 0, PlaceTotal = 0, ShowTotal = 0, QuinelaTotal = 0, PerfectaTotal = 0;
  PostTable WinOdds, PlaceOdds, ShowOdds;
  DenTable WinOddsDen, PlaceOddsDen, ShowOddsDen;
  PairTable QuinelaOdds, PerfectaOdds;
  std::int16_t TrifectaPrice = 0;
};

}  // namespace kestora
