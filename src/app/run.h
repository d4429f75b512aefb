#pragma once
// Everything one run of the card holds, passed explicitly to every operation.
#include "app/card_state.h"
#include "betting/bettors.h"
#include "game/game_state.h"
#include "game/random.h"
#include "platform/data_files.h"
#include "platform/screen.h"
#include "records/champions.h"
#include "records/roster.h"
#include "tote/tote.h"

namespace kestora {

struct Run {
  Screen& io;
  DataFiles& files;
  Random& random;
  CardState card{};
  Roster roster{};
  GameState game{};
  Tote tote{};
  BettingState betting{};
  Champions champions{};
};

}  // namespace kestora
