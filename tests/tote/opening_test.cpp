#include "tote/opening.h"

#include <gtest/gtest.h>

#include "betting/betting_fixture.h"

namespace kestora {
namespace {

using fixture::ScriptedRun;

TEST(SnapStraightOdds, ThresholdsStartTheirRowAndWholeOddsAreCutNotRounded) {
  struct Case {
    double Raw, N;
    int D;
  };
  const Case cases[] = {{2.0, 2, 1},   {1.9999, 9, 5}, {1.8, 9, 5},     {1.7999, 8, 5},
                        {1.6, 8, 5},   {1.5999, 7, 5}, {1.4, 7, 5},     {1.3999, 6, 5},
                        {0.001, 6, 5}, {14.97, 14, 1}, {8.0, 8, 1},     {8.0 / 3, 2, 1},
                        {1.25, 6, 5},  {2.1875, 2, 1}, {431.99, 431, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(SnapStraightOdds(c.Raw), (StraightOdds{c.N, static_cast<std::int16_t>(c.D)}))
        << c.Raw;
  }
}

// Slots 1..3 on posts 8, 5 and 1, slot 4 (the weak player) on post 2.
void SeatSlots(Run& run) {
  const std::int16_t posts_by_slot[] = {8, 5, 1, 2, 3, 4, 6, 7};
  for (int k = 1; k <= kPosts; ++k) run.game.SlotPost[k] = posts_by_slot[k - 1];
}

TEST(OpenTote, DrawsSeedsInTheFixedOrderFromTheRangeOfEachPostsSlot) {
  ScriptedRun r("");
  SeatSlots(r.run);
  r.random.Next = [](int call, int) { return call; };  // each seed tells which draw made it
  OpenTote(r.run);

  std::vector<int> expected_ranges(24, 1500);
  expected_ranges.insert(expected_ranges.end(), 28, 1000);
  expected_ranges.insert(expected_ranges.end(), 56, 10000);
  expected_ranges.push_back(1000);
  EXPECT_EQ(r.random.Asked, expected_ranges);

  const Tote& t = r.run.tote;
  const int base_of_post[] = {0, 2500, 1500, 2000, 2000, 2500, 2000, 2000, 2500};
  for (int p = 1; p <= kPosts; ++p) {
    const int first = 3 * (p - 1);
    EXPECT_EQ(t.WinPool[p], base_of_post[p] + first) << p;
    EXPECT_EQ(t.PlacePool[p], base_of_post[p] + first + 1) << p;
    EXPECT_EQ(t.ShowPool[p], base_of_post[p] + first + 2) << p;
  }
  // Quinela pairs run i = 1..7, j = 8 down to i + 1; perfecta pairs i, j = 1..8 in order.
  EXPECT_EQ(t.QuinelaPool[1][8], 500 + 24);
  EXPECT_EQ(t.QuinelaPool[1][7], 500 + 25);
  EXPECT_EQ(t.QuinelaPool[2][8], 500 + 31);
  EXPECT_EQ(t.QuinelaPool[7][8], 500 + 51);
  EXPECT_EQ(t.PerfectaPool[1][2], 5000 + 52);
  EXPECT_EQ(t.PerfectaPool[2][1], 5000 + 59);
  EXPECT_EQ(t.PerfectaPool[8][7], 5000 + 107);
  EXPECT_EQ(t.TrifectaPrice, 500 + 108);
}

TEST(OpenTote, TotalsSumEveryEntryInUseAndOddsComeFromThem) {
  ScriptedRun r("");
  for (int k = 1; k <= kPosts; ++k) r.run.game.SlotPost[k] = static_cast<std::int16_t>(k);
  OpenTote(r.run);  // every draw 0: each pool holds the bottom of its range
  const Tote& t = r.run.tote;

  EXPECT_EQ(t.WinTotal, 3 * 2500 + 1500 + 4 * 2000);
  EXPECT_EQ(t.PlaceTotal, 17000);
  EXPECT_EQ(t.ShowTotal, 17000);
  EXPECT_EQ(t.QuinelaTotal, 28 * 500);
  EXPECT_EQ(t.PerfectaTotal, 56 * 5000);
  EXPECT_EQ(t.TrifectaPrice, 500);

  struct Posted {
    int Post;
    double Win;
    int WinDen;
    double Place;
    int PlaceDen;
    double Show;
    int ShowDen;
  };
  // 17000 / 2500 = 6.8; / 3 = 2.27; / 4 = 1.7.  17000 / 1500 = 11.3, 3.78, 2.83.
  // 17000 / 2000 = 8.5, 2.83, 2.13.
  const Posted posted[] = {{1, 6, 1, 2, 1, 8, 5}, {4, 11, 1, 3, 1, 2, 1}, {5, 8, 1, 2, 1, 2, 1}};
  for (const Posted& e : posted) {
    EXPECT_EQ(t.WinOdds[e.Post], e.Win) << e.Post;
    EXPECT_EQ(t.WinOddsDen[e.Post], e.WinDen) << e.Post;
    EXPECT_EQ(t.PlaceOdds[e.Post], e.Place) << e.Post;
    EXPECT_EQ(t.PlaceOddsDen[e.Post], e.PlaceDen) << e.Post;
    EXPECT_EQ(t.ShowOdds[e.Post], e.Show) << e.Post;
    EXPECT_EQ(t.ShowOddsDen[e.Post], e.ShowDen) << e.Post;
  }
  EXPECT_EQ(t.QuinelaOdds[3][6], 28);
  EXPECT_EQ(t.PerfectaOdds[6][3], 56);
  // Unused entries are left alone.
  EXPECT_EQ(t.QuinelaPool[6][3], 0);
  EXPECT_EQ(t.PerfectaPool[4][4], 0);
}

TEST(OpenTote, PairOddsAreTheWholePartOfTotalOverEntry) {
  ScriptedRun r("");
  for (int k = 1; k <= kPosts; ++k) r.run.game.SlotPost[k] = static_cast<std::int16_t>(k);
  // Quinela [1][8] is drawn first (999 -> 1499), perfecta [1][2] right after the 28 quinela draws.
  r.random.Next = [](int call, int n) { return call == 24 || call == 52 ? n - 1 : 0; };
  OpenTote(r.run);
  const Tote& t = r.run.tote;
  EXPECT_EQ(t.QuinelaTotal, 27 * 500 + 1499);
  EXPECT_EQ(t.QuinelaOdds[1][8], 10);   // 14999 / 1499 = 10.006
  EXPECT_EQ(t.QuinelaOdds[1][7], 29);   // 14999 / 500 = 29.998
  EXPECT_EQ(t.PerfectaOdds[1][2], 19);  // 289999 / 14999 = 19.33
  EXPECT_EQ(t.PerfectaOdds[2][1], 57);  // 289999 / 5000 = 57.9998
}

}  // namespace
}  // namespace kestora
