// Pacing in real time: plays the first points of a card and prints the wall time they took
// divided by the sum of the waits the game asked for (1.000 is perfect pacing).
//   kestora-pacing headless|window [POINTS]
// Runs in the current folder, which must hold a players.kst; the window needs a display.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/card.h"
#include "auto_player.h"
#include "platform/headless/headless_screen.h"
#include "platform/sdl/sdl_screen.h"
#include "platform/shared/folder_files.h"
#include "run/random.h"
#include "run/run.h"

namespace kestora::bench {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDone = 0;

// Times every point: from the key that starts it to the next key read, against its waits.
template <class Base>
class PointTimer : public AutoPlayer<Base> {
 public:
  template <class... Args>
  explicit PointTimer(int points, Args&&... args)
      : AutoPlayer<Base>(1, std::forward<Args>(args)...), points_(points) {}

  KeyCode ReadKeyCode() override {
    const auto now = Clock::now();
    if (this->Frames() > frames_at_key_) {  // a point was played since the last key
      wall_ += now - key_time_;
      waits_ms_ += this->WaitedMs() - waited_at_key_;
      if (++timed_ == points_) throw RunEnd{kDone};
    }
    const KeyCode key = AutoPlayer<Base>::ReadKeyCode();
    frames_at_key_ = this->Frames();
    waited_at_key_ = this->WaitedMs();
    key_time_ = Clock::now();
    return key;
  }

  void Report(std::string_view backend) const {
    const double wall_ms = std::chrono::duration<double, std::milli>(wall_).count();
    std::printf("%.*s pacing: %d points, %.1f ms of waits took %.1f ms: ratio %.4f\n",
                static_cast<int>(backend.size()), backend.data(), timed_,
                static_cast<double>(waits_ms_), wall_ms, wall_ms / static_cast<double>(waits_ms_));
  }

 private:
  int points_;
  int timed_ = 0;
  long long frames_at_key_ = 0, waited_at_key_ = 0, waits_ms_ = 0;
  Clock::time_point key_time_{};
  Clock::duration wall_{};
};

template <class Screen>
int Measure(Screen& screen, std::string_view backend) {
  FolderFiles files("");
  Random random;
  Run run{screen, files, random};
  try {
    RunCard(run);
  } catch (const RunEnd& end) {
    if (end.Code != kDone) return end.Code;
  }
  screen.Report(backend);
  return 0;
}

}  // namespace
}  // namespace kestora::bench

int main(int argc, char** argv) {
  using namespace kestora;
  using namespace kestora::bench;
  const std::string_view backend = argc > 1 ? argv[1] : "headless";
  const int points = argc > 2 ? std::atoi(argv[2]) : 8;
  if (backend == "window") {
    PointTimer<SdlScreen> screen(points, SettingsFile(""));  // the player's settings untouched
    return Measure(screen, backend);
  }
  HeadlessOptions options;
  options.KeyMs = 0;
  options.RealTime = true;
  PointTimer<HeadlessScreen> screen(points, std::vector<KeyCode>{}, options);
  return Measure(screen, backend);
}
