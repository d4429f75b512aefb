#include "records/champions.h"

#include "app/run.h"

namespace kestora {

void ShowChampions(Run&) {}
void RecordChampions(Run&) {}

}  // namespace kestora
