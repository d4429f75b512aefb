#include "betting/betting_phase.h"

#include <algorithm>
#include <cstdint>

#include "betting/combination_entry.h"
#include "betting/message_area.h"
#include "betting/straight_entry.h"
#include "platform/key_codes.h"
#include "run/run.h"
#include "tote/boards.h"
#include "tote/closing.h"
#include "tote/opening.h"
#include "tote/pair_odds.h"

namespace kestora {
namespace {

// How long a refusal stays readable before the next question replaces it.
constexpr int kRefusalHoldMs = 1500;

// The dispatcher alone reads past the 0 of an extended key, so F1 and ";" act alike.
KeyCode ReadBettingKey(Run& run) {
  const KeyCode k = ReadKey(run);
  return k == key::Extended ? ReadKey(run) : k;
}

void Refuse(Run& run, std::string_view message) {
  WriteMessage(run, message);
  run.io.Wait(kRefusalHoldMs);
}

// A bettor's slots are full: no entry is started and the turn goes on to the next question.
bool RefuseWhenSlotsFull(Run& run) {
  if (run.betting.CurrentBet < kMaxBets) return false;
  Refuse(run, "No more bets can be taken this game.");
  run.betting.Answer = 'n';
  return true;
}

void EnterBet(Run& run, KeyCode code) {
  if (RefuseWhenSlotsFull(run)) return;
  static constexpr BetType kTypeOfKey[] = {BetType::Win,     BetType::Place,    BetType::Show,
                                           BetType::Quinela, BetType::Perfecta, BetType::Trifecta};
  const BetType type = kTypeOfKey[code - key::F1];
  if (code <= key::F3) {
    EnterStraightBet(run, type);
  } else {
    EnterCombinationBet(run, type);
  }
}

// The boards and the key dispatcher as one loop: shows the current view and acts on keys until
// a bet entry has ended, whatever its outcome, or Esc was pressed (`Answer` = "n").
void WorkBoards(Run& run) {
  DrawCurrentBoard(run);
  for (;;) {
    const KeyCode code = ReadBettingKey(run);
    if (code >= key::F1 && code <= key::F6) {
      EnterBet(run, code);
      return;
    }
    switch (code) {
      case key::Tab:
        run.betting.RecordsShown = !run.betting.RecordsShown;
        DrawCurrentBoard(run);
        break;
      case key::F9:
        ShowQuinelaOdds(run);
        DrawCurrentBoard(run);
        break;
      case key::F10:
        ShowPerfectaOdds(run);
        DrawCurrentBoard(run);
        break;
      case key::Esc:
        run.betting.Answer = 'n';
        return;
      default:
        break;
    }
  }
}

WholeDollars& PoolOf(Tote& tote, const Bet& bet) {
  const std::int16_t a = bet.Posts[1], b = bet.Posts[2];
  switch (bet.Type) {
    case BetType::Win:
      return tote.WinPool[a];
    case BetType::Place:
      return tote.PlacePool[a];
    case BetType::Show:
      return tote.ShowPool[a];
    case BetType::Quinela:
      return tote.QuinelaPool[std::min(a, b)][std::max(a, b)];
    default:
      return tote.PerfectaPool[a][b];
  }
}

// A confirmed bet is paid for at once, or refused and dropped when the bankroll is short.
void PayForBet(Run& run) {
  Bettor& bettor = run.betting.Bettors[run.betting.CurrentBettor];
  const Bet& bet = CurrentBetSlot(run);
  const Cents stake = Cents{bet.Amount} * 100;
  if (stake > bettor.Money) {
    Refuse(run, "You don't have enough money.");
    --run.betting.CurrentBet;
    return;
  }
  bettor.Money -= stake;
  if (bet.Type != BetType::Trifecta) PoolOf(run.tote, bet) += bet.Amount;
  run.io.Report(
      BetTaken{{run.betting.CurrentBettor, bettor.Name}, TellBet(run, bet), bettor.Money});
}

bool AskForAnotherBet(Run& run) {
  ClearMessageArea(run);
  run.io.DrawText(1, 320, "Do you wish to place another bet?");
  AskYesNo(run, 450);
  return AnsweredYes(run);
}

void TakeTurn(Run& run) {
  BettingState& betting = run.betting;
  betting.RecordsShown = false;
  betting.CurrentBet = 0;
  const Bettor& bettor = betting.Bettors[betting.CurrentBettor];
  run.io.Report(
      TurnStarts{run.card.GameNumber, {betting.CurrentBettor, bettor.Name}, bettor.Money});
  do {
    WorkBoards(run);
    if (AnsweredYes(run)) PayForBet(run);
  } while (AskForAnotherBet(run));
  betting.Bettors[betting.CurrentBettor].BetCount = betting.CurrentBet;
}

}  // namespace

void RunBettingPhase(Run& run) {
  OpenTote(run);
  for (std::int16_t i = 1; i <= run.card.BettorCount; ++i) {
    run.betting.CurrentBettor = i;
    run.card.BettorOn = i;
    TakeTurn(run);
  }
  run.card.BettorOn = 0;
  CloseTote(run);
}

}  // namespace kestora
