/*
 * Checks the two pair-odds screens by filling the tote's odds directly, showing a screen with a
 * scripted key waiting, and reading back the texts it drew. Cells narrows those texts to the grid
 * and CellAt finds one by exact position, which ties a pair to its column and row.
 */
#include "tote/pair_odds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "betting/betting_fixture.h"
#include "support/test_run.h"

namespace kestora {
namespace {

using ::testing::HasSubstr;

// The grid cells: half-size texts between the title and the prompt.
std::vector<Call> Cells(const TestRun& r) {
  std::vector<Call> cells;
  for (const Call& c : r.Texts()) {
    if (c.Y >= 30 && c.Y <= 240) cells.push_back(c);
  }
  return cells;
}

// The pointer is into the caller's vector, which has to outlive it; null means no text starts at
// exactly that position.
const Call* CellAt(const std::vector<Call>& cells, int x, int y) {
  for (const Call& c : cells) {
    if (c.X == x && c.Y == y) return &c;
  }
  return nullptr;
}

TEST(QuinelaOdds, TriangleOfLowerPostFirstPairs) {
  TestRun r(Keys("'z"));
  for (int i = 1; i <= kPosts; ++i) {
    for (int j = i + 1; j <= kPosts; ++j) r.run.tote.QuinelaOdds[i][j] = {10 * i + j, 1};
  }
  // The fill above gives only two-digit prices; these two show that 7 is padded to two characters
  // and 112 is printed whole.
  r.run.tote.QuinelaOdds[3][5] = {7, 1};
  r.run.tote.QuinelaOdds[2][4] = {112, 1};
  ShowQuinelaOdds(r.run);

  EXPECT_EQ(r.Calls().at(0).Op, "ClearScreen");
  EXPECT_EQ(r.TextAt(224, 1).S, "Quinela Odds");
  const std::vector<Call> cells = Cells(r);
  EXPECT_EQ(cells.size(), 28u);
  for (const Call& c : cells) {
    // Inverts the layout x = 1 + 75 * (first - 1), y = 30 * second: 151, 150 gives 3 and 5.
    const int first = (c.X - 1) / 75 + 1, second = c.Y / 30;
    EXPECT_LT(first, second) << c.S;
    EXPECT_EQ(c.S.substr(0, 3), std::to_string(first) + "/" + std::to_string(second));
    EXPECT_THAT(c.Line, HasSubstr("\"scale\":[1,2,1,2]"));
  }
  ASSERT_NE(CellAt(cells, 151, 150), nullptr);
  EXPECT_EQ(CellAt(cells, 151, 150)->S, "3/5:  7");
  EXPECT_EQ(CellAt(cells, 76, 120)->S, "2/4: 112");
  EXPECT_EQ(CellAt(cells, 451, 240)->S, "7/8: 78");
  EXPECT_EQ(r.TextAt(1, 300).S, "Press any key to continue.");
  EXPECT_EQ(r.run.card.LastKey, 'z');
  EXPECT_EQ(r.headless.KeysLeft(), 0u);
}

TEST(PerfectaOdds, EveryOrderedPairWithItsOwnOdds) {
  TestRun r(Keys("Enter"));
  for (int i = 1; i <= kPosts; ++i) {
    for (int j = 1; j <= kPosts; ++j) {
      if (i != j) r.run.tote.PerfectaOdds[i][j] = {10 * i + j, 1};
    }
  }
  ShowPerfectaOdds(r.run);

  EXPECT_EQ(r.TextAt(220, 1).S, "Perfecta Odds");
  const std::vector<Call> cells = Cells(r);
  EXPECT_EQ(cells.size(), 56u);
  EXPECT_EQ(CellAt(cells, 76, 180)->S, "2/6: 26");
  EXPECT_EQ(CellAt(cells, 376, 60)->S, "6/2: 62");
  EXPECT_EQ(CellAt(cells, 526, 30)->S, "8/1: 81");
  // The diagonal, where a post would pair with itself, has to stay blank.
  for (int i = 1; i <= kPosts; ++i) EXPECT_EQ(CellAt(cells, 1 + 75 * (i - 1), 30 * i), nullptr);
}

}  // namespace
}  // namespace kestora
