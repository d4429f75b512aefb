#pragma once
// The house money that seeds every pool at the start of a game, and the opening odds.
#include <cstdint>

namespace kestora {

struct Run;

// A posted straight price: N to D, with D 1 or 5.
struct StraightOdds {
  double N = 0;
  std::int16_t D = 1;
  bool operator==(const StraightOdds&) const = default;
};

// Seeds every pool from the run's random source (the order of the draws is fixed), draws the
// trifecta price and posts the opening odds.
void OpenTote(Run& run);

// Snaps a raw straight odds value to the tote's price ladder: whole N : 1 from 2 up, then
// 9 : 5, 8 : 5, 7 : 5 and 6 : 5.
StraightOdds SnapStraightOdds(double raw);

}  // namespace kestora
