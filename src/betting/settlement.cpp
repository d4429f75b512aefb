#include "betting/settlement.h"

#include <algorithm>

#include "betting/straight_entry.h"
#include "platform/palette.h"
#include "run/run.h"
#include "tote/results.h"
#include "util/number_format.h"

namespace kestora {
namespace {

using Line = FixedText<100>;

constexpr int kBetsPerScreen = 5;
// Where a settled bet's kind and payoff are read back on its row.
constexpr int kStraightKindColumn = 350, kPairKindColumn = 375, kPayoffColumn = 475;

// The payoff is worked out in whole cents so that no cent is lost to inexact division ($7 at
// 6 : 5 pays 840 cents).
Cents PayoffAt(std::int32_t amount, const Odds& odds) {
  return Cents{amount} * odds.N * kCentsPerDollar / odds.D;
}

void DrawReadBack(Machine& io, const Bet& bet, int y) {
  ReadBackLine line = StakeReadBack(bet.Amount);
  switch (bet.Type) {
    case BetType::Win:
    case BetType::Place:
    case BetType::Show: {
      line.Append(" on Player ");
      line.Append(IntToText(bet.Posts[1]));
      line.Append(" to ");
      io.DrawText(1, y, line);
      const std::string_view kind = bet.Type == BetType::Win     ? "win.  "
                                    : bet.Type == BetType::Place ? "place.  "
                                                                 : "show.  ";
      io.DrawText(kStraightKindColumn, y, kind);
      return;
    }
    case BetType::Quinela:
    case BetType::Perfecta:
      line.Append(" on Players ");
      line.Append(IntToText(bet.Posts[1]));
      line.Append(" & ");
      line.Append(IntToText(bet.Posts[2]));
      line.Append(" in a ");
      io.DrawText(1, y, line);
      io.DrawText(kPairKindColumn, y, bet.Type == BetType::Quinela ? "quinela.  " : "perfecta.  ");
      return;
    case BetType::Trifecta:
      line.Append(" on Players ");
      line.Append(IntToText(bet.Posts[1]));
      line.Append(", ");
      line.Append(IntToText(bet.Posts[2]));
      line.Append(" & ");
      line.Append(IntToText(bet.Posts[3]));
      line.Append(" in a trifecta. ");
      io.DrawText(1, y, line);
      return;
  }
}

// Reads one bet back at row y, credits it if it won and shows the bankroll.
void SettleBet(Run& run, Bettor& bettor, const Bet& bet, int y) {
  Machine& io = run.io;
  DrawReadBack(io, bet, y);
  const std::optional<Cents> payoff = Payoff(bet, run.tote, run.game.Placing);
  Line line("Payoff: $");
  if (payoff) {
    bettor.Money += *payoff;
    line.Append(MoneyToText(*payoff, 6));
  } else {
    line.Append('0');
  }
  io.DrawText(kPayoffColumn, y, line);
  Line money("You have $");
  money.Append(MoneyToText(bettor.Money, 6));
  io.DrawText(1, y + 25, money);
  io.Report(BetSettled{{0, bettor.Name}, TellBet(run, bet), payoff.value_or(0), bettor.Money});
  ReadKey(run);
}

// A cleared screen with the bettor's name at the top left.
void StartBettorScreen(Machine& io, const Bettor& bettor) {
  io.ClearScreen();
  io.SetDrawColour(kMessageColour);
  io.DrawTextHere(bettor.Name);
}

void SettleBettor(Run& run, Bettor& bettor) {
  StartBettorScreen(run.io, bettor);
  for (int j = 1; j <= bettor.BetCount; ++j) {
    SettleBet(run, bettor, bettor.Bets[j], 50 * ((j - 1) % kBetsPerScreen) + 25);
    if (j % kBetsPerScreen == 0) StartBettorScreen(run.io, bettor);
  }
}

void AskToContinue(Run& run) {
  run.io.DrawText(1, 320, "Do you wish to continue (Y/N)? ");
  run.betting.Answer = ReadKey(run);
  run.card.KeepPlaying = run.betting.Answer == 'Y' || run.betting.Answer == 'y';
  run.io.Report(ContinueAnswered{static_cast<char>(run.betting.Answer),
                                 !run.card.KeepPlaying || run.card.GameNumber >= kMaxGames});
}

}  // namespace

std::optional<Cents> Payoff(const Bet& bet, const Tote& tote,
                            const OneBased<LineupEntry, 3>& placing) {
  const std::int16_t first = placing[kFirstPlace].Post;
  const std::int16_t second = placing[kSecondPlace].Post;
  const std::int16_t third = placing[kThirdPlace].Post;
  const std::int16_t a = bet.Posts[1];
  const auto in_first_two = [&](std::int16_t p) { return p == first || p == second; };
  switch (bet.Type) {
    case BetType::Win:
      if (a != first) return std::nullopt;
      return PayoffAt(bet.Amount, tote.WinOdds[a]);
    case BetType::Place:
      if (!in_first_two(a)) return std::nullopt;
      return PayoffAt(bet.Amount, tote.PlaceOdds[a]);
    case BetType::Show:
      if (!in_first_two(a) && a != third) return std::nullopt;
      return PayoffAt(bet.Amount, tote.ShowOdds[a]);
    case BetType::Quinela: {
      const std::int16_t b = bet.Posts[2];
      if (!in_first_two(a) || !in_first_two(b)) return std::nullopt;
      return PayoffAt(bet.Amount, tote.QuinelaOdds[std::min(a, b)][std::max(a, b)]);
    }
    case BetType::Perfecta:
      if (a != first || bet.Posts[2] != second) return std::nullopt;
      return PayoffAt(bet.Amount, tote.PerfectaOdds[a][bet.Posts[2]]);
    case BetType::Trifecta:
      if (a != first || bet.Posts[2] != second || bet.Posts[3] != third) return std::nullopt;
      return Cents{tote.TrifectaPrice} * kCentsPerDollar;
  }
  return std::nullopt;
}

void SettleBets(Run& run) {
  ShowResults(run);
  for (int i = 1; i <= run.card.BettorCount; ++i) SettleBettor(run, run.betting.Bettors[i]);
  AskToContinue(run);
}

}  // namespace kestora
