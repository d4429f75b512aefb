#include "game/scoreboard.h"

#include "run/run.h"
#include "util/number_format.h"

namespace kestora {
namespace {

constexpr int kCourtLineColour = 7;
constexpr int kRowSpacing = 19;
constexpr int kRowsTop = 175;
constexpr std::string_view kHeading = "Game #   Player      Points     Points Needed to Win";

// "post name", as the row shows it.
FixedText<16> RowLabel(const LineupEntry& entry) {
  FixedText<16> label(IntToText(entry.Post));
  label.Append(' ');
  label.Append(entry.Name);
  return label;
}

}  // namespace

void DrawCourt(Run& run) {
  Machine& io = run.io;
  io.ClearScreen();
  io.SetDrawColour(kCourtLineColour);
  io.SetThickLines();
  io.DrawLine(1, 174, 640, 174);
  io.DrawLine(638, 1, 638, 174);
  DrawScoreboard(run);
}

void DrawScoreboard(Run& run) {
  Machine& io = run.io;
  const GameState& game = run.game;
  io.SetTextScale(1, 2, 1, 2);
  io.DrawText(1, kRowsTop, kHeading);
  io.DrawText(20, 200, IntToText(run.card.GameNumber));
  for (int i = 1; i <= game.LineupSize; ++i) {
    const LineupEntry& entry = game.Lineup[i];
    const int y = kRowsTop + kRowSpacing * i;
    io.SetDrawColour(game.PostPlayers[entry.Post].Colour);
    io.DrawText(85, y, RowLabel(entry));
    io.DrawText(200, y, IntToText(entry.Points));
  }
  // In the colour of the last row.
  io.DrawText(350, 200, IntToText(game.PointsToWin));
  ReportScoreboard(run);
}

void ReportScoreboard(Run& run) {
  const GameState& game = run.game;
  ScoreLine board[kPosts];
  for (int i = 1; i <= game.LineupSize; ++i) {
    board[i - 1] = {{game.Lineup[i].Post, game.Lineup[i].Name}, game.Lineup[i].Points};
  }
  run.io.Report(PointReady{run.card.GameNumber,
                           std::span(board, static_cast<std::size_t>(game.LineupSize)),
                           game.PointsToWin});
}

}  // namespace kestora
