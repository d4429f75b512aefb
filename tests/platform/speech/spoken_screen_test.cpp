// The words a player hears: drawing calls and the game's events, as each kind of screen makes
// them, and the utterances they give at the key reads.
#include "platform/speech/spoken_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless_screen.h"
#include "platform/run_time_error.h"
#include "platform/speech/spoken_words.h"

namespace kestora {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// One entry is added to Said and one to Urgency in the same callback, so Urgency[i] belongs to
// Said[i]. Machine is overwritten instead, so it holds just the last screen given.
struct Heard {
  std::vector<std::string> Said;
  int Cues = 0;
  std::string Machine;  // the whole screen on view at the last key read
  std::vector<Politeness> Urgency;
};

// Runs `draw` on a spoken headless screen that gives `keys` and returns what it said.
Heard Hear(const std::function<void(SpokenScreen&)>& draw, SpeechLevel level = SpeechLevel::Brief,
           std::vector<KeyCode> keys = std::vector<KeyCode>(64, ' ')) {
  HeadlessScreen headless(std::move(keys));
  Heard heard;
  // The three callbacks are, in order, words with their urgency, the cue for a catch, and the
  // whole screen on view. The lambdas write into heard by reference, so it is declared before
  // spoken and outlives it.
  SpokenScreen spoken(
      headless,
      {[&](std::string_view words, Politeness urgency) {
         heard.Said.emplace_back(words);
         heard.Urgency.push_back(urgency);
       },
       [&] { ++heard.Cues; }, [&](std::string_view screen) { heard.Machine.assign(screen); }},
      level);
  // Graphics are open before the script runs; the instructions case closes them itself to get the
  // text screen.
  spoken.OpenGraphics();
  draw(spoken);
  return heard;
}

// Takes the base Machine, so a text drawn here reaches the speech the way the game's own drawing
// does, with no event attached. Colour 0 over a text already drawn is how the name case rubs it
// out.
void Write(Machine& s, int colour, int x, int y, std::string_view text) {
  s.SetDrawColour(colour);
  s.DrawText(x, y, text);
}

// Counts runs between white space, so punctuation stays with its word: "Post 2, Larrea wins 2: 3
// points." is 7 words.
int WordsIn(const std::string& words) {
  std::istringstream in(words);
  int n = 0;
  for (std::string word; in >> word;) ++n;
  return n;
}

// Each row is the player, then the win, place and show odds as pairs: {6, 1} is said "6 to 1" and
// {8, 5} "8 to 5".
const OddsLine kRows[] = {{{1, "Zabala"}, {6, 1}, {2, 1}, {8, 5}},
                          {{2, "Churruca"}, {12, 1}, {3, 1}, {2, 1}}};
// Two posts and their odds to 1, so {1, 2, 42} is said "Quinela 1 and 2 at 42 to 1".
const PairLine kQuinela[] = {{1, 2, 42}};
// The two orders of the same posts have different odds, so a test that asks for 2 then 1 can tell
// a lookup that ignores order: it would give 96 and not 101.
const PairLine kPerfecta[] = {{1, 2, 96}, {2, 1, 101}};

// The sum is in cents: 8850 is what TurnStarts has said as 88 dollars 50 cents. The 3 is the
// game's number, and the rows and pairs are the shared tables above.
OddsBoardShown Board(bool closing = false) {
  return {closing, 3, {1, "Ann"}, 8850, kRows, kQuinela, kPerfecta};
}

// A board drawn as the game draws it, with a heading that is only a label: the speech never
// reads it, so what the event says is all that is heard.
void DrawBoard(SpokenScreen& s, const OddsBoardShown& board) {
  s.ClearScreen();
  Write(s, 60, 1, 90, "  Post    Name     Win Odds   Place Odds   Show Odds");
  // Just this much of the first row is drawn, without odds and without Churruca, so the rows in
  // the expected words can come from the event alone.
  Write(s, 60, 40, 110, "1");
  Write(s, 60, 110, 110, "Zabala");
  s.Report(board);
}

// The order matters: the first player serves to the second and the third is next to come on. The
// points stay 0 in every report of this table, so any other score that is heard comes from
// PointWon.
const ScoreLine kThree[] = {{{1, "Zabala"}, 0}, {{2, "Larrea"}, 0}, {{3, "Churruca"}, 0}};

// Level and Keys have defaults, so a case gives them just when it needs full speech or particular
// answers. Words holds utterances and not key reads: a read that says nothing leaves no entry.
struct ScreenCase {
  const char* Kind;
  std::function<void(SpokenScreen&)> Draw;
  std::vector<std::string> Words;  // at each key read that has something to say
  SpeechLevel Level = SpeechLevel::Brief;
  std::vector<KeyCode> Keys = std::vector<KeyCode>(64, ' ');  // the keys those reads give
};

// The position in this table names the test (case0, case1 and so on), so a case put in the middle
// renumbers those after it.
const ScreenCase kScreens[] = {
    {"title: the name drawn as a shadow, said once",
     [](SpokenScreen& s) {
       s.SetTextScale(5, 1, 7, 1);
       // Each pass shifts both halves one pixel right and down. The 24 draws stand at 24 different
       // positions and must still come out as one title, with the halves joined at the hyphen.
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
     [](SpokenScreen& s) {
       s.ClearScreen();
       // The second piece goes on where the first ended, so the two make one sentence with no stop
       // between them. The trailing space keeps the words apart.
       s.DrawTextHere("Would you like ");
       s.DrawTextHere("instructions?");
       s.ReadKeyCode();
     },
     {"Would you like instructions?"}},
    {"instructions: the text screen as prose, and only the lines written since the last key",
     [](SpokenScreen& s) {
       s.CloseGraphics();
       s.ClearTextScreen();
       // The indent goes and the two spaces after the full stop become one. The line ends in the
       // middle of a sentence, so the next one must be joined to it without a stop.
       s.WriteTextLine("  Games are played by elimination.  A player plays until he loses");
       s.WriteTextLine("and then goes to the end of the bench.");
       // An empty line adds no words and no pause mark of its own to the utterance.
       s.WriteTextLine("");
       s.WriteTextLine("F1 - Win: You are betting on that player to win.");
       s.ReadKeyCode();
       // The text screen is not cleared before this line, so the earlier lines are still on it;
       // the second read must say the new one alone. The dash after the key's name is dropped and
       // the slash becomes "or".
       s.WriteTextLine("Tab - Show odds/records: Toggles the view.");
       s.ReadKeyCode();
     },
     {"Games are played by elimination. A player plays until he loses and then goes to the end "
      "of the bench. F1 Win: You are betting on that player to win.",
      "Tab Show odds or records: Toggles the view."}},
    {"bettor count: the question and choices, the highlight as it appears and as it moves; a key "
     "that moves nothing is silent",
     [](SpokenScreen& s) {
       s.ClearScreen();
       Write(s, 63, 1, 1, "How many bettors? ");
       for (int n = 1; n <= 4; ++n) Write(s, n == 1 ? 63 : 60, 312, 65 * n, std::to_string(n));
       // The four choices are read from the drawing as "1. 2. 3. 4."; the last "1" of the
       // utterance comes from this event and tells which one is highlighted.
       s.Report(CountHighlighted{1});
       s.ReadKeyCode();
       // Moving the highlight redraws the old choice plain and the new one bright. Both texts are
       // already on the screen at those places, so the redraws are silent and the event alone
       // gives "2".
       Write(s, 60, 312, 65, "1");
       Write(s, 63, 312, 130, "2");
       s.Report(CountHighlighted{2});
       s.ReadKeyCode();
       Write(s, 60, 312, 130, "2");  // Tab: the highlight redrawn where it was
       Write(s, 63, 312, 130, "2");
       s.ReadKeyCode();
     },
     {"How many bettors? 1. 2. 3. 4. 1", "2"}},
    {"name: every character said as typed, a space and an erasure too",
     [](SpokenScreen& s) {
       s.ClearScreen();
       Write(s, 63, 1, 1, "Bettor 2, please enter your name: ");
       s.ReadKeyCode();
       for (const std::string_view now : {"B", "B "}) {
         Write(s, 60, 1, 120, now);
         // The fields are the character typed, the character erased and the name as it now stands,
         // with 0 where there is none. The whole name is redrawn at each key, but the words come
         // from the event: "B" gives "Cap B", and "B " gives "Space".
         s.Report(Typed{now.back(), 0, now});
         s.ReadKeyCode();
       }
       Write(s, 0, 1, 120, "B ");
       Write(s, 60, 1, 120, "B");
       // An erasure says what went and then what is left: ' ' with "B" left is "Erased space, B".
       // When nothing is left, as in the next one, the end is "blank".
       s.Report(Typed{0, ' ', "B"});
       s.ReadKeyCode();
       Write(s, 0, 1, 120, "B");
       Write(s, 60, 1, 120, "");
       s.Report(Typed{0, 'B', ""});
       s.ReadKeyCode();
       s.ReadKeyCode();  // a digit, which a name does not take: nothing
     },
     {"Bettor 2, please enter your name:", "Cap B", "Space", "Erased space, B",
      "Erased cap B, blank"}},
    {"odds board, brief: its name and how to hear more, never its rows; unchanged, once",
     [](SpokenScreen& s) {
       // The turn is reported ahead of the board and no key is read between them, so both go into
       // one utterance in that order.
       s.Report(TurnStarts{3, {1, "Ann"}, 8850});
       DrawBoard(s, Board());
       s.ReadKeyCode();
       // The same board with the same odds is announced by its short name. The key help is left
       // out too, since it was said at the first showing.
       DrawBoard(s, Board());  // back from a pair screen
       s.ReadKeyCode();
     },
     {"Ann's turn to bet, with 88 dollars 50 cents. Game 3 odds board. F1 to F6 bet, Tab "
      "records, F9 and F10 pair odds, Esc ends betting. Alt+1 to 8 say a post, Alt+R every row.",
      "Odds board."}},
    {"odds board, full: every row",
     [](SpokenScreen& s) {
       // At the full level the rows are said from the event, and the help names the six bets in
       // the order of their keys: F1 is win and F6 is trifecta.
       DrawBoard(s, Board());
       s.ReadKeyCode();
     },
     {"Game 3 odds board. Post 1, Zabala: win 6 to 1, place 2 to 1, show 8 to 5. Post 2, "
      "Churruca: win 12 to 1, place 3 to 1, show 2 to 1. F1 to F6 bet: win, place, show, "
      "quinela, perfecta, trifecta. Tab records, F9 quinela odds, F10 perfecta odds, Esc ends "
      "betting."},
     SpeechLevel::Full},
    {"post chooser: the prompt, then the post as it moves",
     [](SpokenScreen& s) {
       DrawBoard(s, Board());
       s.ReadKeyCode();
       s.SetFillColour(0);
       // Clears the strip from y 290 to 350, where the game's questions are drawn; the board above
       // it stays, so it is not said again.
       s.FillBox(1, 290, 640, 350);
       Write(s, 60, 1, 310, "Please select the player you are betting on to win.");
       // This text stands on the board already, so drawing it brighter gives no words of its own.
       // The post is heard through the event below.
       Write(s, 63, 110, 110, "Zabala");  // the row redrawn in the highlight
       s.Report(PostHighlighted{{1, "Zabala"}});
       s.ReadKeyCode();
       // Nothing is drawn for this move, which shows that the event is enough to have the new post
       // said, without the prompt again.
       s.Report(PostHighlighted{{2, "Churruca"}});
       s.ReadKeyCode();
     },
     {"Game 3 odds board. F1 to F6 bet, Tab records, F9 and F10 pair odds, Esc ends betting. "
      "Alt+1 to 8 say a post, Alt+R every row.",
      "Please select the player you are betting on to win. Post 1, Zabala", "Post 2, Churruca"}},
    {"pair screens: order is the whole perfecta",
     [](SpokenScreen& s) {
       s.ClearScreen();
       Write(s, 60, 220, 1, "Perfecta Odds");
       // The first field chooses the bet: true is the perfecta, whose pairs are said "1 then 2"
       // and not "1 and 2". The drawn heading is not said a second time, while the drawn prompt
       // follows the event's words.
       s.Report(PairOddsShown{true, kPerfecta});
       Write(s, 60, 1, 300, "Press any key to continue.");
       s.ReadKeyCode();
     },
     {"Perfecta odds: 1 then 2 at 96 to 1 and 2 then 1 at 101 to 1. Press any key to continue."},
     SpeechLevel::Full},
    {"read-back by post and player, the answer's echo ahead of what the bet did",
     [](SpokenScreen& s) {
       s.ClearScreen();
       Write(s, 60, 1, 300, "$    3.00 on Players 2 & 1 in a ");
       Write(s, 60, 375, 300, "perfecta.");
       // The event takes the place of the drawn sentence, which has posts but no names. Its amount
       // is in whole dollars, 3, whereas the money in BetTaken is in cents: 9700 is 97 dollars.
       s.Report(BetReadBack{{BetKind::Perfecta, {{2, "Larrea"}, {1, "Zabala"}}, 3}});
       Write(s, 60, 1, 320, "Is this bet correct?");
       s.ReadKeyCode();
       // The echo of the answer is drawn before BetTaken is reported, and the words must keep that
       // order, so the player hears his own key first.
       Write(s, 60, 320, 320, "Y");
       s.Report(BetTaken{{1, "Ann"}, {BetKind::Perfecta, {{2, "Larrea"}, {1, "Zabala"}}, 3}, 9700});
       s.SetFillColour(0);
       s.FillBox(1, 290, 640, 350);
       Write(s, 60, 1, 320, "Do you wish to place another bet?");
       s.ReadKeyCode();
     },
     {"3 dollars perfecta, post 2, Larrea, then post 1, Zabala. Is this bet correct?",
      "Y. Bet taken. Ann has 97 dollars. Do you wish to place another bet?"}},
    {"refusal: a message held by a pause is said though the next question erased it",
     [](SpokenScreen& s) {
       s.ClearScreen();
       // A win bet is worded with its post before the kind, "on post 1, Zabala, to win"; the
       // perfecta above has the kind first and then the posts in order.
       s.Report(BetReadBack{{BetKind::Win, {{1, "Zabala"}}, 500}});
       Write(s, 60, 1, 320, "Is this bet correct?");
       s.ReadKeyCode();
       Write(s, 60, 320, 320, "Y");
       s.SetFillColour(0);
       s.FillBox(1, 290, 640, 350);
       Write(s, 60, 1, 310, "You don't have enough money.");
       s.Wait(1500);
       // This fill covers y 310, where the message stands, before another key is read. Speech
       // taken only from what is on the screen at the read would lose it, so it has to be kept
       // from the pause.
       s.FillBox(1, 290, 640, 350);
       Write(s, 60, 1, 320, "Do you wish to place another bet?");
       s.ReadKeyCode();
     },
     {"500 dollars on post 1, Zabala, to win. Is this bet correct?",
      "Y. You don't have enough money. Do you wish to place another bet?"},
     SpeechLevel::Brief,
     {'y', 'n'}},
    {"a warning leads the next screen's words",
     [](SpokenScreen& s) {
       // The warning comes before the clear, which starts a new screen. It must survive that and
       // be said first; a full stop is added because the text has none.
       s.Warn("Could not read hiscore.kst: Permission denied; it is left as it is");
       s.ClearScreen();
       Write(s, 63, 1, 1, "How many bettors? ");
       s.ReadKeyCode();
     },
     {"Could not read hiscore.kst: Permission denied; it is left as it is. How many bettors?"}},
    {"rally: the first point says who serves; each point its winner, his score and who comes on",
     [](SpokenScreen& s) {
       // The fields are the game's number, the scores and the points needed. Nothing has been won
       // yet, so the server and the keys are explained here; the later PointReady events of this
       // case add no words.
       s.Report(PointReady{2, kThree, 7});
       s.ReadKeyCode();
       s.Report(BallCaught{});
       // The fields are the winner, the points just won, his total, who comes on, and whether this
       // ends the game. A single point is not counted aloud, but the 2 in the next PointWon is:
       // "wins 2: 3 points".
       s.Report(PointWon{{2, "Larrea"}, 1, 1, {3, "Churruca"}, false});
       s.Report(PointReady{2, kThree, 7});
       s.ReadKeyCode();
       s.Report(PointWon{{2, "Larrea"}, 2, 3, {1, "Zabala"}, false});
       s.Report(PointReady{2, kThree, 7});
       s.ReadKeyCode();
     },
     {"Post 1, Zabala serves to post 2, Larrea; 7 points to win. Any key plays a point; Alt+B "
      "says the scoreboard.",
      "Post 2, Larrea wins: 1 point. Post 3, Churruca on.",
      "Post 2, Larrea wins 2: 3 points. Post 1, Zabala on."}},
    {"rally, full: the point in detail and the whole scoreboard",
     [](SpokenScreen& s) {
       s.Report(PointWon{{2, "Larrea"}, 1, 1, {3, "Churruca"}, false});
       // In full speech each PointReady gives the whole scoreboard as reported. The table still
       // has Larrea on 0 beside his "1 in all", because the words follow each event and do not
       // work out one from another.
       s.Report(PointReady{2, kThree, 7});
       s.ReadKeyCode();
     },
     {"Post 2, Larrea wins the point: 1 point, 1 in all. Post 3, Churruca comes on. Game 2 "
      "scoreboard: post 1, Zabala, 0 points, post 2, Larrea, 0 points and post 3, Churruca, 0 "
      "points. 7 points to win."},
     SpeechLevel::Full},
    {"a game's end: its winner, the playoff explained, the placings, the results with a title",
     [](SpokenScreen& s) {
       // The last field is true, so this point ends the game: the utterance gives the winner's
       // total of 7 and says nothing of Salaberri coming on.
       s.Report(PointWon{{4, "Lazkano"}, 2, 7, {5, "Salaberri"}, true});
       const ScoreLine tied[] = {{{5, "Salaberri"}, 3}, {{8, "Echeverri"}, 3}};
       // Places 2 and 3 are at stake between the tied players, and the last 1 is the points
       // needed, said as "one point decides". The tie on 3 is read from the table.
       s.Report(PlayoffStarts{2, 3, tied, 1});
       s.Report(PointReady{1, tied, 1});
       s.ReadKeyCode();
       // The same closing flag during a playoff is worded as winning the playoff. His total goes
       // on from the tie: 3 and the deciding point make 4.
       s.Report(PointWon{{8, "Echeverri"}, 1, 4, {5, "Salaberri"}, true});
       s.Report(GameWon{1, {{4, "Lazkano"}, {8, "Echeverri"}, {5, "Salaberri"}}});
       // No key is read between the playoff's end and the results, so the clear must not drop the
       // winner and the placings that are still waiting to be said.
       s.ClearScreen();
       ResultsShown results;
       results.Game = 1;
       results.Placed[0] = {4, "Lazkano"};
       results.Placed[1] = {8, "Echeverri"};
       results.Placed[2] = {5, "Salaberri"};
       // The first player has win, place and show odds, the second place and show, the third show
       // alone. That is why Place is filled for two and Show for three, in the order of Placed.
       results.Win = {9, 1};
       results.Place[0] = {3, 1};
       results.Place[1] = {2, 1};
       results.Show[0] = {2, 1};
       results.Show[1] = {8, 5};
       results.Show[2] = {9, 5};
       results.Quinela = {4, 8, 30};
       results.Perfecta = {4, 8, 61};
       // In whole dollars, unlike the money in BetSettled. The posts of the trifecta are not given
       // here; 4, 8 and 5 follow from Placed.
       results.TrifectaDollars = 1490;
       s.Report(results);
       s.ReadKeyCode();
     },
     {"Post 4, Lazkano wins the game with 7 points. Playoff for second and third place between "
      "post 5, Salaberri and post 8, Echeverri, tied on 3 points: one point decides. Post 5, "
      "Salaberri serves to post 8, Echeverri. Any key plays a point; Alt+B says the scoreboard.",
      "Post 8, Echeverri wins the playoff with 4 points. Game 1 placings: first post 4, Lazkano; "
      "second post 8, Echeverri; third post 5, Salaberri. Results of game 1. First, post 4, "
      "Lazkano: win 9 to 1, place 3 to 1, show 2 to 1. Second, post 8, Echeverri: place 2 to 1, "
      "show 8 to 5. Third, post 5, Salaberri: show 9 to 5. Quinela 4 and 8 at 30 to 1. Perfecta "
      "4 then 8 at 61 to 1. Trifecta 4 then 8 then 5 pays 1490 dollars."}},
    {"settlement, the continue question's answer, the card's end and an empty table",
     [](SpokenScreen& s) {
       s.ClearScreen();
       s.DrawTextHere("Ann");
       Write(s, 60, 1, 25, "$    5.00 on Players 2, 8 & 5 in a trifecta.");
       // The payoff and the bettor's money are in cents, the bet itself in dollars: 149000 is said
       // as 1490 dollars and 158355 as 1583 dollars 55 cents. The two drawn texts above are
       // replaced by these words.
       s.Report(
           BetSettled{{0, "Ann"},
                      {BetKind::Trifecta, {{2, "Larrea"}, {8, "Echeverri"}, {5, "Salaberri"}}, 5},
                      149000,
                      158355});
       s.ReadKeyCode();
       // No event goes with this question, so the drawn text itself is read, with the slash
       // between the two answers said as "or".
       Write(s, 60, 1, 320, "Do you wish to continue (Y/N)? ");
       s.ReadKeyCode();
       // Gives the key pressed and whether the card is over. A space has no sound of its own, so
       // it is named.
       s.Report(ContinueAnswered{' ', true});
       s.ClearScreen();
       Write(s, 60, 25, 1, "Betting Champions");
       s.Report(ChampionsShown{});
       s.ReadKeyCode();
     },
     {"Ann's bet, 5 dollars trifecta, post 2, Larrea, then post 8, Echeverri, then post 5, "
      "Salaberri: pays 1490 dollars. Ann has 1583 dollars 55 cents.",
      "Do you wish to continue (Y or N)?",
      "Space is not yes. The card is over. Betting champions: the table is empty."}},
};

// GoogleTest finds this by the argument's namespace and prints the case's title when a test fails,
// in place of the bytes of the struct.
void PrintTo(const ScreenCase& c, std::ostream* out) {
  *out << c.Kind;
}

class SpokenScreens : public ::testing::TestWithParam<ScreenCase> {};

// The whole list is compared in order, so one utterance too many fails as surely as a missing one.
// That is how the silent key reads are checked.
TEST_P(SpokenScreens, SayTheirTextsAndEventsAtEachKeyRead) {
  EXPECT_THAT(Hear(GetParam().Draw, GetParam().Level, GetParam().Keys).Said,
              ElementsAreArray(GetParam().Words));
}

INSTANTIATE_TEST_SUITE_P(EachKind, SpokenScreens, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                           // Test names may hold just letters, digits and underscores and must
                           // differ, which the titles in Kind do not satisfy, so the index is
                           // used.
                           return "case" + std::to_string(info.index);
                         });

TEST(SpokenScreen, ABriefPointIsAtMostTwentyWordsAndACatchIsACueNotWords) {
  const Heard heard = Hear([](SpokenScreen& s) {
    s.Report(PointReady{2, kThree, 7});
    s.ReadKeyCode();
    // Three catches must give three cues and leave Said at two entries, one for each key read.
    for (int i = 0; i < 3; ++i) s.Report(BallCaught{});
    s.Report(PointWon{{2, "Echeverri"}, 2, 14, {3, "Salaberri"}, false});
    s.Report(PointReady{2, kThree, 7});
    s.ReadKeyCode();
  });
  // An assertion, because the lines below index the second entry of Said and of Urgency.
  ASSERT_EQ(heard.Said.size(), 2u);
  EXPECT_LE(WordsIn(heard.Said[1]), 20) << heard.Said[1];
  EXPECT_EQ(heard.Cues, 3);
  EXPECT_EQ(heard.Urgency[1], Politeness::Assertive) << "a point won cuts off what was said";
  EXPECT_EQ(heard.Urgency[0], Politeness::Polite) << "a description waits its turn";
}

// What a key that says the screen again says: in full, whatever the level.
TEST(SpokenScreen, TheScreenOnViewIsGivenInFullWithItsChoiceLast) {
  const Heard heard = Hear([](SpokenScreen& s) {
    DrawBoard(s, Board());
    s.ReadKeyCode();
    s.SetFillColour(0);
    s.FillBox(1, 290, 640, 350);
    Write(s, 60, 1, 310, "Please select the player you are betting on to win.");
    s.Report(PostHighlighted{{1, "Zabala"}});
    // Two highlights before one read: the screen on view ends with the later one alone, and with
    // its whole odds row, although the level here is the default Brief.
    s.Report(PostHighlighted{{2, "Churruca"}});
    s.ReadKeyCode();
  });
  EXPECT_EQ(
      heard.Machine,
      "Game 3 odds board. Post 1, Zabala: win 6 to 1, place 2 to 1, show 8 to 5. Post 2, "
      "Churruca: win 12 to 1, place 3 to 1, show 2 to 1. F1 to F6 bet: win, place, show, "
      "quinela, perfecta, trifecta. Tab records, F9 quinela odds, F10 perfecta odds, Esc ends "
      "betting. Please select the player you are betting on to win. Post 2, Churruca: win "
      "12 to 1, place 3 to 1, show 2 to 1");
}

TEST(SpokenScreen, QuestionsAreAnsweredFromWhatTheGameLastReported) {
  std::vector<std::string> answers;
  HeadlessScreen headless({' '});
  SpokenScreen spoken(headless,
                      {[&](std::string_view w, Politeness) { answers.emplace_back(w); }, {}, {}});
  spoken.OpenGraphics();
  // Nothing has been reported yet, so there are no odds or scores to answer from. What these two
  // say is dropped by the clear below and not checked.
  spoken.Ask({SpeechAsk::Kind::Post, 1});
  spoken.Ask({SpeechAsk::Kind::Scoreboard});
  spoken.Report(Board());
  // Later screens must not make the speech forget the odds: the answers below still come from the
  // board reported before the records.
  spoken.Report(RecordsBoardShown{});
  spoken.Report(PointReady{3, kThree, 7});
  // The read lets out what the reports had waiting, so that after the clear the list holds answers
  // alone.
  spoken.ReadKeyCode();
  answers.clear();
  spoken.Ask({SpeechAsk::Kind::Quinela});  // no pair asked yet
  // The last two posts asked for, in the order asked, are the pair: 2 and then 1. The perfecta is
  // therefore the one at 101, while the quinela finds {1, 2, 42} whatever the order.
  spoken.Ask({SpeechAsk::Kind::Post, 2});
  spoken.Ask({SpeechAsk::Kind::Post, 1});
  spoken.Ask({SpeechAsk::Kind::Perfecta});
  spoken.Ask({SpeechAsk::Kind::Quinela});
  spoken.Ask({SpeechAsk::Kind::Scoreboard});
  EXPECT_THAT(answers, ElementsAreArray({
                           "Ask for two posts first, with Alt and their numbers.",
                           "Post 2, Churruca: win 12 to 1, place 3 to 1, show 2 to 1.",
                           "Post 1, Zabala: win 6 to 1, place 2 to 1, show 8 to 5.",
                           "Perfecta 2 then 1 at 101 to 1.",
                           "Quinela 1 and 2 at 42 to 1.",
                           "Game 3 scoreboard: post 1, Zabala, 0 points, post 2, Larrea, 0 "
                           "points and post 3, Churruca, 0 points. 7 points to win.",
                       }));
}

TEST(SpokenScreen, TheHistoryStepsBackAndForthAndTheLevelChangesWhatFollows) {
  std::vector<std::string> said;
  HeadlessScreen headless(std::vector<KeyCode>(8, ' '));
  SpokenScreen spoken(headless,
                      {[&](std::string_view w, Politeness) { said.emplace_back(w); }, {}, {}});
  spoken.OpenGraphics();
  // Clearing between the texts makes each one an utterance of its own, which gives the history
  // three entries to step through.
  for (const char* text : {"One.", "Two.", "Three."}) {
    spoken.ClearScreen();
    spoken.DrawText(1, 1, text);
    spoken.ReadKeyCode();
  }
  // Empties the test's list and not the history, so the first step back goes from "Three." to
  // "Two.".
  said.clear();
  spoken.Ask({SpeechAsk::Kind::Older});
  spoken.Ask({SpeechAsk::Kind::Older});
  spoken.Ask({SpeechAsk::Kind::Older});  // the oldest stays
  spoken.Ask({SpeechAsk::Kind::Newer});
  // Repeats the utterance the steps have reached, "Two.", and not the newest one.
  spoken.Ask({SpeechAsk::Kind::Repeat});
  // The change is confirmed aloud, and the next point is worded in full: "wins the point: 1 point,
  // 1 in all".
  spoken.Ask({SpeechAsk::Kind::Level, 0, SpeechLevel::Full});
  spoken.Report(PointWon{{2, "Larrea"}, 1, 1, {3, "Churruca"}, false});
  spoken.ReadKeyCode();
  EXPECT_THAT(said, ElementsAreArray({"Two.", "One.", "One.", "Two.", "Two.", "Full speech.",
                                      "Post 2, Larrea wins the point: 1 point, 1 in all. Post "
                                      "3, Churruca comes on."}));
  EXPECT_EQ(spoken.Level(), SpeechLevel::Full);
}

TEST(SpeechAskCodes, APageHandsOverEachQuestionAsOneCodeAboveTheKeys) {
  using Kind = SpeechAsk::Kind;
  EXPECT_FALSE(SpeechAskOfCode(' ').has_value()) << "a key is no question";
  EXPECT_FALSE(SpeechAskOfCode(-1).has_value());
  // A code is the base plus 16 times the kind plus an argument from 0 to 15. Kinds run from 0 to
  // 7, so 16 * 8 is the first code refused.
  EXPECT_FALSE(SpeechAskOfCode(kSpeechAskCodes + 16 * 8).has_value()) << "past the last kind";
  // Kind 0 with argument 5 is post 5. The kinds are written as numbers here, so a change in the
  // order of the enum, which would change the codes, fails this test.
  const auto post = SpeechAskOfCode(kSpeechAskCodes + 16 * 0 + 5);
  ASSERT_TRUE(post.has_value());
  EXPECT_EQ(post->What, Kind::Post);
  EXPECT_EQ(post->Post, 5);
  EXPECT_EQ(SpeechAskOfCode(kSpeechAskCodes + 16 * 2)->What, Kind::Perfecta);
  // For kind 7 the argument is the level, and 1 is full speech.
  const auto level = SpeechAskOfCode(kSpeechAskCodes + 16 * 7 + 1);
  ASSERT_TRUE(level.has_value());
  EXPECT_EQ(level->What, Kind::Level);
  EXPECT_EQ(level->Level, SpeechLevel::Full);
}

TEST(SpeechHistory, KeepsTheLastFiftyUtterances) {
  SpeechHistory history;
  EXPECT_EQ(history.Older(), "") << "nothing said yet";
  for (int i = 1; i <= 60; ++i) history.Add(std::to_string(i));
  EXPECT_EQ(history.Current(), "60");
  std::string oldest;
  // 60 utterances with 50 kept leave 11 to 60. From "60" it takes 49 steps to reach "11"; the
  // other steps must stay there.
  for (int i = 0; i < 70; ++i) oldest = history.Older();
  EXPECT_EQ(oldest, "11");
  EXPECT_EQ(history.Newer(), "12");
  history.Add("61");
  EXPECT_EQ(history.Older(), "60") << "stepping starts again from the newest";
}

TEST(SpokenScreen, RunTimeErrorIsSaidBeforeTheRunEnds) {
  HeadlessScreen headless({' '});
  std::vector<std::string> said;
  std::string screen;
  SpokenScreen spoken(headless, {[&](std::string_view w, Politeness) { said.emplace_back(w); },
                                 {},
                                 [&](std::string_view w) { screen.assign(w); }});
  spoken.ClearTextScreen();
  spoken.WriteTextLine("Loading");
  spoken.ReadKeyCode();
  // "Loading" was said at the key read, so the error is the one new utterance, while the screen on
  // view holds both lines.
  EXPECT_THROW(spoken.EndRun(2, "Runtime error 002"), RunEnd);
  EXPECT_THAT(said, ElementsAreArray({"Loading", "Runtime error 002"}));
  EXPECT_EQ(screen, "Loading. Runtime error 002") << "the error stays on view until a key";

  // The report on the text screen holds the error line already: it is said once.
  said.clear();
  // The same screen is used again after the first end of the run. The report replaces what was on
  // view, so "Loading" is in neither the words nor the screen.
  EXPECT_THROW(EndRunWithReport(spoken, 106, "Runtime error 106: players.kst line 3",
                                "Put a fresh copy in the folder /tmp/game."),
               RunEnd);
  EXPECT_THAT(said, ElementsAreArray({"Runtime error 106: players.kst line 3. Put a fresh copy in "
                                      "the folder /tmp/game."}));
  EXPECT_EQ(screen, said.back()) << "the report is the screen on view, its error line once";
}

TEST(SpokenWords, MoneyOddsPairsAndMenus) {
  // The rows that come back unchanged mark the limits of the rules: "1/2: 42" is a pair with its
  // odds, but the digits in "/tmp/1/2" are part of a path, and "12/3" has no odds after it.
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
  // One decimal is not read as money, so a version number stays as it is; "0.30" above has the two
  // that an amount needs.
  EXPECT_EQ(SpokenAmount("2.0"), "2.0");
  EXPECT_EQ(SpokenCents(158355), "1583 dollars 55 cents");
  // Zero is said in dollars, not as "0 cents", although amounts below a dollar are otherwise given
  // in cents alone.
  EXPECT_EQ(SpokenCents(0), "0 dollars");
}

}  // namespace
}  // namespace kestora
