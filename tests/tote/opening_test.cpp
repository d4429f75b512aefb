#include "tote/opening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "betting/betting_fixture.h"
#include "support/test_run.h"

namespace kestora {

namespace {

TEST(SnapStraightOdds, ThresholdsStartTheirRowAndWholeOddsAreCutNotRounded) {
  struct Case {
    WholeDollars Numerator, Denominator;
    Odds Posted;
  };
  const Case cases[] = {{2, 1, 2, 1},         {19999, 10000, 9, 5}, {9, 5, 9, 5},
                        {17999, 10000, 8, 5}, {8, 5, 8, 5},         {15999, 10000, 7, 5},
                        {7, 5, 7, 5},         {13999, 10000, 6, 5}, {1, 1000, 6, 5},
                        {1497, 100, 14, 1},   {8, 1, 8, 1},         {8, 3, 2, 1},
                        {5, 4, 6, 5},         {35, 16, 2, 1},       {43199, 100, 431, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(SnapStraightOdds(c.Numerator, c.Denominator), c.Posted)
        << c.Numerator << " / " << c.Denominator;
  }
}

// Slots 1..3 on posts 8, 5 and 1, slot 4 (the weak player) on post 2.
void SeatSlots(Run& run) {
  const std::int16_t posts_by_slot[] = {8, 5, 1, 2, 3, 4, 6, 7};
  for (int k = 1; k <= kPosts; ++k) run.game.SlotPost[k] = posts_by_slot[k - 1];
}

TEST(OpenTote, DrawsSeedsInTheFixedOrderFromTheRangeOfEachPostsSlot) {
  TestRun r;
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
  TestRun r;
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
    Odds Win, Place, Show;
  };
  // 17000 / 2500 = 6.8; / 3 = 2.27; / 4 = 1.7.  17000 / 1500 = 11.3, 3.78, 2.83.
  // 17000 / 2000 = 8.5, 2.83, 2.13.
  const Posted posted[] = {{1, 6, 1, 2, 1, 8, 5}, {4, 11, 1, 3, 1, 2, 1}, {5, 8, 1, 2, 1, 2, 1}};
  for (const Posted& e : posted) {
    EXPECT_EQ(t.WinOdds[e.Post], e.Win) << e.Post;
    EXPECT_EQ(t.PlaceOdds[e.Post], e.Place) << e.Post;
    EXPECT_EQ(t.ShowOdds[e.Post], e.Show) << e.Post;
  }
  EXPECT_EQ(t.QuinelaOdds[3][6].N, 28);
  EXPECT_EQ(t.PerfectaOdds[6][3].N, 56);
  // Unused entries are left alone.
  EXPECT_EQ(t.QuinelaPool[6][3], 0);
  EXPECT_EQ(t.PerfectaPool[4][4], 0);
}

TEST(OpenTote, PairOddsAreTheWholePartOfTotalOverEntry) {
  TestRun r;
  for (int k = 1; k <= kPosts; ++k) r.run.game.SlotPost[k] = static_cast<std::int16_t>(k);
  // Quinela [1][8] is drawn first (999 -> 1499), perfecta [1][2] right after the 28 quinela draws.
  r.random.Next = [](int call, int n) { return call == 24 || call == 52 ? n - 1 : 0; };
  OpenTote(r.run);
  const Tote& t = r.run.tote;
  EXPECT_EQ(t.QuinelaTotal, 27 * 500 + 1499);
  EXPECT_EQ(t.QuinelaOdds[1][8].N, 10);   // 14999 / 1499 = 10.006
  EXPECT_EQ(t.QuinelaOdds[1][7].N, 29);   // 14999 / 500 = 29.998
  EXPECT_EQ(t.PerfectaOdds[1][2].N, 19);  // 289999 / 14999 = 19.33
  EXPECT_EQ(t.PerfectaOdds[2][1].N, 57);  // 289999 / 5000 = 57.9998
}

// The draws of one kind of pool in the opening's order of draws: the entry the cases look at
// (post 1, quinela [1][8] or perfecta [1][2]) is drawn first; slot k sits on post k.
struct PoolDraws {
  std::size_t First, Stride, Count;  // where the kind's draws are in the opening's order
  int Range;
  std::vector<int> Bases;
  Odds (*Posted)(const Tote&);  // the price posted for the first entry
};
const std::vector<int> kStraightBases = {2500, 2500, 2500, 1500, 2000, 2000, 2000, 2000};
const PoolDraws kWinDraws{
    0, 3, kPosts, 1500, kStraightBases, [](const Tote& t) {
                            return t.WinOdds[1]; }};
const PoolDraws kPlaceDraws{
    1, 3, kPosts, 1500, kStraightBases, [](const Tote& t) {
                              return t.PlaceOdds[1]; }};
const PoolDraws kShowDraws{
    2, 3, kPosts, 1500, kStraightBases, [](const Tote& t) {
                             return t.ShowOdds[1]; }};
const PoolDraws kQuinelaDraws{
    24, 1, 28, 1000, std::vector<int>(28, 500), [](const Tote& t) {
                                return t.QuinelaOdds[1][8]; }};
const PoolDraws kPerfectaDraws{52,
                               1,
                               56,
                               10000,
                               std::vector<int>(56, 5000),
                               [](const Tote& t) {
                                 return t.PerfectaOdds[1][2]; }};

// Draws that seed the first entry of `kind` with `pool` and the others so that the pools of that
// kind sum to `total`; every other draw is 0.
std::vector<int> DrawsFor(const PoolDraws& kind, WholeDollars pool, WholeDollars total) {
  std::vector<int> draws(24 + 28 + 56 + 1, 0);
  WholeDollars rest = total - pool;
  for (std::size_t e = 1; e < kind.Count; ++e) rest -= kind.Bases[e];
  draws[kind.First] = static_cast<int>(pool - kind.Bases[0]);
  for (std::size_t e = 1; e < kind.Count; ++e) {
    const WholeDollars draw = std::clamp<WholeDollars>(rest, 0, kind.Range - 1);
    draws[kind.First + e * kind.Stride] = static_cast<int>(draw);
    rest -= draw;
  }
  EXPECT_EQ(rest, 0) << "the opening cannot reach a total of " << total;
  EXPECT_TRUE(draws[kind.First] >= 0 && draws[kind.First] < kind.Range) << "pool " << pool;
  return draws;
}

// Totals landing exactly on a rung and one dollar below it. Raw Win values at the opening are
// never below 4.6 and raw Place values never below 1.54, so their lower rungs cannot be met.
TEST(OpenTote, AValueExactlyOnARungTakesTheRowItStarts) {
  struct Case {
    const PoolDraws& Kind;
    WholeDollars Total, Pool;
    Odds Posted;
  };
  const Case cases[] = {
      {kWinDraws, 19995, 3999, 5, 1},         {kWinDraws, 19994, 3999, 4, 1},
      {kPlaceDraws, 23970, 3995, 2, 1},       {kPlaceDraws, 23969, 3995, 9, 5},
      {kPlaceDraws, 21573, 3995, 9, 5},       {kPlaceDraws, 21572, 3995, 8, 5},
      {kPlaceDraws, 19176, 3995, 8, 5},       {kPlaceDraws, 19175, 3995, 7, 5},
      {kShowDraws, 28000, 3500, 2, 1},        {kShowDraws, 27999, 3500, 9, 5},
      {kShowDraws, 25200, 3500, 9, 5},        {kShowDraws, 25199, 3500, 8, 5},
      {kShowDraws, 22400, 3500, 8, 5},        {kShowDraws, 22399, 3500, 7, 5},
      {kShowDraws, 19600, 3500, 7, 5},        {kShowDraws, 19599, 3500, 6, 5},
      {kQuinelaDraws, 28000, 1000, 28, 1},    {kQuinelaDraws, 27999, 1000, 27, 1},
      {kPerfectaDraws, 560000, 10000, 56, 1}, {kPerfectaDraws, 559999, 10000, 55, 1},
  };
  for (const Case& c : cases) {
    TestRun r;
    for (int k = 1; k <= kPosts; ++k) r.run.game.SlotPost[k] = static_cast<std::int16_t>(k);
    const std::vector<int> draws = DrawsFor(c.Kind, c.Pool, c.Total);
    r.random.Next = [&draws](int call, int) { return draws[static_cast<std::size_t>(call)]; };
    OpenTote(r.run);
    EXPECT_EQ(c.Kind.Posted(r.run.tote), c.Posted) << c.Total << " over " << c.Pool;
  }
}

}  // namespace
}  // namespace kestora
