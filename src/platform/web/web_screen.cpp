#include "platform/web/web_screen.h"

#include <emscripten.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "platform/timing/time_of_day.h"
#include "platform/timing/wait_pacing.h"
#include "util/fixed_text.h"

namespace kestora {
namespace {

using std::chrono::milliseconds;

// Frames are presented at most this often, and always before a key is awaited.
constexpr auto kFrameInterval = std::chrono::microseconds(16'667);

// The palette as the canvas's pixels: red, green, blue and an opaque alpha, in memory order.
constexpr std::array<std::uint32_t, 16> RgbaPalette() {
  std::array<std::uint32_t, 16> rgba{};
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    const Rgb& c = kEgaPalette[i];
    rgba[i] = 0xFF000000U | std::uint32_t{c.B} << 16 | std::uint32_t{c.G} << 8 | c.R;
  }
  return rgba;
}
constexpr std::array<std::uint32_t, 16> kRgba = RgbaPalette();

// clang-format off
EM_JS(void, page_read_options, (int* values), {
  const o = Module.kestoraOptions();
  HEAP32[(values >> 2) + 0] = o.clockMs >= 0 ? 1 : 0;
  HEAP32[(values >> 2) + 1] = o.clockMs >= 0 ? o.clockMs : 0;
  HEAP32[(values >> 2) + 2] = o.keyMs;
  HEAP32[(values >> 2) + 3] = o.instantWaits ? 1 : 0;
});
// The frame's palette indices and the same frame as the canvas's pixels.
EM_JS(void, page_present, (const void* pixels, const void* rgba, int width, int height), {
  Module.kestoraPresent(HEAPU8.subarray(pixels, pixels + width * height),
                        new Uint8ClampedArray(HEAPU8.buffer, rgba, 4 * width * height), width,
                        height);
});
// Resolves with the next key code of the page's queue, or -1 when the card is abandoned.
EM_ASYNC_JS(int, page_next_key, (), {
  return await Module.kestoraNextKey();
});
EM_JS(int, page_card_abandoned, (), { return Module.kestoraAbandoned() ? 1 : 0; });
// The code of the next speech question asked meanwhile, or -1 for none.
EM_JS(int, page_take_speech_ask, (), { return Module.kestoraTakeSpeechAsk(); });
// How fast the game's waits run: 1, more while hurried, 0 while paused.
EM_JS(int, page_pace, (), { return Module.kestoraPace(); });
// Sleeps `ms` milliseconds, or until the page's pace changes or the card is abandoned; with a
// negative `ms`, only until then.
EM_ASYNC_JS(void, page_sleep, (int ms), {
  await Module.kestoraSleep(ms);
});
EM_JS(void, page_start_tone, (int hz), { Module.kestoraStartTone(hz); });
EM_JS(void, page_stop_tone, (), { Module.kestoraStopTone(); });
EM_JS(double, page_local_ms_since_midnight, (), {
  const d = new Date();
  return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 + d.getMilliseconds();
});
EM_JS(void, page_show_end, (const char* text, int length), {
  Module.kestoraShowEnd(UTF8ToString(text, length));
});
EM_JS(void, page_show_warning, (const char* text, int length), {
  Module.kestoraShowWarning(UTF8ToString(text, length));
});
// The keys of the screen on view: a heading, then a line of "keys<TAB>what they do" for each.
EM_JS(void, page_screen_keys, (const char* text, int length), {
  Module.kestoraScreenKeys(UTF8ToString(text, length));
});
// clang-format on

}  // namespace

WebScreen::Clock::time_point WebScreen::Clock::now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);  // cannot fail for this clock
  return time_point(std::chrono::duration_cast<duration>(std::chrono::seconds(now.tv_sec) +
                                                         std::chrono::nanoseconds(now.tv_nsec)));
}

WebOptions ReadPageOptions() {
  int values[4] = {};
  page_read_options(values);
  WebOptions options;
  options.FixedClock = values[0] != 0;
  options.Clock = TimeOfDayAt(values[1]);
  options.KeyMs = values[2];
  options.InstantWaits = values[3] != 0;
  return options;
}

WebScreen::WebScreen(WebOptions options) : options_(options) {}

void WebScreen::Present() {
  const Frame& frame = Visible();
  std::transform(frame.Pixels.begin(), frame.Pixels.end(), rgba_.begin(),
                 [](std::uint8_t index) { return kRgba[index & 15]; });
  page_present(frame.Pixels.data(), rgba_.data(), kScreenWidth, kScreenHeight);
  presented_generation_ = Generation();
  last_present_ = Clock::now();
  if (options_.AfterFirstFrame != nullptr) std::exchange(options_.AfterFirstFrame, nullptr)();
}

void WebScreen::ScreenMayHaveChanged() {
  const ScreenOnView screen = Spotted();
  if (screen == told_screen_) return;
  told_screen_ = screen;
  FixedText<1024> text(KeysHeading(screen));
  for (const KeyHelp& key : KeysOf(screen)) {
    text.Append('\n');
    text.Append(key.Keys);
    text.Append('\t');
    text.Append(key.Does);
  }
  page_screen_keys(text.View().data(), static_cast<int>(text.size()));
}

GameClock::Duration WebScreen::GameNow() {
  const auto now = Clock::now();
  const int pace = page_pace();
  if (pace != clock_.Rate()) clock_.SetRate(pace, now);
  return clock_.At(now);
}

KeyCode WebScreen::ReadKeyCode() {
  if (FramePending()) Present();
  int code = page_next_key();
  for (std::optional<SpeechAsk> ask; (ask = SpeechAskOfCode(code)); code = page_next_key()) {
    if (ask_) ask_(*ask);
  }
  if (code < 0) throw RunEnd{kCardAbandoned};
  KeyReadElsewhere();
  return static_cast<KeyCode>(code);
}

void WebScreen::AnswerSpeechAsks() {
  for (int code; (code = page_take_speech_ask()) >= 0;) {
    const std::optional<SpeechAsk> ask = SpeechAskOfCode(code);
    if (ask && ask_) ask_(*ask);
  }
}

void WebScreen::KeyReadElsewhere() {
  virtual_ms_ += options_.KeyMs;
  wait_deadline_ = GameNow();
}

void WebScreen::SleepUntil(GameClock::Duration deadline) {
  for (;;) {
    const GameClock::Duration game_now = GameNow();
    const auto now = Clock::now();
    if (FramePending() && now - last_present_ >= kFrameInterval) Present();
    if (game_now >= deadline) return;
    std::optional<Clock::time_point> wake = clock_.RealAt(deadline);  // none while paused
    if (FramePending())
      wake = std::min(wake.value_or(Clock::time_point::max()), last_present_ + kFrameInterval);
    const auto ms =
        wake ? std::chrono::ceil<milliseconds>(std::max(*wake - now, Clock::duration{})).count()
             : -1;
    page_sleep(static_cast<int>(ms));
    if (page_card_abandoned()) throw RunEnd{kCardAbandoned};
    AnswerSpeechAsks();
  }
}

void WebScreen::Wait(int ms) {
  if (ms <= 0) return;
  virtual_ms_ += ms;
  if (options_.InstantWaits) return;
  if (page_card_abandoned()) throw RunEnd{kCardAbandoned};
  // The limit is real time; hurried, as much game time passes in it as the rate makes.
  wait_deadline_ = WaitEnd(wait_deadline_, GameNow(), milliseconds(ms),
                           milliseconds(kCatchUpLimitMs) * std::max(clock_.Rate(), 1));
  SleepUntil(wait_deadline_);
}

void WebScreen::StartTone(int hz) {
  page_start_tone(hz);
}

void WebScreen::StopTone() {
  page_stop_tone();
}

TimeOfDay WebScreen::Now() {
  if (options_.FixedClock) return TimeOfDayAt(MsSinceMidnight(options_.Clock) + virtual_ms_);
  return TimeOfDayAt(static_cast<std::int64_t>(page_local_ms_since_midnight()));
}

void WebScreen::EndRun(int code, std::string_view message) {
  StopTone();
  if (FramePending()) Present();
  page_show_end(message.data(), static_cast<int>(message.size()));
  throw RunEnd{code};
}

void WebScreen::Warn(std::string_view message) {
  page_show_warning(message.data(), static_cast<int>(message.size()));
}

}  // namespace kestora
