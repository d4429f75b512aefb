#pragma once
// The house money that seeds every pool at the start of a game, and the opening odds.
#include <cstdint>

#include "run/tote.h"

namespace kestora {

struct Run;

// Seeds every pool from the run's random source (the order of the draws is fixed), draws the
// trifecta price and posts the opening odds.
void OpenTote(Run& run);

// Snaps the raw straight odds value numerator / denominator (denominator > 0) to the tote's
// price ladder: whole N : 1 from 2 up, then 9 : 5, 8 : 5, 7 : 5 and 6 : 5. A value equal to a
// threshold takes the row the threshold starts; the comparisons are exact.
Odds SnapStraightOdds(WholeDollars numerator, WholeDollars denominator);

// The raw straight value is the total over the entry's pool, divided further by the share:
constexpr int kWinShare = 1, kPlaceShare = 3, kShowShare = 4;

// The price of total / pool / share on the ladder.
Odds StraightOddsOf(WholeDollars total, WholeDollars pool, int share);

}  // namespace kestora
