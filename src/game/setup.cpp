#include "game/setup.h"

#include "app/run.h"

namespace kestora {

void SetUpGame(Run&) {}

}  // namespace kestora
