#pragma once
// The tote: pools, totals and odds of one game.
#include <cstdint>

#include "run/game_state.h"
#include "util/one_based.h"

namespace kestora {

// Pools and totals hold whole dollars: house seeds and stakes are whole, so every odds value is
// an exact fraction and the price ladder is decided without rounding.
using WholeDollars = std::int64_t;

// A posted price, N to D: a straight price is whole N to 1 from 2 up, or 9, 8, 7 or 6 to 5; a pair
// price is whole N to 1. N is a quotient of whole dollars, so it is whole too.
struct Odds {
  WholeDollars N = 0;
  std::int16_t D = 1;
  bool operator==(const Odds&) const = default;
};

template <class T>
using PairTable = OneBased<OneBased<T, kPosts>, kPosts>;  // [first post][second post]
using PostPools = OneBased<WholeDollars, kPosts>;
using PairPools = PairTable<WholeDollars>;
using PostOdds = OneBased<Odds, kPosts>;
using PairOdds = PairTable<Odds>;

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
  PostOdds WinOdds, PlaceOdds, ShowOdds;
  PairOdds QuinelaOdds, PerfectaOdds;
  std::int16_t TrifectaPrice = 0;
};

}  // namespace kestora
