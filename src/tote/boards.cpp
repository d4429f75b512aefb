#include "tote/boards.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/key_codes.h"
#include "run/run.h"
#include "util/number_format.h"

namespace kestora {
namespace {

constexpr int kRuleLeft = 1, kRuleRight = 639;

// The whole part of an odds value as the 16-bit number the board shows; values past the 16-bit
// range (only possible after bettors' money has swollen a pool) show as its limit.
std::int16_t WholePart(double value) {
  constexpr double kLow = std::numeric_limits<std::int16_t>::min();
  constexpr double kHigh = std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(std::clamp(std::trunc(value), kLow, kHigh));
}

void SetBoardScale(Run& run) {
  run.io.SetTextScale(7, 10, 7, 10);
}

void DrawDoubleRule(Run& run, int y) {
  run.io.DrawLine(kRuleLeft, y, kRuleRight, y);
  run.io.DrawLine(kRuleLeft, y + 3, kRuleRight, y + 3);
}

void DrawOddsColumns(Run& run, int x, int y, double odds, std::int16_t den) {
  run.io.DrawText(x, y, IntToText(WholePart(odds)));
  run.io.DrawText(x + 25, y, ":");
  run.io.DrawText(x + 35, y, IntToText(den));
}

void DrawRowStart(Run& run, std::int16_t post) {
  const int y = BoardRowY(post);
  run.io.DrawText(40, y, IntToText(post));
  run.io.DrawText(110, y, run.game.PostPlayers[post].Name);
}

void DrawRecordsTable(Run& run) {
  SetBoardScale(run);
  run.io.DrawText(1, 90, "  Post    Name    Games  Wins  Places  Shows   W%   T%");
  for (std::int16_t p = 1; p <= kPosts; ++p) DrawRecordsRow(run, p);
}

}  // namespace

void DrawBoardHeader(Run& run) {
  const std::int16_t game = run.card.GameNumber;
  run.io.SetTextScale(1, 1, 1, 1);
  run.io.DrawText(1, 1, "Game");
  run.io.DrawText(game < 10 ? 40 : 30, 30, IntToText(game));
  if (run.betting.CurrentBettor >= 1) {
    const Bettor& bettor = run.betting.Bettors[run.betting.CurrentBettor];
    run.io.SetTextScale(2, 1, 1, 1);
    run.io.DrawText(160, 1, bettor.Name);
    run.io.DrawText(300, 40, RealToText(Dollars(bettor.Money), 7, 2));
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
  DrawOddsColumns(run, 250, y, tote.WinOdds[post], tote.WinOddsDen[post]);
  DrawOddsColumns(run, 385, y, tote.PlaceOdds[post], tote.PlaceOddsDen[post]);
  DrawOddsColumns(run, 525, y, tote.ShowOdds[post], tote.ShowOddsDen[post]);
}

void DrawRecordsRow(Run& run, std::int16_t post) {
  const Player& player = run.game.PostPlayers[post];
  const int y = BoardRowY(post);
  DrawRowStart(run, post);
  run.io.DrawText(240, y, IntToText(player.Games));
  run.io.DrawText(325, y, IntToText(player.Wins));
  run.io.DrawText(400, y, IntToText(player.Places));
  run.io.DrawText(475, y, IntToText(player.Shows));
  double win_share = 0, top_three_share = 0;
  if (player.Games != 0) {
    const int top_three = player.Wins + player.Places + player.Shows;
    win_share = static_cast<double>(player.Wins) / player.Games;
    top_three_share = static_cast<double>(top_three) / player.Games;
  }
  run.io.DrawText(535, y, RealToText(win_share, 3, 2));
  run.io.DrawText(590, y, RealToText(top_three_share, 3, 2));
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
}

void DrawRecordsBoard(Run& run) {
  run.io.ClearScreen();
  run.betting.RecordsShown = true;
  DrawBoardHeader(run);
  DrawRecordsTable(run);
  DrawBettingMenu(run);
}

void DrawCurrentBoard(Run& run) {
  if (run.betting.RecordsShown) {
    DrawRecordsBoard(run);
  } else {
    DrawOddsBoard(run);
  }
}

}  // namespace kestora
