#include "betting/combination_entry.h"

#include "betting/message_area.h"
#include "betting/straight_entry.h"
#include "run/run.h"
#include "tote/boards.h"
#include "util/number_format.h"

namespace kestora {
namespace {

constexpr int kFirstChoiceColour = 2, kSecondChoiceColour = 61;

// Chooses a post no earlier choice of this bet took; `mark` repaints its row in that colour.
std::int16_t ChooseAndMark(Run& run, const TakenPosts& taken, int mark) {
  const std::int16_t post = ChoosePost(run, taken);
  run.io.SetDrawColour(mark);
  DrawBoardRow(run, post);
  return post;
}

void ChoosePosts(Run& run, Bet& bet) {
  const bool pair_in_order = bet.Type != BetType::Quinela;
  TakenPosts taken;
  WriteMessage(run, pair_in_order ? "Please select the player you are betting on to win."
                                  : "Please select the first player you are betting on.");
  bet.Posts[1] = ChooseAndMark(run, taken, kFirstChoiceColour);
  taken[bet.Posts[1]] = true;
  WriteMessage(run, pair_in_order ? "Please select the player you are betting on to place."
                                  : "Please select the second player you are betting on.");
  bet.Posts[2] = ChooseAndMark(run, taken, kSecondChoiceColour);
  taken[bet.Posts[2]] = true;
  if (bet.Type == BetType::Trifecta) {
    WriteMessage(run, "Please select the player you are betting on to show.");
    bet.Posts[3] = ChoosePost(run, taken);
  }
}

void TakeStake(Run& run, Bet& bet) {
  if (bet.Type == BetType::Trifecta) {
    WriteMessage(run, "The trifecta bet is $5.");
    bet.Amount = kTrifectaStake;
    run.io.Wait(300);
  } else {
    WriteMessage(run, "Please enter the amount you are betting: ");
    bet.Amount = EnterAmount(run);
  }
}

void AppendPost(ReadBackLine& line, std::string_view before, std::int16_t post) {
  line.Append(before);
  line.Append(IntToText(post));
}

void ReadBack(Run& run, const Bet& bet) {
  ClearMessageArea(run);
  run.io.SetDrawColour(kMessageColour);
  if (bet.Type == BetType::Trifecta) {
    ReadBackLine line;
    AppendPost(line, "$5 on Players ", bet.Posts[1]);
    AppendPost(line, ", ", bet.Posts[2]);
    AppendPost(line, " & ", bet.Posts[3]);
    line.Append(" in a trifecta.");
    run.io.DrawText(1, 300, line);
    run.io.Report(BetReadBack{TellBet(run, bet)});
    return;
  }
  ReadBackLine line = StakeReadBack(bet.Amount);
  AppendPost(line, " on Players ", bet.Posts[1]);
  AppendPost(line, " & ", bet.Posts[2]);
  line.Append(" in a ");
  run.io.DrawText(1, 300, line);
  run.io.DrawText(375, 300, bet.Type == BetType::Quinela ? "quinela." : "perfecta.");
  run.io.Report(BetReadBack{TellBet(run, bet)});
}

}  // namespace

void EnterCombinationBet(Run& run, BetType type) {
  ++run.betting.CurrentBet;
  Bet& bet = CurrentBetSlot(run);
  bet.Type = type;
  ChoosePosts(run, bet);
  TakeStake(run, bet);
  ReadBack(run, bet);
  ConfirmBet(run);
}

}  // namespace kestora
