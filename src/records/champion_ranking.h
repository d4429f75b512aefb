#pragma once
// Entering a bettor into the champions table, ranked by money.
#include "run/bettors.h"
#include "run/champions_table.h"

namespace kestora {

// Puts a bettor's final money into the table below every entry holding as much or more.
void EnterChampion(Champions& champions, const Bettor& bettor);

}  // namespace kestora
