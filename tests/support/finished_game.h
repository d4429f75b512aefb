#pragma once
// The one finished game the settlement and results tests read: its placings, its players' names
// and the tote at its closing prices.
#include <cstdint>

#include "run/game_state.h"
#include "run/run.h"
#include "run/tote.h"
#include "util/one_based.h"

namespace kestora {

// The placings of a game that finished `first`, `second`, `third`.
OneBased<LineupEntry, 3> Finish(std::int16_t first, std::int16_t second, std::int16_t third);

// Closing prices for a game finished 2, 5, 4 or 5, 2, 4: each placed post's prices differ from
// one another, a numerator fills the results board's two-character field (14 : 1) and a pair
// price its three (105), and the entries a wrong lookup would read hold prices of their own (the
// quinela's other triangle, the perfecta's other order, the pair 4 then 2).
Tote ClosedTote();

// `run` once that game is over: post 2 (Ibarra) first, 5 (Garcia) second, 4 (Zubi) third, the
// tote closed at ClosedTote's prices.
void FinishTwoFiveFour(Run& run);

}  // namespace kestora
