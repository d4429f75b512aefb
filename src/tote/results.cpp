#include "tote/results.h"

#include <algorithm>
#include <initializer_list>

#include "platform/palette.h"
#include "run/run.h"
#include "util/number_format.h"

namespace kestora {
namespace {

using Cell = FixedText<80>;

constexpr std::string_view kPostGap = "          ";  // 10 blanks between post and name

// Where a placed post's row shows its name and its win, place and show prices.
constexpr int kPlacedNameColumn = 50;
constexpr int kWinPriceColumn = 300, kPlacePriceColumn = 435, kShowPriceColumn = 575;

// y of the row of the post that finished in `place` (1 to 3).
constexpr int PlacedRowY(int place) {
  return 50 * place;
}

// A straight price as posted: the numerator in two characters, " : ", the denominator.
Cell StraightPrice(const Odds& odds) {
  Cell cell(WholeToText(odds.N, 2));
  cell.Append(" : ");
  cell.Append(IntToText(odds.D));
  return cell;
}

// "Quinela (2-6): ", "Trifecta (6-2-4): " and the like.
Cell CombinationLabel(std::string_view kind, std::initializer_list<std::int16_t> posts) {
  Cell cell(kind);
  cell.Append(" (");
  bool first = true;
  for (const std::int16_t post : posts) {
    if (!first) cell.Append('-');
    cell.Append(IntToText(post));
    first = false;
  }
  cell.Append("): ");
  return cell;
}

void DrawPlacedPost(Run& run, int place) {
  const std::int16_t post = run.game.Placing[place].Post;
  Cell cell(IntToText(post));
  cell.Append(kPostGap);
  cell.Append(run.game.PostPlayers[post].Name);
  run.io.DrawText(kPlacedNameColumn, PlacedRowY(place), cell);
}

// The prices a post placed `place` pays: win, place and show for the first, place and show for
// the second, show for the third.
void DrawPlacedPrices(Run& run, int place) {
  const Tote& tote = run.tote;
  const std::int16_t post = run.game.Placing[place].Post;
  const int y = PlacedRowY(place);
  if (place == kFirstPlace) run.io.DrawText(kWinPriceColumn, y, StraightPrice(tote.WinOdds[post]));
  if (place <= kSecondPlace)
    run.io.DrawText(kPlacePriceColumn, y, StraightPrice(tote.PlaceOdds[post]));
  run.io.DrawText(kShowPriceColumn, y, StraightPrice(tote.ShowOdds[post]));
}

Price PriceOf(const Odds& odds) {
  return {odds.N, odds.D};
}

void ReportResults(Run& run) {
  const Tote& tote = run.tote;
  const std::int16_t first = run.game.Placing[1].Post;
  const std::int16_t second = run.game.Placing[2].Post;
  const std::int16_t third = run.game.Placing[3].Post;
  const std::int16_t low = std::min(first, second);
  const std::int16_t high = std::max(first, second);
  ResultsShown results;
  results.Game = run.card.GameNumber;
  const std::int16_t placed[3] = {first, second, third};
  for (int i = 0; i < 3; ++i) {
    results.Placed[i] = {placed[i], run.game.PostPlayers[placed[i]].Name};
    results.Show[i] = PriceOf(tote.ShowOdds[placed[i]]);
    if (i < 2) results.Place[i] = PriceOf(tote.PlaceOdds[placed[i]]);
  }
  results.Win = PriceOf(tote.WinOdds[first]);
  results.Quinela = {low, high, tote.QuinelaOdds[low][high].N};
  results.Perfecta = {first, second, tote.PerfectaOdds[first][second].N};
  results.TrifectaDollars = tote.TrifectaPrice;
  run.io.Report(results);
}

}  // namespace

void ShowResults(Run& run) {
  Machine& io = run.io;
  const Tote& tote = run.tote;
  const std::int16_t first = run.game.Placing[kFirstPlace].Post;
  const std::int16_t second = run.game.Placing[kSecondPlace].Post;
  const std::int16_t third = run.game.Placing[kThirdPlace].Post;

  io.ClearScreen();
  io.SetTextScale(7, 10, 7, 10);
  io.SetDrawColour(kMessageColour);
  io.DrawText(1, 1, "Post Position   Name        Win        Place        Show");

  for (int place = kFirstPlace; place <= kThirdPlace; ++place) {
    DrawPlacedPost(run, place);
    DrawPlacedPrices(run, place);
  }

  const std::int16_t low = std::min(first, second);
  const std::int16_t high = std::max(first, second);
  Cell quinela = CombinationLabel("Quinela", {low, high});
  quinela.Append(WholeToText(tote.QuinelaOdds[low][high].N, 3));
  io.DrawText(1, 200, quinela);
  Cell perfecta = CombinationLabel("Perfecta", {first, second});
  perfecta.Append(WholeToText(tote.PerfectaOdds[first][second].N, 3));
  io.DrawText(1, 250, perfecta);
  Cell trifecta = CombinationLabel("Trifecta", {first, second, third});
  trifecta.Append(IntToText(tote.TrifectaPrice));
  io.DrawText(1, 300, trifecta);
  ReportResults(run);

  ReadKey(run);
}

}  // namespace kestora
