#include "screens/instructions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/test_run.h"

namespace kestora {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::string Line(std::string_view s) {
  std::string line = R"({"op":"WriteTextLine","s":)";
  AppendJsonString(line, s);
  return line + "}";
}

const std::vector<std::string_view> kPage1 = {
    "  Kes-Tora is a fast-paced indoor sport.  The object of Kes-Tora",
    "is to hurl the pelota(ball) with such force, spin, and placement",
    "that an opponent will not be able to return it.  The ball may",
    "touch the side wall, the back wall, and/or the floor and remain",
    "in play until it hits the floor a second time.  A player may",
    "catch the pelota in the air or may play it after one bounce.",
    "  Games are played by elimination.  A player plays until he loses",
    "and then goes to the end of the bench to wait for his next turn",
    "on the court.  Games are played to 7 points.  One point is",
    "awarded for each point scored in the first round.  Starting with",
    "the second round, points double for the remainder of the game.",
    "Once a player reaches 7 points, second place is awarded to the",
    "player with the next most points, and the same for third.  In",
    "case of ties, playoffs determine second and third.",
    "",
    "              Press any key to see betting instructions",
};

const std::vector<std::string_view> kPage2 = {
    "  To place a certain bet, press the appropriate function key: ",
    "",
    "F1 - Win: You are betting on that player to win.",
    "F2 - Place: You are betting on that player to win or come in second.",
    "F3 - Show: You are betting on that player to win, come in second or third.",
    "F4 - Quinela: You are betting on the two players you think will",
    "              win and place in no particular order.",
    "F5 - Perfecta: You are betting on a player to win and a player",
    "               place in that order.  Usually pays better than quinela",
    "F6 - Trifecta: You are betting on a player to win, a player to place,",
    "               and a player to show.  $5 bet usually pays better than perfecta.",
    "Tab - Show odds/records: Toggles the view screen between the early",
    "                         odds for the game and the players' records.",
    "F9 - Show quinela odds: Show the odds on the various quinela combinations.",
    "F10 - Show perfecta odds: Show the odds on the various perfecta combinations.",
    "Esc - End betting for that bettor.",
    "",
    "After choosing your bet,  you are asked to choose your player(s).  Just use",
    "the arrow keys to move through the players.  After choosing your player(s), ",
    "you are asked to enter how much you want to bet.  Only dollar amounts are",
    "allowed.  You are then asked to check your bet.",
    "  The rest of the game is advanced by hitting any key.",
    "",
    "                      Press any key to continue.",
};

// The transcript lines of both pages, in order.
std::vector<std::string> BothPages() {
  std::vector<std::string> lines;
  for (const auto* page : {&kPage1, &kPage2}) {
    for (const std::string_view text : *page) lines.push_back(Line(text));
  }
  return lines;
}

TEST(Instructions, QuestionIsWrittenAtTheCurrentPositionOfACleanScreen) {
  TestRun r({'n'});
  r.run.io.SetDrawColour(63);
  OfferInstructions(r.run);
  EXPECT_THAT(r.lines,
              ElementsAre(R"({"op":"SetDrawColour","c":63})", kClearLine,
                          R"({"op":"SetTextScale","mx":7,"dx":10,"my":7,"dy":10})",
                          HereLine("Would you like instructions?", 63, kScale7of10), KeyLine('n')));
}

TEST(Instructions, YesShowsBothPagesLineByLineThenReturnsToGraphics) {
  for (const KeyCode yes : {KeyCode{'y'}, KeyCode{'Y'}}) {
    TestRun r({yes, ' ', '\r'});
    OfferInstructions(r.run);
    EXPECT_THAT(r.Only({"WriteTextLine"}), ElementsAreArray(BothPages())) << yes;
    // Text screen cleared before each page, one key per page, graphics back on with colour 63.
    EXPECT_THAT(
        r.Only({"CloseGraphics", "OpenGraphics", "ClearTextScreen", "ReadKeyCode", "ClearScreen",
                "SetDrawColour"}),
        ElementsAre(kClearLine, KeyLine(yes), R"({"op":"CloseGraphics"})",
                    R"({"op":"ClearTextScreen"})", KeyLine(' '), R"({"op":"ClearTextScreen"})",
                    KeyLine('\r'), R"({"op":"OpenGraphics"})", kClearLine,
                    R"({"op":"SetDrawColour","c":63})"));
    EXPECT_TRUE(r.headless.InGraphics());
    EXPECT_EQ(r.run.card.LastKey, '\r');
  }
}

TEST(Instructions, AnyOtherAnswerSkipsThePagesAndKeepsGraphics) {
  const std::vector<KeyCode> answers = {'n', 'N', '\r', 27, 's', 'S'};
  for (const KeyCode answer : answers) {
    TestRun r({answer});
    r.run.io.OpenGraphics();
    OfferInstructions(r.run);
    EXPECT_TRUE(r.Only({"WriteTextLine", "CloseGraphics", "ClearTextScreen"}).empty()) << answer;
    EXPECT_TRUE(r.headless.InGraphics());
    EXPECT_EQ(r.run.card.LastKey, answer);
  }
}

TEST(Instructions, ExtendedKeyTurnsBothPagesFromPageOneButOnlyOneFromPageTwo) {
  TestRun from_page1({'y', 0, 59});
  OfferInstructions(from_page1.run);
  EXPECT_EQ(from_page1.Only({"WriteTextLine"}).size(), kPage1.size() + kPage2.size());
  EXPECT_EQ(from_page1.headless.KeysLeft(), 0u);
  EXPECT_EQ(from_page1.run.card.LastKey, 59);

  TestRun from_page2({'y', 'a', 0, 59});
  OfferInstructions(from_page2.run);
  EXPECT_EQ(from_page2.run.card.LastKey, 0);
  EXPECT_EQ(from_page2.headless.KeysLeft(), 1u);
}

}  // namespace
}  // namespace kestora
