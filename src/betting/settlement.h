#pragma once
// Results, payoffs and the continue question after each game.

namespace kestora {

struct Run;

void SettleBets(Run& run);

}  // namespace kestora
