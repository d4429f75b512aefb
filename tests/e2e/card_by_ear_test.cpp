// A whole card played by ear: a player that hears only the spoken words of each screen signs up
// two bettors, places every kind of bet, works out from the results it hears what each bet pays,
// and ends the card with the money it expects. The same keys through kestora-headless --speech
// give the same words, line for line.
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
#include <vector>

#include "app/card.h"
#include "platform/headless/headless_screen.h"
#include "platform/headless/memory_files.h"
#include "platform/key_codes.h"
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
  std::vector<PlannedBet> Bets;
};

// Each kind of bet; the first bettor also shows every post, so some bets surely pay.
std::vector<BettorPlan> Plan() {
  BettorPlan ann{"Ann", {{key::F1, {1}, 10}, {key::F2, {2}, 5}}};
  for (int post = 1; post <= 8; ++post) ann.Bets.push_back({key::F3, {post}, 1});
  BettorPlan bob{"Bob", {{key::F4, {1, 2}, 4}, {key::F5, {2, 1}, 3}, {key::F6, {1, 2, 3}, 5}}};
  return {ann, bob};
}

// Cents in "12 dollars", "12 dollars 50 cents", "5 cents".
long long CentsIn(const std::string& words) {
  static const std::regex amount(R"((\d+) dollars?(?: (\d+) cents?)?|(\d+) cents?)");
  std::smatch m;
  if (!std::regex_search(words, m, amount)) return -1;
  if (m[3].matched) return std::stoll(m[3]);
  return std::stoll(m[1]) * 100 + (m[2].matched ? std::stoll(m[2]) : 0);
}

// The keys of a headless screen, chosen from the words last heard.
class Player : public HeadlessScreen {
 public:
  Player() : HeadlessScreen({}), bettors_(Plan()) {}

  void Hear(std::string_view words) {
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
    if (++reads_ > 20000) throw RunEnd{kScriptExhausted};
    HeadlessScreen::Wait(250);
    if (keys_.empty()) Answer();
    const KeyCode key = keys_.front();
    keys_.pop_front();
    Keys.push_back(key);
    return key;
  }

  std::vector<std::string> Heard;
  std::vector<KeyCode> Keys;
  std::map<std::string, long long> Expected;  // cents each bettor should have at the end
  std::map<std::string, long long> Told;      // the last "You have" heard for each bettor

 private:
  bool Starts(std::string_view prefix) const { return heard_.starts_with(prefix); }
  bool Has(std::string_view part) const { return heard_.find(part) != std::string::npos; }
  void Press(KeyCode key) { keys_.push_back(key); }
  void Extended(KeyCode scan) { keys_.insert(keys_.end(), {0, scan}); }
  void Type(const std::string& text) {
    for (const char c : text) Press(static_cast<KeyCode>(c));
  }
  // Answers a yes-or-no question, whose answer the screen echoes as "Y" or "N".
  void Reply(char yes_or_no) {
    Press(static_cast<KeyCode>(yes_or_no));
    echo_ = yes_or_no == 'y' ? 'Y' : 'N';
  }

  void Answer() {
    if (Starts("Kes-Tora")) return Type("s");
    if (Starts("How many bettors?")) return Extended(key::Down), Press(key::Enter);
    if (Has("please enter your name:")) return Type(bettors_[signed_up_++].Name), Press(key::Enter);
    if (Starts("Game ") && Has(". Post 1, ")) return OnBoard();
    if (Has("Press any key")) return Press(' ');
    if (Starts("Please select the") || Starts("Post ")) return ChoosePost();
    if (Starts("Please enter the amount"))
      return Type(std::to_string(bet().Dollars)), Press(key::Enter);
    if (Has("Is this bet correct?")) return Reply('y');
    if (Starts("Do you wish to place another bet?"))
      return Reply(++bet_ < plan().Bets.size() ? 'y' : 'n');
    if (Has(". Trifecta ")) OnResults();
    if (Has("You have ")) OnSettled();
    if (Has("Do you wish to continue")) return Type("n");
    Press(' ');  // points, boards and tables that wait for any key
  }

  BettorPlan& plan() { return bettors_[current_]; }
  PlannedBet& bet() { return plan().Bets[bet_]; }

  // The board header names the bettor whose turn it is and his money.
  void OnBoard() {
    for (std::size_t b = 0; b < bettors_.size(); ++b) {
      if (!Starts("Game 1, " + bettors_[b].Name + " ")) continue;
      if (b != current_) current_ = b, bet_ = 0;
    }
    if (bet_ >= plan().Bets.size()) return Press(key::Esc);
    pick_ = 0;
    Extended(bet().Key);
  }

  // Moves the highlight, heard as "Post N, ...", to the post wanted, then takes it.
  void ChoosePost() {
    static const std::regex post(R"(Post (\d) *,)");
    std::smatch m;
    const std::string said = heard_.substr(heard_.rfind("Post "));
    ASSERT_TRUE(std::regex_search(said, m, post)) << heard_;
    const int on = std::stoi(m[1]), wanted = bet().Posts[pick_];
    if (on < wanted) return Extended(key::Down);
    if (on > wanted) return Extended(key::Up);
    ++pick_;
    Press(key::Enter);
  }

  // The results heard: the placed posts with their odds and the three combination prices. Every
  // planned bet is settled from them, as the pay rules have it.
  void OnResults() {
    static const std::regex row(R"(Post (\d), \w+((?:, \w+ \d+ to \d+)+))");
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
    const auto combination = [&](const std::string& name) {
      const std::regex r(name + R"( \d(?:,? (?:and )?\d)+(?: at |: )(\d+))");
      std::smatch m;
      EXPECT_TRUE(std::regex_search(heard_, m, r)) << heard_;
      return std::stoll(m[1]);
    };
    const int f = placed[0], s = placed[1], t = placed[2];
    for (const BettorPlan& b : bettors_) {
      long long cents = 100 * 100;
      for (const PlannedBet& p : b.Bets) {
        const long long stake = p.Dollars * 100;
        cents -= stake;
        const auto straight = [&](const char* column) {
          const auto [over, under] = price.at({column, p.Posts[0]});
          return stake * over / under;
        };
        const int a = p.Posts[0], c = p.Posts.size() > 1 ? p.Posts[1] : 0;
        if (p.Key == key::F1 && a == f) cents += straight("win");
        if (p.Key == key::F2 && (a == f || a == s)) cents += straight("place");
        if (p.Key == key::F3 && (a == f || a == s || a == t)) cents += straight("show");
        if (p.Key == key::F4 && ((a == f && c == s) || (a == s && c == f)))
          cents += stake * combination("Quinela");
        if (p.Key == key::F5 && a == f && c == s) cents += stake * combination("Perfecta");
        if (p.Key == key::F6 && a == f && c == s && p.Posts[2] == t)
          cents += combination("Trifecta") * 100;
      }
      Expected[b.Name] = cents;
    }
  }

  void OnSettled() {
    for (const BettorPlan& b : bettors_) {
      if (Starts(b.Name + ".")) settling_ = b.Name;
    }
    Told[settling_] = CentsIn(heard_.substr(heard_.rfind("You have ")));
  }

  std::vector<BettorPlan> bettors_;
  std::string heard_;
  std::deque<KeyCode> keys_;
  std::size_t signed_up_ = 0, current_ = 0, bet_ = 0, pick_ = 0;
  std::string settling_;
  int reads_ = 0;
  char echo_ = 0;  // the echo of the answer typed last, until it is heard
};

std::vector<std::string> LinesOf(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(CardByEar, TwoBettorsPlaceEveryKindOfBetAndEndWithTheMoneyTheyExpect) {
  Player player;
  SpokenScreen spoken(player, {[&](std::string_view words) { player.Hear(words); }, {}, {}});
  MemoryFiles files;
  std::string players;
  for (int i = 0; i < kRosterSize; ++i) players += "0 0 0 0\r\n";
  files.Files["players.kst"] = players;
  Random random;
  kestora::Run run{spoken, files, random};
  ASSERT_EQ(RunCard(run), 0);

  ASSERT_EQ(player.Expected.size(), 2u) << "the results were never heard";
  for (int b = 1; b <= 2; ++b) {
    const std::string name(run.betting.Bettors[b].Name.View());
    EXPECT_EQ(run.betting.Bettors[b].Money, player.Expected.at(name)) << name;
    EXPECT_EQ(player.Told.at(name), player.Expected.at(name)) << name << " was told otherwise";
  }
  EXPECT_NE(player.Expected.at("Ann"), 100 * 100 - 23 * 100) << "no bet paid: a weak card";

  // The runner, given the same keys and files, writes the same words. The folder is this run's
  // own, so concurrent runs of the suite do not share a journal or data files.
  const ScratchFolder folder("kestora-by-ear");
  const std::string dir = folder.Path().string();
  std::ofstream(dir + "/players.kst", std::ios::binary) << players;
  std::ostringstream keys;
  for (const KeyCode key : player.Keys) keys << "code:" << int{key} << "\n";
  std::ofstream(dir + "/card.keys") << keys.str();
  const std::string command = std::string(KESTORA_HEADLESS) + " --keys " + dir +
                              "/card.keys --dir " + dir + " --speech " + dir + "/speech.txt";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_EQ(LinesOf(dir + "/speech.txt"), player.Heard);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kestora
