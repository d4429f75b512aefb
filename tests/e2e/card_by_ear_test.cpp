// Whole cards played by ear: a player that hears only the brief spoken words chooses every key
// from them. It signs up one, two or four bettors (correcting a name as it types it), looks at
// the pair odds and the records, places every kind of bet and one it cannot pay for, asks for a
// post's and a pair's odds as a window key would, works out from the results it hears what each
// bet pays, answers the continue question yes and no, and ends each card with the money it
// expects. The same keys through kestora-headless --speech give the same words, line for line;
// drawing calls changed under the speech (a label, the catch's pause) change no word.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
// GCC 12 reports -Wmaybe-uninitialized inside <regex>'s own automaton at -O1; it is about the
// library's code, not this test's.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/card.h"
#include "platform/headless/headless_screen.h"
#include "platform/headless/memory_files.h"
#include "platform/key_codes.h"
#include "platform/machine_decorator.h"
#include "platform/speech/spoken_screen.h"
#include "run/run.h"
#include "support/scratch_folder.h"

namespace kestora {
namespace {

struct PlannedBet {
  KeyCode Key;             // F1 to F6
  std::vector<int> Posts;  // in the order chosen
  int Dollars;             // the trifecta's stake is fixed at 5
};

struct BettorPlan {
  std::string Name;
  std::string Typed;  // as typed, '<' for Backspace
  std::vector<PlannedBet> Bets;
  std::vector<KeyCode> Looks;  // pressed on the board before the first bet: F9, F10, Tab
};

struct CardPlan {
  std::vector<BettorPlan> Bettors;
  std::string Continue;  // the answer to each continue question, in turn
};

// Two bettors and every kind of bet; the first shows every post, so some bets surely pay, and
// corrects his name; the second looks at the pair odds and the records first and tries a bet he
// cannot pay for. Two games: yes, then no.
CardPlan EveryBet() {
  BettorPlan ann{"Ann", "Anx<n", {{key::F1, {1}, 10}, {key::F2, {2}, 5}}, {}};
  for (int post = 1; post <= 8; ++post) ann.Bets.push_back({key::F3, {post}, 1});
  BettorPlan bob{
      "Bob",
      "Bob",
      {{key::F1, {1}, 500}, {key::F4, {1, 2}, 4}, {key::F5, {2, 1}, 3}, {key::F6, {1, 2, 3}, 5}},
      {key::F9, key::F10, key::Tab, key::Tab}};
  return {{ann, bob}, "yn"};
}

CardPlan OneBettorOneBet() {
  return {{{"Ann", "Ann", {{key::F1, {3}, 10}}, {}}}, "n"};
}

// Four bettors, one bet each; a Space at the continue question is no yes.
CardPlan FourBettors() {
  return {{{"Ann", "Ann", {{key::F1, {1}, 5}}, {}},
           {"Bob", "Bob", {{key::F2, {2}, 5}}, {}},
           {"Cy", "C y<<y", {{key::F4, {3, 4}, 2}}, {}},
           {"Di", "Di", {{key::F5, {4, 3}, 2}}, {}}},
          " "};
}

// Cents in "12 dollars", "12 dollars 50 cents", "5 cents".
long long CentsIn(const std::string& words) {
  static const std::regex amount(R"((\d+) dollars?(?: (\d+) cents?)?|(\d+) cents?)");
  std::smatch m;
  if (!std::regex_search(words, m, amount)) return -1;
  if (m[3].matched) return std::stoll(m[3]);
  return std::stoll(m[1]) * 100 + (m[2].matched ? std::stoll(m[2]) : 0);
}

int WordsIn(const std::string& words) {
  std::istringstream in(words);
  int n = 0;
  for (std::string word; in >> word;) ++n;
  return n;
}

// The keys of a headless screen, chosen from the words last heard; a window key's question is
// asked of the speech directly.
class Player : public HeadlessScreen {
 public:
  explicit Player(CardPlan plan) : HeadlessScreen({}), plan_(std::move(plan)) {
    for (const BettorPlan& b : plan_.Bettors) Money[b.Name] = 100 * 100;
  }

  void Listen(SpokenScreen& speech) { speech_ = &speech; }

  void Hear(std::string_view words) {
    if (asking_) {
      answers_.emplace_back(words);
      return;
    }
    Heard.emplace_back(words);
    if (echo_ != 0) {  // the answer just typed is said back before anything else
      const std::string echo = std::string(1, echo_) + ". ";
      EXPECT_TRUE(words.starts_with(echo)) << words;
      if (words.starts_with(echo)) words.remove_prefix(echo.size());
      echo_ = 0;
    }
    heard_.assign(words);
  }

  KeyCode ReadKeyCode() override {
    if (++reads_ > 40000) throw RunEnd{kScriptExhausted};
    HeadlessScreen::Wait(250);
    if (keys_.empty()) Answer();
    const KeyCode key = keys_.front();
    keys_.pop_front();
    Keys.push_back(key);
    return key;
  }

  std::vector<std::string> Heard;
  std::vector<KeyCode> Keys;
  std::map<std::string, long long> Money;  // cents each bettor should have
  std::map<std::string, long long> Told;   // the money last heard for each bettor
  int Results = 0;
  bool CardOverHeard = false;
  std::vector<std::string> Answers() const { return answers_; }

 private:
  bool Starts(std::string_view prefix) const { return heard_.starts_with(prefix); }
  bool Has(std::string_view part) const { return heard_.find(part) != std::string::npos; }
  void Press(KeyCode key) { keys_.push_back(key); }
  void Extended(KeyCode scan) { keys_.insert(keys_.end(), {0, scan}); }
  void Type(const std::string& text) {
    for (const char c : text) Press(c == '<' ? key::Backspace : static_cast<KeyCode>(c));
  }
  void Reply(char yes_or_no) {
    Press(static_cast<KeyCode>(yes_or_no));
    echo_ = yes_or_no == 'y' ? 'Y' : 'N';
  }
  std::string Ask(const SpeechAsk& ask) {
    asking_ = true;
    speech_->Ask(ask);
    asking_ = false;
    return answers_.back();
  }

  void Answer() {
    if (Has("Do you wish to continue")) return Type(std::string(1, plan_.Continue[game_++]));
    if (Starts("Kes-Tora")) return Type("s");
    if (Starts("How many bettors?")) {
      for (std::size_t i = 1; i < plan_.Bettors.size(); ++i) Extended(key::Down);
      return Press(key::Enter);
    }
    if (Has("please enter your name:")) {
      return Type(plan_.Bettors[signed_up_++].Typed), Press(key::Enter);
    }
    if (Has("'s turn to bet")) OnTurn();
    if (Has("Odds board") || Has("odds board") || Has("Records board")) return OnBoard();
    if (Has("Press any key")) return Press(' ');
    if (Starts("Please select the") || (choosing_ && Starts("Post "))) return ChoosePost();
    if (Starts("Please enter the amount"))
      return Type(std::to_string(bet().Dollars)), Press(key::Enter);
    if (Has("Is this bet correct?")) return Reply('y');
    if (Starts("Bet taken.") || Starts("You don't have enough money.")) OnBetOutcome();
    if (Has("Do you wish to place another bet?")) {
      return Reply(++bet_ < plan().Bets.size() ? 'y' : 'n');
    }
    if (Has("Results of game")) OnResults();
    if (Has("'s bet, ")) OnSettled();
    if (Has("The card is over.")) CardOverHeard = true;
    Press(' ');  // points, boards and tables that wait for any key
  }

  BettorPlan& plan() { return plan_.Bettors[current_]; }
  PlannedBet& bet() { return plan().Bets[bet_]; }

  // "Bob's turn to bet, with 100 dollars."
  void OnTurn() {
    const std::string before = heard_.substr(0, heard_.find("'s turn to bet"));
    const std::string name = before.substr(before.rfind(' ') + 1);
    for (std::size_t b = 0; b < plan_.Bettors.size(); ++b) {
      if (plan_.Bettors[b].Name != name) continue;
      current_ = b, bet_ = 0, looked_ = 0;
      EXPECT_EQ(CentsIn(heard_), Money[plan().Name]) << heard_;
    }
  }

  void OnBoard() {
    if (looked_ < plan().Looks.size()) return Extended(plan().Looks[looked_++]);
    if (bet_ >= plan().Bets.size()) return Press(key::Esc);
    pick_ = 0;
    // A post's odds and a pair's, as Alt+1 .. Alt+8 and Alt+E would ask.
    const std::string odds = Ask({SpeechAsk::Kind::Post, bet().Posts[0]});
    EXPECT_TRUE(odds.starts_with("Post " + std::to_string(bet().Posts[0]) + ", ")) << odds;
    EXPECT_THAT(odds, ::testing::HasSubstr(": win ")) << odds;
    if (bet().Posts.size() > 1) {
      Ask({SpeechAsk::Kind::Post, bet().Posts[1]});
      const std::string pair = Ask({SpeechAsk::Kind::Perfecta});
      EXPECT_TRUE(pair.starts_with("Perfecta " + std::to_string(bet().Posts[0]) + " then " +
                                   std::to_string(bet().Posts[1]) + " at "))
          << pair;
    }
    Extended(bet().Key);
  }

  // Moves the highlight, heard as "Post N, ...", to the post wanted, then takes it.
  void ChoosePost() {
    choosing_ = true;
    static const std::regex post(R"(Post (\d),)");
    std::smatch m;
    const std::string said = heard_.substr(heard_.rfind("Post "));
    ASSERT_TRUE(std::regex_search(said, m, post)) << heard_;
    const int on = std::stoi(m[1]), wanted = bet().Posts[pick_];
    if (on < wanted) return Extended(key::Down);
    if (on > wanted) return Extended(key::Up);
    choosing_ = false;
    ++pick_;
    Press(key::Enter);
  }

  void OnBetOutcome() {
    const PlannedBet& b = bet();
    if (Starts("Bet taken.")) {
      Money[plan().Name] -= (b.Key == key::F6 ? 5 : b.Dollars) * 100;
      placed_[plan().Name].push_back(b);
      Told[plan().Name] = CentsIn(heard_);
    } else {
      EXPECT_GT(b.Dollars * 100, Money[plan().Name]) << "refused a bet that could be paid";
    }
  }

  // "Results of game 1. First, post 3, Churruca: win 6 to 1, place ..., show .... Second, ...
  // Quinela 3 and 5 at 42 to 1. Perfecta 3 then 5 at 96 to 1. Trifecta 3 then 5 then 1 pays 750
  // dollars." Every bet placed is settled from it, as the pay rules have it.
  void OnResults() {
    ++Results;
    static const std::regex row(
        R"((?:First|Second|Third), post (\d), [^:]+:((?: \w+ \d+ to \d+,?)+))");
    static const std::regex odds(R"((\w+) (\d+) to (\d+))");
    std::vector<int> placed;
    std::map<std::pair<std::string, int>, std::pair<long long, long long>> price;
    for (auto it = std::sregex_iterator(heard_.begin(), heard_.end(), row);
         it != std::sregex_iterator(); ++it) {
      const int post = std::stoi((*it)[1]);
      placed.push_back(post);
      const std::string cells = (*it)[2];
      for (auto o = std::sregex_iterator(cells.begin(), cells.end(), odds);
           o != std::sregex_iterator(); ++o) {
        price[{(*o)[1], post}] = {std::stoll((*o)[2]), std::stoll((*o)[3])};
      }
    }
    ASSERT_EQ(placed.size(), 3u) << heard_;
    const auto pair_price = [&](const std::string& name, const char* joint) {
      const std::regex r(name + R"( (\d) )" + joint + R"( (\d) at (\d+) to 1)");
      std::smatch m;
      EXPECT_TRUE(std::regex_search(heard_, m, r)) << heard_;
      return std::stoll(m[3]);
    };
    std::smatch t;
    ASSERT_TRUE(std::regex_search(
        heard_, t, std::regex(R"(Trifecta (\d) then (\d) then (\d) pays (\d+) dollars)")))
        << heard_;
    EXPECT_EQ(std::stoi(t[1]), placed[0]) << "the trifecta in the order of the placings";
    const int f = placed[0], s = placed[1], th = placed[2];
    for (auto& [name, bets] : placed_) {
      for (const PlannedBet& p : bets) {
        const long long stake = p.Dollars * 100;
        const auto straight = [&](const char* column) {
          const auto [over, under] = price.at({column, p.Posts[0]});
          return stake * over / under;
        };
        const int a = p.Posts[0], c = p.Posts.size() > 1 ? p.Posts[1] : 0;
        if (p.Key == key::F1 && a == f) Money[name] += straight("win");
        if (p.Key == key::F2 && (a == f || a == s)) Money[name] += straight("place");
        if (p.Key == key::F3 && (a == f || a == s || a == th)) Money[name] += straight("show");
        if (p.Key == key::F4 && ((a == f && c == s) || (a == s && c == f)))
          Money[name] += stake * pair_price("Quinela", "and");
        if (p.Key == key::F5 && a == f && c == s)
          Money[name] += stake * pair_price("Perfecta", "then");
        if (p.Key == key::F6 && a == f && c == s && p.Posts[2] == th)
          Money[name] += std::stoll(t[4]) * 100;
      }
    }
    placed_.clear();
  }

  // "Ann's bet, 10 dollars on post 1, Zabala, to win: lost. Ann has 90 dollars."
  void OnSettled() {
    for (const BettorPlan& b : plan_.Bettors) {
      if (Starts(b.Name + "'s bet, ")) Told[b.Name] = CentsIn(heard_.substr(heard_.rfind(" has ")));
    }
  }

  CardPlan plan_;
  SpokenScreen* speech_ = nullptr;
  bool asking_ = false;
  std::vector<std::string> answers_;
  std::map<std::string, std::vector<PlannedBet>> placed_;  // this game's bets taken
  std::string heard_;
  std::deque<KeyCode> keys_;
  std::size_t signed_up_ = 0, current_ = 0, bet_ = 0, pick_ = 0, looked_ = 0, game_ = 0;
  bool choosing_ = false;  // between a post chooser's prompt and the last post taken
  int reads_ = 0;
  char echo_ = 0;  // the echo of the answer typed last, until it is heard
};

std::string FreshPlayers() {
  std::string players;
  for (int i = 0; i < kRosterSize; ++i) players += "0 0 0 0\r\n";
  return players;
}

// The game's drawing as it might change without its meaning changing: a heading worded anew,
// the catch's pause a little shorter as the speech sees it. The rest of the pause passes below
// the speech, so the clock, and with it every game, stays the same.
class ReworkedDrawing : public MachineDecorator {
 public:
  ReworkedDrawing(Machine& speech, Machine& clock) : MachineDecorator(speech), clock_(clock) {}
  void DrawText(int x, int y, std::string_view s) override {
    if (s.find("Odds") != std::string_view::npos || s.find("Player") != std::string_view::npos ||
        s.find("Points") != std::string_view::npos) {
      MachineDecorator::DrawText(x, y, "  Pst     Who      W          P            S");
      return;
    }
    MachineDecorator::DrawText(x, y, s);
  }
  void Wait(int ms) override {
    if (ms != 1000) return MachineDecorator::Wait(ms);
    MachineDecorator::Wait(900);
    clock_.Wait(100);
  }

 private:
  Machine& clock_;
};

// Plays `plan` by ear; the player's keys and the words heard are in Ear.
std::vector<std::string> PlayByEar(Player& player, bool reworked, int& code,
                                   std::map<std::string, long long>& money,
                                   SpeechLevel level = SpeechLevel::Brief) {
  SpokenScreen spoken(
      player, {[&](std::string_view words, Politeness) { player.Hear(words); }, {}, {}}, level);
  player.Listen(spoken);
  ReworkedDrawing drawing(spoken, player);
  MemoryFiles files;
  files.Files["players.kst"] = FreshPlayers();
  Random random;
  kestora::Run run{reworked ? static_cast<Machine&>(drawing) : spoken, files, random};
  code = RunCard(run);
  for (int b = 1; b <= run.card.BettorCount; ++b) {
    money[std::string(run.betting.Bettors[b].Name.View())] = run.betting.Bettors[b].Money;
  }
  return player.Heard;
}

class CardByEar : public ::testing::TestWithParam<std::tuple<CardPlan (*)(), SpeechLevel>> {};

TEST_P(CardByEar, EndsWithTheMoneyTheBettorsExpect) {
  Player player(std::get<0>(GetParam())());
  int code = -1;
  std::map<std::string, long long> money;
  PlayByEar(player, false, code, money, std::get<1>(GetParam()));
  ASSERT_EQ(code, 0);
  EXPECT_TRUE(player.CardOverHeard) << "the continue question's answer was not said";
  EXPECT_GE(player.Results, 1) << "the results were never heard";
  for (const auto& [name, cents] : money) {
    EXPECT_EQ(cents, player.Money.at(name)) << name;
    EXPECT_EQ(player.Told.at(name), cents) << name << " was told otherwise";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cards, CardByEar,
    ::testing::Combine(::testing::Values(&EveryBet, &OneBettorOneBet, &FourBettors),
                       ::testing::Values(SpeechLevel::Brief, SpeechLevel::Full)));

TEST(CardByEarBrief, AOneBetCardIsSaidInAtMostSixHundredWordsAndEachPointInTwenty) {
  Player player(OneBettorOneBet());
  int code = -1;
  std::map<std::string, long long> money;
  const std::vector<std::string> heard = PlayByEar(player, false, code, money);
  ASSERT_EQ(code, 0);
  int words = 0;
  for (const std::string& line : heard) {
    words += WordsIn(line);
    if (line.find(" on.") != std::string::npos) {
      EXPECT_LE(WordsIn(line), 20) << line;
    }
  }
  EXPECT_LE(words, 600);
  if (const char* out = std::getenv("KESTORA_SPEECH_OUT")) {
    std::ofstream file(out);
    for (const std::string& line : heard) file << line << '\n';
  }
}

TEST(CardByEarBrief, ALabelOrTheCatchPauseRedrawnChangesNoWord) {
  Player plain(EveryBet()), reworked(EveryBet());
  int code = -1;
  std::map<std::string, long long> money;
  const std::vector<std::string> before = PlayByEar(plain, false, code, money);
  const std::vector<std::string> after = PlayByEar(reworked, true, code, money);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) ASSERT_EQ(after[i], before[i]) << "line " << i;
  EXPECT_EQ(reworked.Keys, plain.Keys);
}

// The runner, given the same keys and files, writes the same words. The folder is this run's
// own, so concurrent runs of the suite do not share a journal or data files.
TEST(CardByEarBrief, TheRunnerSaysTheSameWordsForTheSameKeys) {
  Player player(EveryBet());
  int code = -1;
  std::map<std::string, long long> money;
  const std::vector<std::string> heard = PlayByEar(player, false, code, money);
  const ScratchFolder folder("kestora-by-ear");
  const std::string dir = folder.Path().string();
  std::ofstream(dir + "/players.kst", std::ios::binary) << FreshPlayers();
  std::ostringstream keys;
  for (const KeyCode key : player.Keys) keys << "code:" << int{key} << "\n";
  std::ofstream(dir + "/card.keys") << keys.str();
  const std::string command = std::string(KESTORA_HEADLESS) + " --keys " + dir +
                              "/card.keys --dir " + dir + " --speech " + dir + "/speech.txt";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(dir + "/speech.txt");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines, heard);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kestora
