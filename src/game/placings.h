#pragma once
// Win, Place and Show with playoffs, and the players' career counts.

namespace kestora {

struct Run;
struct GameState;

// Sorts the lineup, settles Placing[1..3] (with playoffs on ties) and adds the game to the
// career counts of the eight players in the roster.
void DecidePlacings(Run& run);

// Orders the eight lineup entries by points, fewest first; equal points end up in the reverse of
// their order before the sort.
void SortLineup(GameState& game);

// Settles second and third place (n = 7) or third place alone (n = 6) by a playoff among the
// players tied with sorted Lineup[n].
void RunPlayoff(Run& run, int n);

}  // namespace kestora
