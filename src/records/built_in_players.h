#pragma once
// The 50 built-in players: names and ratings fixed, career counts loaded from the players file.
#include "run/roster.h"

namespace kestora {

// Roster entry `number` (1..50) as built in: name, number, ratings, no statistics, colour 0.
Player BuiltInPlayer(int number);

}  // namespace kestora
