// Plays whole cards in-process with random key streams and checks, after every card, that the
// money adds up to the cent, no bettor holds more than 100 bets, and both data files are whole
// and moved as the games played say. A failure prints its seed and writes a key script that
// replays the card with kestora-headless.
//   kestora-soak [CARDS] [FIRST_SEED]
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/card.h"
#include "platform/headless/headless_screen.h"
#include "platform/headless/memory_files.h"
#include "platform/headless/text_watcher.h"
#include "platform/key_codes.h"
#include "records/players_file.h"
#include "run/run.h"

namespace kestora {
namespace {

// A cap for cards that would not end by themselves: at kKeyMs each, 20000 keys come to 5000
// seconds of waiting on the screen.
constexpr std::size_t kKeysPerCard = 20000;
constexpr int kKeyMs = 250;

// A headless screen whose keys are drawn at random as the card asks for them, weighted towards
// the keys of the question on screen, and kept so that a failing card can be replayed.
class RandomKeysScreen : public TextWatcher<HeadlessScreen> {
 public:
  RandomKeysScreen(std::uint32_t seed, HeadlessOptions options)
      : TextWatcher({}, options), engine_(seed) {}

  // An extended key takes two reads. The first returns 0 and clears pending_first_ but leaves
  // pending_ set, so the second makes no new choice, returns the scan code and puts pending_ back
  // to -1. Each read is stored, costs kKeyMs and counts towards the cap. At the cap, RunEnd ends
  // the card.
  KeyCode ReadKeyCode() override {
    if (Keys.size() >= kKeysPerCard) throw RunEnd{kScriptExhausted};
    if (pending_ < 0) Choose();
    const auto key = static_cast<KeyCode>(pending_first_ ? 0 : pending_);
    if (!pending_first_) pending_ = -1;
    pending_first_ = false;
    HeadlessScreen::Wait(kKeyMs);  // the time a key read takes in the headless runner
    Keys.push_back(key);
    return key;
  }

  std::vector<KeyCode> Keys;

 private:
  // Text without a question mark leaves the last question standing, so Choose still knows what is
  // being asked.
  void Notice(int, int, std::string_view s) override {
    if (s.find('?') != std::string_view::npos) question_.assign(s);
  }
  // The draws are plain remainders of mt19937, whose output the standard fixes, unlike that of the
  // standard distributions. One draw added, removed or moved makes a seed produce other keys.
  bool Chance(int percent) { return static_cast<int>(engine_() % 100) < percent; }
  template <std::size_t N>
  int OneOf(const int (&choices)[N]) {
    return choices[engine_() % N];
  }
  void Extended(int scan) {
    pending_first_ = true;
    pending_ = scan;
  }

  // After 3 percent of arbitrary codes the question decides. Without a known one, 8 percent of the
  // draws are Esc, 45 percent of the remaining 92 (41.4) are betting keys and the rest (50.6)
  // typing.
  void Choose() {
    static constexpr int kAnswers[] = {'y', 'Y', 'n', 'N', key::Enter};
    static constexpr int kTyping[] = {
        key::Enter, key::Enter, key::Backspace, ' ', 'a', 'Z', 'q', '0', '1', '2',
        '5',        '9',        key::Esc};
    static constexpr int kBetKeys[] = {key::F1, key::F2,   key::F3,   key::F4,
                                       key::F5, key::F6,   key::F9,   key::F10,
                                       key::Up, key::Down, key::Left, key::Right};
    if (Chance(3)) {
      // A 0 drawn here is sent by itself: pending_first_ stays false, so no scan code is queued
      // behind it.
      pending_ = static_cast<int>(engine_() % 256);  // any code at all
    } else if (question_.find("continue") != std::string::npos) {
      // 85 draws in 100 give yes, and the parity of a random answer picks the case: 'n' is 110,
      // even, so 'y'; 'y' is 121, odd, so 'Y'. The other 15 take one of the five answers as it is.
      pending_ = Chance(85) ? OneOf(kAnswers) % 2 == 0 ? 'y' : 'Y' : OneOf(kAnswers);
    } else if (question_.find("How many") != std::string::npos) {
      pending_ = '1' + static_cast<int>(engine_() % 5);
    } else if (question_.find("correct") != std::string::npos ||
               question_.find("another") != std::string::npos) {
      pending_ = OneOf(kAnswers);
    } else if (Chance(8)) {
      pending_ = key::Esc;  // ends a bettor's turn
    } else if (Chance(45)) {
      Extended(OneOf(kBetKeys));
    } else {
      pending_ = OneOf(kTyping);
    }
    question_.clear();  // a question takes one answer
  }

  std::mt19937 engine_;
  std::string question_;
  // The code still to be handed out, or -1 when the next read must choose; 0 cannot mark that,
  // being a code of its own.
  int pending_ = -1;
  bool pending_first_ = false;
};

struct Failure {
  std::string What;
};

[[noreturn]] void Fail(const std::string& what) {
  throw Failure{what};
}

// Works the payoff out afresh, in cents, from the placings and closing prices. Multiplying comes
// before dividing, so a stake of 2 at 9 : 5 gives 2 * 9 * 100 / 5 = 360, and a fraction of a cent
// is dropped. The stake itself is not added.
Cents ExpectedPayoff(const Run& run, const Bet& bet) {
  const Tote& t = run.tote;
  const int f = run.game.Placing[1].Post, s = run.game.Placing[2].Post,
            th = run.game.Placing[3].Post;
  const int p1 = bet.Posts[1], p2 = bet.Posts[2], p3 = bet.Posts[3];
  const std::int64_t a = bet.Amount;
  const auto at = [a](const Odds& odds) { return a * odds.N * 100 / odds.D; };
  switch (bet.Type) {
    case BetType::Win:
      return p1 == f ? at(t.WinOdds[p1]) : 0;
    case BetType::Place:
      return (p1 == f || p1 == s) ? at(t.PlaceOdds[p1]) : 0;
    case BetType::Show:
      return (p1 == f || p1 == s || p1 == th) ? at(t.ShowOdds[p1]) : 0;
    case BetType::Quinela: {
      const bool wins = (p1 == f || p1 == s) && (p2 == f || p2 == s);
      // A pair's price is read with the smaller post first, so a bet on 5 and 2 reads [2][5]
      // whichever way it was entered.
      return wins ? at(t.QuinelaOdds[std::min(p1, p2)][std::max(p1, p2)]) : 0;
    }
    case BetType::Perfecta:
      return (p1 == f && p2 == s) ? at(t.PerfectaOdds[p1][p2]) : 0;
    case BetType::Trifecta:
      // The trifecta's price is paid as it stands, whatever the bet's Amount: 1234 gives 123400
      // cents.
      return (p1 == f && p2 == s && p3 == th) ? std::int64_t{t.TrifectaPrice} * 100 : 0;
  }
  return 0;
}

// Follows every bettor's money through each game: stakes out at betting, payoffs in after.
class MoneyChecker : public CardObserver {
 public:
  // Has to run before GameSettled in each game: it leaves money_ at the sum after stakes, to which
  // GameSettled adds the payoffs. From the second game on it starts from the sum last settled, so
  // money changed between games is caught too.
  void BettingClosed(const Run& run) override {
    for (int b = 1; b <= run.card.BettorCount; ++b) {
      const Bettor& bettor = run.betting.Bettors[b];
      // The count is checked before it bounds the loop below, which could otherwise read past
      // Bets.
      if (bettor.BetCount < 0 || bettor.BetCount > kMaxBets) Fail("bet count out of range");
      Cents stakes = 0;
      for (int i = 1; i <= bettor.BetCount; ++i) stakes += Cents{bettor.Bets[i].Amount} * 100;
      Cents& before = money_[b];
      if (run.card.GameNumber == 1) before = kStartingMoney;
      if (before - stakes != bettor.Money) Fail("stakes taken do not match the bets stored");
      if (bettor.Money < 0) Fail("money below zero");
      before = bettor.Money;
    }
  }
  void GameSettled(const Run& run) override {
    ++games_;
    for (int b = 1; b <= run.card.BettorCount; ++b) {
      const Bettor& bettor = run.betting.Bettors[b];
      Cents payoffs = 0;
      for (int i = 1; i <= bettor.BetCount; ++i) payoffs += ExpectedPayoff(run, bettor.Bets[i]);
      if (money_[b] + payoffs != bettor.Money) Fail("payoffs credited do not match the prices");
      money_[b] = bettor.Money;
    }
  }
  int Games() const { return games_; }

 private:
  Cents money_[kMaxBettors + 1]{};
  int games_ = 0;
};

struct Totals {
  long Wins = 0, Places = 0, Shows = 0, Games = 0;
};

Totals ReadTotals(MemoryFiles& files) {
  Roster roster;
  if (ReadPlayersFile(files, roster).Code != 0) Fail("players.kst no longer reads");
  Totals t;
  for (const Player& p : roster) {
    t.Wins += p.Wins;
    t.Places += p.Places;
    t.Shows += p.Shows;
    t.Games += p.Games;
  }
  return t;
}

void CheckPlayersFile(const std::string& text) {
  int lines = 0;
  for (std::size_t at = 0; at < text.size(); ++lines) {
    const std::size_t end = text.find("\r\n", at);
    // Bytes left over after the last CR LF fail here too, so the file has to end with one.
    if (end == std::string::npos) Fail("players.kst has a line without CR LF");
    int fields = 0;
    for (std::size_t i = at; i < end; ++i) fields += text[i] == ' ';
    if (fields != 3) Fail("players.kst line without four numbers");
    at = end + 2;
  }
  if (lines != kRosterSize) Fail("players.kst does not hold 50 lines");
}

void CheckChampionsFile(const std::string& text) {
  int lines = 0;
  long long last = 0;
  for (std::size_t at = 0; at < text.size(); ++lines) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos || end - at < 24) Fail("hiscore.kst line malformed");
    char* number_end = nullptr;
    // strtoll skips blanks from column 20 on, and the number must then run right up to the CR;
    // anything else between them fails the next check.
    const long long cents = std::strtoll(text.c_str() + at + 20, &number_end, 10);
    if (number_end != text.c_str() + end) Fail("hiscore.kst amount malformed");
    if (lines > 0 && cents > last) Fail("hiscore.kst out of order");
    last = cents;
    at = end + 2;
  }
  if (lines != 10) Fail("hiscore.kst does not hold 10 lines");
}

// Turns a seed into a start time: 1500 gives 12:02:01.00. PlayCard and WriteReplay both go through
// here, so the replay command names the clock the card was played with.
TimeOfDay ClockFor(std::uint32_t seed) {
  return {static_cast<int>(seed % 24), static_cast<int>(seed / 24 % 60),
          static_cast<int>(seed / 1440 % 60), static_cast<int>(seed % 100)};
}

struct CardResult {
  int Code;
  int Games;
};

CardResult PlayCard(std::uint32_t seed, MemoryFiles& files, std::vector<KeyCode>& keys) {
  HeadlessOptions options;
  options.Clock = ClockFor(seed);
  options.KeyMs = 0;  // the screen adds each key's time itself
  RandomKeysScreen screen(seed, options);
  Random random;
  Run run{screen, files, random};
  MoneyChecker checker;
  const Totals before = ReadTotals(files);
  const std::string players_before = files.Files["players.kst"];
  const int code = RunCardToExit(run, &checker);
  keys = screen.Keys;
  if (code != 0 && code != kScriptExhausted) Fail("exit code " + std::to_string(code));
  if (code == kScriptExhausted) {
    // A card cut off by the key cap must leave this file byte for byte as it was; the checks
    // further down apply to finished cards.
    if (files.Files["players.kst"] != players_before) Fail("an unfinished card wrote players.kst");
    return {code, checker.Games()};
  }
  CheckPlayersFile(files.Files["players.kst"]);
  CheckChampionsFile(files.Files["hiscore.kst"]);
  const Totals after = ReadTotals(files);
  const long games = checker.Games();
  // Eight players start in a game and one each comes first, second and third, so 10 games must add
  // 80 to Games and 10 to each of the other counts.
  if (after.Games - before.Games != 8 * games || after.Wins - before.Wins != games ||
      after.Places - before.Places != games || after.Shows - before.Shows != games)
    Fail("career counts did not move by the games played");
  return {code, checker.Games()};
}

std::string FreshPlayersFile() {
  std::string text;
  for (int i = 0; i < kRosterSize; ++i) text += "0 0 0 0\r\n";
  return text;
}

void WriteReplay(std::uint32_t seed, const std::vector<KeyCode>& keys) {
  const std::string name = "soak-" + std::to_string(seed) + ".keys";
  if (std::FILE* out = std::fopen(name.c_str(), "w")) {
    for (KeyCode k : keys) std::fprintf(out, "code:%d\n", k);
    std::fclose(out);
  }
  const TimeOfDay c = ClockFor(seed);
  std::fprintf(stderr, "replay: kestora-headless --keys %s --clock %02d:%02d:%02d.%02d --dir DIR\n",
               name.c_str(), c.Hour, c.Minute, c.Second, c.Hundredths);
}

}  // namespace
}  // namespace kestora

int main(int argc, char** argv) {
  using namespace kestora;
  const long cards = argc > 1 ? std::atol(argv[1]) : 10000;
  const std::uint32_t first = argc > 2 ? static_cast<std::uint32_t>(std::atol(argv[2])) : 1;
  // One set of files serves the whole run, so each card starts from what the cards before it left.
  MemoryFiles files;
  files.Files["players.kst"] = FreshPlayersFile();
  long finished = 0, games = 0;
  std::vector<KeyCode> keys;
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < cards; ++i) {
    const auto seed = static_cast<std::uint32_t>(first + i);
    // Kept so that a failure can write out the files as the card found them; the seed alone does
    // not bring back their contents.
    const std::map<std::string, std::string, std::less<>> files_before = files.Files;
    try {
      const CardResult r = PlayCard(seed, files, keys);
      finished += r.Code == 0;
      games += r.Games;
    } catch (const Failure& failure) {
      std::fprintf(stderr, "soak: card with seed %u failed: %s\n", seed, failure.What.c_str());
      files.Files = files_before;
      for (const auto& [name, text] : files.Files) {
        if (std::FILE* out =
                std::fopen(("soak-" + std::to_string(seed) + "-" + name).c_str(), "w")) {
          std::fwrite(text.data(), 1, text.size(), out);
          std::fclose(out);
        }
      }
      WriteReplay(seed, keys);
      return 1;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("soak: %ld cards (%ld finished, %ld games) in %.1f s: %.1f cards/s\n", cards,
              finished, games, seconds, static_cast<double>(cards) / seconds);
  return 0;
}
