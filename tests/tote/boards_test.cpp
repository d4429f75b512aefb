#include "tote/boards.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "betting/betting_fixture.h"
#include "support/test_run.h"

namespace kestora {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

std::vector<std::string> TextsOnRow(const TestRun& r, int y) {
  std::vector<std::string> row;
  for (const Call& c : r.Texts()) {
    if (c.Y == y) row.push_back(std::to_string(c.X) + "=" + c.S);
  }
  return row;
}

TEST(BoardHeader, GameNumberMovesLeftFromGameTen) {
  for (const auto& [game, x] : {std::pair{9, 40}, {10, 30}, {14, 30}}) {
    TestRun r;
    SetUpTable(r.run);
    r.run.card.GameNumber = static_cast<std::int16_t>(game);
    r.run.betting.CurrentBettor = 1;
    DrawBoardHeader(r.run);
    ASSERT_EQ(r.TextsAt(x, 30).size(), 1u) << game;
    EXPECT_EQ(r.TextsAt(x, 30)[0].S, std::to_string(game));
  }
}

TEST(BoardHeader, ShowsTheBettorsNameAndMoneyAtDoubleWidthAboveTwoRules) {
  TestRun r;
  SetUpTable(r.run, 2);
  r.run.betting.CurrentBettor = 2;
  r.run.betting.Bettors[2].Money = 12345;
  DrawBoardHeader(r.run);
  const std::vector<Call> texts = r.Texts();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].S, "Game");
  EXPECT_THAT(texts[0].Line, HasSubstr("\"scale\":[1,1,1,1]"));
  EXPECT_EQ(texts[2].S, "Bob");
  EXPECT_EQ(texts[2].X, 160);
  EXPECT_THAT(texts[2].Line, HasSubstr("\"scale\":[2,1,1,1]"));
  EXPECT_EQ(texts[3].S, " 123.45");
  EXPECT_EQ(texts[3].X, 300);
  EXPECT_EQ(texts[3].Y, 40);
  std::vector<std::string> rules;
  for (const Call& c : r.Calls()) {
    if (c.Op == "DrawLine") rules.push_back(c.Line.substr(c.Line.find("\"x1\"")));
  }
  EXPECT_THAT(rules, ElementsAre(HasSubstr("\"x1\":1,\"y1\":80,\"x2\":639,\"y2\":80"),
                                 HasSubstr("\"x1\":1,\"y1\":83,\"x2\":639,\"y2\":83")));
}

TEST(BoardHeader, NoBettorNoNameOrMoney) {
  TestRun r;
  SetUpTable(r.run);
  r.run.betting.CurrentBettor = 0;
  DrawBoardHeader(r.run);
  EXPECT_EQ(r.Texts().size(), 2u);
}

TEST(OddsBoard, RowsShowEachPriceInThreeColumns) {
  TestRun r;
  SetUpTable(r.run);
  Tote& t = r.run.tote;
  for (int p = 1; p <= kPosts; ++p) {
    t.WinOdds[p] = t.PlaceOdds[p] = t.ShowOdds[p] = {2, 1};
  }
  t.WinOdds[3] = {7, 5};
  t.PlaceOdds[3] = {12, 1};
  t.ShowOdds[3] = {6, 5};
  r.run.betting.CurrentBettor = 1;
  DrawOddsBoard(r.run);
  EXPECT_FALSE(r.run.betting.RecordsShown);
  EXPECT_EQ(r.TextAt(1, 90).S, "  Post    Name     Win Odds   Place Odds   Show Odds");
  EXPECT_THAT(r.TextAt(1, 90).Line, HasSubstr("\"scale\":[7,10,7,10]"));
  const std::string name(r.run.game.PostPlayers[3].Name.View());
  EXPECT_THAT(TextsOnRow(r, 150),
              ElementsAre("40=3", "110=" + name, "250=7", "275=:", "285=5", "385=12",
                          "410=:", "420=1", "525=6", "550=:", "560=5"));
  for (int p = 1; p <= kPosts; ++p) EXPECT_EQ(TextsOnRow(r, 90 + 20 * p).size(), 11u) << p;
  EXPECT_TRUE(r.Drew("Tab - Show Records"));
  EXPECT_FALSE(r.Drew("Tab - Show Odds"));
}

TEST(RecordsBoard, RowsShowCareerCountsAndFractionsNotPercentages) {
  TestRun r;
  SetUpTable(r.run);
  Player& seasoned = r.run.game.PostPlayers[2];
  seasoned.Games = 40;
  seasoned.Wins = 12;
  seasoned.Places = 5;
  seasoned.Shows = 3;
  r.run.game.PostPlayers[5].Games = 0;
  DrawRecordsBoard(r.run);
  EXPECT_TRUE(r.run.betting.RecordsShown);
  EXPECT_EQ(r.TextAt(1, 90).S, "  Post    Name    Games  Wins  Places  Shows   W%   T%");
  const std::string name(seasoned.Name.View());
  EXPECT_THAT(TextsOnRow(r, 130), ElementsAre("40=2", "110=" + name, "240=40", "325=12", "400=5",
                                              "475=3", "535=0.30", "590=0.50"));
  const std::vector<std::string> rookie = TextsOnRow(r, 190);
  EXPECT_THAT(rookie, ElementsAre("40=5", ::testing::_, "240=0", "325=0", "400=0", "475=0",
                                  "535=0.00", "590=0.00"));
  EXPECT_TRUE(r.Drew("Tab - Show Odds"));
  EXPECT_FALSE(r.Drew("Tab - Show Records"));
}

TEST(BettingMenu, ListsTheKeysUnderTwoRules) {
  TestRun r;
  SetUpTable(r.run);
  DrawOddsBoard(r.run);
  std::vector<std::string> menu;
  for (const Call& c : r.Texts()) {
    if (c.Y >= 283) menu.push_back(std::to_string(c.X) + "," + std::to_string(c.Y) + "=" + c.S);
  }
  EXPECT_THAT(menu,
              ::testing::UnorderedElementsAre(
                  "1,283=F1 - Win", "1,302=F2 - Place", "1,320=F3 - Show", "150,283=F4 - Quinela",
                  "150,302=F5 - Perfecta", "150,320=F6 - Trifecta", "350,283=Tab - Show Records",
                  "350,302=F9  - Show Quinela Odds", "350,320=Esc - End betting"));
  int rules_at_280 = 0;
  for (const Call& c : r.Calls()) {
    if (c.Op == "DrawLine" && (c.Line.find("\"y1\":280") != std::string::npos ||
                               c.Line.find("\"y1\":283") != std::string::npos)) {
      ++rules_at_280;
    }
  }
  EXPECT_EQ(rules_at_280, 2);
}

TEST(PromptContinue, WritesThePromptAndKeepsTheKey) {
  TestRun r(Keys("'q"));
  PromptContinue(r.run);
  EXPECT_EQ(r.TextAt(1, 310).S, "Press any key to continue.");
  EXPECT_EQ(r.run.card.LastKey, 'q');
}

}  // namespace
}  // namespace kestora
