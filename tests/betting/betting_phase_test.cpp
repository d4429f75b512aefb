/*
 * Plays whole betting phases from key scripts and checks bankrolls, bet slots, tote pools and the
 * order of the screens. A script must be used up to its last key, so a screen that reads too few
 * keys fails the test. Money is in cents, while stakes and pools are in whole dollars. A bet in a
 * script is its entry key, the posts, the amount except for a trifecta, the confirmation and the
 * answer on another bet; Esc goes straight to that last question.
 */
#include "betting/betting_phase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "betting/betting_fixture.h"
#include "support/test_run.h"

namespace kestora {
namespace {

using ::testing::ElementsAre;

// Every draw is 0, so each pool opens at the bottom of its range: Win, Place and Show 2500 on
// posts 1 to 3, 1500 on post 4, 2000 on posts 5 to 8; quinela 500, perfecta 5000. The last key
// of each script leaves the closing board.
struct Phase : TestRun {
  explicit Phase(std::string_view keys, int bettors = 1) : TestRun(Keys(keys)) {
    SetUpTable(run, bettors);
  }
  void Run() {
    RunBettingPhase(run);
    EXPECT_EQ(headless.KeysLeft(), 0u);
  }
  const Bettor& Bettor1() const { return run.betting.Bettors[1]; }
  // Texts and waits from `from` on, as "text" or "wait N".
  std::vector<std::string> Story(std::size_t from = 0) const {
    std::vector<std::string> story;
    for (const Call& c : Calls(from)) {
      if (c.Op == "DrawText") story.push_back(c.S);
      if (c.Op == "Wait") story.push_back("wait " + std::to_string(c.Ms));
    }
    return story;
  }
  // Gives the log index of the first such text, for use with Calls and Story. If it was never
  // drawn, the test is marked as failed but runs on, and the result is the end of the log.
  std::size_t Find(std::string_view text) const {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (ReadCall(lines[i]).S == text) return i;
    }
    ADD_FAILURE() << "never drawn: " << text;
    return lines.size();
  }
};

TEST(BettingPhase, AcceptedStakesLeaveTheBankrollAndEnterTheirPoolEntries) {
  Phase r(
      "F1 Enter '10 Enter 'y 'y "                   // $10 Win on 1
      "F2 Down Down Enter '25 Enter 'y 'y "         // $25 Place on 3
      "F4 Down*4 Enter Down Enter '7 Enter 'y 'y "  // $7 Quinela 5 then 2
      "F5 Down*4 Enter Down Enter '3 Enter 'y 'y "  // $3 Perfecta 5 then 2
      "F6 Enter Enter Enter 'y 'n "                 // $5 Trifecta 1, 2, 3
      "Enter");
  r.Run();
  const Tote& t = r.run.tote;
  // The five bets take 10 + 25 + 7 + 3 + 5 = 50 dollars, so 5000 cents are left.
  EXPECT_EQ(r.Bettor1().Money, 10000 - 1000 - 2500 - 700 - 300 - 500);
  EXPECT_EQ(r.Bettor1().BetCount, 5);
  EXPECT_EQ(t.WinPool[1], 2510);
  EXPECT_EQ(t.PlacePool[3], 2525);
  // A quinela ignores order, so 5 then 2 goes to the entry with the lower post first, 500 + 7, and
  // the mirrored entry stays 0. A perfecta keeps its order: [5][2] grows to 5000 + 3 and [2][5]
  // does not.
  EXPECT_EQ(t.QuinelaPool[2][5], 507);
  EXPECT_EQ(t.QuinelaPool[5][2], 0);
  EXPECT_EQ(t.PerfectaPool[5][2], 5003);
  EXPECT_EQ(t.PerfectaPool[2][5], 5000);
  // These entries had no bet of their own. The trifecta names posts 1, 2 and 3, yet its stake goes
  // into none of them.
  EXPECT_EQ(t.WinPool[2] + t.PlacePool[1] + t.ShowPool[1], 3 * 2500);
  const BetType types[] = {BetType::Win, BetType::Place, BetType::Quinela, BetType::Perfecta,
                           BetType::Trifecta};
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(r.Bettor1().Bets[k].Type, types[k - 1]) << k;
  // Each board after a bet shows the bankroll left: $100, $90, $65, $58, $55.
  std::vector<std::string> money;
  for (const Call& c : r.TextsAt(300, 40)) money.push_back(c.S);
  EXPECT_THAT(money, ElementsAre(" 100.00", "  90.00", "  65.00", "  58.00", "  55.00"));
}

TEST(BettingPhase, DeclinedBetsAreNeitherCheckedNorPaid) {
  // The declined $500 is far above the $100 bankroll, so a check of the money before the answer
  // would draw the refusal.
  Phase r("F1 Enter '10 Enter 'N 'y F3 Enter '500 Enter 'n 'n Enter");
  r.Run();
  EXPECT_EQ(r.Bettor1().Money, 10000);
  EXPECT_EQ(r.Bettor1().BetCount, 0);
  EXPECT_EQ(r.run.tote.WinPool[1], 2500);
  EXPECT_EQ(r.run.tote.ShowPool[1], 2500);
  EXPECT_FALSE(r.Drew("You don't have enough money."));
}

TEST(BettingPhase, ShortBankrollRefusesTheBetAndTheNextOneTakesItsSlot) {
  Phase r("F1 Enter '11 Enter 'y 'y F1 Down Enter '10 Enter 'y 'n Enter");
  // 1000 cents: $11 is refused and $10 just fits. The refused Win bet on post 1 gives its slot up
  // to the bet on post 2.
  r.run.betting.Bettors[1].Money = 1000;
  r.Run();
  EXPECT_EQ(r.Bettor1().BetCount, 1);
  EXPECT_EQ(r.Bettor1().Bets[1].Amount, 10);
  EXPECT_EQ(r.Bettor1().Bets[1].Posts[1], 2);
  EXPECT_EQ(r.Bettor1().Money, 0);  // the whole bankroll may be staked
  EXPECT_EQ(r.run.tote.WinPool[1], 2500);
  EXPECT_EQ(r.run.tote.WinPool[2], 2510);
  // The refusal stays 1.5 s before the question clears it away.
  const std::size_t refused = r.Find("You don't have enough money.");
  const std::vector<Call> next = r.Calls(refused);
  ASSERT_GE(next.size(), 4u);
  EXPECT_EQ(next[0].X, 1);
  EXPECT_EQ(next[0].Y, 310);
  EXPECT_EQ(next[1].Op, "Wait");
  EXPECT_EQ(next[1].Ms, 1500);
  EXPECT_EQ(next[2].Op, "SetFillColour");
  EXPECT_EQ(next[3].Op, "FillBox");
  EXPECT_THAT(next[3].Line,
              ::testing::HasSubstr("\"x1\":1,\"y1\":290,\"x2\":640,\"y2\":350,\"c\":0"));
  EXPECT_EQ(ReadCall(r.lines[refused + 4]).S, "Do you wish to place another bet?");
}

TEST(BettingPhase, BettorWithNothingLeftCanStakeZeroButNotATrifecta) {
  // A $0 stake needs no money and passes. The trifecta's stake is fixed at $5, which an empty
  // bankroll can't cover.
  Phase r("F1 Enter Enter 'y 'y F6 Enter Enter Enter 'y 'n Enter");
  r.run.betting.Bettors[1].Money = 0;
  r.Run();
  EXPECT_EQ(r.Bettor1().BetCount, 1);
  EXPECT_EQ(r.Bettor1().Bets[1].Type, BetType::Win);
  EXPECT_EQ(r.Bettor1().Bets[1].Amount, 0);
  EXPECT_EQ(r.Bettor1().Money, 0);
  EXPECT_EQ(r.run.tote.WinPool[1], 2500);
  int refusals = 0;
  for (const std::string& text : r.Story()) refusals += text == "You don't have enough money.";
  EXPECT_EQ(refusals, 1);
}

TEST(BettingPhase, HundredthBetIsTheLastAndTheNextBettorIsUntouched) {
  std::string keys;
  // Enter alone as the amount stakes $0, so a bankroll of 0 is enough for every one of these bets.
  for (int k = 0; k < kMaxBets; ++k) keys += "F1 Enter Enter 'y 'y ";
  keys += "F4 'n ";   // no 101st entry: the refusal, then the question
  keys += "Esc 'n ";  // bettor 2
  keys += "Enter";
  Phase r(keys, 2);
  r.run.betting.Bettors[1].Money = 0;
  r.Run();
  EXPECT_EQ(r.Bettor1().BetCount, kMaxBets);
  const Bettor& bob = r.run.betting.Bettors[2];
  EXPECT_EQ(bob.Name, "Bob");
  EXPECT_EQ(bob.Money, 10000);
  EXPECT_EQ(bob.BetCount, 0);
  // A bet written past the last slot could land in the next bettor's record, which is why Bob's
  // fields are checked down to his first slot.
  EXPECT_EQ(bob.Bets[1].Posts[1], 0);
  const std::size_t refused = r.Find("No more bets can be taken this game.");
  const std::vector<std::string> after = r.Story(refused);
  ASSERT_GE(after.size(), 4u);
  EXPECT_THAT(std::vector(after.begin(), after.begin() + 4),
              ElementsAre("No more bets can be taken this game.", "wait 1500",
                          "Do you wish to place another bet?", "N"));
}

TEST(BettingPhase, EscStillAsksForAnotherBet) {
  // The x is neither yes nor no and is passed over. Y brings up a second board, the second Esc
  // asks again and N ends the turn.
  Phase r("Esc 'x 'Y Esc 'N Enter");
  r.Run();
  EXPECT_EQ(r.Bettor1().BetCount, 0);
  EXPECT_EQ(r.run.betting.Answer, 'N');
  int boards = 0;
  for (const Call& c : r.Texts()) boards += c.S == "Tab - Show Records";
  EXPECT_EQ(boards, 2);
  const std::vector<Call> echoes = r.TextsAt(450, 320);
  ASSERT_EQ(echoes.size(), 2u);
  EXPECT_EQ(echoes[0].S, "Y");
  EXPECT_EQ(echoes[1].S, "N");
}

TEST(BettingPhase, PlainCharactersWithFunctionKeyCodesStartTheirEntry) {
  struct Case {
    const char* Keys;
    BetType Type;
    const char* Prompt;
  };
  // A function key sends 0 and then its scan code, 59 for F1 up to 64 for F6, and the characters
  // from ; to @ have those same codes. A declined bet leaves its type in slot 1 while BetCount
  // stays 0.
  const Case cases[] = {
      {"'; Enter Enter 'n", BetType::Win, "Please select the player you are betting on."},
      {"'< Enter Enter 'n", BetType::Place, "Please select the player you are betting on."},
      {"'= Enter Enter 'n", BetType::Show, "Please select the player you are betting on."},
      {"'> Enter Enter Enter 'n", BetType::Quinela,
       "Please select the first player you are betting on."},
      {"'? Enter Enter Enter 'n", BetType::Perfecta,
       "Please select the player you are betting on to win."},
      {"'@ Enter Enter Enter 'n", BetType::Trifecta,
       "Please select the player you are betting on to win."},
  };
  for (const Case& c : cases) {
    Phase r(std::string(c.Keys) + " 'n Enter");
    r.Run();
    EXPECT_EQ(r.Bettor1().Bets[1].Type, c.Type) << c.Keys;
    EXPECT_EQ(r.Bettor1().BetCount, 0) << c.Keys;
    EXPECT_EQ(r.TextAt(1, 310).S, c.Prompt) << c.Keys;
  }
}

TEST(BettingPhase, PairOddsScreensReturnToTheViewThatWasShowing) {
  // D is 68, the scan code of F10. The Tab line names the view it leads to, so "Show Odds" means
  // that the records board is up, and both pair screens return to it.
  Phase r("Tab F9 'k 'D 'k Esc 'n Enter");
  r.Run();
  std::vector<std::string> views;
  for (const Call& c : r.Texts()) {
    if (c.S.starts_with("Tab - ") || (c.S.ends_with(" Odds") && c.Y == 1)) views.push_back(c.S);
  }
  EXPECT_THAT(views, ElementsAre("Tab - Show Records", "Tab - Show Odds", "Quinela Odds",
                                 "Tab - Show Odds", "Perfecta Odds", "Tab - Show Odds"));
}

TEST(BettingPhase, EveryTurnStartsOnTheOddsBoardInBettorOrder) {
  // Ann ends the turn on the records board and Bob still starts on the odds board: the view is not
  // carried over.
  Phase r("Tab Esc 'n Esc 'n Enter", 2);
  r.Run();
  std::vector<std::string> seen;
  for (const Call& c : r.Texts()) {
    if (c.X == 160 && c.Y == 1) seen.push_back(c.S);
    if (c.S.starts_with("Tab - ")) seen.push_back(c.S);
  }
  EXPECT_THAT(seen, ElementsAre("Ann", "Tab - Show Records", "Ann", "Tab - Show Odds", "Bob",
                                "Tab - Show Records"));
}

TEST(BettingPhase, OpensTheToteFirstAndTheBoardsKeepTheOpeningOdds) {
  Phase r("F1 Enter '99 Enter 'y 'y Esc 'n Enter");
  r.Run();
  // Three pools of 8 posts take 24 draws, the unordered pairs 8 * 7 / 2 = 28 and the ordered ones
  // 8 * 7 = 56; with one more that makes 109.
  EXPECT_EQ(r.random.Asked.size(), 24u + 28 + 56 + 1);
  // Post 1's Win column reads 6 (17000 / 2500) on the board after the bet as before it.
  std::vector<std::string> win_odds;
  // The Win pool opens at 3 * 2500 + 1500 + 4 * 2000 = 17000, and the quotient 6.8 is shown
  // without its fraction. Choosing a post repaints this cell too, so the first and last texts are
  // compared, not a fixed number of them.
  for (const Call& c : r.TextsAt(250, 110)) win_odds.push_back(c.S);
  ASSERT_GE(win_odds.size(), 2u);
  EXPECT_EQ(win_odds.front(), "6");
  EXPECT_EQ(win_odds.back(), "6");
}

}  // namespace
}  // namespace kestora
