// Pacing in real time: plays the first points of a card and prints, as key=value pairs, the wall
// time they took divided by the sum of the waits the game asked for (1.000 is perfect pacing),
// the lowest and highest ratio of a single point, how late each rally frame's wait ended (min,
// p50, p99, max: below 0 it ran early), and the CPU the points took and the largest resident memory
// of the process; then where the time of the latest 1 % of the frames went, beside all frames
// (frame_probe.h).
//   kestora-pacing headless|window [POINTS]
// With KESTORA_PACING_FRAMES=FILE, every frame's costs are written to FILE as CSV.
// Runs in the current folder, which must hold a players.kst; the window needs a display. The
// window's keys go through SDL's event queue and SdlScreen's own key read, as typed keys do,
// each arriving a millisecond after the game asks for it; the headless backend's own key read
// runs too.
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

#include "app/card.h"
#include "auto_player.h"
#include "frame_probe.h"
#include "platform/headless/headless_screen.h"
#include "platform/key_codes.h"
#include "platform/sdl/sdl_screen.h"
#include "platform/storage/folder_files.h"
#include "run/random.h"
#include "run/run.h"

namespace kestora::bench {
namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;
constexpr int kDone = 0;
constexpr Uint32 kKeyDelayMs = 1;

double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double MaxRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
}

// The SDL event a key of the DOS reader comes from: a key press for Enter and the extended keys
// the player uses, text input for the characters.
SDL_Event EventOf(KeyCode code, bool extended) {
  SDL_Event event{};
  if (!extended && code >= ' ' && code <= '~') {
    event.type = SDL_TEXTINPUT;
    event.text.text[0] = static_cast<char>(code);
    return event;
  }
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  if (!extended && code == key::Enter) {
    event.key.keysym.sym = SDLK_RETURN;
  } else if (extended && code >= key::F1 && code <= key::F10) {
    event.key.keysym.sym = SDLK_F1 + (code - key::F1);
  } else if (extended && code == key::Down) {
    event.key.keysym.sym = SDLK_DOWN;
  } else {
    std::fprintf(stderr, "kestora-pacing: no SDL key for code %d\n", code);
    std::exit(1);
  }
  return event;
}

Uint32 PushLater(Uint32, void* event) {
  SDL_PushEvent(static_cast<SDL_Event*>(event));
  return 0;  // once
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
  return values[at];
}

// Times every point, from the key that starts it to the next key read, against its waits, and
// every rally frame against the moment its wait was due.
template <class Base>
class PointTimer : public AutoPlayer<Base> {
 public:
  template <class... Args>
  explicit PointTimer(int points, Args&&... args)
      : AutoPlayer<Base>(1, std::forward<Args>(args)...), points_(points) {}

  void Wait(int ms) override {
    if (ms == kFrameWaitMs) probe_.BeginWait();
    AutoPlayer<Base>::Wait(ms);
    if (ms != kFrameWaitMs) return;
    const auto due = key_time_ + std::chrono::milliseconds(this->WaitedMs() - waited_at_key_);
    lateness_ms_.push_back(Ms(Clock::now() - due).count());
    probe_.EndWait(due);
  }

  KeyCode ReadKeyCode() override {
    const auto now = Clock::now();
    if (this->Frames() > frames_at_key_) EndPoint(now);
    const KeyCode key = TakeKey();
    frames_at_key_ = this->Frames();
    waited_at_key_ = this->WaitedMs();
    cpu_at_key_ = CpuMs();
    key_time_ = Clock::now();
    return key;
  }

  void Report(std::string_view backend) const {
    const double wall_ms = Ms(wall_).count();
    std::printf(
        "backend=%.*s points=%d waits_ms=%lld wall_ms=%.1f ratio=%.4f point_min=%.4f "
        "point_max=%.4f frames=%zu late_min_ms=%.2f late_p50_ms=%.2f late_p99_ms=%.2f "
        "late_max_ms=%.2f "
        "cpu_pct=%.1f max_rss_mb=%.1f\n",
        static_cast<int>(backend.size()), backend.data(), timed_, waits_ms_, wall_ms,
        wall_ms / static_cast<double>(waits_ms_), point_min_, point_max_, lateness_ms_.size(),
        Percentile(lateness_ms_, 0.0), Percentile(lateness_ms_, 0.5),
        Percentile(lateness_ms_, 0.99), Percentile(lateness_ms_, 1.0), 100 * cpu_ms_ / wall_ms,
        MaxRssMb());
    probe_.Report(Percentile(lateness_ms_, 0.99), std::getenv("KESTORA_PACING_FRAMES"));
  }

 private:
  void EndPoint(Clock::time_point now) {
    const auto wall = now - key_time_;
    const long long waits = this->WaitedMs() - waited_at_key_;
    const double ratio = Ms(wall).count() / static_cast<double>(waits);
    point_min_ = timed_ == 0 ? ratio : std::min(point_min_, ratio);
    point_max_ = timed_ == 0 ? ratio : std::max(point_max_, ratio);
    wall_ += wall;
    waits_ms_ += waits;
    cpu_ms_ += CpuMs() - cpu_at_key_;
    if (++timed_ == points_) throw RunEnd{kDone};
  }

  KeyCode TakeKey() {
    if constexpr (std::is_same_v<Base, SdlScreen>) {
      return ThroughSdl();
    } else {
      Base::ReadKeyCode();  // its own key read runs, with its clock; the key is the player's
      return this->NextKey();
    }
  }

  // The window's key read gets the player's key as an SDL event shortly after it starts to wait;
  // an extended key's two codes come from one event.
  KeyCode ThroughSdl() {
    if (codes_owed_ == 0) {
      const KeyCode code = this->NextKey();
      const bool extended = code == key::Extended;
      event_ = EventOf(extended ? this->NextKey() : code, extended);
      codes_owed_ = extended ? 2 : 1;
      SDL_AddTimer(kKeyDelayMs, PushLater, &event_);
    }
    --codes_owed_;
    return Base::ReadKeyCode();
  }

  int points_;
  int timed_ = 0;
  long long frames_at_key_ = 0, waited_at_key_ = 0, waits_ms_ = 0;
  double cpu_at_key_ = 0, cpu_ms_ = 0;
  double point_min_ = 0, point_max_ = 0;
  std::vector<double> lateness_ms_;
  FrameProbe probe_;
  Clock::time_point key_time_{};
  Clock::duration wall_{};
  SDL_Event event_{};
  int codes_owed_ = 0;
};

template <class Machine>
int Measure(Machine& screen, std::string_view backend) {
  FolderFiles files("");
  Random random;
  Run run{screen, files, random};
  if (const int code = RunCardToExit(run); code != kDone) return code;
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
    // The key events are pushed from SDL's timer thread, before the window has opened the queue.
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return 1;
    PointTimer<SdlScreen> screen(points, SettingsFile(""));  // the player's settings untouched
    return Measure(screen, backend);
  }
  HeadlessOptions options;
  options.KeyMs = 0;
  options.RealTime = true;
  constexpr std::size_t kEnoughKeys = 100'000;  // stand-ins for the player's keys
  PointTimer<HeadlessScreen> screen(points, std::vector<KeyCode>(kEnoughKeys), options);
  return Measure(screen, backend);
}
