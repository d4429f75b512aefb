#pragma once
// Each bettor's turn on the boards: odds, records, pair odds and bet entry.

namespace kestora {

struct Run;

void RunBettingPhase(Run& run);

}  // namespace kestora
