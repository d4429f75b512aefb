#include "records/players_file.h"

#include "app/run.h"

namespace kestora {

void LoadPlayersFile(Run&) {}
void SavePlayersFile(Run&) {}

}  // namespace kestora
