#include "tote/boards.h"

#include <algorithm>
#include <limits>

#include "platform/key_codes.h"
#include "run/run.h"
#include "tote/pair_odds.h"
#include "util/number_format.h"

namespace kestora {
namespace {

constexpr int kRuleLeft = 1, kRuleRight = 639;

// An odds numerator as the 16-bit number the board shows; values past the 16-bit range (only
// possible after bettors' money has swollen a pool) show as its limit.
std::int16_t ShownNumerator(WholeDollars n) {
  constexpr WholeDollars kLow = std::numeric_limits<std::int16_t>::min();
  constexpr WholeDollars kHigh = std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(std::clamp(n, kLow, kHigh));
}

void SetBoardScale(Run& run) {
  run.io.SetTextScale(7, 10, 7, 10);
}

void DrawDoubleRule(Run& run, int y) {
  run.io.DrawLine(kRuleLeft, y, kRuleRight, y);
  run.io.DrawLine(kRuleLeft, y + 3, kRuleRight, y + 3);
}

void DrawOddsColumns(Run& run, int x, int y, const Odds& odds) {
  run.io.DrawText(x, y, IntToText(ShownNumerator(odds.N)));
  run.io.DrawText(x + kOddsColonOffset, y, ":");
  run.io.DrawText(x + kOddsDenominatorOffset, y, IntToText(odds.D));
}

void DrawRowStart(Run& run, std::int16_t post) {
  const int y = BoardRowY(post);
  run.io.DrawText(kPostColumn, y, IntToText(post));
  run.io.DrawText(kNameColumn, y, run.game.PostPlayers[post].Name);
}

void DrawRecordsTable(Run& run) {
  SetBoardScale(run);
  run.io.DrawText(1, 90, "  Post    Name    Games  Wins  Places  Shows   W%   T%");
  for (std::int16_t p = 1; p <= kPosts; ++p) DrawRecordsRow(run, p);
}

Price PriceOf(const Odds& odds) {
  return {odds.N, odds.D};
}

void ReportRecordsBoard(Run& run) {
  RecordLine rows[kPosts];
  for (std::int16_t p = 1; p <= kPosts; ++p) {
    const Player& player = run.game.PostPlayers[p];
    rows[p - 1] = {{p, player.Name}, player.Games, player.Wins, player.Places, player.Shows};
  }
  run.io.Report(RecordsBoardShown{rows});
}

}  // namespace

static_assert(kPosts == kBoardPosts, "the speech is told every post of a board");

void ReportOddsBoard(Run& run, bool closing) {
  const Tote& tote = run.tote;
  OddsLine rows[kPosts];
  for (std::int16_t p = 1; p <= kPosts; ++p) {
    rows[p - 1] = {{p, run.game.PostPlayers[p].Name},
                   PriceOf(tote.WinOdds[p]),
                   PriceOf(tote.PlaceOdds[p]),
                   PriceOf(tote.ShowOdds[p])};
  }
  const auto quinela = QuinelaLines(tote);
  const auto perfecta = PerfectaLines(tote);
  OddsBoardShown board{closing, run.card.GameNumber, {}, 0, rows, quinela, perfecta};
  const std::int16_t current = run.betting.CurrentBettor;
  if (!closing && current >= 1) {
    board.Bettor = {current, run.betting.Bettors[current].Name};
    board.Cents = run.betting.Bettors[current].Money;
  }
  run.io.Report(board);
}

void DrawBoardHeader(Run& run) {
  const std::int16_t game = run.card.GameNumber;
  run.io.SetTextScale(1, 1, 1, 1);
  run.io.DrawText(1, 1, "Game");
  run.io.DrawText(game < 10 ? 40 : 30, 30, IntToText(game));
  if (run.betting.CurrentBettor >= 1) {
    const Bettor& bettor = run.betting.Bettors[run.betting.CurrentBettor];
    run.io.SetTextScale(2, 1, 1, 1);
    run.io.DrawText(160, 1, bettor.Name);
    run.io.DrawText(300, 40, MoneyToText(bettor.Money, 7));
  }
  DrawDoubleRule(run, 80);
}

void DrawOddsTable(Run& run) {
  SetBoardScale(run);
  run.io.DrawText(1, 90, "  Post    Name     Win Odds   Place Odds   Show Odds");
  for (std::int16_t p = 1; p <= kPosts; ++p) DrawOddsRow(run, p);
}

void DrawOddsRow(Run& run, std::int16_t post) {
  const Tote& tote = run.tote;
  const int y = BoardRowY(post);
  DrawRowStart(run, post);
  DrawOddsColumns(run, kWinOddsColumn, y, tote.WinOdds[post]);
  DrawOddsColumns(run, kPlaceOddsColumn, y, tote.PlaceOdds[post]);
  DrawOddsColumns(run, kShowOddsColumn, y, tote.ShowOdds[post]);
}

void DrawRecordsRow(Run& run, std::int16_t post) {
  const Player& player = run.game.PostPlayers[post];
  const int y = BoardRowY(post);
  DrawRowStart(run, post);
  run.io.DrawText(kGamesColumn, y, IntToText(player.Games));
  run.io.DrawText(kWinsColumn, y, IntToText(player.Wins));
  run.io.DrawText(kPlacesColumn, y, IntToText(player.Places));
  run.io.DrawText(kShowsColumn, y, IntToText(player.Shows));
  double win_share = 0, top_three_share = 0;
  if (player.Games != 0) {
    const int top_three = player.Wins + player.Places + player.Shows;
    win_share = static_cast<double>(player.Wins) / player.Games;
    top_three_share = static_cast<double>(top_three) / player.Games;
  }
  run.io.DrawText(kWinShareColumn, y, RealToText(win_share, 3, 2));
  run.io.DrawText(kTopThreeShareColumn, y, RealToText(top_three_share, 3, 2));
}

void DrawBoardRow(Run& run, std::int16_t post) {
  if (run.betting.RecordsShown) {
    DrawRecordsRow(run, post);
  } else {
    DrawOddsRow(run, post);
  }
}

void DrawBettingMenu(Run& run) {
  DrawDoubleRule(run, 280);
  run.io.DrawText(1, 283, "F1 - Win");
  run.io.DrawText(1, 302, "F2 - Place");
  run.io.DrawText(1, 320, "F3 - Show");
  run.io.DrawText(150, 283, "F4 - Quinela");
  run.io.DrawText(150, 302, "F5 - Perfecta");
  run.io.DrawText(150, 320, "F6 - Trifecta");
  run.io.DrawText(350, 283, run.betting.RecordsShown ? "Tab - Show Odds" : "Tab - Show Records");
  run.io.DrawText(350, 302, "F9  - Show Quinela Odds");
  run.io.DrawText(350, 320, "Esc - End betting");
}

void PromptContinue(Run& run) {
  run.io.DrawText(1, 310, "Press any key to continue.");
  ReadKey(run);
}

void DrawOddsBoard(Run& run) {
  run.io.ClearScreen();
  run.betting.RecordsShown = false;
  DrawBoardHeader(run);
  DrawOddsTable(run);
  DrawBettingMenu(run);
  ReportOddsBoard(run, false);
}

void DrawRecordsBoard(Run& run) {
  run.io.ClearScreen();
  run.betting.RecordsShown = true;
  DrawBoardHeader(run);
  DrawRecordsTable(run);
  DrawBettingMenu(run);
  ReportRecordsBoard(run);
}

void DrawCurrentBoard(Run& run) {
  if (run.betting.RecordsShown) {
    DrawRecordsBoard(run);
  } else {
    DrawOddsBoard(run);
  }
}

}  // namespace kestora
