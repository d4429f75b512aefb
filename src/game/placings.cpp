#include "game/placings.h"

#include "app/run.h"

namespace kestora {

void DecidePlacings(Run&) {}

}  // namespace kestora
