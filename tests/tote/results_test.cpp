#include "tote/results.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/test_run.h"

namespace kestora {
namespace {

using ::testing::ElementsAre;

// Post 6 won, post 2 was second and post 4 third.
void FinishSixTwoFour(Run& run) {
  run.game.Placing[1].Post = 6;
  run.game.Placing[2].Post = 2;
  run.game.Placing[3].Post = 4;
  run.game.PostPlayers[6].Name.Assign("Garcia");
  run.game.PostPlayers[2].Name.Assign("Ibarra");
  run.game.PostPlayers[4].Name.Assign("Zubi");
  Tote& tote = run.tote;
  tote.WinOdds[6] = {14, 1};
  tote.PlaceOdds[6] = {6, 5};
  tote.ShowOdds[6] = {2, 1};
  tote.PlaceOdds[2] = {9, 5};
  tote.ShowOdds[2] = {3, 1};
  tote.ShowOdds[4] = {7, 5};
  tote.QuinelaOdds[2][6] = {13, 1};
  tote.PerfectaOdds[6][2] = {105, 1};
  tote.PerfectaOdds[2][6] = {40, 1};  // the other order, which did not come in
  tote.TrifectaPrice = 1234;
}

std::string Cell(int x, int y, std::string_view s) {
  return TextLine(x, y, s, 60, kScale7of10);
}

TEST(Results, PostsThePlacedPostsAndEveryWinningPrice) {
  TestRun r({'k'});
  FinishSixTwoFour(r.run);
  ShowResults(r.run);
  EXPECT_THAT(r.lines,
              ElementsAre(kClearLine, R"({"op":"SetTextScale","mx":7,"dx":10,"my":7,"dy":10})",
                          R"({"op":"SetDrawColour","c":60})",
                          Cell(1, 1, "Post Position   Name        Win        Place        Show"),
                          Cell(50, 50, "6          Garcia"), Cell(300, 50, "14 : 1"),
                          Cell(435, 50, " 6 : 5"), Cell(575, 50, " 2 : 1"),
                          Cell(50, 100, "2          Ibarra"), Cell(435, 100, " 9 : 5"),
                          Cell(575, 100, " 3 : 1"), Cell(50, 150, "4          Zubi"),
                          Cell(575, 150, " 7 : 5"), Cell(1, 200, "Quinela (2-6):  13"),
                          Cell(1, 250, "Perfecta (6-2): 105"),
                          Cell(1, 300, "Trifecta (6-2-4): 1234"), KeyLine('k')));
  EXPECT_EQ(r.run.card.LastKey, 'k');
}

TEST(Results, QuinelaNamesTheLowerPostFirstWhicheverWon) {
  TestRun r({' '});
  FinishSixTwoFour(r.run);
  r.run.game.Placing[1].Post = 2;
  r.run.game.Placing[2].Post = 6;
  r.run.tote.PerfectaOdds[2][6] = {1000, 1};  // a price wider than its three-character field
  ShowResults(r.run);
  EXPECT_THAT(r.lines, testing::IsSupersetOf({Cell(1, 200, "Quinela (2-6):  13"),
                                              Cell(1, 250, "Perfecta (2-6): 1000"),
                                              Cell(1, 300, "Trifecta (2-6-4): 1234")}));
}

}  // namespace
}  // namespace kestora
