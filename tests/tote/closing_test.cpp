#include "tote/closing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "betting/settlement.h"
#include "support/test_run.h"
#include "tote/opening.h"

namespace kestora {
namespace {

using ::testing::ElementsAre;

// The straight pools of the tote every case starts from; every pair entry holds 1000.
// Win: post 1 is posted 9 : 5 (8500 / 4300), the others 14 : 1.
// Place: post 3's raw value is 2.3 (posted 2 : 1). Show: post 5 is posted 6 : 5.
using Pools = PostPools;
constexpr Pools kWinPools = {{4300, 600, 600, 600, 600, 600, 600, 600}};
constexpr Pools kPlacePools = {{842, 843, 1000, 843, 843, 843, 843, 843}};
constexpr Pools kShowPools = {{1000, 1000, 1000, 1000, 1750, 1000, 1000, 1000}};

WholeDollars Sum(const Pools& pools) {
  WholeDollars total = 0;
  for (const WholeDollars pool : pools) total += pool;
  return total;
}

// The tote as the opening leaves it for these pools.
void Open(Tote& tote) {
  tote.WinTotal = Sum(kWinPools);
  tote.PlaceTotal = Sum(kPlacePools);
  tote.ShowTotal = Sum(kShowPools);
  tote.QuinelaTotal = 28 * 1000;
  tote.PerfectaTotal = 56 * 1000;
  for (int p = 1; p <= kPosts; ++p) {
    tote.WinPool[p] = kWinPools[p];
    tote.PlacePool[p] = kPlacePools[p];
    tote.ShowPool[p] = kShowPools[p];
    tote.WinOdds[p] = StraightOddsOf(tote.WinTotal, tote.WinPool[p], kWinShare);
    tote.PlaceOdds[p] = StraightOddsOf(tote.PlaceTotal, tote.PlacePool[p], kPlaceShare);
    tote.ShowOdds[p] = StraightOddsOf(tote.ShowTotal, tote.ShowPool[p], kShowShare);
    for (int q = 1; q <= kPosts; ++q) {
      if (q == p) continue;
      tote.PerfectaPool[p][q] = 1000;
      tote.PerfectaOdds[p][q] = {56, 1};
      if (p < q) {
        tote.QuinelaPool[p][q] = 1000;
        tote.QuinelaOdds[p][q] = {28, 1};
      }
    }
  }
  tote.TrifectaPrice = 777;
}

struct BetPlaced {
  std::int16_t Bettor;
  BetType Type;
  std::vector<std::int16_t> Posts;
  std::int32_t Amount;
};

// Accepts a bet as the betting phase does: into the bettor's next slot and into its pool entry.
void Place(Run& run, const BetPlaced& placed) {
  run.card.BettorCount = std::max<std::int16_t>(run.card.BettorCount, placed.Bettor);
  Bettor& bettor = run.betting.Bettors[placed.Bettor];
  Bet& bet = bettor.Bets[++bettor.BetCount];
  bet.Type = placed.Type;
  bet.Amount = placed.Amount;
  int k = 0;
  for (std::int16_t post : placed.Posts) bet.Posts[++k] = post;
  const std::int16_t a = bet.Posts[1], b = bet.Posts[2];
  Tote& tote = run.tote;
  switch (bet.Type) {
    case BetType::Win:
      tote.WinPool[a] += bet.Amount;
      break;
    case BetType::Place:
      tote.PlacePool[a] += bet.Amount;
      break;
    case BetType::Show:
      tote.ShowPool[a] += bet.Amount;
      break;
    case BetType::Quinela:
      tote.QuinelaPool[std::min(a, b)][std::max(a, b)] += bet.Amount;
      break;
    case BetType::Perfecta:
      tote.PerfectaPool[a][b] += bet.Amount;
      break;
    case BetType::Trifecta:
      break;
  }
}

struct Closed {
  TestRun r{{'k'}};
  Tote opening;
};

std::unique_ptr<Closed> CloseAfter(const std::vector<BetPlaced>& bets) {
  auto closed = std::make_unique<Closed>();
  Run& run = closed->r.run;
  Open(run.tote);
  closed->opening = run.tote;
  for (const BetPlaced& bet : bets) Place(run, bet);
  CloseTote(run);
  return closed;
}

Odds WinPrice(const Tote& t, int p) {
  return t.WinOdds[p];
}
Odds PlacePrice(const Tote& t, int p) {
  return t.PlaceOdds[p];
}
Odds ShowPrice(const Tote& t, int p) {
  return t.ShowOdds[p];
}

TEST(CloseTote, NoBetsOrOnlyTrifectasLeaveEveryPriceAsOpened) {
  for (const auto& bets :
       {std::vector<BetPlaced>{}, std::vector<BetPlaced>{{1, BetType::Trifecta, {1, 2, 3}, 5},
                                                         {2, BetType::Trifecta, {8, 7, 6}, 5}}}) {
    const auto closed = CloseAfter(bets);
    const Tote& t = closed->r.run.tote;
    const Tote& o = closed->opening;
    EXPECT_EQ(t.WinOdds, o.WinOdds);
    EXPECT_EQ(t.PlaceOdds, o.PlaceOdds);
    EXPECT_EQ(t.ShowOdds, o.ShowOdds);
    EXPECT_EQ(t.QuinelaOdds, o.QuinelaOdds);
    EXPECT_EQ(t.PerfectaOdds, o.PerfectaOdds);
    EXPECT_EQ(t.WinTotal + t.PlaceTotal + t.ShowTotal + t.QuinelaTotal + t.PerfectaTotal,
              o.WinTotal + o.PlaceTotal + o.ShowTotal + o.QuinelaTotal + o.PerfectaTotal);
    EXPECT_EQ(t.TrifectaPrice, 777);
  }
}

struct StraightCase {
  const char* Title;
  std::vector<BetPlaced> Bets;
  std::vector<std::pair<Odds (*)(const Tote&, int), int>> Entries;  // price read, post
  std::vector<Odds> Expected;
};

TEST(CloseTote, RecomputesEachStraightEntryWithTheTotalOfItsLastBet) {
  const std::vector<StraightCase> cases = {
      // Both bets in the pool and in the total: 10500 / 2600 = 4.04. With the total after the
      // first bet only it would be 9500 / 2600 = 3.65, posted 3 : 1.
      {"two bettors on one post",
       {{1, BetType::Win, {4}, 1000}, {2, BetType::Win, {4}, 1000}},
       {{WinPrice, 4}},
       {{4, 1}}},
      // Post 4 is fixed at 9500 / 1600 = 5.94 before post 2's bet raises the total to 12500;
      // post 3, with no bet, keeps 14 : 1 although the total grew.
      {"an entry folded in first does not move with later bets",
       {{1, BetType::Win, {4}, 1000}, {2, BetType::Win, {2}, 3000}},
       {{WinPrice, 4}, {WinPrice, 2}, {WinPrice, 3}},
       {{5, 1}, {3, 1}, {14, 1}}},
      // A $0 bet still works its entry out anew: 8600 / 4300 = 2.0 lifts 9 : 5 to 2 : 1.
      {"a $0 bet on a 9 : 5 entry",
       {{1, BetType::Win, {2}, 100}, {2, BetType::Win, {1}, 0}},
       {{WinPrice, 1}},
       {{2, 1}}},
      // 7155 / 1255 / 3 = 1.90: the raw value over 1 is snapped onto the ladder. Post 5's
      // 6 : 5 Show price, with no bet, is not read as six to one.
      {"a place value falling from 2.3 to 1.9, and an untouched 6 : 5",
       {{1, BetType::Place, {3}, 255}},
       {{PlacePrice, 3}, {ShowPrice, 5}},
       {{9, 5}, {6, 5}}},
      // 9750 / 2000 / 4 = 1.22 takes post 2 from 2 : 1 to 6 : 5 (over three it would be 8 : 5).
      {"show divides by four", {{1, BetType::Show, {2}, 1000}}, {{ShowPrice, 2}}, {{6, 5}}},
  };
  for (const StraightCase& c : cases) {
    const auto closed = CloseAfter(c.Bets);
    std::vector<Odds> got;
    for (const auto& [price, post] : c.Entries) got.push_back(price(closed->r.run.tote, post));
    EXPECT_EQ(got, c.Expected) << c.Title;
  }
}

TEST(CloseTote, PairOddsOfAnEntryWithBetsAreHalfTheOpeningFormula) {
  // The worked example: (28000 + 10) / (1000 + 10) / 2 = 13.87, posted 13 to 1.
  const auto example = CloseAfter({{1, BetType::Quinela, {5, 2}, 10}});
  const Tote& t = example->r.run.tote;
  EXPECT_EQ(t.QuinelaOdds[2][5].N, 13);
  EXPECT_EQ(t.QuinelaOdds[2][6].N, 28);

  const auto perfecta = CloseAfter({{1, BetType::Perfecta, {5, 2}, 10}});
  EXPECT_EQ(perfecta->r.run.tote.PerfectaOdds[5][2].N, 27);  // 56010 / 1010 / 2 = 27.7
  EXPECT_EQ(perfecta->r.run.tote.PerfectaOdds[2][5].N, 56);
}

Odds QuinelaPrice(const Tote& t, int) {
  return t.QuinelaOdds[2][5];
}
Odds PerfectaPrice(const Tote& t, int) {
  return t.PerfectaOdds[5][2];
}

// The entry of each kind that the threshold cases bet on: post 6, quinela [2][5], perfecta [5][2].
struct EntryOf {
  BetType Type;
  std::vector<std::int16_t> Posts;
  Odds (*Read)(const Tote&, int);
  WholeDollars Tote::*Total;
  WholeDollars& (*Pool)(Tote&);
};
const EntryOf kWin{BetType::Win, {6}, WinPrice, &Tote::WinTotal, [](Tote& t) -> WholeDollars& {
                     return t.WinPool[6];
                   }};
const EntryOf kPlace{
    BetType::Place, {6}, PlacePrice, &Tote::PlaceTotal, [](Tote& t) -> WholeDollars& {
      return t.PlacePool[6];
    }};
const EntryOf kShow{BetType::Show, {6}, ShowPrice, &Tote::ShowTotal, [](Tote& t) -> WholeDollars& {
                      return t.ShowPool[6];
                    }};
const EntryOf kQuinela{
    BetType::Quinela, {5, 2}, QuinelaPrice, &Tote::QuinelaTotal, [](Tote& t) -> WholeDollars& {
      return t.QuinelaPool[2][5];
    }};
const EntryOf kPerfecta{
    BetType::Perfecta, {5, 2}, PerfectaPrice, &Tote::PerfectaTotal, [](Tote& t) -> WholeDollars& {
      return t.PerfectaPool[5][2];
    }};

// After a $1 bet the entry's total and pool are the case's; totals land exactly on a rung and
// one dollar below it (pair odds: on a whole number and below it).
TEST(CloseTote, AValueExactlyOnARungTakesTheRowItStarts) {
  struct Case {
    const EntryOf& Entry;
    WholeDollars Total, Pool;
    Odds Expected;
  };
  const Case cases[] = {
      {kWin, 8000, 4000, {2, 1}},       {kWin, 7999, 4000, {9, 5}},
      {kWin, 7200, 4000, {9, 5}},       {kWin, 7199, 4000, {8, 5}},
      {kWin, 6400, 4000, {8, 5}},       {kWin, 6399, 4000, {7, 5}},
      {kWin, 5600, 4000, {7, 5}},       {kWin, 5599, 4000, {6, 5}},
      {kPlace, 24000, 4000, {2, 1}},    {kPlace, 23999, 4000, {9, 5}},
      {kPlace, 21600, 4000, {9, 5}},    {kPlace, 21599, 4000, {8, 5}},
      {kPlace, 19200, 4000, {8, 5}},    {kPlace, 19199, 4000, {7, 5}},
      {kPlace, 16800, 4000, {7, 5}},    {kPlace, 16799, 4000, {6, 5}},
      {kShow, 32000, 4000, {2, 1}},     {kShow, 31999, 4000, {9, 5}},
      {kShow, 28800, 4000, {9, 5}},     {kShow, 28799, 4000, {8, 5}},
      {kShow, 25600, 4000, {8, 5}},     {kShow, 25599, 4000, {7, 5}},
      {kShow, 22400, 4000, {7, 5}},     {kShow, 22399, 4000, {6, 5}},
      {kQuinela, 28000, 1000, {14, 1}}, {kQuinela, 27999, 1000, {13, 1}},
      {kPerfecta, 6000, 1000, {3, 1}},  {kPerfecta, 5999, 1000, {2, 1}},
  };
  for (const Case& c : cases) {
    Closed closed;
    kestora::Run& run = closed.r.run;
    Open(run.tote);
    run.tote.*c.Entry.Total = c.Total - 1;
    c.Entry.Pool(run.tote) = c.Pool - 1;
    Place(run, {1, c.Entry.Type, c.Entry.Posts, 1});
    CloseTote(run);
    EXPECT_EQ(c.Entry.Read(run.tote, 6), c.Expected) << c.Total << " over " << c.Pool;
  }
}

// The run that found the fault: $70 on post 1, then $1 on post 6 brings the total to 19200 over
// a pool of 4000, exactly 1.6.
TEST(CloseTote, APlaceValueOfExactly1Point6PostsAndPays8To5) {
  Closed closed;
  kestora::Run& run = closed.r.run;
  Open(run.tote);
  run.tote.PlaceTotal = 19200 - 71;
  run.tote.PlacePool[6] = 3999;
  Place(run, {1, BetType::Place, {1}, 70});
  Place(run, {1, BetType::Place, {6}, 1});
  CloseTote(run);
  EXPECT_EQ(PlacePrice(run.tote, 6), (Odds{8, 5}));

  OneBased<LineupEntry, 3> placing{};
  placing[1].Post = 3;
  placing[2].Post = 6;
  placing[3].Post = 2;
  const Bet& one_dollar = run.betting.Bettors[1].Bets[2];
  EXPECT_EQ(Payoff(one_dollar, run.tote, placing), Cents{160});
}

TEST(CloseTote, QuinelaChosenEitherWayFoldsIntoTheEntryOfTheLowerPost) {
  // 3-7 then 7-3: the second bet fixes [3, 7] at 30000 / 3000 / 2 = 5; after the first alone
  // it would read 29000 / 3000 / 2 = 4.83, posted 4.
  const auto closed =
      CloseAfter({{1, BetType::Quinela, {3, 7}, 1000}, {2, BetType::Quinela, {7, 3}, 1000}});
  EXPECT_EQ(closed->r.run.tote.QuinelaOdds[3][7].N, 5);
  EXPECT_EQ(closed->r.run.tote.QuinelaTotal, 30000);
}

TEST(CloseTote, ShowsTheOddsTableAloneAndWaitsForAKey) {
  auto closed = std::make_unique<Closed>();
  kestora::Run& run = closed->r.run;
  Open(run.tote);
  run.io.SetDrawColour(60);
  run.betting.RecordsShown = true;
  Place(run, {1, BetType::Win, {4}, 1000});
  Place(run, {2, BetType::Win, {4}, 1000});
  CloseTote(run);

  const std::vector<std::string> texts = closed->r.Only({"ClearScreen", "DrawText"});
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), kClearLine);
  EXPECT_EQ(texts[1], TextLine(1, 90, "  Post    Name     Win Odds   Place Odds   Show Odds", 60,
                               kScale7of10));
  // The closing price of post 4 is on the board.
  EXPECT_THAT(texts, testing::Contains(TextLine(250, 170, "4", 60, kScale7of10)));
  EXPECT_EQ(texts.back(), TextLine(1, 310, "Press any key to continue.", 60, kScale7of10));
  EXPECT_THAT(closed->r.Only({"ReadKeyCode"}), ElementsAre(KeyLine('k')));
  for (const std::string& line : texts) EXPECT_EQ(line.find("\"s\":\"Game\""), std::string::npos);
  EXPECT_FALSE(run.betting.RecordsShown);
  EXPECT_EQ(run.card.LastKey, 'k');
}

}  // namespace
}  // namespace kestora
