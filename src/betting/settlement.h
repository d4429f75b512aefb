#pragma once
// Results, payoffs and the continue question after each game.
#include <optional>

#include "run/bettors.h"
#include "run/game_state.h"
#include "run/tote.h"

namespace kestora {

struct Run;

// What `bet` is credited when the game finished in `placing` order: the exact whole cents at the
// closing prices of `tote`, or nothing when the bet lost.
std::optional<Cents> Payoff(const Bet& bet, const Tote& tote,
                            const OneBased<LineupEntry, 3>& placing);

// Shows the results, pays every bet of every bettor, then asks whether to play on.
void SettleBets(Run& run);

}  // namespace kestora
