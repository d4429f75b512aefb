// A run that is cut off (window closed, SIGINT, SIGTERM) at any screen of the card before its
// end leaves both data files exactly as they were; cut off on the final champions table, where
// both are already saved, it loses nothing. The backend ends the run by throwing RunEnd from
// whatever key read or wait it is in.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>

#include "app/card.h"
#include "platform/headless/text_watcher.h"
#include "support/test_run.h"

namespace kestora {
namespace {

constexpr int kInterrupted = 130;

// Ends the run at the first key read or wait after `trigger` has been drawn `occurrence` times,
// or at the first wait of `wait_ms` when that is given.
class InterruptingScreen : public TextWatcher<HeadlessScreen> {
 public:
  InterruptingScreen(std::vector<KeyCode> keys, std::string trigger, int occurrence, int wait_ms)
      : TextWatcher(std::move(keys)),
        trigger_(std::move(trigger)),
        occurrence_(occurrence),
        wait_ms_(wait_ms) {}

  KeyCode ReadKeyCode() override {
    InterruptIfArmed();
    return HeadlessScreen::ReadKeyCode();
  }
  void Wait(int ms) override {
    if (wait_ms_ != 0 && ms == wait_ms_) armed_ = true;
    InterruptIfArmed();
    HeadlessScreen::Wait(ms);
  }
  bool Interrupted() const { return interrupted_; }

 private:
  void Notice(int, int, std::string_view s) override {
    if (!trigger_.empty() && s.find(trigger_) != std::string_view::npos && --occurrence_ == 0)
      armed_ = true;
  }
  void InterruptIfArmed() {
    if (!armed_) return;
    interrupted_ = true;
    throw RunEnd{kInterrupted};
  }

  std::string trigger_;
  int occurrence_;
  int wait_ms_;
  bool armed_ = false;
  bool interrupted_ = false;
};

struct Cut {
  const char* Machine;
  const char* Trigger;
  int Occurrence;
  int WaitMs;
  bool Saved = false;  // the card's end has been saved by then
};

int GamesIn(const std::string& players) {
  int games = 0;
  std::istringstream lines(players);
  for (int w, p, s, g; lines >> w >> p >> s >> g;) games += g;
  return games;
}

class InterruptedCard : public testing::TestWithParam<Cut> {};

TEST_P(InterruptedCard, LeavesBothFilesAsTheyWereOrSaved) {
  const Cut& cut = GetParam();
  // One bettor places a $5 Win bet, plays one game and declines another.
  TestRunOn<InterruptingScreen> r(Keys("'s Enter Enter 'Ann Enter F1 Enter '5 Enter 'y 'n 'n*3000"),
                                  cut.Trigger, cut.Occurrence, cut.WaitMs);
  r.random.PassThrough = true;
  std::string players;
  for (int i = 1; i <= 50; ++i) players += std::to_string(i) + " 2 3 40\r\n";
  const std::string champions = "Old Champion                       12345\r\n";
  MemoryFiles& files = r.files;
  files.Files["players.kst"] = players;
  files.Files["hiscore.kst"] = champions;
  const int code = RunCardToExit(r.run);

  ASSERT_TRUE(r.headless.Interrupted()) << "the card never reached " << cut.Machine;
  EXPECT_EQ(code, kInterrupted);
  if (cut.Saved) {
    EXPECT_EQ(GamesIn(files.Files["players.kst"]), GamesIn(players) + 8);
    EXPECT_EQ(files.Files["hiscore.kst"].rfind("Ann ", 0), 0u) << files.Files["hiscore.kst"];
    return;
  }
  EXPECT_EQ(files.Files["players.kst"], players) << cut.Machine;
  EXPECT_EQ(files.Files["hiscore.kst"], champions) << cut.Machine;
}

INSTANTIATE_TEST_SUITE_P(
    EveryScreen, InterruptedCard,
    testing::Values(Cut{"the first champions table", "Betting Champions", 1, 0},
                    Cut{"the sign-up", "How many bettors?", 1, 0},
                    Cut{"the betting board", "Esc - End betting", 1, 0},
                    Cut{"the bet read-back", "Is this bet correct?", 1, 0},
                    Cut{"a rally", "", 0, 5}, Cut{"a catch pause", "", 0, 1000},
                    Cut{"a contact tone", "", 0, 50},
                    Cut{"the results board", "Post Position", 1, 0},
                    Cut{"the settlement", "Payoff", 1, 0},
                    Cut{"the continue question", "continue", 1, 0},
                    Cut{"the final champions table", "Betting Champions", 2, 0, true}),
    [](const testing::TestParamInfo<Cut>& info) {
      std::string name;
      for (const char* c = info.param.Machine; *c != '\0'; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

}  // namespace
}  // namespace kestora
