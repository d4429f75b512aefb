#pragma once
// The seated games the game play tests start from; runs come from support/test_run.h.
#include <initializer_list>
#include <utility>
#include <vector>

#include "run/run.h"
#include "support/test_run.h"

namespace kestora::game_test {

// The post colours, as the scoreboard and the figures use them.
inline constexpr int kPostColour[9] = {0, 3, 62, 5, 2, 60, 59, 58, 57};

// Fills the roster with the built-in players and seats roster players 1..8 on posts 1..8 as a
// fresh game: post colours, lineup in post order with no points, target 7, PointValue 1.
// Every built-in player has Reach 10 or less.
void SeatFreshGame(Run& run);

// Gives post `post` a player who, with all draws 0, catches the serve's bounce and wins a point
// as the challenger (reach 12, the widest span, full power).
void MakeCatcher(GameState& game, int post);

// Sets the lineup to `entries` (post, points), in order of play; names from the posts.
void SetLineup(GameState& game, std::initializer_list<std::pair<int, int>> entries);

// The posts of Lineup[1..LineupSize].
std::vector<int> LineupPosts(const GameState& game);

}  // namespace kestora::game_test
