// The rally of one point: the frame rules one by one, then whole points with all draws 0.
#include <gtest/gtest.h>

#include "game/point_play.h"
#include "game_support.h"

namespace kestora::game_test {
namespace {

// Court player 1 is Arrieta (post 1: reach 10, speed 7, span 8, power 9, colour 3), court
// player 2 Beitia (post 2: reach 7, speed 10, span 9, power 8, colour 62). Figure 1 stands
// from x 100 to 108 up to y 130, figure 2 from 300 to 309 up to y 142.
class RallyFrame : public ::testing::Test {
 protected:
  RallyFrame() { SeatFreshGame(r.run); }

  // A ball in play after the serve's rebound, held still at (x, y) unless a case moves it.
  PointState BallAt(int x, int y) const {
    PointState point = StartingPoint(CourtPlayer(r.run.game, 1));
    point.Thrown = false;
    point.ServeRebound = false;
    point.SpeedX = 0;
    point.SpeedY = 0;
    point.Falling = true;
    point.BallX = static_cast<std::int16_t>(x);
    point.BallY = static_cast<std::int16_t>(y);
    point.MoveTick = 2;
    return point;
  }
  PointState Play(PointState point) {
    PlayFrame(r.run, point);
    return point;
  }
  std::size_t Tones() const { return r.CallsNamed("StartTone").size(); }
  std::size_t Waits(int ms) const {
    std::size_t n = 0;
    for (const Call& call : r.CallsNamed("Wait")) n += call.Int("ms") == ms;
    return n;
  }

  TestRun r;
};

struct CoverCase {
  const char* what;
  int x, y, turn;
  bool thrown;
  bool caught;
};

TEST_F(RallyFrame, OnlyThePlayerWhoseTurnItIsCatchesInsideHisFigure) {
  const CoverCase cases[] = {
      {"left edge of figure 2", 300, 143, 2, false, true},
      {"right edge of figure 2", 309, 143, 2, false, true},
      {"just left of figure 2", 299, 160, 2, false, false},
      {"just right of figure 2", 310, 160, 2, false, false},
      {"level with the top of figure 2 passes over", 305, 142, 2, false, false},
      {"figure 2 when it is figure 1's turn", 305, 160, 1, false, false},
      {"figure 2 while the ball is thrown", 305, 160, 2, true, false},
      {"inside figure 1 on his turn", 104, 131, 1, false, true},
      {"level with the top of figure 1", 104, 130, 1, false, false},
      {"figure 1 when it is figure 2's turn", 104, 150, 2, false, false},
  };
  for (const CoverCase& c : cases) {
    SCOPED_TRACE(c.what);
    r.lines.clear();
    PointState start = BallAt(c.x, c.y);
    start.Turn = static_cast<std::int16_t>(c.turn);
    start.Thrown = c.thrown;
    const PointState after = Play(start);
    EXPECT_EQ(Waits(1000), c.caught ? 1u : 0u);
    EXPECT_EQ(after.Turn, c.caught ? 3 - c.turn : c.turn);
    EXPECT_EQ(Tones(), c.caught ? 1u : 0u);
  }
}

TEST_F(RallyFrame, CatchThrowsFromRightOfTheFigureAtTheArrivingSpeed) {
  PointState start = BallAt(305, 160);
  start.TowardWall = false;
  start.SpeedX = 0;
  start.Bounced = true;
  start.CourtX[2] = 296;
  r.random.Script = {1};
  const PointState after = Play(start);
  EXPECT_EQ(after.BallX, 296 + 9 + 1);
  EXPECT_EQ(after.BallY, 150);
  EXPECT_TRUE(after.TowardWall);
  EXPECT_TRUE(after.Thrown);
  EXPECT_FALSE(after.Bounced);
  EXPECT_FALSE(after.Falling);
  EXPECT_EQ(after.Turn, 1);
  EXPECT_EQ(after.SpeedX, 0);
  EXPECT_EQ(after.LevelX, 0);
  EXPECT_EQ(after.DropX, 650);
  EXPECT_EQ(r.random.Asked, std::vector<int>{2});
  // The tone comes first, then the catch is reported and the second in which the ball is not on
  // view passes.
  std::vector<std::string> ops;
  for (const Call& call : r.Calls())
    ops.push_back(call.Op + (call.Op == "Wait" ? std::to_string(call.Int("ms")) : ""));
  const std::vector<std::string> expected = {
      "SetFillColour", "FillBox",  "StartTone",     "Wait50",  "StopTone",
      "Report",        "Wait1000", "SetFillColour", "FillBox", "Wait5"};
  EXPECT_EQ(ops, expected);
}

TEST_F(RallyFrame, ThrownBallStaysLevelAtThrowHeightAllTheWay) {
  PointState point = BallAt(305, 160);
  point.CourtX[2] = 296;
  r.random.Script = {1};  // the throw's vertical speed, overridden by the level profile
  point.SpeedX = 0;
  point = Play(point);
  point.SpeedX = 6;
  for (int frame = 0; frame < 50; ++frame) {
    point = Play(point);
    ASSERT_EQ(point.BallY, 150) << frame;
  }
  EXPECT_EQ(point.BallX, 306 + 50 * 6);
}

struct BackWallCase {
  const char* what;
  bool falling;
  int speed_y;
  int level_x, drop_x;  // flight profile on arrival
  int speed_y_after;
};

TEST_F(RallyFrame, BackWallReturnsTheBallWithoutAFaultAndKeepsTheBounce) {
  const BackWallCase cases[] = {
      {"falling ball", true, 1, 0, 650, 1},
      {"rising ball", false, 1, -50, -100, 1},
      {"level ball", false, 0, 50, -100, 0},
  };
  for (const BackWallCase& c : cases) {
    SCOPED_TRACE(c.what);
    r.lines.clear();
    r.random.Asked.clear();
    PointState start = BallAt(3, 100);
    start.TowardWall = false;
    start.SpeedX = 4;
    start.Falling = c.falling;
    start.SpeedY = static_cast<std::int16_t>(c.speed_y);
    start.LevelX = static_cast<std::int16_t>(c.level_x);
    start.DropX = static_cast<std::int16_t>(c.drop_x);
    start.Bounced = true;
    r.random.Script = {2};
    const PointState after = Play(start);
    EXPECT_EQ(after.PointLoser, 0);
    EXPECT_EQ(after.BallX, 1);
    EXPECT_TRUE(after.TowardWall);
    EXPECT_EQ(after.SpeedX, 5);
    EXPECT_TRUE(after.Falling);
    EXPECT_EQ(after.SpeedY, c.speed_y_after);
    EXPECT_TRUE(after.Bounced);
    EXPECT_EQ(after.Turn, 2);
    EXPECT_EQ(r.random.Asked, std::vector<int>{3});
    EXPECT_EQ(Tones(), 1u);
  }
}

TEST_F(RallyFrame, BallReturnedOffTheBackWallAfterABounceLosesAtTheFloor) {
  PointState point = BallAt(2, 165);
  point.TowardWall = false;
  point.SpeedX = 3;
  point.SpeedY = 1;
  point.Bounced = true;
  point = Play(point);  // back wall, at y 166
  ASSERT_EQ(point.PointLoser, 0);
  while (point.PointLoser == 0) point = Play(point);
  EXPECT_EQ(point.BallY, 171);
  EXPECT_EQ(point.PointLoser, 2);
  EXPECT_EQ(point.PointWinner, 1);
  EXPECT_EQ(Tones(), 1u);  // the back wall only
}

TEST_F(RallyFrame, BouncedBallAtTheFrontWallEndsThePointAgainstTurnSilently) {
  for (int turn : {1, 2}) {
    SCOPED_TRACE(turn);
    r.lines.clear();
    PointState start = BallAt(630, 100);
    start.SpeedX = 5;
    start.Bounced = true;
    start.Turn = static_cast<std::int16_t>(turn);
    const PointState after = Play(start);
    EXPECT_EQ(after.PointLoser, turn);
    EXPECT_EQ(after.PointWinner, 3 - turn);
    EXPECT_EQ(Tones(), 0u);
    EXPECT_TRUE(r.random.Asked.empty());
    // The frame is played out: the ball is drawn past the wall line and the frame's pause kept.
    const std::vector<Call> calls = r.Calls();
    ASSERT_GE(calls.size(), 2u);
    const Call& last_box = calls[calls.size() - 2];
    EXPECT_EQ(last_box.Op, "FillBox");
    EXPECT_EQ(last_box.Int("x1"), 635);
    EXPECT_EQ(last_box.Int("c"), 63);
    EXPECT_EQ(calls.back().Op, "Wait");
    EXPECT_EQ(calls.back().Int("ms"), 5);
  }
}

TEST_F(RallyFrame, BallAtExactlyTheWallLineHasNotReachedIt) {
  PointState start = BallAt(630, 100);
  start.SpeedX = 4;
  start.Bounced = true;
  EXPECT_EQ(Play(start).PointLoser, 0);
}

struct ReboundCase {
  const char* what;
  bool serve;
  int turn;
  std::deque<int> draws;
  std::vector<int> ranges;
  int speed_x;
  bool falling;
  int level_x, drop_x;
};

TEST_F(RallyFrame, FrontWallRebound) {
  const ReboundCase cases[] = {
      {"serve, slowest", true, 2, {0, 0, 0}, {4, 400, 223}, 5, true, 233, 10},
      {"serve, fastest", true, 2, {3, 399, 621}, {4, 400, 622}, 8, true, 632, 631},
      // Turn 1: the thrower is court player 2, power 8.
      {"throw by player 2, falling", false, 1, {1, 1, 5, 7}, {4, 2, 400, 228}, 5, true, 238, 17},
      // Turn 2: the thrower is court player 1, power 9 (half rounds down to 4).
      {"throw by player 1, rising", false, 2, {3, 0, 0, 0}, {4, 2, 400, 223}, 7, false, 233, 10},
  };
  for (const ReboundCase& c : cases) {
    SCOPED_TRACE(c.what);
    r.lines.clear();
    r.random.Asked.clear();
    PointState start = BallAt(630, 150);
    start.SpeedX = 7;
    start.Thrown = true;
    start.ServeRebound = c.serve;
    start.Turn = static_cast<std::int16_t>(c.turn);
    r.random.Script = c.draws;
    const PointState after = Play(start);
    EXPECT_EQ(r.random.Asked, c.ranges);
    EXPECT_EQ(after.BallX, 634);
    EXPECT_FALSE(after.TowardWall);
    EXPECT_EQ(after.SpeedX, c.speed_x);
    EXPECT_EQ(after.Falling, c.falling);
    EXPECT_EQ(after.SpeedY, 1);
    EXPECT_EQ(after.LevelX, c.level_x);
    EXPECT_EQ(after.DropX, c.drop_x);
    EXPECT_FALSE(after.Thrown);
    EXPECT_FALSE(after.Bounced);
    EXPECT_FALSE(after.ServeRebound);
    EXPECT_EQ(after.Turn, c.turn);
    EXPECT_EQ(Tones(), 1u);
  }
}

// A ball at x moving one way, the draws it is given, the ranges it must ask for and the flight
// profile it must end with.
struct LevelCase {
  const char* what;
  bool toward_wall;
  int x;
  std::deque<int> draws;
  std::vector<int> ranges;
  int level_x, drop_x;
};

TEST_F(RallyFrame, FirstBounceSetsTheRiseAndSoundsTheTone) {
  const LevelCase cases[] = {
      {"moving left", false, 400, {7, 20}, {350, 47}, 57, 30},
      // Halves of odd widths round down: (640 - 401) / 2 = 119, (640 - 411) / 2 = 114.
      {"moving right", true, 401, {10, 3}, {119, 114}, 411, 414},
      // Near the back wall the range is empty or negative: the draw gives 0.
      {"moving left near the back wall", false, 30, {}, {-20, 40}, 50, 10},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.what);
    r.lines.clear();
    r.random.Asked.clear();
    PointState start = BallAt(c.x, 170);
    start.TowardWall = c.toward_wall;
    start.SpeedY = 1;
    r.random.Script = c.draws;
    const PointState after = Play(start);
    EXPECT_EQ(after.PointLoser, 0);
    EXPECT_EQ(after.BallY, 170);
    EXPECT_FALSE(after.Falling);
    EXPECT_EQ(after.SpeedY, 1);
    EXPECT_TRUE(after.Bounced);
    EXPECT_EQ(r.random.Asked, c.ranges);
    EXPECT_EQ(after.LevelX, c.level_x);
    EXPECT_EQ(after.DropX, c.drop_x);
    EXPECT_EQ(Tones(), 1u);
  }
}

TEST_F(RallyFrame, SecondBounceEndsThePointAgainstTurnSilently) {
  PointState start = BallAt(400, 170);
  start.SpeedY = 1;
  start.Bounced = true;
  start.Turn = 1;
  const PointState after = Play(start);
  EXPECT_EQ(after.PointLoser, 1);
  EXPECT_EQ(after.PointWinner, 2);
  EXPECT_EQ(Tones(), 0u);
}

TEST_F(RallyFrame, BallOnTheFloorLineHasNotReachedTheFloor) {
  PointState start = BallAt(400, 170);
  start.Bounced = true;
  EXPECT_EQ(Play(start).PointLoser, 0);
}

TEST_F(RallyFrame, UnderTheCeilingTheBallLevelsOffWithoutATone) {
  const LevelCase cases[] = {
      {"moving right", true, 200, {50}, {399}, 201, 251},
      {"moving left", false, 200, {100}, {189}, 199, 110},
      {"moving right at the far end", true, 610, {}, {-11}, 611, 611},
      {"moving left at the back", false, 5, {}, {-6}, 4, 10},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.what);
    r.lines.clear();
    r.random.Asked.clear();
    PointState start = BallAt(c.x, 10);
    start.TowardWall = c.toward_wall;
    start.Falling = false;
    start.SpeedY = 1;
    // A profile under which the ball is still rising.
    start.LevelX = static_cast<std::int16_t>(c.toward_wall ? 700 : -100);
    start.DropX = static_cast<std::int16_t>(c.toward_wall ? 800 : -200);
    r.random.Script = c.draws;
    const PointState after = Play(start);
    EXPECT_EQ(after.BallY, 9);
    EXPECT_EQ(r.random.Asked, c.ranges);
    EXPECT_EQ(after.LevelX, c.level_x);
    EXPECT_EQ(after.DropX, c.drop_x);
    EXPECT_EQ(Tones(), 0u);
  }
}

struct ProfileCase {
  const char* what;
  bool toward_wall;
  int x_after;  // where the ball is once it has moved
  bool falling_before;
  int speed_y_before;
  int speed_y, y_change;
  bool falling;
};

TEST_F(RallyFrame, FlightProfileLevelsAndDropsTheBall) {
  // LevelX 100 and DropX 500 moving right; LevelX 500 and DropX 100 moving left.
  const ProfileCase cases[] = {
      {"right, before LevelX: rises", true, 100, false, 1, 1, -1, false},
      {"right, between: level", true, 101, false, 1, 0, 0, false},
      {"right, at DropX: level no more, not yet falling", true, 500, false, 0, 0, 0, false},
      {"right, past DropX: rises once more, then falls", true, 501, false, 0, 1, -1, true},
      {"left, before LevelX: rises", false, 500, false, 1, 1, -1, false},
      {"left, between: level", false, 499, false, 1, 0, 0, false},
      {"left, past DropX: falls", false, 99, false, 0, 1, -1, true},
      {"falling ball ignores the profile", true, 300, true, 1, 1, 1, true},
  };
  for (const ProfileCase& c : cases) {
    SCOPED_TRACE(c.what);
    PointState start = BallAt(c.toward_wall ? c.x_after - 2 : c.x_after + 2, 100);
    start.SpeedX = 2;
    start.TowardWall = c.toward_wall;
    start.Falling = c.falling_before;
    start.SpeedY = static_cast<std::int16_t>(c.speed_y_before);
    start.LevelX = static_cast<std::int16_t>(c.toward_wall ? 100 : 500);
    start.DropX = static_cast<std::int16_t>(c.toward_wall ? 500 : 100);
    const PointState after = Play(start);
    EXPECT_EQ(after.BallX, c.x_after);
    EXPECT_EQ(after.SpeedY, c.speed_y);
    EXPECT_EQ(after.BallY, 100 + c.y_change);
    EXPECT_EQ(after.Falling, c.falling);
  }
}

struct MoveCase {
  const char* what;
  int ball_x, ball_y;
  bool falling;
  int court_x1, court_x2;
  int step1, step2;
  int court_x1_after, court_x2_after;
};

TEST_F(RallyFrame, FiguresMoveOnTheFifthFrameServerByTheBallsHeightReceiverToTheBall) {
  const MoveCase cases[] = {
      {"high ball behind the server", 150, 60, true, 200, 300, 3, 4, 203, 296},
      {"high ball ahead of the server", 250, 60, true, 200, 300, 3, 4, 197, 296},
      {"low ball ahead, not falling", 250, 100, false, 200, 300, 3, 4, 203, 296},
      {"low ball ahead, falling", 250, 100, true, 200, 300, 3, 4, 197, 296},
      {"low ball behind, not falling", 150, 100, false, 200, 300, 3, 4, 197, 296},
      {"ball at height 70 counts as low", 150, 70, false, 200, 300, 3, 4, 197, 296},
      {"ball right of the receiver", 350, 100, true, 200, 300, 3, 4, 197, 304},
      {"ball at the receiver's edge", 300, 100, true, 200, 300, 3, 4, 197, 304},
      {"clamped at the back", 2, 100, true, 2, 3, 6, 9, 1, 1},
      {"clamped at the front", 630, 100, false, 598, 597, 6, 9, 600, 600},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.what);
    r.random.Asked.clear();
    PointState start = BallAt(c.ball_x, c.ball_y);
    start.Falling = c.falling;
    start.LevelX = 0;  // keeps a rising ball level, so it stays where it is
    start.DropX = 650;
    start.CourtX[1] = static_cast<std::int16_t>(c.court_x1);
    start.CourtX[2] = static_cast<std::int16_t>(c.court_x2);
    start.MoveTick = 5;
    r.random.Script = {c.step1, c.step2};
    const PointState after = Play(start);
    EXPECT_EQ(r.random.Asked, (std::vector<int>{7, 10}));
    EXPECT_EQ(after.CourtX[1], c.court_x1_after);
    EXPECT_EQ(after.CourtX[2], c.court_x2_after);
    EXPECT_EQ(after.MoveTick, 2);
  }
}

TEST_F(RallyFrame, MoveFrameErasesBothFiguresBeforeRedrawingThem) {
  PointState start = BallAt(400, 100);
  start.MoveTick = 5;
  r.random.Script = {2, 3};
  Play(start);
  std::vector<std::vector<long long>> boxes;
  for (const Call& box : r.CallsNamed("FillBox")) {
    boxes.push_back({box.Int("x1"), box.Int("y1"), box.Int("x2"), box.Int("y2"), box.Int("c")});
  }
  const std::vector<std::vector<long long>> expected = {
      {100, 130, 108, 170, 0},  {300, 142, 309, 170, 0}, {98, 130, 106, 170, 3},
      {303, 142, 312, 170, 62}, {400, 100, 402, 102, 0}, {400, 100, 402, 102, 63},
  };
  EXPECT_EQ(boxes, expected);
}

TEST_F(RallyFrame, FiguresStayPutBetweenMoveFrames) {
  PointState point = BallAt(400, 100);
  point.MoveTick = 1;
  for (int frame = 1; frame <= 4; ++frame) point = Play(point);
  EXPECT_TRUE(r.random.Asked.empty());
  EXPECT_EQ(r.BoxesIn(3).size(), 0u);
  EXPECT_EQ(point.MoveTick, 5);
}

// The draws of a whole point: each move draws the server's step, then the receiver's.
std::vector<int> Moves(int count) {
  std::vector<int> ranges;
  for (int i = 0; i < count; ++i) ranges.insert(ranges.end(), {7, 10});
  return ranges;
}
std::vector<int> Concat(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class WholePoint : public RallyFrame {
 protected:
  std::size_t WaitsOf(int ms) const { return Waits(ms); }
  // Every tone is 200 Hz for 50 ms.
  void ExpectEveryToneShort() const {
    const std::vector<Call> calls = r.Calls();
    for (std::size_t i = 0; i < calls.size(); ++i) {
      if (calls[i].Op != "StartTone") continue;
      EXPECT_EQ(calls[i].Int("hz"), 200);
      ASSERT_LT(i + 2, calls.size());
      EXPECT_EQ(calls[i + 1].Op, "Wait");
      EXPECT_EQ(calls[i + 1].Int("ms"), 50);
      EXPECT_EQ(calls[i + 2].Op, "StopTone");
    }
  }
};

// With every draw 0 the serve comes back at 5 px per frame, bounces at x 529, rises over the
// receiver, comes back off the back wall at 3 px per frame and lands at x 286, short of the
// receiver at 300: the server wins after 298 frames and three tones (rebound, bounce, wall).
TEST_F(WholePoint, ServeThatEscapesTheReceiverWinsForTheServer) {
  const PointState end = PlayPoint(r.run);
  EXPECT_EQ(end.PointWinner, 1);
  EXPECT_EQ(end.PointLoser, 2);
  EXPECT_EQ(r.random.Asked,
            Concat({Moves(18), {4, 400, 223}, Moves(6), {479, 40}, Moves(26), {3}, Moves(24)}));
  EXPECT_EQ(WaitsOf(5), 298u);
  EXPECT_EQ(Tones(), 3u);
  EXPECT_EQ(WaitsOf(1000), 0u);
  EXPECT_EQ(r.headless.ElapsedMs(), 298 * 5 + 3 * 50);
  ExpectEveryToneShort();
}

// Reach 12 lets the receiver take the bounce at x 309: after the catch his throw comes back at
// 5 px per frame, rises to 70 and flies level over the server, off the back wall, bounces at
// x 301 and bounces again at 310: the challenger wins after 436 frames, six tones, one catch.
TEST_F(WholePoint, ReceiverWhoCatchesAndEscapesTheServerWins) {
  MakeCatcher(r.run.game, 2);
  const PointState end = PlayPoint(r.run);
  EXPECT_EQ(end.PointWinner, 2);
  EXPECT_EQ(end.PointLoser, 1);
  EXPECT_EQ(r.random.Asked, Concat({Moves(18),
                                    {4, 400, 223},
                                    Moves(6),
                                    {479, 40},
                                    Moves(11),
                                    {2},
                                    Moves(16),
                                    {4, 2, 400, 223},
                                    Moves(32),
                                    {3},
                                    Moves(25),
                                    {169, 169}}));
  EXPECT_EQ(WaitsOf(5), 436u);
  EXPECT_EQ(Tones(), 6u);
  EXPECT_EQ(WaitsOf(1000), 1u);
  EXPECT_EQ(r.headless.ElapsedMs(), 436 * 5 + 6 * 50 + 1000);
  ExpectEveryToneShort();
}

TEST_F(WholePoint, StartsWithTheBallThenServerThenReceiver) {
  PlayPoint(r.run);
  const auto boxes = r.CallsNamed("FillBox");
  ASSERT_GE(boxes.size(), 4u);
  auto box = [](const Call& c) {
    return std::vector<long long>{c.Int("x1"), c.Int("y1"), c.Int("x2"), c.Int("y2"), c.Int("c")};
  };
  EXPECT_EQ(box(boxes[0]), (std::vector<long long>{109, 150, 111, 152, 63}));
  EXPECT_EQ(box(boxes[1]), (std::vector<long long>{100, 130, 108, 170, 3}));
  EXPECT_EQ(box(boxes[2]), (std::vector<long long>{300, 142, 309, 170, 62}));
  // First frame: the ball erased and redrawn 7 px on.
  EXPECT_EQ(box(boxes[3]), (std::vector<long long>{109, 150, 111, 152, 0}));
  EXPECT_EQ(box(boxes[4]), (std::vector<long long>{116, 150, 118, 152, 63}));
}

TEST_F(WholePoint, LeavesTheLineupAlone) {
  const auto before = r.run.game.Lineup;
  MakeCatcher(r.run.game, 2);
  PlayPoint(r.run);
  EXPECT_EQ(r.run.game.Lineup, before);
}

}  // namespace
}  // namespace kestora::game_test
