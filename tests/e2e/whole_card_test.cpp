// Whole cards played in-process by an autopilot that reads each prompt off the screen and
// answers it as a bettor would, placing random bets along the way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/card.h"
#include "platform/headless/text_watcher.h"
#include "platform/key_codes.h"
#include "support/test_run.h"

namespace kestora {
namespace {

constexpr int kKeyLimit = 500000;  // a card that reads this many keys is stuck

// A headless screen whose keys come from answering the last prompt drawn.
class Autopilot : public TextWatcher<HeadlessScreen> {
 public:
  Autopilot(std::vector<std::string> names, int games, unsigned seed)
      : TextWatcher(std::vector<KeyCode>{}), names_(std::move(names)), games_(games), rng_(seed) {}

  KeyCode ReadKeyCode() override {
    if (++keys_read_ > kKeyLimit) throw RunEnd{kScriptExhausted};
    HeadlessScreen::Wait(250);  // time passes at every key, so every game draws anew
    if (queue_.empty()) Answer();
    const KeyCode key = queue_.front();
    queue_.pop_front();
    return key;
  }

  // Dollars of the bets each bettor had accepted, as the autopilot entered them.
  std::map<std::string, Cents> StakesTaken;
  int ChampionsScreens = 0;

 private:
  void Notice(int x, int y, std::string_view s) override {
    if (x == 160 && y == 1) bettor_.assign(s);  // the board header's bettor name
    static const std::string_view kPrompts[] = {"Version 2.0",
                                                "Would you like instructions?",
                                                "How many bettors? ",
                                                "Esc - End betting",
                                                "Please enter the amount you are betting: ",
                                                "Is this bet correct?",
                                                "Do you wish to place another bet?",
                                                "Press any key to continue.",
                                                "Do you wish to continue (Y/N)? ",
                                                "Betting Champions"};
    if (s == "You don't have enough money.") refused_ = true;
    if (s == "Betting Champions") ++ChampionsScreens;
    const bool known = std::find(std::begin(kPrompts), std::end(kPrompts), s) != std::end(kPrompts);
    if (known || s.starts_with("Please select the") || s.starts_with("Bettor ")) prompt_.assign(s);
  }

  int Random(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  void Type(std::string_view text) {
    for (const char c : text) queue_.push_back(static_cast<KeyCode>(c));
  }
  void Extended(KeyCode scan) { queue_.insert(queue_.end(), {key::Extended, scan}); }

  void Answer() {
    if (prompt_ == "Version 2.0") return Type("s");
    if (prompt_ == "How many bettors? ") {
      for (std::size_t i = 1; i < names_.size(); ++i) Extended(key::Down);
      return queue_.push_back(key::Enter);
    }
    if (prompt_.starts_with("Bettor ")) {
      Type(names_[signed_up_++]);
      return queue_.push_back(key::Enter);
    }
    if (prompt_ == "Esc - End betting") return OnBoard();
    if (prompt_.starts_with("Please select the")) {
      for (int downs = Random(8); downs > 0; --downs) Extended(key::Down);
      return queue_.push_back(key::Enter);
    }
    if (prompt_ == "Please enter the amount you are betting: ") {
      pending_stake_ = Random(40);
      Type(std::to_string(pending_stake_));
      return queue_.push_back(key::Enter);
    }
    if (prompt_ == "Is this bet correct?") {
      refused_ = false;
      return Type("y");
    }
    if (prompt_ == "Do you wish to place another bet?") return OnAnotherBet();
    if (prompt_ == "Do you wish to continue (Y/N)? ")
      return Type(++games_played_ < games_ ? "y" : "n");
    queue_.push_back(' ');  // points, boards and tables that wait for any key
  }

  void OnBoard() {
    if (placed_ >= planned_) return queue_.push_back(key::Esc);
    ++placed_;
    const int type = Random(6);  // F1 to F6
    pending_stake_ = type == 5 ? 5 : 0;
    in_bet_ = true;
    Extended(static_cast<KeyCode>(key::F1 + type));
  }

  // A bet just answered "y" was accepted unless the refusal came before this question.
  void OnAnotherBet() {
    if (in_bet_ && !refused_) StakesTaken[bettor_] += Cents{pending_stake_} * 100;
    in_bet_ = false;
    refused_ = false;
    if (placed_ < planned_) return Type("y");
    placed_ = 0;
    planned_ = Random(4);
    Type("n");
  }

  std::vector<std::string> names_;
  int games_;
  std::mt19937 rng_;
  std::deque<KeyCode> queue_;
  std::string prompt_;
  std::string bettor_;
  std::size_t signed_up_ = 0;
  int keys_read_ = 0;
  int games_played_ = 0;
  int planned_ = 2;
  int placed_ = 0;
  int pending_stake_ = 0;
  bool in_bet_ = false;
  bool refused_ = false;
};

// A fresh card with the autopilot at the keys and the real random source.
struct Card : TestRunOn<Autopilot> {
  Card(std::vector<std::string> names, int games, unsigned seed)
      : TestRunOn(names, games, seed), bettors(std::move(names)) {
    random.PassThrough = true;
    std::string players;
    for (int i = 0; i < kRosterSize; ++i) players += "0 0 0 0\r\n";
    files.Files["players.kst"] = players;
  }

  // With KESTORA_TRANSCRIPT_DIR set (tools/transcripts.sh), the card's transcript is written
  // there as <test name>.jsonl, for comparing two builds.
  ~Card() {
    const char* dir = std::getenv("KESTORA_TRANSCRIPT_DIR");
    if (dir == nullptr) return;
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::ofstream out(std::string(dir) + "/" + test->name() + ".jsonl", std::ios::binary);
    for (const std::string& line : lines) out << line << '\n';
  }

  int Play() { return RunCard(run); }

  // Each bettor's credited payoffs in cents, read off the settlement screens.
  std::map<std::string, Cents> PayoffsShown() const {
    return SumPerBettor([](const Call& c) {
      return c.Op == "DrawText" && c.X == 475 && c.S.starts_with("Payoff: $");
    });
  }

  // The stakes read back on the settlement screens, in cents.
  std::map<std::string, Cents> StakesReadBack() const {
    return SumPerBettor([](const Call& c) {
      return c.Op == "DrawText" && c.X == 1 && c.Y != 300 && c.S.starts_with("$");
    });
  }

  // The amounts of the texts `wanted` picks, summed under the bettor whose settlement screen
  // (its name drawn in the header) they appear on.
  template <class Pick>
  std::map<std::string, Cents> SumPerBettor(Pick wanted) const {
    std::map<std::string, Cents> sums;
    std::string current;
    for (const std::string& line : lines) {
      if (!line.starts_with(R"({"op":"DrawText)")) continue;  // a card has ~10^6 lines: texts only
      const Call call = ReadCall(line);
      if (call.Op == "DrawTextHere" && call.C == 60 &&
          call.Fields.value("scale", nlohmann::json{}) == kScale7of10 &&
          std::find(bettors.begin(), bettors.end(), call.S) != bettors.end()) {
        current = call.S;
      }
      if (wanted(call)) sums[current] += CentsIn(call.S.substr(call.S.find('$') + 1));
    }
    return sums;
  }

  // Cents of the first amount in `text` ("  80.00", "0", "1234.00 on ...").
  static Cents CentsIn(const std::string& text) {
    Cents whole = 0, cents = 0;
    std::size_t i = text.find_first_not_of(' ');
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
      whole = whole * 10 + (text[i] - '0');
    }
    if (i < text.size() && text[i] == '.') cents = (text[i + 1] - '0') * 10 + (text[i + 2] - '0');
    return whole * 100 + cents;
  }

  std::vector<std::string> bettors;
};

int GamesPlayed(const std::string& players_file) {
  int total = 0, wins = 0, places = 0, shows = 0, games = 0;
  std::istringstream in(players_file);
  while (in >> wins >> places >> shows >> games) total += games;
  return total;
}

std::vector<std::string> FileLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "text after the last CR LF";
  return lines;
}

TEST(AutopilotCard, FourteenGamesWithTwoBettorsConserveMoneyAndWriteBothFiles) {
  Card card({"Ann", "Bob"}, 99, 2);  // a seed whose card both wins and loses money
  ASSERT_EQ(card.Play(), 0);
  EXPECT_EQ(card.run.card.GameNumber, 15);
  EXPECT_EQ(GamesPlayed(card.files.Files.at("players.kst")), 14 * 8);

  // Every bettor ends with 100 less the stakes taken plus the payoffs shown, to the cent.
  const auto payoffs = card.PayoffsShown();
  const auto read_back = card.StakesReadBack();
  Cents all_staked = 0;
  for (int b = 1; b <= 2; ++b) {
    const Bettor& bettor = card.run.betting.Bettors[b];
    const std::string name(bettor.Name.View());
    const Cents staked =
        card.headless.StakesTaken.count(name) ? card.headless.StakesTaken.at(name) : 0;
    const Cents paid = payoffs.count(name) ? payoffs.at(name) : 0;
    EXPECT_EQ(bettor.Money, kStartingMoney - staked + paid) << name;
    EXPECT_EQ(read_back.count(name) ? read_back.at(name) : 0, staked) << name;
    EXPECT_GE(bettor.Money, 0);
    all_staked += staked;
  }
  EXPECT_GT(all_staked, 0) << "the autopilot placed no bets";

  // No champions file at the start: the table is shown once, at the end, and saved.
  EXPECT_EQ(card.headless.ChampionsScreens, 1);
  const std::vector<std::string> saved = FileLines(card.files.Files.at("hiscore.kst"));
  ASSERT_EQ(saved.size(), 10u);
  const Bettor& ann = card.run.betting.Bettors[1];
  const Bettor& bob = card.run.betting.Bettors[2];
  const bool ann_first = ann.Money >= bob.Money;
  const auto line_of = [](const Bettor& b) {
    return std::string(b.Name.View()) + std::string(23, ' ') + std::to_string(b.Money);
  };
  EXPECT_EQ(saved[0], line_of(ann_first ? ann : bob));
  EXPECT_EQ(saved[1], line_of(ann_first ? bob : ann));
  for (std::size_t k = 2; k < 10; ++k) EXPECT_EQ(saved[k], std::string(23, ' ') + "0");
}

TEST(AutopilotCard, NoAfterTheFirstGameEndsTheCardAndStillSavesAndShowsTheTable) {
  Card card({"Ann"}, 1, 7);
  card.files.Files["hiscore.kst"] = "Old champion           999999999\r\n";
  ASSERT_EQ(card.Play(), 0);
  EXPECT_EQ(card.run.card.GameNumber, 2);
  EXPECT_FALSE(card.run.card.KeepPlaying);
  EXPECT_EQ(GamesPlayed(card.files.Files.at("players.kst")), 8);
  // Shown before the sign-up and again at the end.
  EXPECT_EQ(card.headless.ChampionsScreens, 2);
  const std::vector<std::string> saved = FileLines(card.files.Files.at("hiscore.kst"));
  ASSERT_EQ(saved.size(), 10u);
  EXPECT_EQ(saved[0], "Old champion        " + std::string(23, ' ') + "999999999");
  EXPECT_EQ(saved[1],
            "Ann" + std::string(23, ' ') + std::to_string(card.run.betting.Bettors[1].Money));
}

}  // namespace
}  // namespace kestora
