#pragma once
// The browser backend: the shared rasterizer presented to the page's canvas, keys from the page's
// keydown queue, waits and key reads that yield to the browser (ASYNCIFY), tones from Web Audio.
// The page (web/page.js) provides the JavaScript half of every call.
#include <cstdint>

#include "platform/shared/raster_screen.h"

namespace kestora {

// The code a card ends with when the page abandons it (a players file was uploaded), at its next
// key read or wait; nothing is written, as when the window is closed.
constexpr int kCardAbandoned = 130;

struct WebOptions {
  bool FixedClock = false;  // the clock is virtual, as the headless runner's, from Clock
  TimeOfDay Clock{};
  int KeyMs = 250;            // virtual time that passes at every key read, with a fixed clock
  bool InstantWaits = false;  // waits take no real time (tests)
};

// The options the page was opened with (its address's query: clock, key-ms, instant).
WebOptions ReadPageOptions();

class WebScreen : public RasterScreen {
 public:
  explicit WebScreen(WebOptions options);

  KeyCode ReadKeyCode() override;
  void Wait(int ms) override;
  void StartTone(int hz) override;
  void StopTone() override;
  TimeOfDay Now() override;
  [[noreturn]] void EndRun(int code, std::string_view message) override;
  void Warn(std::string_view message) override;

 private:
  void Present();
  // Sleeps until `deadline`, presenting a changed frame as soon as the frame interval allows.
  void SleepUntil(double deadline);
  bool FramePending() const { return Generation() != presented_generation_; }

  WebOptions options_;
  std::int64_t virtual_ms_ = 0;  // virtual time since the start, with a fixed clock
  double wait_deadline_ = 0;     // when the current run of waits is due to end
  double last_present_ = -1e9;
  std::uint64_t presented_generation_ = ~0ULL;
};

}  // namespace kestora
