#include "tote/closing.h"

#include <algorithm>
#include <cmath>

#include "app/run.h"
#include "tote/boards.h"
#include "tote/opening.h"

namespace kestora {
namespace {

// Folds one bet into its total and works out its entry's odds anew from the total of this
// moment; the straight values stay raw (over 1) until they are snapped. Pair odds are half of
// the opening formula's value.
void FoldBet(Tote& tote, const Bet& bet) {
  const double amount = bet.Amount;
  const std::int16_t a = bet.Posts[1];
  switch (bet.Type) {
    case BetType::Win:
      tote.WinTotal += amount;
      tote.WinOdds[a] = tote.WinTotal / tote.WinPool[a];
      tote.WinOddsDen[a] = 1;
      return;
    case BetType::Place:
      tote.PlaceTotal += amount;
      tote.PlaceOdds[a] = (tote.PlaceTotal / tote.PlacePool[a]) / 3;
      tote.PlaceOddsDen[a] = 1;
      return;
    case BetType::Show:
      tote.ShowTotal += amount;
      tote.ShowOdds[a] = (tote.ShowTotal / tote.ShowPool[a]) / 4;
      tote.ShowOddsDen[a] = 1;
      return;
    case BetType::Quinela: {
      const std::int16_t low = std::min(a, bet.Posts[2]);
      const std::int16_t high = std::max(a, bet.Posts[2]);
      tote.QuinelaTotal += amount;
      tote.QuinelaOdds[low][high] = std::trunc(tote.QuinelaTotal / tote.QuinelaPool[low][high] / 2);
      return;
    }
    case BetType::Perfecta: {
      const std::int16_t b = bet.Posts[2];
      tote.PerfectaTotal += amount;
      tote.PerfectaOdds[a][b] = std::trunc(tote.PerfectaTotal / tote.PerfectaPool[a][b] / 2);
      return;
    }
    case BetType::Trifecta:
      return;  // no pool: the price drawn at the opening stands
  }
}

// Posts a raw value (over 1) on the price ladder. An entry over 5 got no bet and keeps its
// opening price; one posted N : 1 at the opening snaps back to itself.
void Snap(double& odds, std::int16_t& den) {
  if (den == 5) return;
  const StraightOdds posted = SnapStraightOdds(odds);
  odds = posted.N;
  den = posted.D;
}

void ShowClosingBoard(Run& run) {
  run.io.ClearScreen();
  run.betting.RecordsShown = false;
  DrawOddsTable(run);
  PromptContinue(run);
}

}  // namespace

void CloseTote(Run& run) {
  Tote& tote = run.tote;
  for (int i = 1; i <= run.card.BettorCount; ++i) {
    const Bettor& bettor = run.betting.Bettors[i];
    for (int k = 1; k <= bettor.BetCount; ++k) FoldBet(tote, bettor.Bets[k]);
  }
  for (int p = 1; p <= kPosts; ++p) {
    Snap(tote.WinOdds[p], tote.WinOddsDen[p]);
    Snap(tote.PlaceOdds[p], tote.PlaceOddsDen[p]);
    Snap(tote.ShowOdds[p], tote.ShowOddsDen[p]);
  }
  ShowClosingBoard(run);
}

}  // namespace kestora
