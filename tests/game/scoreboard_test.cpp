// The court lines and the scoreboard drawn before every point.
#include "game/scoreboard.h"

#include <gtest/gtest.h>

#include "game_support.h"

namespace kestora::game_test {
namespace {

// One recorded DrawText call cut down to what these tests compare. The defaulted equality lets two
// whole vectors be checked at once, so the order of the calls counts too, while other recorded
// details such as the text scale play no part.
struct Text {
  long long x, y;
  std::string s;
  long long colour;
  bool operator==(const Text&) const = default;
};

// The colour comes from the record of the DrawText call itself, so a row's colour can be checked
// without matching it to an earlier SetDrawColour call.
std::vector<Text> Texts(const TestRun& r) {
  std::vector<Text> texts;
  for (const Call& call : r.CallsNamed("DrawText")) {
    texts.push_back({call.Int("x"), call.Int("y"), call.S, call.Int("c")});
  }
  return texts;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Text. A failed comparison then shows entries such as (85, 194) "5 Echeverri" c60 instead of raw
// bytes.
void PrintTo(const Text& t, std::ostream* os) {
  *os << "(" << t.x << ", " << t.y << ") \"" << t.s << "\" c" << t.colour;
}

constexpr const char* kHeading = "Game #   Player      Points     Points Needed to Win";

class Scoreboard : public ::testing::Test {
 protected:
  Scoreboard() {
    SeatFreshGame(r.run);
    r.run.card.GameNumber = 12;
  }
  TestRun r;
};

TEST_F(Scoreboard, CourtLinesInGreyThickThenTheBoard) {
  DrawCourt(r.run);
  const std::vector<Call> calls = r.Calls();
  // Fatal on purpose, because the checks below index into the list and would read past its end if
  // fewer calls had been recorded.
  ASSERT_GE(calls.size(), 6u);
  EXPECT_EQ(calls[0].Op, "ClearScreen");
  EXPECT_EQ(calls[1].Op, "SetDrawColour");
  EXPECT_EQ(calls[1].Int("c"), 7);
  EXPECT_EQ(calls[2].Op, "SetThickLines");
  const auto lines = r.CallsNamed("DrawLine");
  ASSERT_EQ(lines.size(), 2u);
  const std::vector<long long> floor = {lines[0].Int("x1"), lines[0].Int("y1"), lines[0].Int("x2"),
                                        lines[0].Int("y2")};
  const std::vector<long long> wall = {lines[1].Int("x1"), lines[1].Int("y1"), lines[1].Int("x2"),
                                       lines[1].Int("y2")};
  EXPECT_EQ(floor, (std::vector<long long>{1, 174, 640, 174}));
  EXPECT_EQ(wall, (std::vector<long long>{638, 1, 638, 174}));
  for (const Call& line : lines) {
    EXPECT_EQ(line.Int("c"), 7);
    EXPECT_EQ(line.Int("thick"), 1);
  }
  const auto scales = r.CallsNamed("SetTextScale");
  ASSERT_EQ(scales.size(), 1u);
  EXPECT_EQ(std::vector<long long>({scales[0].Int("mx"), scales[0].Int("dx"), scales[0].Int("my"),
                                    scales[0].Int("dy")}),
            (std::vector<long long>{1, 2, 1, 2}));
}

TEST_F(Scoreboard, RowsInOrderOfPlayInTheirPostColoursTargetInTheLastRowsColour) {
  // Each pair is a post and its points: {5, 4} must give "5 Echeverri" with "4" beside it, both in
  // 60. Rows follow the lineup from y 194 in steps of 19, so the eighth is at 194 + 7 * 19 = 327.
  // Colour belongs to the post and not to the row, and the target takes 58 because post 7 comes
  // last.
  SetLineup(r.run.game, {{5, 4}, {3, 0}, {8, 2}, {1, 1}, {2, 0}, {4, 3}, {6, 0}, {7, 1}});
  DrawCourt(r.run);
  const std::vector<Text> expected = {
      {1, 175, kHeading, 7},       {20, 200, "12", 7},         {85, 194, "5 Echeverri", 60},
      {200, 194, "4", 60},         {85, 213, "3 Churruca", 5}, {200, 213, "0", 5},
      {85, 232, "8 Harreguy", 57}, {200, 232, "2", 57},        {85, 251, "1 Arrieta", 3},
      {200, 251, "1", 3},          {85, 270, "2 Beitia", 62},  {200, 270, "0", 62},
      {85, 289, "4 Durango", 2},   {200, 289, "3", 2},         {85, 308, "6 Fagoaga", 59},
      {200, 308, "0", 59},         {85, 327, "7 Garate", 58},  {200, 327, "1", 58},
      {350, 200, "7", 58},
  };
  EXPECT_EQ(Texts(r), expected);
}

TEST_F(Scoreboard, PlayoffOfTwoListsOnlyTheEntrantsWithOneToWin) {
  // Both entrants keep their 5 points although the target is now 1, so the last column has to show
  // PointsToWin as it stands. Post 2 is in the last row, which makes the target's colour 62.
  SetLineup(r.run.game, {{6, 5}, {2, 5}});
  r.run.game.PointsToWin = 1;
  DrawCourt(r.run);
  const std::vector<Text> expected = {
      {1, 175, kHeading, 7}, {20, 200, "12", 7},        {85, 194, "6 Fagoaga", 59},
      {200, 194, "5", 59},   {85, 213, "2 Beitia", 62}, {200, 213, "5", 62},
      {350, 200, "1", 62},
  };
  EXPECT_EQ(Texts(r), expected);
}

}  // namespace
}  // namespace kestora::game_test
