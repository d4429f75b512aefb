/*
 * Checks how finished bets are priced and how they are read back to the bettors. The Payoff test
 * is pure: it gives bets, a closed tote and a placing, and compares cents. The SettleBets tests
 * set up a finished game with Settled, script the keys and compare the screens that follow the
 * results board, the bettors' money and the answer to the question about going on. The keys are
 * taken in a fixed order: one for the results board, one after each bet, and one for the final
 * question.
 */
#include "betting/settlement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "support/finished_game.h"
#include "support/test_run.h"

namespace kestora {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// `Posts` counts from 1, hence the increment before the store. The order of `posts` is the order
// chosen, which matters for a perfecta or trifecta but not for a quinela.
Bet MakeBet(BetType type, std::vector<std::int16_t> posts, std::int32_t amount) {
  Bet bet;
  bet.Type = type;
  bet.Amount = amount;
  int k = 0;
  for (std::int16_t post : posts) bet.Posts[++k] = post;
  return bet;
}

// `Expected` keeps a lost bet (nullopt) apart from a winning bet that pays nothing (0 cents, as
// for a $0 stake).
struct PayoffCase {
  const char* Title;
  Bet TheBet;
  OneBased<LineupEntry, 3> Placing;
  std::optional<Cents> Expected;
};

TEST(Payoff, PaysEachWinningBetInExactCentsAtTheClosingPrice) {
  const auto w = Finish(2, 5, 4);  // 2 first, 5 second, 4 third
  const auto swapped = Finish(5, 2, 4);
  // The payoff is stake times odds, without the stake added back: $10 at 14 : 1 gives 10 * 14 *
  // 100 = 14000 cents, and $1 at 9 : 5 gives 100 * 9 / 5 = 180. The big perfecta is 99999 * 30000
  // * 100 cents, far above what 32 bits hold. A trifecta pays its fixed price and ignores the
  // stake.
  const std::vector<PayoffCase> cases = {
      {"win on the winner at 14 : 1", MakeBet(BetType::Win, {2}, 10), w, 14000},
      {"win on the second loses", MakeBet(BetType::Win, {5}, 10), w, std::nullopt},
      {"$1 at 9 : 5", MakeBet(BetType::Win, {5}, 1), swapped, 180},
      {"place on the winner pays the place odds, $3 at 7 : 5", MakeBet(BetType::Place, {2}, 3), w,
       420},
      {"place on the second", MakeBet(BetType::Place, {5}, 1), w, 180},
      {"place on the third loses", MakeBet(BetType::Place, {4}, 10), w, std::nullopt},
      {"show on the third, $3 at 6 : 5", MakeBet(BetType::Show, {4}, 3), w, 360},
      {"show, $7 at 6 : 5", MakeBet(BetType::Show, {4}, 7), w, 840},
      // 17 * 6 / 5 * 100 in doubles is 2039.9999999999998: the cut would lose a cent.
      {"show, $17 at 6 : 5", MakeBet(BetType::Show, {4}, 17), w, 2040},
      {"$21 at 9 : 5", MakeBet(BetType::Win, {5}, 21), swapped, 3780},
      {"show on the second at 3 : 1", MakeBet(BetType::Show, {5}, 2), w, 600},
      {"show on the fourth loses", MakeBet(BetType::Show, {7}, 5), w, std::nullopt},
      {"winning $0 bet", MakeBet(BetType::Win, {2}, 0), w, 0},
      {"quinela 5 then 2, 2 first", MakeBet(BetType::Quinela, {5, 2}, 10), w, 13000},
      {"quinela 5 then 2, 5 first", MakeBet(BetType::Quinela, {5, 2}, 10), swapped, 13000},
      {"quinela with the third loses", MakeBet(BetType::Quinela, {2, 4}, 10), w, std::nullopt},
      {"perfecta in order", MakeBet(BetType::Perfecta, {2, 5}, 10), w, 105000},
      {"perfecta 2 then 5 loses when 5 wins", MakeBet(BetType::Perfecta, {2, 5}, 10), swapped,
       std::nullopt},
      {"perfecta 5 then 2 when 5 wins", MakeBet(BetType::Perfecta, {5, 2}, 1), swapped, 5500},
      {"payoff beyond 32 bits", MakeBet(BetType::Perfecta, {4, 2}, 99999), Finish(4, 2, 5),
       299'997'000'000},
      {"trifecta pays its price", MakeBet(BetType::Trifecta, {2, 5, 4}, 5), w, 123400},
      {"trifecta price whatever the stake", MakeBet(BetType::Trifecta, {2, 5, 4}, 1), w, 123400},
      {"trifecta out of order loses", MakeBet(BetType::Trifecta, {5, 2, 4}, 5), w, std::nullopt},
      {"trifecta with a wrong third loses", MakeBet(BetType::Trifecta, {2, 5, 7}, 5), w,
       std::nullopt},
  };
  // One tote serves all cases, since Payoff takes the placing separately; only the order of finish
  // changes between `w` and `swapped`.
  const Tote tote = ClosedTote();
  for (const PayoffCase& c : cases) {
    EXPECT_EQ(Payoff(c.TheBet, tote, c.Placing), c.Expected) << c.Title;
  }
}

// A run after game with post 2 first, 5 second and 4 third, its bettors holding `bets`.
void Settled(Run& run, const std::vector<std::vector<Bet>>& bets) {
  // The game is finished first, then the bettors are filled in over whatever state that leaves.
  FinishTwoFiveFour(run);
  run.card.BettorCount = static_cast<std::int16_t>(bets.size());
  // Four names, so `bets` may hold at most four bettors.
  const char* names[] = {"Ann", "Bob", "Cy", "Dee"};
  int i = 0;
  for (const std::vector<Bet>& bets_of_one : bets) {
    Bettor& bettor = run.betting.Bettors[++i];
    bettor.Name.Assign(names[i - 1]);
    // Money starts at 0, so a balance on the screen is the sum of payoffs alone unless a test sets
    // another amount afterwards.
    bettor.Money = 0;
    bettor.BetCount = static_cast<std::int16_t>(bets_of_one.size());
    int j = 0;
    for (const Bet& bet : bets_of_one) bettor.Bets[++j] = bet;
  }
}

// The screens after the results board: its key read and everything before it dropped.
std::vector<std::string> AfterResults(const TestRun& r) {
  std::vector<std::string> lines =
      r.Only({"ClearScreen", "DrawText", "DrawTextHere", "ReadKeyCode"});
  // The first key read belongs to the results board, which is why every script here begins with
  // 'r'. At least one read must be in the log, because the result starts one past it.
  const auto results_key = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.rfind(R"({"op":"ReadKeyCode")", 0) == 0;
  });
  return std::vector<std::string>(results_key + 1, lines.end());
}

std::string Text(int x, int y, std::string_view s) {
  return TextLine(x, y, s, 60, kScale7of10);
}
// A name has no coordinates: it is expected as text drawn at the current position, right after the
// screen is cleared.
std::string Name(std::string_view s) {
  return HereLine(s, 60, kScale7of10);
}

TEST(SettleBets, ReadsBackEveryBetFiveToAScreenAndCreditsTheWinners) {
  // One key for the results board, six for the bets and one for the question. The digits match the
  // bet numbers, so the log shows which bet each wait follows.
  TestRun r({'r', '1', '2', '3', '4', '5', '6', 'y'});
  Settled(r.run, {{MakeBet(BetType::Win, {2}, 10), MakeBet(BetType::Quinela, {5, 2}, 1),
                   MakeBet(BetType::Trifecta, {2, 5, 4}, 5), MakeBet(BetType::Perfecta, {2, 5}, 0),
                   MakeBet(BetType::Show, {7}, 10), MakeBet(BetType::Place, {5}, 1)}});
  SettleBets(r.run);

  // Each bet takes two rows, 50 apart from the next: bet 1 at y 25 and 50, bet 5 at 225 and 250.
  // The sixth starts again at 25 on a cleared screen under the name. A winning $0 bet shows "$
  // 0.00", a lost one plain "$0", and the balance is shown after either.
  EXPECT_THAT(AfterResults(r),
              ElementsAreArray({kClearLine,
                                Name("Ann"),
                                Text(1, 25, "$   10.00 on Player 2 to "),
                                Text(350, 25, "win.  "),
                                Text(475, 25, "Payoff: $140.00"),
                                Text(1, 50, "You have $140.00"),
                                KeyLine('1'),
                                Text(1, 75, "$    1.00 on Players 5 & 2 in a "),
                                Text(375, 75, "quinela.  "),
                                Text(475, 75, "Payoff: $ 13.00"),
                                Text(1, 100, "You have $153.00"),
                                KeyLine('2'),
                                Text(1, 125, "$    5.00 on Players 2, 5 & 4 in a trifecta. "),
                                Text(475, 125, "Payoff: $1234.00"),
                                Text(1, 150, "You have $1387.00"),
                                KeyLine('3'),
                                Text(1, 175, "$    0.00 on Players 2 & 5 in a "),
                                Text(375, 175, "perfecta.  "),
                                Text(475, 175, "Payoff: $  0.00"),
                                Text(1, 200, "You have $1387.00"),
                                KeyLine('4'),
                                Text(1, 225, "$   10.00 on Player 7 to "),
                                Text(350, 225, "show.  "),
                                Text(475, 225, "Payoff: $0"),
                                Text(1, 250, "You have $1387.00"),
                                KeyLine('5'),
                                kClearLine,
                                Name("Ann"),
                                Text(1, 25, "$    1.00 on Player 5 to "),
                                Text(350, 25, "place.  "),
                                Text(475, 25, "Payoff: $  1.80"),
                                Text(1, 50, "You have $1388.80"),
                                KeyLine('6'),
                                Text(1, 320, "Do you wish to continue (Y/N)? "),
                                KeyLine('y')}));
  // 14000 + 1300 + 123400 + 0 + 0 + 180 cents; the lost show bet adds nothing.
  EXPECT_EQ(r.run.betting.Bettors[1].Money, 138880);
  EXPECT_TRUE(r.run.card.KeepPlaying);
}

TEST(SettleBets, BettorWithoutBetsGetsHisNameAloneAndNoKeyWait) {
  // Only two keys for two bettors: a wait after either name would take the 'n' meant for the
  // question. The question comes once, on the last bettor's screen, with no clearing before it.
  TestRun r({'r', 'n'});
  Settled(r.run, {{}, {}});
  SettleBets(r.run);
  EXPECT_THAT(AfterResults(r),
              ElementsAre(kClearLine, Name("Ann"), kClearLine, Name("Bob"),
                          Text(1, 320, "Do you wish to continue (Y/N)? "), KeyLine('n')));
}

TEST(SettleBets, AfterExactlyFiveBetsTheQuestionStandsUnderTheNameAlone) {
  TestRun r({'r', '1', '2', '3', '4', '5', 'Y'});
  Settled(r.run, {std::vector<Bet>(5, MakeBet(BetType::Win, {3}, 1))});
  SettleBets(r.run);
  const std::vector<std::string> lines = AfterResults(r);
  ASSERT_GE(lines.size(), 5u);
  // The fifth bet's key clears the screen and draws the name again even though no sixth bet
  // follows, so the question lands on an otherwise empty page.
  EXPECT_THAT(std::vector<std::string>(lines.end() - 5, lines.end()),
              ElementsAre(KeyLine('5'), kClearLine, Name("Ann"),
                          Text(1, 320, "Do you wish to continue (Y/N)? "), KeyLine('Y')));
  EXPECT_EQ(r.run.betting.Bettors[1].Money, 0);
  EXPECT_TRUE(r.run.card.KeepPlaying);
}

TEST(SettleBets, OnlyYOrLowerCaseYGoesOn) {
  const std::vector<std::pair<KeyCode, bool>> answers = {
      {'Y', true}, {'y', true}, {'N', false}, {'n', false}, {'\r', false}, {27, false}, {0, false}};
  for (const auto& [key, goes_on] : answers) {
    TestRun r({'r', key});
    Settled(r.run, {{}});
    // Starts from the opposite of the expected value, so the test fails if SettleBets leaves the
    // flag untouched.
    r.run.card.KeepPlaying = !goes_on;
    SettleBets(r.run);
    EXPECT_EQ(r.run.card.KeepPlaying, goes_on) << int{key};
    EXPECT_EQ(r.run.betting.Answer, key);
    EXPECT_EQ(r.headless.KeysLeft(), 0u);
  }
}

// A cursor key pressed to go on after the last bet gives two codes: the wait takes the 0 and
// the question the scan code, which ends the card.
TEST(SettleBets, AnArrowKeyAfterTheLastBetAnswersTheQuestionWithItsScanCode) {
  // The win bet is the only one, so after 'r' the 0 ends its wait and 72 is left for the question.
  TestRun r({'r', 0, 72});
  Settled(r.run, {{MakeBet(BetType::Win, {2}, 10)}});
  r.run.card.KeepPlaying = true;
  SettleBets(r.run);
  EXPECT_FALSE(r.run.card.KeepPlaying);
  EXPECT_EQ(r.run.betting.Answer, 72);
}

TEST(SettleBets, EachBettorIsCreditedOnlyHisOwnWinnings) {
  TestRun r({'r', ' ', ' ', ' ', 'y'});
  Settled(r.run, {{MakeBet(BetType::Show, {4}, 7)},
                  {MakeBet(BetType::Win, {5}, 10), MakeBet(BetType::Place, {2}, 3)}});
  // Opening balances other than 0 show that winnings are added to the money and do not replace it.
  // Ann's $7 at 6 : 5 brings 840 cents; Bob loses his win bet and gets 420 for $3 at 7 : 5.
  r.run.betting.Bettors[1].Money = 1234;
  r.run.betting.Bettors[2].Money = 1;
  SettleBets(r.run);
  EXPECT_EQ(r.run.betting.Bettors[1].Money, 1234 + 840);
  EXPECT_EQ(r.run.betting.Bettors[2].Money, 1 + 420);
}

}  // namespace
}  // namespace kestora
