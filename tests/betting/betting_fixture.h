#pragma once
// The table the betting and tote tests start from.
#include "run/run.h"

namespace kestora {

// Seats roster players 1 to 8 on posts 1 to 8, slot k on post k, and signs up `count` bettors
// named "Ann", "Bob", ... with $100 each.
void SetUpTable(Run& run, int count = 1);

}  // namespace kestora
