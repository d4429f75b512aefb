#include "game/point_play.h"

#include "app/run.h"

namespace kestora {

void PlayGame(Run&) {}
void PlayNextPoint(Run&) {}

}  // namespace kestora
