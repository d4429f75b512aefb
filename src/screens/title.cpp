#include "screens/title.h"

#include "app/run.h"

namespace kestora {

void ShowTitle(Run&) {}

}  // namespace kestora
