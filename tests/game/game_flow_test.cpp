// Scoring and bench rotation, and a game played point by point, one key per point.
#include <gtest/gtest.h>

#include "game/point_play.h"
#include "game_support.h"

namespace kestora::game_test {
namespace {

// One point played from a given lineup, and the state it must leave behind. No score is set
// beforehand, so winner_points is simply what that single point was worth.
struct RotationCase {
  const char* what;
  std::vector<int> posts;  // order of play before the point
  int point_value;
  // A place in the lineup, not a post: 1 is the holder, 2 the challenger. With posts {4, 6},
  // winner 2 means post 6.
  int winner;
  std::vector<int> posts_after;
  int winner_points, point_value_after;
};

// The winner takes place 1, the loser the last place, and the others move up: {3, 8, 1, 2, 4, 5,
// 6, 7} with winner 2 becomes {8, 1, 2, 4, 5, 6, 7, 3}. Once post 8 has played a point, won or
// lost, the value is 2, but that point itself still counts 1.
TEST(ScoreAndRotate, WinnerHoldsTheCourtLoserGoesToTheEndOfTheBench) {
  const RotationCase cases[] = {
      {"holder wins", {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1, {1, 3, 4, 5, 6, 7, 8, 2}, 1, 1},
      {"challenger wins", {1, 2, 3, 4, 5, 6, 7, 8}, 1, 2, {2, 3, 4, 5, 6, 7, 8, 1}, 1, 1},
      {"post 8 loses: worth 1 still, 2 from now",
       {3, 8, 1, 2, 4, 5, 6, 7},
       1,
       1,
       {3, 1, 2, 4, 5, 6, 7, 8},
       1,
       2},
      {"post 8 wins: worth 1 still",
       {3, 8, 1, 2, 4, 5, 6, 7},
       1,
       2,
       {8, 1, 2, 4, 5, 6, 7, 3},
       1,
       2},
      {"post 8 holding the court", {8, 4, 1, 2, 3, 5, 6, 7}, 1, 1, {8, 1, 2, 3, 5, 6, 7, 4}, 1, 2},
      {"later point worth 2", {5, 6, 7, 8, 1, 2, 3, 4}, 2, 2, {6, 7, 8, 1, 2, 3, 4, 5}, 2, 2},
      {"playoff of two, holder wins", {4, 6}, 2, 1, {4, 6}, 2, 2},
      {"playoff of two, challenger wins", {4, 6}, 2, 2, {6, 4}, 2, 2},
      {"playoff of three", {4, 6, 2}, 2, 2, {6, 2, 4}, 2, 2},
  };
  for (const RotationCase& c : cases) {
    SCOPED_TRACE(c.what);
    GameState game;
    game.LineupSize = static_cast<std::int16_t>(c.posts.size());
    int place = 0;
    // Places count from 1, so the index goes up before it is used.
    for (int post : c.posts) game.Lineup[++place].Post = static_cast<std::int16_t>(post);
    game.PointValue = static_cast<std::int16_t>(c.point_value);
    // 3 - winner is the other place on court: 2 for 1, and 1 for 2.
    ScoreAndRotate(game, c.winner, 3 - c.winner);
    EXPECT_EQ(LineupPosts(game), c.posts_after);
    EXPECT_EQ(game.Lineup[1].Points, c.winner_points);
    EXPECT_EQ(game.PointValue, c.point_value_after);
    for (int i = 2; i <= game.LineupSize; ++i) EXPECT_EQ(game.Lineup[i].Points, 0) << i;
  }
}

// Text drawn at (x, y), in order.
std::vector<std::string> TextsAt(const TestRun& r, int x, int y) {
  std::vector<std::string> texts;
  // Both coordinates must match exactly, so the result follows one cell of the scoreboard from
  // point to point.
  for (const Call& call : r.CallsNamed("DrawText")) {
    if (call.Int("x") == x && call.Int("y") == y) texts.push_back(call.S);
  }
  return texts;
}

// With every draw 0 the server wins each point (see the rally tests), so post 1 wins seven
// straight and the game ends after point 7 with no scoreboard after it.
TEST(PlayGame, HolderWhoWinsTheFirstSevenPointsEndsTheGameAtSeven) {
  // One key per point: a longer game would run out of keys and throw RunEnd, and a shorter one
  // would leave keys for the check below.
  TestRun r(std::vector<KeyCode>(7, ' '));
  SeatFreshGame(r.run);
  PlayGame(r.run);
  EXPECT_EQ(r.headless.KeysLeft(), 0u);
  EXPECT_EQ(r.run.game.Lineup[1].Post, 1);
  EXPECT_EQ(r.run.game.Lineup[1].Points, 7);
  // Post 8 first plays in point 7, so the value rises only after that point has counted 1; the
  // holder ends on 7, not 8.
  EXPECT_EQ(r.run.game.PointValue, 2);
  EXPECT_EQ(LineupPosts(r.run.game), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  // The challenger row before each point: post 2 first, post 8 in point 7.
  EXPECT_EQ(TextsAt(r, 85, 213),
            (std::vector<std::string>{"2 Beitia", "3 Churruca", "4 Durango", "5 Echeverri",
                                      "6 Fagoaga", "7 Garate", "8 Harreguy"}));
  EXPECT_EQ(TextsAt(r, 200, 194), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6"}));
  EXPECT_EQ(r.CallsNamed("ClearScreen").size(), 7u);
}

// The target may be passed, not just met: 6 + 2 = 8 ends the game with a single key.
TEST(PlayGame, PointWorthTwoTakesSixToEight) {
  TestRun r({'x'});
  SeatFreshGame(r.run);
  SetLineup(r.run.game, {{3, 6}, {5, 4}, {1, 0}, {2, 0}, {4, 0}, {6, 0}, {7, 0}, {8, 2}});
  r.run.game.PointValue = 2;
  PlayGame(r.run);
  EXPECT_EQ(r.run.game.Lineup[1].Post, 3);
  EXPECT_EQ(r.run.game.Lineup[1].Points, 8);
  EXPECT_EQ(r.headless.KeysLeft(), 0u);
}

TEST(PlayGame, ChallengerWhoWinsTakesTheCourt) {
  TestRun r({'x'});
  SeatFreshGame(r.run);
  // Post 2 is the first challenger of a fresh game, so this alone turns the first point against
  // the server.
  MakeCatcher(r.run.game, 2);
  PlayNextPoint(r.run);
  EXPECT_EQ(LineupPosts(r.run.game), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 1}));
  EXPECT_EQ(r.run.game.Lineup[1].Points, 1);
}

// Each key code starts a point, so an extended key (0, then its scan code) starts two.
TEST(PlayNextPoint, EveryKeyCodeStartsAPoint) {
  TestRun r({'a', 13, 27, 0, 59});
  SeatFreshGame(r.run);
  EXPECT_THROW(PlayGame(r.run), RunEnd);
  EXPECT_EQ(r.headless.KeysRead(), 5u);
  EXPECT_EQ(r.run.game.Lineup[1].Points, 5);
  EXPECT_EQ(r.run.card.LastKey, 59);
  // Court and scoreboard before every key; the sixth is drawn before the read that ends it.
  EXPECT_EQ(r.CallsNamed("ClearScreen").size(), 6u);
}

TEST(PlayNextPoint, CourtAndScoreboardComeBeforeTheKeyThenThePoint) {
  TestRun r({'k'});
  SeatFreshGame(r.run);
  PlayNextPoint(r.run);
  // Here 0 also stands for "no box found yet". If no box is ever drawn, first_box stays 0 and the
  // check that it comes after the key fails.
  std::size_t key = 0, clear = 0, first_box = 0;
  const std::vector<Call> calls = r.Calls();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].Op == "ReadKeyCode") key = i;
    if (calls[i].Op == "ClearScreen") clear = i;
    if (calls[i].Op == "FillBox" && first_box == 0) first_box = i;
  }
  EXPECT_LT(clear, key);
  EXPECT_LT(key, first_box);
  EXPECT_EQ(r.headless.ElapsedMs(), 250 + 298 * 5 + 3 * 50);  // key, then the point's pauses
}

TEST(PlayNextPoint, FiguresStartEveryPointAtOneHundredAndThreeHundred) {
  TestRun r({'1', '2', '3'});
  SeatFreshGame(r.run);
  // Draws that are all 0 would play every rally alike; varied ones let the figures end a point in
  // different positions.
  r.random.PassThrough = true;
  r.random.Reseed({10, 11, 12, 13});
  for (int point = 0; point < 3; ++point) PlayNextPoint(r.run);
  std::vector<long long> starts;
  bool moved = false;
  const std::vector<Call> calls = r.Calls();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].Op != "ReadKeyCode") continue;
    // The first three boxes after each key are gathered. The first is passed over; the second and
    // third must start at 100 and 300.
    std::vector<const Call*> boxes;
    for (std::size_t j = i; j < calls.size() && boxes.size() < 3; ++j) {
      if (calls[j].Op == "FillBox") boxes.push_back(&calls[j]);
    }
    starts.push_back(boxes[1]->Int("x1"));
    starts.push_back(boxes[2]->Int("x1"));
  }
  for (const Call& box : r.CallsNamed("FillBox")) {
    // Figures that never move would also start each point at the same x, so some box of colour 3,
    // post 1's colour, must be seen away from 100.
    moved = moved || (box.Int("c") == 3 && box.Int("x1") != 100);
  }
  EXPECT_EQ(starts, (std::vector<long long>{100, 300, 100, 300, 100, 300}));
  EXPECT_TRUE(moved) << "the figures never moved, so the test shows nothing";
}

}  // namespace
}  // namespace kestora::game_test
