#pragma once
// The house money that seeds every pool at the start of a game, and the opening odds.
#include <cstdint>

#include "run/tote.h"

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

// Snaps the raw straight odds value numerator / denominator (denominator > 0) to the tote's
// price ladder: whole N : 1 from 2 up, then 9 : 5, 8 : 5, 7 : 5 and 6 : 5. A value equal to a
// threshold takes the row the threshold starts; the comparisons are exact.
StraightOdds SnapStraightOdds(WholeDollars numerator, WholeDollars denominator);

// The raw straight value is the total over the entry's pool, divided further by the share:
constexpr int kWinShare = 1, kPlaceShare = 3, kShowShare = 4;

// Posts total / pool / share on the ladder into an entry's odds and denominator.
void PostStraightOdds(WholeDollars total, WholeDollars pool, int share, double& odds,
                      std::int16_t& den);

}  // namespace kestora
