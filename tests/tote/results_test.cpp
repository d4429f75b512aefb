/*
 * Checks the results screen against the transcript lines it produces for a finished race. One test
 * pins the whole sequence for a 2-5-4 finish, and the other swaps the first two posts to see which
 * prices follow the finishing order.
 */
#include "tote/results.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/finished_game.h"
#include "support/test_run.h"

namespace kestora {
namespace {

using ::testing::ElementsAre;

// Colour 60 and the 7/10 scale are the ones the screen sets right after clearing.
std::string Cell(int x, int y, std::string_view s) {
  return TextLine(x, y, s, 60, kScale7of10);
}

TEST(Results, PostsThePlacedPostsAndEveryWinningPrice) {
  TestRun r({'k'});
  FinishTwoFiveFour(r.run);
  ShowResults(r.run);
  // ElementsAre fixes the order as well as the content, so the speech line must follow the last
  // text and the key read must come after both. First place has three prices, second place and
  // show, third show only.
  EXPECT_THAT(
      r.lines,
      ElementsAre(
          kClearLine, R"({"op":"SetTextScale","mx":7,"dx":10,"my":7,"dy":10})",
          R"({"op":"SetDrawColour","c":60})",
          Cell(1, 1, "Post Position   Name        Win        Place        Show"),
          Cell(50, 50, "2          Ibarra"), Cell(300, 50, "14 : 1"), Cell(435, 50, " 7 : 5"),
          Cell(575, 50, " 6 : 5"), Cell(50, 100, "5          Garcia"), Cell(435, 100, " 9 : 5"),
          Cell(575, 100, " 3 : 1"), Cell(50, 150, "4          Zubi"), Cell(575, 150, " 6 : 5"),
          Cell(1, 200, "Quinela (2-5):  13"), Cell(1, 250, "Perfecta (2-5): 105"),
          Cell(1, 300, "Trifecta (2-5-4): 1234"),
          // The speech is told the same placings and prices.
          testing::HasSubstr(R"("placed":[[2,"Ibarra"],[5,"Garcia"],[4,"Zubi"]],"win":[14,1],)"
                             R"("place":[[7,5],[9,5]],"show":[[6,5],[3,1],[6,5]],)"
                             R"("quinela":[2,5,13],"perfecta":[2,5,105],"trifectaDollars":1234)"),
          KeyLine('k')));
  EXPECT_EQ(r.run.card.LastKey, 'k');
}

TEST(Results, QuinelaNamesTheLowerPostFirstWhicheverWon) {
  TestRun r({' '});
  FinishTwoFiveFour(r.run);
  // With 5 ahead of 2 the quinela still costs 13 under 2-5, while the perfecta reads the [5][2]
  // entry.
  r.run.game.Placing = Finish(5, 2, 4);
  r.run.tote.PerfectaOdds[5][2] = {1000, 1};  // a price wider than its three-character field
  ShowResults(r.run);
  EXPECT_THAT(r.lines, testing::IsSupersetOf({Cell(1, 200, "Quinela (2-5):  13"),
                                              Cell(1, 250, "Perfecta (5-2): 1000"),
                                              Cell(1, 300, "Trifecta (5-2-4): 1234")}));
}

}  // namespace
}  // namespace kestora
