#include "tote/closing.h"

#include <algorithm>

#include "run/run.h"
#include "tote/boards.h"
#include "tote/opening.h"

namespace kestora {
namespace {

// Folds one bet into its total and posts its entry's odds anew from the total of this moment,
// so the last bet on an entry fixes its price; entries without bets keep their opening price.
// Pair odds are half of the opening formula's value.
void FoldBet(Tote& tote, const Bet& bet) {
  const WholeDollars amount = bet.Amount;
  const std::int16_t a = bet.Posts[1];
  switch (bet.Type) {
    case BetType::Win:
      tote.WinTotal += amount;
      PostStraightOdds(tote.WinTotal, tote.WinPool[a], kWinShare, tote.WinOdds[a],
                       tote.WinOddsDen[a]);
      return;
    case BetType::Place:
      tote.PlaceTotal += amount;
      PostStraightOdds(tote.PlaceTotal, tote.PlacePool[a], kPlaceShare, tote.PlaceOdds[a],
                       tote.PlaceOddsDen[a]);
      return;
    case BetType::Show:
      tote.ShowTotal += amount;
      PostStraightOdds(tote.ShowTotal, tote.ShowPool[a], kShowShare, tote.ShowOdds[a],
                       tote.ShowOddsDen[a]);
      return;
    case BetType::Quinela: {
      const std::int16_t low = std::min(a, bet.Posts[2]);
      const std::int16_t high = std::max(a, bet.Posts[2]);
      tote.QuinelaTotal += amount;
      tote.QuinelaOdds[low][high] =
          static_cast<double>(tote.QuinelaTotal / (2 * tote.QuinelaPool[low][high]));
      return;
    }
    case BetType::Perfecta: {
      const std::int16_t b = bet.Posts[2];
      tote.PerfectaTotal += amount;
      tote.PerfectaOdds[a][b] =
          static_cast<double>(tote.PerfectaTotal / (2 * tote.PerfectaPool[a][b]));
      return;
    }
    case BetType::Trifecta:
      return;  // no pool: the price drawn at the opening stands
  }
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
  ShowClosingBoard(run);
}

}  // namespace kestora
