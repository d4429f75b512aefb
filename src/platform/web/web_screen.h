#pragma once
// The browser backend: the shared rasterizer presented to the page's canvas, keys from the page's
// keydown queue, waits and key reads that yield to the browser (ASYNCIFY), tones from Web Audio.
// Waits run on the page's pace: faster while the player hurries, stopped while the page is
// paused or hidden. The page (web/page.js) provides the JavaScript half of every call.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

#include "platform/raster/spotting_raster_screen.h"
#include "platform/speech/speech_level.h"
#include "platform/timing/game_clock.h"

namespace kestora {

// The code a card ends with when the page abandons it (a players file was uploaded), at its next
// key read or wait; nothing is written, as when the window is closed.
constexpr int kCardAbandoned = 130;

struct WebOptions {
  bool FixedClock = false;  // the clock is virtual, as the headless runner's, from Clock
  TimeOfDay Clock{};
  int KeyMs = 250;            // virtual time that passes at every key read, with a fixed clock
  bool InstantWaits = false;  // waits take no real time (tests)
  void (*AfterFirstFrame)() = nullptr;  // called once the first frame is on the page
};

// The options the page was opened with (its address's query: clock, key-ms, instant).
WebOptions ReadPageOptions();

class WebScreen : public SpottingRasterScreen {
 public:
  explicit WebScreen(WebOptions options);

  KeyCode ReadKeyCode() override;
  void Wait(int ms) override;
  void StartTone(int hz) override;
  void StopTone() override;
  TimeOfDay Now() override;
  [[noreturn]] void EndRun(int code, std::string_view message) override;
  void Warn(std::string_view message) override;

  // Moves the fixed clock on by `ms`, as if that time had passed in an earlier run of the same
  // card (the resumed card's replay).
  void SkipAhead(std::int64_t ms) { virtual_ms_ += ms; }
  // A key the card read from elsewhere (a seat's, at a table): time moves on as at a key read of
  // the page's own.
  void KeyReadElsewhere();
  // The speech's questions the page takes apart from its keys (platform/speech/speech_level.h),
  // answered by `ask` whatever the card waits for; they never reach the game.
  void OnSpeechAsk(std::function<void(const SpeechAsk&)> ask) { ask_ = std::move(ask); }
  // Answers the questions asked since the card last waited: a wait that is not a key read of
  // the page's own (the game's pause, the table) calls it whenever the page wakes it.
  void AnswerSpeechAsks();
  // Puts the frame drawn so far on the page, when it is not there yet.
  void ShowFrame() {
    if (FramePending()) Present();
  }

 private:
  std::function<void(const SpeechAsk&)> ask_;
  // steady_clock's time points, read without std::chrono::steady_clock::now(), which throws a
  // system_error when the clock cannot be read and so links that library (and printf) for a
  // clock the browser always has.
  struct Clock {
    using duration = std::chrono::steady_clock::duration;
    using time_point = std::chrono::steady_clock::time_point;
    static time_point now();
  };

  void Present();
  // Tells the page the keys of the screen on view, for its help list, when the screen has changed.
  void ScreenMayHaveChanged() override;
  // The game time now, at the page's current pace.
  GameClock::Duration GameNow();
  // Sleeps until the game time reaches `deadline`, presenting a changed frame as soon as the
  // frame interval allows.
  void SleepUntil(GameClock::Duration deadline);
  bool FramePending() const { return Generation() != presented_generation_; }

  WebOptions options_;
  ScreenOnView told_screen_ = ScreenOnView::Unknown;
  std::int64_t virtual_ms_ = 0;  // virtual time since the start, with a fixed clock
  GameClock clock_{Clock::now()};
  GameClock::Duration wait_deadline_{};  // when the current run of waits is due to end
  Clock::time_point last_present_{};
  std::uint64_t presented_generation_ = ~0ULL;
  // The last frame presented as the canvas's pixels (written whole before each present).
  std::array<std::uint32_t, kScreenWidth * kScreenHeight> rgba_;
};

}  // namespace kestora
