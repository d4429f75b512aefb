// Sorting the final lineup, Win, Place and Show with playoffs, and the career counts.
#include "game/placings.h"

#include <gtest/gtest.h>

#include "game/point_play.h"
#include "game_support.h"

namespace kestora::game_test {
namespace {

struct SortCase {
  const char* what;
  std::vector<std::pair<int, int>> entries;  // (post, points) in order of play
  std::vector<int> sorted_posts;
};

// The winner ends up last, and equal scores are turned round: in the first case posts 3, 5 and 7,
// all on 0, come out as 7, 5, 3. Read from its end, the sorted lineup therefore gives the highest
// score first and tied players in their order of play.
TEST(SortLineup, FewestPointsFirstEqualPointsInReverseOrder) {
  const SortCase cases[] = {
      {"mixed",
       {{1, 7}, {2, 3}, {3, 0}, {4, 3}, {5, 0}, {6, 5}, {7, 0}, {8, 3}},
       {7, 5, 3, 8, 4, 2, 6, 1}},
      {"already in order",
       {{3, 0}, {1, 1}, {2, 2}, {5, 3}, {4, 4}, {8, 5}, {7, 6}, {6, 7}},
       {3, 1, 2, 5, 4, 8, 7, 6}},
      {"winner and seven at 0",
       {{1, 7}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}},
       {8, 7, 6, 5, 4, 3, 2, 1}},
  };
  for (const SortCase& c : cases) {
    SCOPED_TRACE(c.what);
    GameState game;
    game.LineupSize = 8;
    int place = 0;
    for (const auto& [post, points] : c.entries) {
      game.Lineup[++place].Post = static_cast<std::int16_t>(post);
      game.Lineup[place].Points = static_cast<std::int16_t>(points);
    }
    SortLineup(game);
    EXPECT_EQ(LineupPosts(game), c.sorted_posts);
  }
}

// Outcomes with every draw 0: the server wins each point, unless the receiver is a catcher
// (MakeCatcher), who then wins it (see the rally tests).
struct PlacingCase {
  const char* what;
  // Scores are carried into a playoff, so they decide how many points it takes to reach the
  // target.
  std::vector<std::pair<int, int>> end_of_game;  // (post, points) in order of play
  std::vector<int> catchers;
  std::vector<int> placed;  // posts of Win, Place, Show
  // Exactly this many keys are supplied. A playoff that runs longer throws RunEnd, and one that
  // ends early leaves a key over.
  std::size_t playoff_points;
};

// Three or more tied players play on from their game scores to 7, while two play a single point,
// whose loser takes the next place if that is still open. With four tied on 1 for second, post 3
// needs three points to reach 7, then post 4 needs three more against 5 and 6, which makes 6.
TEST(DecidePlacings, SettlesTiesWithPlayoffsOfTheTiedPlayers) {
  const PlacingCase cases[] = {
      {"clear places: no playoff, no key",
       {{3, 7}, {1, 5}, {2, 3}, {4, 1}, {5, 0}, {6, 0}, {7, 0}, {8, 0}},
       {},
       {3, 1, 2},
       0},
      {"two tied for second: the first of them in the lineup serves and wins",
       {{4, 7}, {6, 1}, {2, 5}, {1, 5}, {8, 3}, {3, 0}, {5, 0}, {7, 0}},
       {},
       {4, 2, 1},
       1},
      {"two tied for second: the challenger wins",
       {{4, 7}, {6, 1}, {2, 5}, {1, 5}, {8, 3}, {3, 0}, {5, 0}, {7, 0}},
       {1},
       {4, 1, 2},
       1},
      // 7 goes 3, 5, 7 (second); then 1 and 4 play one point for third.
      {"three tied for second",
       {{5, 8}, {7, 3}, {1, 3}, {4, 3}, {2, 1}, {3, 1}, {6, 0}, {8, 0}},
       {},
       {5, 7, 1},
       3},
      // 3 goes 1, 3, 5, 7; then 4, 5 and 6 play on to 7: 4 goes 1, 3, 5, 7.
      {"four tied for second",
       {{2, 7}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {1, 0}, {7, 0}, {8, 0}},
       {},
       {2, 3, 4},
       6},
      {"two tied for third",
       {{1, 7}, {2, 5}, {3, 3}, {4, 3}, {5, 1}, {6, 0}, {7, 0}, {8, 0}},
       {},
       {1, 2, 3},
       1},
      {"two tied for third: the challenger wins",
       {{1, 7}, {2, 5}, {3, 3}, {4, 3}, {5, 1}, {6, 0}, {7, 0}, {8, 0}},
       {4},
       {1, 2, 4},
       1},
      // 6 goes 1, 3, 5, 7; 5 and 4 get no place.
      {"three tied for third",
       {{8, 7}, {7, 5}, {6, 1}, {5, 1}, {4, 1}, {3, 0}, {2, 0}, {1, 0}},
       {},
       {8, 7, 6},
       3},
  };
  for (const PlacingCase& c : cases) {
    SCOPED_TRACE(c.what);
    TestRun r(std::vector<KeyCode>(c.playoff_points, ' '));
    // This supplies the players on the posts; the lineup it sets is replaced below by the case's
    // final one.
    SeatFreshGame(r.run);
    for (int post : c.catchers) MakeCatcher(r.run.game, post);
    GameState& game = r.run.game;
    int i = 0;
    for (const auto& [post, points] : c.end_of_game) {
      game.Lineup[++i] = LineupEntry{game.PostPlayers[post].Name, static_cast<std::int16_t>(post),
                                     static_cast<std::int16_t>(points)};
    }
    // The playoff lengths depend on this value: a player on 3 reaches 7 in two points worth 2, but
    // would need four worth 1.
    game.PointValue = 2;
    DecidePlacings(r.run);
    EXPECT_EQ(std::vector<int>({game.Placing[1].Post, game.Placing[2].Post, game.Placing[3].Post}),
              c.placed);
    EXPECT_EQ(r.headless.KeysLeft(), 0u) << "fewer playoff points than expected";
    for (int place = 1; place <= 3; ++place) {
      // The name must travel with its post through the sorting and the playoffs.
      EXPECT_EQ(game.Placing[place].Name, game.PostPlayers[game.Placing[place].Post].Name);
    }
  }
}

// Row texts and the target of every scoreboard drawn, one list per point.
struct Board {
  std::vector<std::string> rows;
  std::string target;
};
// Each ClearScreen opens a new board, and text drawn before the first one is ignored. Only two
// columns are kept: x 85 for the names, in the order drawn, and x 350 for the target.
std::vector<Board> Boards(const TestRun& r) {
  std::vector<Board> boards;
  for (const Call& call : r.Calls()) {
    if (call.Op == "ClearScreen") boards.emplace_back();
    if (call.Op != "DrawText" || boards.empty()) continue;
    if (call.Int("x") == 85) boards.back().rows.push_back(call.S);
    if (call.Int("x") == 350) boards.back().target = call.S;
  }
  return boards;
}

// Post 5 has already won with 8. Post 7 goes 3, 5, 7, beating posts 1 and 4 in turn, and each
// loser drops to the end, so post 1 is again ahead of post 4 when those two play for third.
TEST(DecidePlacings, PlayoffScoreboardShowsTheEntrantsWithTheirGamePointsAndTheTarget) {
  TestRun r(std::vector<KeyCode>(3, ' '));
  SeatFreshGame(r.run);
  SetLineup(r.run.game, {{5, 8}, {7, 3}, {1, 3}, {4, 3}, {2, 1}, {3, 1}, {6, 0}, {8, 0}});
  r.run.game.PointValue = 2;
  DecidePlacings(r.run);
  const auto boards = Boards(r);
  // An ASSERT, because the checks below index the boards and must not run if there are fewer.
  ASSERT_EQ(boards.size(), 3u);
  EXPECT_EQ(boards[0].rows, (std::vector<std::string>{"7 Garate", "1 Arrieta", "4 Durango"}));
  EXPECT_EQ(boards[0].target, "7");
  EXPECT_EQ(boards[1].rows, (std::vector<std::string>{"7 Garate", "4 Durango", "1 Arrieta"}));
  // Garate has left with 7; the two others play one point for third.
  EXPECT_EQ(boards[2].rows, (std::vector<std::string>{"1 Arrieta", "4 Durango"}));
  EXPECT_EQ(boards[2].target, "1");
  EXPECT_EQ(r.run.game.LineupSize, 2);
  EXPECT_EQ(r.run.game.PointsToWin, 1);
  // The third entrant's place must be blanked once only two are left, not keep an old entry.
  EXPECT_EQ(r.run.game.Lineup[3], kBlankEntry);
}

// The holder wins the first seven points: seven players tied at 0 play for second, post 2
// going 0, 2, 4, 6, 8; the six left play for third, post 7 going 0, 2, 4, 6, 8.
TEST(DecidePlacings, SevenWayTieAfterAWhitewash) {
  // Seven points of the game, then two playoffs of four points each. Post 8 played in point 7, so
  // playoff points are worth 2, and from 0 it takes four of them to get to 7 or more.
  TestRun r(std::vector<KeyCode>(7 + 4 + 4, ' '));
  SeatFreshGame(r.run);
  PlayGame(r.run);
  DecidePlacings(r.run);
  const GameState& game = r.run.game;
  EXPECT_EQ(std::vector<int>({game.Placing[1].Post, game.Placing[2].Post, game.Placing[3].Post}),
            (std::vector<int>{1, 2, 7}));
  EXPECT_EQ(r.headless.KeysLeft(), 0u);
  std::vector<std::size_t> rows;
  for (const Board& board : Boards(r)) rows.push_back(board.rows.size());
  EXPECT_EQ(rows, (std::vector<std::size_t>{8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 7, 6, 6, 6, 6}));
  const auto boards = Boards(r);
  EXPECT_EQ(boards[7].rows,
            (std::vector<std::string>{"2 Beitia", "3 Churruca", "4 Durango", "5 Echeverri",
                                      "6 Fagoaga", "7 Garate", "8 Harreguy"}));
  // Post 2 beat posts 3, 4, 5 and 6, who went to the end in that order. That left 7 and 8 in
  // front, so post 7 holds the court once post 2 has gone.
  EXPECT_EQ(boards[11].rows, (std::vector<std::string>{"7 Garate", "8 Harreguy", "3 Churruca",
                                                       "4 Durango", "5 Echeverri", "6 Fagoaga"}));
  EXPECT_EQ(boards[11].target, "7");
}

TEST(DecidePlacings, AddsTheGameToTheEightPlayersAndOnePlaceToEachPlacedOne) {
  // No keys are given: the three best scores below are all different, so no playoff may be
  // started.
  TestRun r;
  SeatFreshGame(r.run);
  // Each counter has its own range and each player an own value, so a count added to the wrong
  // field or player shows up.
  for (int i = 1; i <= kRosterSize; ++i) {
    Player& p = r.run.roster[i];
    p.Wins = static_cast<std::int16_t>(i);
    p.Places = static_cast<std::int16_t>(100 + i);
    p.Shows = static_cast<std::int16_t>(200 + i);
    p.Games = static_cast<std::int16_t>(300 + i);
  }
  // Posts 1..8 hold roster players 21..28, drawn in the slot order 3, 8, 1, ...
  GameState& game = r.run.game;
  // The slot order differs from the post order on purpose, so that taking a slot number for a post
  // would credit the wrong player.
  const std::int16_t slot_posts[] = {3, 8, 1, 6, 2, 7, 4, 5};
  for (int k = 1; k <= kPosts; ++k) game.SlotPost[k] = slot_posts[k - 1];
  for (int post = 1; post <= kPosts; ++post) {
    game.PostPlayers[post] = r.run.roster[20 + post];
    // Copying the whole roster player also overwrites the colour, so the post's colour is put
    // back.
    game.PostPlayers[post].Colour = static_cast<std::int16_t>(kPostColour[post]);
  }
  const auto copies = game.PostPlayers;
  // Posts 6, 2 and 8 take the places. As post p holds roster player 20 + p, those are players 26,
  // 22 and 28.
  SetLineup(game, {{6, 7}, {2, 5}, {8, 3}, {1, 1}, {3, 0}, {4, 0}, {5, 0}, {7, 0}});
  game.PointValue = 2;
  DecidePlacings(r.run);

  for (int i = 1; i <= kRosterSize; ++i) {
    SCOPED_TRACE(i);
    const Player& p = r.run.roster[i];
    const bool played = i >= 21 && i <= 28;
    // The comparisons add 0 or 1. Player 26 must go from 326 games to 327 and from 26 wins to 27,
    // while his places stay 126 and his shows 226.
    EXPECT_EQ(p.Games, 300 + i + played);
    EXPECT_EQ(p.Wins, i + (i == 26));
    EXPECT_EQ(p.Places, 100 + i + (i == 22));
    EXPECT_EQ(p.Shows, 200 + i + (i == 28));
  }
  // Only the roster's career counts may change; the players seated on the posts keep the counts
  // they had before the call.
  for (int post = 1; post <= kPosts; ++post) {
    const Player& now = game.PostPlayers[post];
    const Player& before = copies[post];
    EXPECT_EQ(std::tie(now.Wins, now.Places, now.Shows, now.Games),
              std::tie(before.Wins, before.Places, before.Shows, before.Games))
        << "post " << post << "'s copy changed";
  }
}

}  // namespace
}  // namespace kestora::game_test
