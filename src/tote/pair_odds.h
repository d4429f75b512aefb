#pragma once
// Full screens with the odds of every quinela pair and every perfecta pair, each shown until a
// key is pressed. The caller draws the board again afterwards.

#include <array>

#include "platform/game_event.h"
#include "run/tote.h"

namespace kestora {

struct Run;

// Every pair's odds as the speech is told them, in the order the screens show them.
std::array<PairLine, kPosts*(kPosts - 1) / 2> QuinelaLines(const Tote& tote);
std::array<PairLine, kPosts*(kPosts - 1)> PerfectaLines(const Tote& tote);

void ShowQuinelaOdds(Run& run);
void ShowPerfectaOdds(Run& run);

}  // namespace kestora
