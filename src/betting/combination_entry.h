#pragma once
// Entry of a Quinela, Perfecta or $5 Trifecta bet over the board on screen.
#include "run/bettors.h"

namespace kestora {

struct Run;

// Fills slot `CurrentBet` + 1 with a bet of `type`, choosing two or three different posts, and
// asks for its confirmation; a declined bet gives the slot back.
void EnterCombinationBet(Run& run, BetType type);

}  // namespace kestora
