/*
 * Drives the bet entry questions with scripted keys and checks what they leave in the betting
 * state and on the screen. Each test builds an OnBoard, which seats the table, draws a board for
 * bettor 1 and marks the place in the call log. The function under test then takes the keys, and
 * the test reads its result from `run` and its drawing from the calls logged after the mark. The
 * single questions (post, amount, yes or no) come first, then whole straight and combination bets
 * that ask them in turn.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "betting/betting_fixture.h"
#include "betting/combination_entry.h"
#include "betting/message_area.h"
#include "betting/straight_entry.h"
#include "support/test_run.h"
#include "tote/boards.h"

namespace kestora {
namespace {

using ::testing::ElementsAre;

// Bettor 1 on the odds board (or the records board), ready to enter a bet.
struct OnBoard : TestRun {
  explicit OnBoard(std::string_view keys, bool records = false) : TestRun(Keys(keys)) {
    SetUpTable(run);
    run.betting.CurrentBettor = 1;
    if (records) {
      DrawRecordsBoard(run);
    } else {
      DrawOddsBoard(run);
    }
    // Must come after the board is drawn: the checks filter from this mark, so a mark taken
    // earlier would mix the board's own rows and texts into the repaints.
    board_end = Mark();
  }
  // Rows repainted since the board was drawn, as "post:colour".
  std::vector<std::string> Repaints() const {
    std::vector<std::string> rows;
    for (const Call& c : Texts(board_end)) {
      // The post number stands at x 40, and the rows are 20 apart: post 1 at y 110, post 2 at 130,
      // post 8 at 250. Filtering on that column gives one entry per repainted row, however many
      // texts the row has.
      if (c.X == 40 && c.Y >= 110 && c.Y <= 250) {
        rows.push_back(c.S + ":" + std::to_string(c.C));
      }
    }
    return rows;
  }
  std::size_t board_end = 0;
};

TEST(ChoosePost, MovesOverFreePostsWrappingBothWays) {
  struct Case {
    const char* Keys;
    std::vector<int> Taken;
    int Chosen;
  };
  // The cursor starts on the lowest free post, and a move passes over taken ones. With 1 and 2
  // taken it starts on 3, so Up skips both and wraps to 8. With 7 and 8 taken, five Downs reach 6
  // and the sixth wraps to 1.
  const std::vector<Case> cases = {
      {"Enter", {}, 1},
      {"Up Enter", {}, 8},
      {"Down*8 Enter", {}, 1},
      {"'P 'P Enter", {}, 3},  // plain "H" and "P" are the arrows' scan codes
      {"'H Enter", {}, 8},
      {"'x F1 Tab Enter", {}, 1},
      {"Enter", {1}, 2},
      {"Enter", {1, 2}, 3},
      {"Down*6 Enter", {7, 8}, 1},
      {"Up Enter", {1, 2}, 8},
      {"Down Down Enter", {2, 4}, 5},
  };
  for (const Case& c : cases) {
    OnBoard r(c.Keys);
    TakenPosts taken;
    for (int p : c.Taken) taken[p] = true;
    EXPECT_EQ(ChoosePost(r.run, taken), c.Chosen) << c.Keys;
    EXPECT_EQ(r.run.betting.Cursor, c.Chosen) << c.Keys;
    // No key code may be left over: one that stayed behind would answer the next question.
    EXPECT_EQ(r.headless.KeysLeft(), 0u) << c.Keys;
  }
}

TEST(ChoosePost, HighlightsTheRowInWhiteAndRestoresTheLastOne) {
  OnBoard r("'P Enter");
  ChoosePost(r.run);
  // Post 1 is lit on entry; the one move down first puts row 1 back in colour 60, then lights row
  // 2. Enter itself repaints nothing.
  EXPECT_THAT(r.Repaints(), ElementsAre("1:63", "1:60", "2:63"));
  // A whole odds row is repainted: post, name and the nine odds columns.
  EXPECT_EQ(r.TextsAt(250, 130, r.board_end).size(), 1u);
}

TEST(ChoosePost, RepaintsRecordsRowsOnTheRecordsBoard) {
  OnBoard r("Enter", /*records=*/true);
  ChoosePost(r.run);
  // The records board has a text at x 240 where the odds board has one at x 250, so the two
  // columns tell which kind of row was repainted.
  const std::vector<Call> games = r.TextsAt(240, 110, r.board_end);
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].C, 63);
  EXPECT_TRUE(r.TextsAt(250, 110, r.board_end).empty());
}

TEST(EnterAmount, FiveDigitsAtMostAndOnlyDigitsCount) {
  struct Case {
    const char* Keys;
    int Amount;
  };
  // A sixth digit is dropped, not shifted in: after 123456 the amount is 12345, so one Backspace
  // leaves 1234. Backspace with no digits does nothing, and Enter alone gives 0.
  const Case cases[] = {
      {"Enter", 0},
      {"'007 Enter", 7},
      {"'123456 Enter", 12345},
      {"'123456 Backspace Enter", 1234},
      {"'99999 Enter", 99999},
      {"'1a Up F1 Tab Esc '2 Enter", 12},
      {"Backspace '5 Enter", 5},
  };
  for (const Case& c : cases) {
    OnBoard r(c.Keys);
    EXPECT_EQ(EnterAmount(r.run), c.Amount) << c.Keys;
  }
}

TEST(EnterAmount, EchoesTheDigitsAndErasesInBlack) {
  OnBoard r("'12 Backspace Enter");
  // Sets a known colour, since the digits are echoed in the current one and the expected strings
  // name it.
  r.run.io.SetDrawColour(60);
  EnterAmount(r.run);
  std::vector<std::string> echoes;
  for (const Call& c : r.TextsAt(500, 310, r.board_end))
    echoes.push_back(c.S + ":" + std::to_string(c.C));
  // The whole number is redrawn at one place after each digit. Backspace draws the old "12" again
  // in colour 0 to wipe it, then "1" in the colour that was set before.
  EXPECT_THAT(echoes, ElementsAre("1:60", "12:60", "12:0", "1:60"));
}

TEST(AskYesNo, IgnoresOtherKeysAndEchoesTheAnswer) {
  OnBoard r("'x Enter Esc 'n");
  AskYesNo(r.run, 450);
  EXPECT_EQ(r.run.betting.Answer, 'n');
  // The argument 450 is the x of the echo. The echo is upper case, while `Answer` keeps the key as
  // typed.
  const std::vector<Call> echoed = r.TextsAt(450, 320, r.board_end);
  ASSERT_EQ(echoed.size(), 1u);
  EXPECT_EQ(echoed[0].S, "N");
}

TEST(StraightEntry, ReadsTheBetBackAndKeepsTheSlotWhenConfirmed) {
  OnBoard r("Down Down Enter '25 Enter 'Y");
  EnterStraightBet(r.run, BetType::Place);
  // `CurrentBet` started at 0, and a confirmed bet moves it on to the slot just filled, which is
  // also the index into `Bets`.
  EXPECT_EQ(r.run.betting.CurrentBet, 1);
  const Bet& bet = r.run.betting.Bettors[1].Bets[1];
  EXPECT_EQ(bet.Type, BetType::Place);
  EXPECT_EQ(bet.Posts[1], 3);
  EXPECT_EQ(bet.Amount, 25);
  EXPECT_EQ(r.TextAt(1, 310, r.board_end).S, "Please select the player you are betting on.");
  EXPECT_EQ(r.TextAt(1, 310, r.board_end, 1).S, "Please enter the amount you are betting: ");
  const std::vector<Call> read_back = r.TextsAt(1, 300, r.board_end);
  ASSERT_EQ(read_back.size(), 1u);
  // The amount is padded to eight characters, so the text after it starts in the same column for
  // small and large bets.
  EXPECT_EQ(read_back[0].S, "$   25.00 on Player 3 to ");
  EXPECT_EQ(read_back[0].C, 60);
  EXPECT_EQ(r.TextAt(350, 300, r.board_end).S, "place.");
  EXPECT_EQ(r.TextAt(1, 320, r.board_end).S, "Is this bet correct?");
  EXPECT_EQ(r.TextAt(320, 320, r.board_end).S, "Y");
}

TEST(StraightEntry, DeclineGivesTheSlotBack) {
  for (const char* answer : {"'n", "'N"}) {
    OnBoard r(std::string("Enter Enter ") + answer);
    // Starting from 4 shows that a declined bet returns to the count before it, not to 0. Enter
    // with no digits is taken as a $0 bet and still read back.
    r.run.betting.CurrentBet = 4;
    EnterStraightBet(r.run, BetType::Show);
    EXPECT_EQ(r.run.betting.CurrentBet, 4) << answer;
    EXPECT_EQ(r.TextAt(1, 300, r.board_end).S, "$    0.00 on Player 1 to ");
    EXPECT_EQ(r.TextAt(350, 300, r.board_end).S, "show.");
  }
}

TEST(CombinationEntry, QuinelaKeepsTheOrderChosenAndMarksBothRows) {
  // The second chooser starts again from post 1, not from the post just taken, so a single Down
  // reaches 2.
  OnBoard r("Down*4 Enter Down Enter '7 Enter 'y");
  EnterCombinationBet(r.run, BetType::Quinela);
  const Bet& bet = r.run.betting.Bettors[1].Bets[1];
  EXPECT_EQ(r.run.betting.CurrentBet, 1);
  EXPECT_EQ(bet.Type, BetType::Quinela);
  EXPECT_EQ(bet.Posts[1], 5);
  EXPECT_EQ(bet.Posts[2], 2);
  EXPECT_EQ(bet.Amount, 7);
  std::vector<std::string> prompts;
  for (const Call& c : r.TextsAt(1, 310, r.board_end)) prompts.push_back(c.S);
  EXPECT_THAT(prompts, ElementsAre("Please select the first player you are betting on.",
                                   "Please select the second player you are betting on.",
                                   "Please enter the amount you are betting: "));
  // The first post's row turns green, then the second chooser skips it and the second post's
  // row turns light magenta.
  const std::vector<std::string> rows = r.Repaints();
  // Each move repaints two rows, the one left and the one reached: 1 + 4 * 2 = 9 entries. The
  // green mark, three from the second chooser and the magenta mark make 14.
  ASSERT_EQ(rows.size(), 14u);  // 1 white, four moves down to 5: then the marks
  EXPECT_THAT(std::vector(rows.begin() + 9, rows.end()),
              ElementsAre("5:2", "1:63", "1:60", "2:63", "2:61"));
  EXPECT_EQ(r.TextAt(1, 300, r.board_end).S, "$    7.00 on Players 5 & 2 in a ");
  EXPECT_EQ(r.TextAt(375, 300, r.board_end).S, "quinela.");
}

TEST(CombinationEntry, PerfectaAsksForWinnerThenSecond) {
  // The second Enter picks post 2 without a move, because post 1 is already taken by the first
  // choice.
  OnBoard r("Enter Enter '12 Enter 'n");
  EnterCombinationBet(r.run, BetType::Perfecta);
  EXPECT_EQ(r.run.betting.CurrentBet, 0);
  std::vector<std::string> prompts;
  for (const Call& c : r.TextsAt(1, 310, r.board_end)) prompts.push_back(c.S);
  EXPECT_THAT(prompts, ElementsAre("Please select the player you are betting on to win.",
                                   "Please select the player you are betting on to place.",
                                   "Please enter the amount you are betting: "));
  EXPECT_EQ(r.TextAt(1, 300, r.board_end).S, "$   12.00 on Players 1 & 2 in a ");
  EXPECT_EQ(r.TextAt(375, 300, r.board_end).S, "perfecta.");
}

TEST(CombinationEntry, TrifectaTakesThreePostsAndAFixedFiveDollars) {
  // There are no digits in the script: a trifecta asks for no amount, so the key after the third
  // post already answers the read-back.
  OnBoard r("Enter Enter Enter 'y");
  EnterCombinationBet(r.run, BetType::Trifecta);
  const Bet& bet = r.run.betting.Bettors[1].Bets[1];
  EXPECT_EQ(r.run.betting.CurrentBet, 1);
  EXPECT_EQ(bet.Amount, 5);
  EXPECT_EQ(bet.Posts[1], 1);
  EXPECT_EQ(bet.Posts[2], 2);
  EXPECT_EQ(bet.Posts[3], 3);
  EXPECT_EQ(r.run.betting.Bettors[1].Money, 10000);  // paying is the betting phase's

  const std::vector<Call> calls = r.Calls(r.board_end);
  std::vector<std::string> tail;
  bool after_price = false;
  // Collects texts and waits together from the price line on, so the check covers their order: the
  // 300 ms pause must fall between the price and the read-back.
  for (const Call& c : calls) {
    if (c.S == "The trifecta bet is $5.") after_price = true;
    if (after_price && (c.Op == "DrawText" || c.Op == "Wait"))
      tail.push_back(c.Op == "Wait" ? "wait " + std::to_string(c.Ms) : c.S);
  }
  EXPECT_THAT(tail,
              ElementsAre("The trifecta bet is $5.", "wait 300",
                          "$5 on Players 1, 2 & 3 in a trifecta.", "Is this bet correct?", "Y"));
  // The third post stays white: no repaint after the third chooser.
  EXPECT_EQ(r.Repaints().back(), "3:63");
}

}  // namespace
}  // namespace kestora
