/*
 * Plays scripted keys into SignUpBettors and checks what it leaves in the run's card and bettors
 * and what it draws. A script answers the chooser first and then types the names, so a name test
 * has to open with the keys that settle the count. The checks read either the bettors, which are
 * indexed from 1, or the recorded text calls in drawing order.
 */
#include "betting/signup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "betting/betting_fixture.h"
#include "support/test_run.h"

namespace kestora {
namespace {

// No champions file: the table is not shown, so the first key belongs to the sign-up.
TEST(SignUp, ChooserCountsBettorsAndWrapsBothWays) {
  struct Case {
    const char* Keys;
    int Count;
  };
  // The highlight starts on 1 and wraps: Up from 1 gives 4, and four Downs go 1, 2, 3, 4, 1. One
  // Enter takes the count, then one Enter per bettor leaves an empty name.
  const Case cases[] = {
      {"Enter Enter", 1},       {"Down Down Down Enter Enter*4", 4},
      {"Up Enter Enter*4", 4},  {"Down*4 Enter Enter", 1},
      {"'P Enter Enter*2", 2},  // a plain "P" is the Down scan code
      {"'x F1 Enter Enter", 1},
  };
  for (const Case& c : cases) {
    TestRun r(Keys(c.Keys));
    SignUpBettors(r.run);
    EXPECT_EQ(r.run.card.BettorCount, c.Count) << c.Keys;
    // No keys may be left over: a sign-up that asked for too few names would leave an Enter
    // unread.
    EXPECT_EQ(r.headless.KeysLeft(), 0u) << c.Keys;
    EXPECT_EQ(r.run.card.GameNumber, 1);
    EXPECT_TRUE(r.run.card.KeepPlaying);
    // Money is in cents, so 10000 is 100 dollars.
    for (int i = 1; i <= c.Count; ++i) EXPECT_EQ(r.run.betting.Bettors[i].Money, 10000);
  }
}

TEST(SignUp, ChooserHighlightsTheChoiceInWhite) {
  TestRun r(Keys("Down Enter Enter Enter"));
  SignUpBettors(r.run);
  const std::vector<Call> texts = r.Texts();
  ASSERT_GE(texts.size(), 5u);
  EXPECT_EQ(texts[0].S, "How many bettors? ");
  EXPECT_EQ(texts[0].C, 63);
  EXPECT_THAT(texts[0].Line, ::testing::HasSubstr("\"scale\":[2,1,2,1]"));
  const int y_of[] = {65, 130, 195, 260};
  for (std::size_t n = 1; n <= 4; ++n) {
    EXPECT_EQ(texts[n].X, 312);
    EXPECT_EQ(texts[n].Y, y_of[n - 1]);
    EXPECT_EQ(texts[n].S, std::to_string(n));
    EXPECT_EQ(texts[n].C, n == 1 ? 63 : 60);
  }
  // Down comes as 0 and 80: the 0 is a key of no meaning that still repaints "1"; the 80 moves
  // the highlight to "2"; Enter repaints "2".
  std::vector<std::string> repaints;
  // The first five texts are the prompt and the four numbers, so the repaints start at 5. Three
  // key codes are read and two texts are drawn for each, the old choice in 60 and then the current
  // one in 63.
  for (std::size_t i = 5; i < texts.size(); ++i)
    repaints.push_back(texts[i].S + ":" + std::to_string(texts[i].C));
  EXPECT_THAT(repaints, ::testing::ElementsAre("1:60", "1:63", "1:60", "2:63", "2:60", "2:63",
                                               "Bettor 1, please enter your name: :63",
                                               "Bettor 2, please enter your name: :63"));
}

TEST(SignUp, NamesTakeTenLettersOrSpacesAndScanCodesTypeLetters) {
  struct Case {
    const char* Keys;
    const char* Name;
  };
  // The eleventh letter is dropped rather than stored, so a Backspace after it removes the "j".
  // Extended keys type the letter whose code equals their scan code: Up is 72, "H". F1 and F6 are
  // 59 and 64, which are no letters, while F7 is 65, "A".
  const Case cases[] = {
      {"'Abcdefghijkl Enter", "Abcdefghij"},
      {"'Abcdefghijk Backspace Enter", "Abcdefghi"},
      {"Enter", ""},
      {"Backspace 'x Enter", "x"},
      {"'a1!. Space 'b Enter", "a b"},
      {"Up Down Left Right Enter", "HPKM"},
      {"Home End PgUp PgDn Ins Del Enter", "GOIQRS"},
      {"F1 F6 F7 F10 Enter", "AD"},
  };
  for (const Case& c : cases) {
    // The leading Enter accepts the chooser's starting count of one bettor.
    TestRun r(Keys(std::string("Enter ") + c.Keys));
    SignUpBettors(r.run);
    EXPECT_EQ(r.run.betting.Bettors[1].Name, c.Name) << c.Keys;
    EXPECT_EQ(r.run.betting.Bettors[1].Money, 10000) << c.Keys;
  }
}

TEST(SignUp, NameScreenAsksEachBettorAndEchoesTheName) {
  TestRun r(Keys("Down Enter 'Al Enter 'Bea Backspace Enter"));
  SignUpBettors(r.run);
  EXPECT_EQ(r.run.betting.Bettors[1].Name, "Al");
  EXPECT_EQ(r.run.betting.Bettors[2].Name, "Be");
  const std::vector<Call> asked = r.TextsAt(1, 1);
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[2].S, "Bettor 2, please enter your name: ");
  EXPECT_EQ(asked[2].C, 63);
  EXPECT_THAT(asked[2].Line, ::testing::HasSubstr("\"scale\":[1,1,1,1]"));
  // Bettor 2's echo: B, Be, Bea, then Bea erased in black and Be written again.
  std::vector<std::string> echoes;
  bool bettor_two = false;
  for (const Call& c : r.Texts()) {
    // Once set, the flag stays set, which keeps the first bettor's echoes, drawn at the same
    // place, out of the list.
    bettor_two = bettor_two || c.S == asked[2].S;
    if (bettor_two && c.X == 1 && c.Y == 120) echoes.push_back(c.S + ":" + std::to_string(c.C));
  }
  EXPECT_THAT(echoes, ::testing::ElementsAre("B:60", "Be:60", "Bea:60", "Bea:0", "Be:60"));
  EXPECT_THAT(r.Texts().back().Line, ::testing::HasSubstr("\"scale\":[3,1,3,1]"));
}

}  // namespace
}  // namespace kestora
