#include "tote/closing.h"

#include "app/run.h"

namespace kestora {

void CloseTote(Run&) {}

}  // namespace kestora
