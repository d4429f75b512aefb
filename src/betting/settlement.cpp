#include "betting/settlement.h"

#include "app/run.h"

namespace kestora {

void SettleBets(Run&) {}

}  // namespace kestora
