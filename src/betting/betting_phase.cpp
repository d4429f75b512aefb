#include "betting/betting_phase.h"

#include "app/run.h"

namespace kestora {

void RunBettingPhase(Run&) {}

}  // namespace kestora
