#include "tote/pair_odds.h"

#include "platform/key_codes.h"
#include "run/run.h"
#include "util/number_format.h"

namespace kestora {
namespace {

// One cell of the grid: column `first`, row `second`, e.g. "3/5:  7".
void DrawPairCell(Run& run, int first, int second, const Odds& odds) {
  FixedText<32> cell;
  cell.Append(IntToText(static_cast<std::int16_t>(first)));
  cell.Append("/");
  cell.Append(IntToText(static_cast<std::int16_t>(second)));
  cell.Append(": ");
  cell.Append(WholeToText(odds.N, 2));
  run.io.DrawText(1 + 75 * (first - 1), 30 * second, cell);
}

void StartPairScreen(Run& run, int title_x, std::string_view title) {
  run.io.ClearScreen();
  run.io.DrawText(title_x, 1, title);
  run.io.SetTextScale(1, 2, 1, 2);
}

void EndPairScreen(Run& run) {
  run.io.DrawText(1, 300, "Press any key to continue.");
  ReadKey(run);
}

PairLine PairLineOf(int first, int second, const Odds& odds) {
  return {static_cast<std::int16_t>(first), static_cast<std::int16_t>(second), odds.N};
}

}  // namespace

std::array<PairLine, kPosts*(kPosts - 1) / 2> QuinelaLines(const Tote& tote) {
  std::array<PairLine, kPosts*(kPosts - 1) / 2> lines;
  std::size_t n = 0;
  ForEachQuinelaPair([&](int i, int j) { lines[n++] = PairLineOf(i, j, tote.QuinelaOdds[i][j]); });
  return lines;
}

std::array<PairLine, kPosts*(kPosts - 1)> PerfectaLines(const Tote& tote) {
  std::array<PairLine, kPosts*(kPosts - 1)> lines;
  std::size_t n = 0;
  ForEachPerfectaPair(
      [&](int i, int j) { lines[n++] = PairLineOf(i, j, tote.PerfectaOdds[i][j]); });
  return lines;
}

void ShowQuinelaOdds(Run& run) {
  StartPairScreen(run, 224, "Quinela Odds");
  ForEachQuinelaPair([&](int i, int j) { DrawPairCell(run, i, j, run.tote.QuinelaOdds[i][j]); });
  const auto pairs = QuinelaLines(run.tote);
  run.io.Report(PairOddsShown{false, pairs});
  EndPairScreen(run);
}

void ShowPerfectaOdds(Run& run) {
  StartPairScreen(run, 220, "Perfecta Odds");
  ForEachPerfectaPair([&](int i, int j) { DrawPairCell(run, i, j, run.tote.PerfectaOdds[i][j]); });
  const auto pairs = PerfectaLines(run.tote);
  run.io.Report(PairOddsShown{true, pairs});
  EndPairScreen(run);
}

}  // namespace kestora
