/*
 * Builds known game states directly, without the draws of a real setup. SeatFreshGame has to come
 * first: it overwrites every seated player and the lineup, while MakeCatcher changes a seated
 * player and SetLineup takes names from them.
 */
#include "game_support.h"

#include "records/built_in_players.h"

namespace kestora::game_test {

void SeatFreshGame(Run& run) {
  for (int i = 1; i <= kRosterSize; ++i) run.roster[i] = BuiltInPlayer(i);
  GameState& game = run.game;
  for (int post = 1; post <= kPosts; ++post) {
    game.PostPlayers[post] = run.roster[post];
    // Set on the seated copy, so the roster entry keeps its own colour.
    game.PostPlayers[post].Colour = static_cast<std::int16_t>(kPostColour[post]);
    game.SlotPost[post] = static_cast<std::int16_t>(post);
    game.Lineup[post] = LineupEntry{run.roster[post].Name, static_cast<std::int16_t>(post), 0};
  }
  game.LineupSize = kPosts;
  game.PointsToWin = 7;
  game.PointValue = 1;
}

void MakeCatcher(GameState& game, int post) {
  Player& player = game.PostPlayers[post];
  player.Reach = 12;
  player.Catching = 10;
  player.Power = 10;
}

void SetLineup(GameState& game, std::initializer_list<std::pair<int, int>> entries) {
  int i = 0;
  for (const auto& [post, points] : entries) {
    game.Lineup[++i] = LineupEntry{game.PostPlayers[post].Name, static_cast<std::int16_t>(post),
                                   static_cast<std::int16_t>(points)};
  }
  // Slots beyond the new size keep their old entries; LineupSize alone marks the end.
  game.LineupSize = static_cast<std::int16_t>(i);
}

std::vector<int> LineupPosts(const GameState& game) {
  std::vector<int> posts;
  for (int i = 1; i <= game.LineupSize; ++i) posts.push_back(game.Lineup[i].Post);
  return posts;
}

}  // namespace kestora::game_test
