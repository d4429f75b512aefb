#include "tote/opening.h"

#include "run/run.h"

namespace kestora {
namespace {

// The draw slot (1..8) of the player seated on `post`.
int SlotOfPost(const GameState& game, int post) {
  for (int k = 1; k <= kPosts; ++k) {
    if (game.SlotPost[k] == post) return k;
  }
  return kPosts;  // unreachable while SlotPost is an arrangement of the posts
}

// Players of slots 1 to 3 come from the top of the roster, slot 4 from the bottom: the house
// backs the stronger players with more money.
int SeedBase(int slot) {
  if (slot <= 3) return 2500;
  if (slot == 4) return 1500;
  return 2000;
}

void SeedStraightPools(Run& run) {
  Tote& tote = run.tote;
  for (int p = 1; p <= kPosts; ++p) {
    const int base = SeedBase(SlotOfPost(run.game, p));
    tote.WinPool[p] = run.random.Draw(1500) + base;
    tote.PlacePool[p] = run.random.Draw(1500) + base;
    tote.ShowPool[p] = run.random.Draw(1500) + base;
  }
}

void SeedQuinelaPools(Run& run) {
  Tote& tote = run.tote;
  tote.QuinelaTotal = 0;
  ForEachQuinelaPair([&](int i, int j) {
    tote.QuinelaPool[i][j] = run.random.Draw(1000) + 500;
    tote.QuinelaTotal += tote.QuinelaPool[i][j];
  });
}

void SeedPerfectaPools(Run& run) {
  Tote& tote = run.tote;
  tote.PerfectaTotal = 0;
  ForEachPerfectaPair([&](int i, int j) {
    tote.PerfectaPool[i][j] = run.random.Draw(10000) + 5000;
    tote.PerfectaTotal += tote.PerfectaPool[i][j];
  });
}

void SumStraightPools(Tote& tote) {
  for (int p = 1; p <= kPosts; ++p) {
    tote.WinTotal += tote.WinPool[p];
    tote.PlaceTotal += tote.PlacePool[p];
    tote.ShowTotal += tote.ShowPool[p];
  }
}

void PostPairOdds(Tote& tote) {
  ForEachQuinelaPair([&](int i, int j) {
    tote.QuinelaOdds[i][j] = {tote.QuinelaTotal / tote.QuinelaPool[i][j], 1};
  });
  ForEachPerfectaPair([&](int i, int j) {
    tote.PerfectaOdds[i][j] = {tote.PerfectaTotal / tote.PerfectaPool[i][j], 1};
  });
}

void PostEveryStraightOdds(Tote& tote) {
  for (int p = 1; p <= kPosts; ++p) {
    tote.WinOdds[p] = StraightOddsOf(tote.WinTotal, tote.WinPool[p], kWinShare);
    tote.PlaceOdds[p] = StraightOddsOf(tote.PlaceTotal, tote.PlacePool[p], kPlaceShare);
    tote.ShowOdds[p] = StraightOddsOf(tote.ShowTotal, tote.ShowPool[p], kShowShare);
  }
}

}  // namespace

void OpenTote(Run& run) {
  Tote& tote = run.tote;
  tote.WinTotal = tote.PlaceTotal = tote.ShowTotal = 0;
  SeedStraightPools(run);
  SeedQuinelaPools(run);
  SeedPerfectaPools(run);
  tote.TrifectaPrice = static_cast<std::int16_t>(run.random.Draw(1000) + 500);
  SumStraightPools(tote);
  PostPairOdds(tote);
  PostEveryStraightOdds(tote);
}

// x = n / d is at least a / b exactly when n * b >= a * d (d > 0): no quotient is rounded.
Odds SnapStraightOdds(WholeDollars numerator, WholeDollars denominator) {
  const auto at_least = [&](int a, int b) { return numerator * b >= a * denominator; };
  if (at_least(2, 1)) return {numerator / denominator, 1};
  if (at_least(9, 5)) return {9, 5};
  if (at_least(8, 5)) return {8, 5};
  if (at_least(7, 5)) return {7, 5};
  return {6, 5};
}

Odds StraightOddsOf(WholeDollars total, WholeDollars pool, int share) {
  return SnapStraightOdds(total, pool * share);
}

}  // namespace kestora
