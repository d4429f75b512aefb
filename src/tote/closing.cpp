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
      tote.WinOdds[a] = StraightOddsOf(tote.WinTotal, tote.WinPool[a], kWinShare);
      return;
    case BetType::Place:
      tote.PlaceTotal += amount;
      tote.PlaceOdds[a] = StraightOddsOf(tote.PlaceTotal, tote.PlacePool[a], kPlaceShare);
      return;
    case BetType::Show:
      tote.ShowTotal += amount;
      tote.ShowOdds[a] = StraightOddsOf(tote.ShowTotal, tote.ShowPool[a], kShowShare);
      return;
    case BetType::Quinela: {
      const std::int16_t low = std::min(a, bet.Posts[2]);
      const std::int16_t high = std::max(a, bet.Posts[2]);
      tote.QuinelaTotal += amount;
      tote.QuinelaOdds[low][high] = {tote.QuinelaTotal / (2 * tote.QuinelaPool[low][high]), 1};
      return;
    }
    case BetType::Perfecta: {
      const std::int16_t b = bet.Posts[2];
      tote.PerfectaTotal += amount;
      tote.PerfectaOdds[a][b] = {tote.PerfectaTotal / (2 * tote.PerfectaPool[a][b]), 1};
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
  ReportOddsBoard(run, true);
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
