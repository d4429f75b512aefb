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

// A straight price as posted: the numerator in two characters, " : ", the denominator.
Cell StraightPrice(double odds, std::int16_t den) {
  Cell cell(RealToText(odds, 2, 0));
  cell.Append(" : ");
  cell.Append(IntToText(den));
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

void DrawPlacedPost(Run& run, int y, std::int16_t post) {
  Cell cell(IntToText(post));
  cell.Append(kPostGap);
  cell.Append(run.game.PostPlayers[post].Name);
  run.io.DrawText(50, y, cell);
}

}  // namespace

void ShowResults(Run& run) {
  Machine& io = run.io;
  const Tote& tote = run.tote;
  const std::int16_t first = run.game.Placing[1].Post;
  const std::int16_t second = run.game.Placing[2].Post;
  const std::int16_t third = run.game.Placing[3].Post;

  io.ClearScreen();
  io.SetTextScale(7, 10, 7, 10);
  io.SetDrawColour(kMessageColour);
  io.DrawText(1, 1, "Post Position   Name        Win        Place        Show");

  DrawPlacedPost(run, 50, first);
  io.DrawText(300, 50, StraightPrice(tote.WinOdds[first], tote.WinOddsDen[first]));
  io.DrawText(435, 50, StraightPrice(tote.PlaceOdds[first], tote.PlaceOddsDen[first]));
  io.DrawText(575, 50, StraightPrice(tote.ShowOdds[first], tote.ShowOddsDen[first]));
  DrawPlacedPost(run, 100, second);
  io.DrawText(435, 100, StraightPrice(tote.PlaceOdds[second], tote.PlaceOddsDen[second]));
  io.DrawText(575, 100, StraightPrice(tote.ShowOdds[second], tote.ShowOddsDen[second]));
  DrawPlacedPost(run, 150, third);
  io.DrawText(575, 150, StraightPrice(tote.ShowOdds[third], tote.ShowOddsDen[third]));

  const std::int16_t low = std::min(first, second);
  const std::int16_t high = std::max(first, second);
  Cell quinela = CombinationLabel("Quinela", {low, high});
  quinela.Append(RealToText(tote.QuinelaOdds[low][high], 3, 0));
  io.DrawText(1, 200, quinela);
  Cell perfecta = CombinationLabel("Perfecta", {first, second});
  perfecta.Append(RealToText(tote.PerfectaOdds[first][second], 3, 0));
  io.DrawText(1, 250, perfecta);
  Cell trifecta = CombinationLabel("Trifecta", {first, second, third});
  trifecta.Append(IntToText(tote.TrifectaPrice));
  io.DrawText(1, 300, trifecta);

  ReadKey(run);
}

}  // namespace kestora
