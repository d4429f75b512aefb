// The words a player hears: tables of drawing calls, as each kind of screen makes them, and the
// utterances they give at the key reads.
#include "platform/speech/spoken_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless_screen.h"
#include "platform/run_time_error.h"
#include "platform/speech/spoken_words.h"

namespace kestora {
namespace {

using ::testing::ElementsAreArray;

struct Heard {
  std::vector<std::string> Said;
  int Cues = 0;
  std::string Machine;  // the whole screen on view at the last key read
};

// Runs `draw` on a spoken headless screen that gives `keys` and returns what it said.
Heard Hear(const std::function<void(Machine&)>& draw,
           std::vector<KeyCode> keys = std::vector<KeyCode>(64, ' ')) {
  HeadlessScreen headless(std::move(keys));
  Heard heard;
  SpokenScreen spoken(headless, {[&](std::string_view words) { heard.Said.emplace_back(words); },
                                 [&] { ++heard.Cues; },
                                 [&](std::string_view screen) { heard.Machine.assign(screen); }});
  spoken.OpenGraphics();
  draw(spoken);
  return heard;
}

void Write(Machine& s, int colour, int x, int y, std::string_view text) {
  s.SetDrawColour(colour);
  s.DrawText(x, y, text);
}

// The bettor-count chooser as it appears: the question and 1 to 4, the first highlighted.
void BettorCountChooser(Machine& s) {
  s.ClearScreen();
  s.SetTextScale(2, 1, 2, 1);
  Write(s, 63, 1, 1, "How many bettors? ");
  for (int n = 1; n <= 4; ++n) Write(s, n == 1 ? 63 : 60, 312, 65 * n, std::to_string(n));
}

// One row of the odds board as the board draws it: post, name and three odds of three texts.
void OddsRow(Machine& s, int colour, int post, std::string_view name, int win, int place,
             int show_over, int show_under) {
  const int y = 90 + 20 * post;
  s.SetDrawColour(colour);
  s.DrawText(40, y, std::to_string(post));
  s.DrawText(110, y, name);
  const int columns[3][2] = {{250, win}, {385, place}, {525, show_over}};
  for (const auto& [x, over] : columns) {
    s.DrawText(x, y, std::to_string(over));
    s.DrawText(x + 25, y, ":");
    s.DrawText(x + 35, y, std::to_string(x == 525 ? show_under : 1));
  }
}

void OddsBoard(Machine& s) {
  s.ClearScreen();
  s.SetTextScale(1, 1, 1, 1);
  Write(s, 60, 1, 1, "Game");
  Write(s, 60, 40, 30, "3");
  s.SetTextScale(2, 1, 1, 1);
  Write(s, 60, 160, 1, "Ann");
  Write(s, 60, 300, 40, "  88.50");
  s.SetTextScale(7, 10, 7, 10);
  Write(s, 60, 1, 90, "  Post    Name     Win Odds   Place Odds   Show Odds");
  OddsRow(s, 60, 1, "Zabala", 6, 2, 8, 5);
  OddsRow(s, 60, 2, "Churruca", 12, 3, 2, 1);
  Write(s, 60, 1, 283, "F1 - Win");
  Write(s, 60, 150, 283, "F4 - Quinela");
  Write(s, 60, 350, 283, "Tab - Show Records");
}

const char kBoardWords[] =
    "Game 3, Ann 88 dollars 50 cents. Post 1, Zabala, win 6 to 1, place 2 to 1, show 8 to 5. Post "
    "2, Churruca, win 12 to 1, place 3 to 1, show 2 to 1. F1 Win, F4 Quinela, Tab Show Records";

void Scoreboard(Machine& s, const std::vector<std::pair<std::string, int>>& rows) {
  s.ClearScreen();
  s.SetTextScale(1, 2, 1, 2);
  Write(s, 7, 1, 175, "Game #   Player      Points     Points Needed to Win");
  Write(s, 7, 20, 200, "2");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int y = 175 + 19 * static_cast<int>(i + 1);
    Write(s, 58, 85, y, rows[i].first);
    Write(s, 58, 200, y, std::to_string(rows[i].second));
  }
  Write(s, 58, 350, 200, "7");
}

// A point: the ball and figures as boxes, `catches` catches of a contact tone and a pause each.
void Point(Machine& s, int catches) {
  s.SetFillColour(63);
  s.FillBox(108, 150, 110, 152);
  for (int i = 0; i < catches; ++i) {
    s.StartTone(200);
    s.Wait(50);
    s.StopTone();
    s.Wait(1000);
  }
  s.Wait(5);
}

struct ScreenCase {
  const char* Kind;
  std::function<void(Machine&)> Draw;
  std::vector<std::string> Words;  // at each key read that has something to say
  std::vector<KeyCode> Keys = std::vector<KeyCode>(64, ' ');  // the keys those reads give
};

const ScreenCase kScreens[] = {
    {"title: the name drawn as a shadow, said once",
     [](Machine& s) {
       s.SetTextScale(5, 1, 7, 1);
       for (int i = 1; i <= 12; ++i) {
         Write(s, 63, i, i, "Kes-");
         Write(s, 63, 250 + i, 125 + i, "tora");
       }
       s.SetTextScale(1, 2, 1, 2);
       Write(s, 63, 50, 290, "Version 2.0");
       s.ReadKeyCode();
     },
     {"Kes-Tora. Version 2.0"}},
    {"question at the current position",
     [](Machine& s) {
       s.ClearScreen();
       s.DrawTextHere("Would you like ");
       s.DrawTextHere("instructions?");
       s.ReadKeyCode();
     },
     {"Would you like instructions?"}},
    {"instructions: the text screen as prose, and only the lines written since the last key",
     [](Machine& s) {
       s.CloseGraphics();
       s.ClearTextScreen();
       s.WriteTextLine("  Games are played by elimination.  A player plays until he loses");
       s.WriteTextLine("and then goes to the end of the bench.");
       s.WriteTextLine("");
       s.WriteTextLine("F1 - Win: You are betting on that player to win.");
       s.WriteTextLine("            Press any key to continue.");
       s.ReadKeyCode();
       s.WriteTextLine("Tab - Show odds/records: Toggles the view.");
       s.ReadKeyCode();
     },
     {"Games are played by elimination. A player plays until he loses and then goes to the end "
      "of the bench. F1 Win: You are betting on that player to win. Press any key to continue.",
      "Tab Show odds or records: Toggles the view."}},
    {"sign-up: the bettor count chooser says its highlight as it appears and as it moves",
     [](Machine& s) {
       BettorCountChooser(s);
       s.ReadKeyCode();
       Write(s, 60, 312, 65, "1");
       Write(s, 63, 312, 130, "2");
       s.ReadKeyCode();
       s.ReadKeyCode();  // the scan code after the 0: nothing new
       Write(s, 60, 312, 130, "2");
       Write(s, 63, 312, 130, "2");  // a key that does not move: the highlight again
       s.ReadKeyCode();
     },
     {"How many bettors? 1. 2. 3. 4. 1", "2", "2"}},
    {"sign-up: a name said as it is typed, and a field emptied as blank",
     [](Machine& s) {
       s.ClearScreen();
       s.SetTextScale(1, 1, 1, 1);
       Write(s, 63, 1, 1, "Bettor 2, please enter your name: ");
       s.ReadKeyCode();
       s.SetTextScale(3, 1, 3, 1);
       Write(s, 60, 1, 120, "B");
       s.ReadKeyCode();
       Write(s, 60, 1, 120, "Bo");
       s.ReadKeyCode();
       Write(s, 0, 1, 120, "Bo");
       Write(s, 60, 1, 120, "");
       s.ReadKeyCode();
     },
     {"Bettor 2, please enter your name:", "B", "Bo", "Blank"},
     {'B', 'o', 27, ' '}},
    {"odds board: captions with their values, rows under the heading, the menu",
     [](Machine& s) {
       OddsBoard(s);
       s.ReadKeyCode();
     },
     {kBoardWords}},
    {"records board: counts and rates under their headings",
     [](Machine& s) {
       s.ClearScreen();
       s.SetTextScale(7, 10, 7, 10);
       Write(s, 60, 1, 90, "  Post    Name    Games  Wins  Places  Shows   W%   T%");
       const std::pair<int, const char*> cells[] = {{40, "1"},     {110, "Zabala"}, {240, "40"},
                                                    {325, "12"},   {400, "5"},      {475, "3"},
                                                    {535, "0.30"}, {590, "0.50"}};
       for (const auto& [x, text] : cells) Write(s, 60, x, 110, text);
       for (const auto& [x, text] : cells) Write(s, 60, x, 130, text);
       Write(s, 60, 1, 283, "Tab - Show Odds");
       s.ReadKeyCode();
     },
     {"Post 1, Zabala, games 40, wins 12, places 5, shows 3, win rate 0.30, top three rate 0.50. "
      "Post 1, Zabala, games 40, wins 12, places 5, shows 3, win rate 0.30, top three rate 0.50. "
      "Tab Show Odds"}},
    {"post chooser: the prompt, then the highlighted row as it moves; a pick's mark is not said",
     [](Machine& s) {
       OddsBoard(s);
       s.ReadKeyCode();
       s.SetFillColour(0);
       s.FillBox(1, 290, 640, 350);
       Write(s, 60, 1, 310, "Please select the first player you are betting on.");
       OddsRow(s, 63, 1, "Zabala", 6, 2, 8, 5);
       s.ReadKeyCode();
       OddsRow(s, 2, 1, "Zabala", 6, 2, 8, 5);
       s.FillBox(1, 290, 640, 350);
       Write(s, 60, 1, 310, "Please select the second player you are betting on.");
       OddsRow(s, 63, 2, "Churruca", 12, 3, 2, 1);
       s.ReadKeyCode();
       OddsRow(s, 60, 2, "Churruca", 12, 3, 2, 1);
       OddsRow(s, 63, 1, "Zabala", 6, 2, 8, 5);
       s.ReadKeyCode();
     },
     {kBoardWords,
      "Please select the first player you are betting on. Post 1, Zabala, win 6 to 1, place 2 to "
      "1, show 8 to 5",
      "Please select the second player you are betting on. Post 2, Churruca, win 12 to 1, place 3 "
      "to 1, show 2 to 1",
      "Post 1, Zabala, win 6 to 1, place 2 to 1, show 8 to 5"}},
    {"F9 grid: pairs of posts in turn, column by column as they stand in rows",
     [](Machine& s) {
       s.ClearScreen();
       s.SetTextScale(7, 10, 7, 10);
       Write(s, 60, 220, 1, "Quinela Odds");
       s.SetTextScale(1, 2, 1, 2);
       Write(s, 60, 1, 60, "1/2: 42");
       Write(s, 60, 1, 90, "1/3: 56");
       Write(s, 60, 76, 90, "2/3: 50");
       Write(s, 60, 1, 300, "Press any key to continue.");
       s.ReadKeyCode();
     },
     {"Quinela Odds. 1 and 2 at 42 to 1. 1 and 3 at 56 to 1, 2 and 3 at 50 to 1. Press any key "
      "to continue."}},
    {"F10 grid: a column that starts on the top row is not taken for the title's values",
     [](Machine& s) {
       s.ClearScreen();
       s.SetTextScale(7, 10, 7, 10);
       Write(s, 60, 220, 1, "Perfecta Odds");
       s.SetTextScale(1, 2, 1, 2);
       Write(s, 60, 76, 30, "2/1: 101");
       Write(s, 60, 1, 60, "1/2: 42");
       s.ReadKeyCode();
     },
     {"Perfecta Odds. 2 and 1 at 101 to 1. 1 and 2 at 42 to 1"}},
    {"stake and read-back: digits as typed, the bet in words, the answer's echo ahead of the next "
     "question",
     [](Machine& s) {
       OddsBoard(s);
       s.ReadKeyCode();
       s.SetFillColour(0);
       s.FillBox(1, 290, 640, 350);
       Write(s, 60, 1, 310, "Please enter the amount you are betting: ");
       s.ReadKeyCode();
       Write(s, 60, 500, 310, "1");
       s.ReadKeyCode();
       Write(s, 60, 500, 310, "12");
       s.ReadKeyCode();
       s.FillBox(1, 290, 640, 350);
       Write(s, 60, 1, 300, "$   12.00 on Players 1 & 3 in a ");
       Write(s, 60, 375, 300, "quinela.");
       Write(s, 60, 1, 320, "Is this bet correct?");
       s.ReadKeyCode();
       Write(s, 60, 320, 320, "Y");
       s.FillBox(1, 290, 640, 350);
       Write(s, 60, 1, 320, "Do you wish to place another bet?");
       s.ReadKeyCode();
     },
     {kBoardWords, "Please enter the amount you are betting:", "1", "12",
      "12 dollars on Players 1 and 3 in a quinela. Is this bet correct?",
      "Y. Do you wish to place another bet?"},
     {' ', '1', '2', 13, 'y', 'n'}},
    {"refusal: a message held by a pause is said though the next question erased it",
     [](Machine& s) {
       s.ClearScreen();
       s.SetTextScale(7, 10, 7, 10);
       Write(s, 60, 1, 300, "$  500.00 on Player 1 to ");
       Write(s, 60, 350, 300, "win.");
       Write(s, 60, 1, 320, "Is this bet correct?");
       s.ReadKeyCode();
       Write(s, 60, 320, 320, "Y");
       s.SetFillColour(0);
       s.FillBox(1, 290, 640, 350);
       Write(s, 60, 1, 310, "You don't have enough money.");
       s.Wait(1500);
       s.FillBox(1, 290, 640, 350);
       Write(s, 60, 1, 320, "Do you wish to place another bet?");
       s.ReadKeyCode();
     },
     {"500 dollars on Player 1 to win. Is this bet correct?",
      "Y. You don't have enough money. Do you wish to place another bet?"},
     {'y', 'n'}},
    {"trifecta: its fixed stake, shown for a moment in the place of the read-back, is said first",
     [](Machine& s) {
       s.ClearScreen();
       s.SetTextScale(7, 10, 7, 10);
       Write(s, 60, 1, 310, "Please select the player you are betting on to show.");
       s.ReadKeyCode();
       s.SetFillColour(0);
       s.FillBox(1, 290, 640, 350);
       Write(s, 60, 1, 310, "The trifecta bet is $5.");
       s.Wait(300);
       s.FillBox(1, 290, 640, 350);
       Write(s, 60, 1, 300, "$    5.00 on Players 1, 3 & 4 in a trifecta. ");
       Write(s, 60, 1, 320, "Is this bet correct?");
       s.ReadKeyCode();
     },
     {"Please select the player you are betting on to show.",
      "The trifecta bet is 5 dollars. 5 dollars on Players 1, 3 and 4 in a trifecta. Is this bet "
      "correct?"}},
    {"a warning leads the next screen's words",
     [](Machine& s) {
       s.Warn("Could not read hiscore.kst: Permission denied; it is left as it is");
       s.ClearScreen();
       Write(s, 63, 1, 1, "How many bettors? ");
       s.ReadKeyCode();
     },
     {"Could not read hiscore.kst: Permission denied; it is left as it is. How many bettors?"}},
    {"closing board: the rows under the heading and the key to press",
     [](Machine& s) {
       s.ClearScreen();
       s.SetTextScale(7, 10, 7, 10);
       Write(s, 60, 1, 90, "  Post    Name     Win Odds   Place Odds   Show Odds");
       OddsRow(s, 60, 1, "Zabala", 9, 3, 1, 1);
       Write(s, 60, 1, 310, "Press any key to continue.");
       s.ReadKeyCode();
     },
     {"Post 1, Zabala, win 9 to 1, place 3 to 1, show 1 to 1. Press any key to continue."}},
    {"results: a post and name drawn as one text split into their columns; prices after",
     [](Machine& s) {
       s.ClearScreen();
       s.SetTextScale(7, 10, 7, 10);
       Write(s, 60, 1, 1, "Post Position   Name        Win        Place        Show");
       Write(s, 60, 50, 50, "2          Larrea");
       Write(s, 60, 300, 50, " 9 : 1");
       Write(s, 60, 435, 50, " 3 : 1");
       Write(s, 60, 575, 50, " 2 : 1");
       Write(s, 60, 50, 100, "8          Echeverri");
       Write(s, 60, 435, 100, " 2 : 1");
       Write(s, 60, 575, 100, " 8 : 5");
       Write(s, 60, 50, 150, "5          Salaberri");
       Write(s, 60, 575, 150, " 9 : 5");
       Write(s, 60, 1, 200, "Quinela (2-8):  30");
       Write(s, 60, 1, 300, "Trifecta (2-8-5): 1490");
       s.ReadKeyCode();
     },
     {"Post 2, Larrea, win 9 to 1, place 3 to 1, show 2 to 1. Post 8, Echeverri, place 2 to 1, "
      "show 8 to 5. Post 5, Salaberri, show 9 to 5. Quinela 2 and 8 at 30 to 1. Trifecta 2, 8 and "
      "5: "
      "1490"}},
    {"settlement: the bettor, each bet read back with its payoff, the money left",
     [](Machine& s) {
       s.ClearScreen();
       s.SetTextScale(7, 10, 7, 10);
       s.DrawTextHere("Ann");
       Write(s, 60, 1, 25, "$    5.00 on Players 2, 8 & 5 in a ");
       Write(s, 60, 375, 25, "trifecta.  ");
       Write(s, 60, 475, 25, "Payoff: $1490.05");
       Write(s, 60, 1, 50, "You have $1583.55");
       s.ReadKeyCode();
       Write(s, 60, 1, 75, "$    1.00 on Player 3 to ");
       Write(s, 60, 350, 75, "win.  ");
       Write(s, 60, 475, 75, "Payoff: $0");
       Write(s, 60, 1, 100, "You have $ 0.01");
       s.ReadKeyCode();
       s.ClearScreen();
       s.DrawTextHere("Bob");
       Write(s, 60, 1, 320, "Do you wish to continue (Y/N)? ");
       s.ReadKeyCode();
     },
     {"Ann. 5 dollars on Players 2, 8 and 5 in a trifecta. Payoff: 1490 dollars 5 cents. You "
      "have 1583 dollars 55 cents",
      "1 dollar on Player 3 to win. Payoff: 0 dollars. You have 1 cent",
      "Bob. Do you wish to continue (Y or N)?"}},
    {"champions: names with their money; the empty places are not read",
     [](Machine& s) {
       s.ClearScreen();
       s.SetTextScale(2, 1, 2, 1);
       Write(s, 60, 25, 1, "Betting Champions");
       s.SetTextScale(4, 5, 4, 5);
       Write(s, 63, 150, 70, "Name");
       Write(s, 63, 350, 70, "Money");
       s.SetTextScale(3, 5, 3, 5);
       Write(s, 63, 150, 100, "Bob                 ");
       Write(s, 63, 350, 100, "   100.00");
       Write(s, 63, 150, 125, "                    ");
       Write(s, 63, 350, 125, "     0.00");
       s.ReadKeyCode();
     },
     {"Betting Champions. Name, Money. Bob 100 dollars"}},
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
  *out << c.Kind;
}

class SpokenScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(SpokenScreens, SayTheirTextsAtEachKeyRead) {
  EXPECT_THAT(Hear(GetParam().Draw, GetParam().Keys).Said, ElementsAreArray(GetParam().Words));
}

INSTANTIATE_TEST_SUITE_P(EachKind, SpokenScreens, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                           return "case" + std::to_string(info.index);
                         });

TEST(SpokenScreen, AChooserRedrawingItsHighlightOnTheZeroOfACursorKeySaysOnlyWhereItMoves) {
  const auto chooser = [](Machine& s) {
    s.ClearScreen();
    s.SetTextScale(2, 1, 2, 1);
    Write(s, 63, 1, 1, "How many bettors? ");
    for (int n = 1; n <= 4; ++n) Write(s, n == 1 ? 63 : 60, 312, 65 * n, std::to_string(n));
    int at = 1;
    for (int read = 0; read < 6; ++read) {
      const KeyCode key = s.ReadKeyCode();
      Write(s, 60, 312, 65 * at, std::to_string(at));
      if (key == 80) ++at;
      Write(s, 63, 312, 65 * at, std::to_string(at));
    }
  };
  // Down twice, then Space, which does not move the highlight: that is said again.
  EXPECT_THAT(Hear(chooser, {0, 80, 0, 80, ' ', ' '}).Said,
              ElementsAreArray({"How many bettors? 1. 2. 3. 4. 1", "2", "3", "3"}));
}

// What a key that says the screen again says, at the last key read of each case.
struct ViewCase {
  const char* Kind;
  std::function<void(Machine&)> Draw;
  std::string Machine;
};

const ViewCase kViews[] = {
    {"a chooser's highlight, said last; the row it left is read only in its place",
     [](Machine& s) {
       OddsBoard(s);
       s.ReadKeyCode();
       s.SetFillColour(0);
       s.FillBox(1, 290, 640, 350);
       Write(s, 60, 1, 310, "Please select the first player you are betting on.");
       OddsRow(s, 63, 1, "Zabala", 6, 2, 8, 5);
       s.ReadKeyCode();
       OddsRow(s, 60, 1, "Zabala", 6, 2, 8, 5);
       OddsRow(s, 63, 2, "Churruca", 12, 3, 2, 1);
       s.ReadKeyCode();
       s.ReadKeyCode();  // a key the chooser does not take
     },
     std::string(kBoardWords) +
         ". Please select the first player you are betting on. Post 2, Churruca, win 12 to 1, "
         "place 3 to 1, show 2 to 1"},
    {"a chooser highlighted as it appears: its choice said last",
     [](Machine& s) {
       BettorCountChooser(s);
       s.ReadKeyCode();
       s.ReadKeyCode();  // a key the chooser does not take
     },
     "How many bettors? 1. 2. 3. 4. 1"},
    {"a stake as typed so far, after its prompt; a chosen row redrawn unmarked is no choice",
     [](Machine& s) {
       OddsBoard(s);
       s.ReadKeyCode();
       OddsRow(s, 63, 1, "Zabala", 6, 2, 8, 5);
       s.ReadKeyCode();
       OddsRow(s, 2, 1, "Zabala", 6, 2, 8, 5);
       s.SetFillColour(0);
       s.FillBox(1, 290, 640, 350);
       Write(s, 60, 1, 310, "Please enter the amount you are betting: ");
       s.ReadKeyCode();
       Write(s, 60, 500, 310, "12");
       s.ReadKeyCode();
     },
     std::string(kBoardWords) + ". Please enter the amount you are betting: 12"},
    {"the text screen whole, not only its latest lines",
     [](Machine& s) {
       s.CloseGraphics();
       s.ClearTextScreen();
       s.WriteTextLine("Games are played to 7 points.");
       s.ReadKeyCode();
       s.WriteTextLine("Press any key to continue.");
       s.ReadKeyCode();
     },
     "Games are played to 7 points. Press any key to continue."},
    {"the point just played, then the scoreboard",
     [](Machine& s) {
       Scoreboard(s, {{"1 Zabala", 0}, {"2 Larrea", 0}});
       s.ReadKeyCode();
       Point(s, 1);
       Scoreboard(s, {{"2 Larrea", 1}, {"1 Zabala", 0}});
       s.ReadKeyCode();
     },
     "2 Larrea wins the point: 1 point, 1 in all. 1 Zabala comes on. Game 2, 2 Larrea, points 1, "
     "points needed to win 7. 1 Zabala, points 0"},
};

void PrintTo(const ViewCase& c, std::ostream* out) {
  *out << c.Kind;
}

class ScreensOnView : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ScreensOnView, AreGivenWholeAtEachKeyRead) {
  EXPECT_EQ(Hear(GetParam().Draw).Machine, GetParam().Machine);
}

INSTANTIATE_TEST_SUITE_P(EachKind, ScreensOnView, ::testing::ValuesIn(kViews),
                         [](const ::testing::TestParamInfo<ViewCase>& info) {
                           return "case" + std::to_string(info.index);
                         });

TEST(SpokenScreen, RunTimeErrorIsSaidBeforeTheRunEnds) {
  HeadlessScreen headless({' '});
  std::vector<std::string> said;
  std::string screen;
  SpokenScreen spoken(headless, {[&](std::string_view w) { said.emplace_back(w); },
                                 {},
                                 [&](std::string_view w) { screen.assign(w); }});
  spoken.ClearTextScreen();
  spoken.WriteTextLine("Loading");
  spoken.ReadKeyCode();
  EXPECT_THROW(spoken.EndRun(2, "Runtime error 002"), RunEnd);
  EXPECT_THAT(said, ElementsAreArray({"Loading", "Runtime error 002"}));
  EXPECT_EQ(screen, "Loading. Runtime error 002") << "the error stays on view until a key";

  // The report on the text screen holds the error line already: it is said once.
  said.clear();
  EXPECT_THROW(EndRunWithReport(spoken, 106, "Runtime error 106: players.kst line 3",
                                "Put a fresh copy in the folder /tmp/game."),
               RunEnd);
  EXPECT_THAT(said, ElementsAreArray({"Runtime error 106: players.kst line 3. Put a fresh copy in "
                                      "the folder /tmp/game."}));
  EXPECT_EQ(screen, said.back()) << "the report is the screen on view, its error line once";
}

TEST(SpokenScreen, RallySaysEachPointsWinnerScoreAndNextPlayerThenTheLastPointsWinner) {
  const Heard heard = Hear([](Machine& s) {
    Scoreboard(s, {{"1 Zabala", 0}, {"2 Larrea", 0}, {"3 Churruca", 0}});
    s.ReadKeyCode();
    Point(s, 1);  // the receiver caught once: the server missed
    Scoreboard(s, {{"2 Larrea", 1}, {"3 Churruca", 0}, {"1 Zabala", 0}});
    s.ReadKeyCode();
    Point(s, 2);  // two catches: the receiver missed
    Scoreboard(s, {{"2 Larrea", 3}, {"1 Zabala", 0}, {"3 Churruca", 0}});
    s.ReadKeyCode();
    Point(s, 3);  // the receiver wins the game's last point; the results follow
    s.ClearScreen();
    Write(s, 60, 1, 300, "Press any key to continue.");
    s.ReadKeyCode();
  });
  EXPECT_THAT(heard.Said,
              ElementsAreArray(
                  {"Game 2, 1 Zabala, points 0, points needed to win 7. 2 Larrea, points 0. 3 "
                   "Churruca, points 0",
                   "2 Larrea wins the point: 1 point, 1 in all. 3 Churruca comes on. Game 2, 2 "
                   "Larrea, points 1, points needed to win 7. 3 Churruca, points 0. 1 Zabala, "
                   "points 0",
                   "2 Larrea wins the point: 2 points, 3 in all. 1 Zabala comes on. Game 2, 2 "
                   "Larrea, points 3, points needed to win 7. 1 Zabala, points 0. 3 Churruca, "
                   "points 0",
                   "1 Zabala wins the last point. Press any key to continue."}));
  EXPECT_EQ(heard.Cues, 6) << "one cue per catch";
}

TEST(SpokenScreen, PlayoffScoreboardAfterTheLastPointNamesItsWinnerByTheCatches) {
  const Heard heard = Hear([](Machine& s) {
    Scoreboard(s, {{"4 Lazkano", 6}, {"5 Salaberri", 3}, {"8 Echeverri", 3}});
    s.ReadKeyCode();
    Point(s, 0);  // no catch: the receiver missed the serve's rebound
    Scoreboard(s, {{"5 Salaberri", 3}, {"8 Echeverri", 3}});
    s.ReadKeyCode();
  });
  ASSERT_EQ(heard.Said.size(), 2u);
  EXPECT_THAT(heard.Said[1], ::testing::StartsWith("4 Lazkano wins the last point. Game 2"));
}

TEST(SpokenWords, MoneyOddsPairsAndMenus) {
  const std::pair<const char*, const char*> cases[] = {
      {"$   12.00", "12 dollars"},
      {"$ 1.00", "1 dollar"},
      {"Payoff: $0.05", "Payoff: 5 cents"},
      {"You have $ 84.50", "You have 84 dollars 50 cents"},
      {" 9 : 5", "9 to 5"},
      {"12:1", "12 to 1"},
      {"1/2: 42", "1 and 2 at 42 to 1"},
      {"3/5:  7", "3 and 5 at 7 to 1"},
      {"Quinela (2-8):  30", "Quinela 2 and 8 at 30 to 1"},
      {"Perfecta (8-2): 112", "Perfecta 8 and 2 at 112 to 1"},
      {"Trifecta (2-8-5): 1490", "Trifecta 2, 8 and 5: 1490"},
      {"posts 12/3 and 1/23", "posts 12/3 and 1/23"},
      {"the folder /tmp/1/2", "the folder /tmp/1/2"},
      {"Esc - End betting", "Esc End betting"},
      {"Do you wish to continue (Y/N)? ", "Do you wish to continue (Y or N)?"},
      {"the back wall, and/or the floor", "the back wall, and or the floor"},
      {"the folder /tmp/s19/game", "the folder /tmp/s19/game"},
      {"data/players.kst in its source", "data/players.kst in its source"},
      {"Show odds/records", "Show odds or records"},
      {"Version 2.0", "Version 2.0"},
      {"$", "$"},
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(SpokenText(text), words) << text;
  EXPECT_EQ(SpokenAmount("   100.00"), "100 dollars");
  EXPECT_EQ(SpokenAmount("0.30"), "30 cents") << "an amount alone is money";
  EXPECT_EQ(SpokenAmount("2.0"), "2.0");
}

}  // namespace
}  // namespace kestora
