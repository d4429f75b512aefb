#pragma once
// Everything one run of the card holds, passed explicitly to every operation.
#include "platform/data_files.h"
#include "platform/machine.h"
#include "run/bettors.h"
#include "run/card_state.h"
#include "run/champions_table.h"
#include "run/game_state.h"
#include "run/random.h"
#include "run/roster.h"
#include "run/tote.h"

namespace kestora {

struct Run {
  Machine& io;
  DataFiles& files;
  Random& random;
  CardState card{};
  Roster roster{};
  Roster roster_as_loaded{};  // the statistics as read at start-up, to tell this card's changes
  GameState game{};
  Tote tote{};
  BettingState betting{};
  Champions champions{};
};

// Waits for one key code and keeps it as the card's last key: every key the game reads.
inline KeyCode ReadKey(Run& run) {
  run.card.LastKey = run.io.ReadKeyCode();
  return run.card.LastKey;
}

}  // namespace kestora
