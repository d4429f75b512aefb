#include "betting/signup.h"

#include "betting/message_area.h"
#include "betting/straight_entry.h"
#include "platform/key_codes.h"
#include "records/champions.h"
#include "run/run.h"
#include "util/number_format.h"

namespace kestora {
namespace {

constexpr std::size_t kMaxNameLength = 10;
constexpr int kNameX = 1, kNameY = 120;

void DrawBettorChoice(Run& run, std::int16_t n, int colour) {
  run.io.SetDrawColour(colour);
  run.io.DrawText(312, 65 * n, IntToText(n));
}

std::int16_t Wrapped(int choice) {
  if (choice > kMaxBettors) return 1;
  if (choice < 1) return kMaxBettors;
  return static_cast<std::int16_t>(choice);
}

void AskBettorCount(Run& run) {
  std::int16_t& cursor = run.betting.Cursor;
  run.io.ClearScreen();
  run.io.SetTextScale(2, 1, 2, 1);
  run.io.SetDrawColour(kHighlightColour);
  run.io.DrawText(1, 1, "How many bettors? ");
  DrawBettorChoice(run, 1, kHighlightColour);
  for (std::int16_t n = 2; n <= kMaxBettors; ++n) DrawBettorChoice(run, n, kMessageColour);
  cursor = 1;
  KeyCode k;
  run.io.Report(CountHighlighted{cursor});
  do {
    k = ReadKey(run);
    const std::int16_t before = cursor;
    DrawBettorChoice(run, cursor, kMessageColour);
    if (k == key::Down) cursor = Wrapped(cursor + 1);
    if (k == key::Up) cursor = Wrapped(cursor - 1);
    DrawBettorChoice(run, cursor, kHighlightColour);
    if (cursor != before) run.io.Report(CountHighlighted{cursor});
  } while (k != key::Enter);
  run.card.BettorCount = cursor;
}

// Names take letters and spaces only. The 0 of an extended key is ignored like any other code,
// so its scan code is taken as typed: the arrows add "H", "K", "M" or "P".
bool IsNameCharacter(KeyCode k) {
  return (k >= 'a' && k <= 'z') || (k >= 'A' && k <= 'Z') || k == ' ';
}

void AskName(Run& run, std::int16_t i) {
  FixedText<20>& name = run.betting.Bettors[i].Name;
  name.Clear();
  run.io.ClearScreen();
  run.io.SetTextScale(1, 1, 1, 1);
  run.io.SetDrawColour(kHighlightColour);
  FixedText<40> question("Bettor ");
  question.Append(IntToText(i));
  question.Append(", please enter your name: ");
  run.io.DrawText(1, 1, question);
  KeyCode k = ReadKey(run);
  run.io.SetDrawColour(kMessageColour);
  run.io.SetTextScale(3, 1, 3, 1);
  for (; k != key::Enter; k = ReadKey(run)) {
    if (IsNameCharacter(k) && name.size() < kMaxNameLength) {
      name.Append(static_cast<char>(k));
      run.io.DrawText(kNameX, kNameY, name);
      ReportTyped(run, static_cast<char>(k), 0, name);
    } else if (k == key::Backspace) {
      const char erased = name.empty() ? 0 : name.View().back();
      EraseLastTyped(run.io, kNameX, kNameY, name);
      if (erased != 0) ReportTyped(run, 0, erased, name);
    }
  }
  run.betting.Bettors[i].Money = kStartingMoney;
}

}  // namespace

void SignUpBettors(Run& run) {
  ShowChampions(run);
  AskBettorCount(run);
  for (std::int16_t i = 1; i <= run.card.BettorCount; ++i) {
    run.card.BettorOn = i;
    AskName(run, i);
  }
  run.card.BettorOn = 0;
  run.card.KeepPlaying = true;
  run.card.GameNumber = 1;
}

}  // namespace kestora
