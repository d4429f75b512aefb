#include "screens/instructions.h"

#include "app/run.h"

namespace kestora {

void OfferInstructions(Run&) {}

}  // namespace kestora
