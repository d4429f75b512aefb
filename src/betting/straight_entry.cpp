#include "betting/straight_entry.h"

#include "betting/message_area.h"
#include "platform/key_codes.h"
#include "run/run.h"
#include "tote/boards.h"
#include "util/number_format.h"

namespace kestora {
namespace {

constexpr std::size_t kMaxStakeDigits = 5;
constexpr int kStakeX = 500, kStakeY = 310;

std::int16_t NextFreePost(std::int16_t post, int step, const TakenPosts& taken) {
  do {
    post = static_cast<std::int16_t>(post + step);
    if (post > kPosts) post = 1;
    if (post < 1) post = kPosts;
  } while (taken[post]);
  return post;
}

void ReportHighlight(Run& run) {
  const std::int16_t post = run.betting.Cursor;
  run.io.Report(PostHighlighted{{post, run.game.PostPlayers[post].Name}});
}

void MoveHighlight(Run& run, int step, const TakenPosts& taken) {
  std::int16_t& cursor = run.betting.Cursor;
  const std::int16_t before = cursor;
  run.io.SetDrawColour(kMessageColour);
  DrawBoardRow(run, cursor);
  cursor = NextFreePost(cursor, step, taken);
  run.io.SetDrawColour(kHighlightColour);
  DrawBoardRow(run, cursor);
  if (cursor != before) ReportHighlight(run);
}

bool IsDigit(KeyCode k) {
  return k >= '0' && k <= '9';
}

std::int32_t ValueOf(std::string_view digits) {
  std::int32_t value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

std::string_view StraightWord(BetType type) {
  switch (type) {
    case BetType::Win:
      return "win.";
    case BetType::Place:
      return "place.";
    default:
      return "show.";
  }
}

void ReadBackStraightBet(Run& run, const Bet& bet) {
  ClearMessageArea(run);
  run.io.SetDrawColour(kMessageColour);
  ReadBackLine line = StakeReadBack(bet.Amount);
  line.Append(" on Player ");
  line.Append(IntToText(bet.Posts[1]));
  line.Append(" to ");
  run.io.DrawText(1, 300, line);
  run.io.DrawText(350, 300, StraightWord(bet.Type));
  run.io.Report(BetReadBack{TellBet(run, bet)});
}

}  // namespace

ReadBackLine StakeReadBack(std::int32_t amount) {
  ReadBackLine line("$");
  line.Append(MoneyToText(Cents{amount} * kCentsPerDollar, 8));
  return line;
}

void ConfirmBet(Run& run) {
  run.io.DrawText(1, 320, "Is this bet correct?");
  AskYesNo(run, 320);
  if (!AnsweredYes(run)) --run.betting.CurrentBet;
}

BetTold TellBet(const Run& run, const Bet& bet) {
  static_assert(static_cast<int>(BetType::Trifecta) == static_cast<int>(BetKind::Trifecta) &&
                static_cast<int>(BetType::Quinela) == static_cast<int>(BetKind::Quinela));
  BetTold told{static_cast<BetKind>(bet.Type), {}, bet.Amount};
  const int posts = bet.Type == BetType::Trifecta                                   ? 3
                    : bet.Type == BetType::Quinela || bet.Type == BetType::Perfecta ? 2
                                                                                    : 1;
  for (int i = 1; i <= posts; ++i) {
    const std::int16_t post = bet.Posts[i];
    if (post >= 1 && post <= kPosts) told.Posts[i - 1] = {post, run.game.PostPlayers[post].Name};
  }
  return told;
}

void ReportTyped(Run& run, char typed, char erased, std::string_view now) {
  run.io.Report(Typed{typed, erased, now});
}

Bet& CurrentBetSlot(Run& run) {
  BettingState& b = run.betting;
  return b.Bettors[b.CurrentBettor].Bets[b.CurrentBet];
}

std::int16_t ChoosePost(Run& run, TakenPosts taken) {
  std::int16_t& cursor = run.betting.Cursor;
  cursor = NextFreePost(0, 1, taken);
  run.io.SetDrawColour(kHighlightColour);
  DrawBoardRow(run, cursor);
  ReportHighlight(run);
  for (KeyCode k = ReadKey(run); k != key::Enter; k = ReadKey(run)) {
    if (k == key::Down) MoveHighlight(run, +1, taken);
    if (k == key::Up) MoveHighlight(run, -1, taken);
  }
  return cursor;
}

std::int32_t EnterAmount(Run& run) {
  FixedText<kMaxStakeDigits> digits;
  for (KeyCode k = ReadKey(run); k != key::Enter; k = ReadKey(run)) {
    if (IsDigit(k) && digits.size() < kMaxStakeDigits) {
      digits.Append(static_cast<char>(k));
      run.io.DrawText(kStakeX, kStakeY, digits);
      ReportTyped(run, static_cast<char>(k), 0, digits);
    } else if (k == key::Backspace) {
      const char erased = digits.empty() ? 0 : digits.View().back();
      EraseLastTyped(run.io, kStakeX, kStakeY, digits);
      if (erased != 0) ReportTyped(run, 0, erased, digits);
    }
  }
  return ValueOf(digits);
}

void EnterStraightBet(Run& run, BetType type) {
  ++run.betting.CurrentBet;
  Bet& bet = CurrentBetSlot(run);
  bet.Type = type;
  WriteMessage(run, "Please select the player you are betting on.");
  bet.Posts[1] = ChoosePost(run);
  WriteMessage(run, "Please enter the amount you are betting: ");
  bet.Amount = EnterAmount(run);
  ReadBackStraightBet(run, bet);
  ConfirmBet(run);
}

}  // namespace kestora
