#include "platform/sdl/sdl_screen.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/png_writer.h"

namespace kestora {
namespace {

using std::chrono::milliseconds;

constexpr auto kPresentInterval = std::chrono::microseconds(16'667);
// A run of waits keeps its total even when drawing or presenting delays one of them; a delay
// longer than this (the machine was busy) is given up rather than caught up with.
constexpr auto kCatchUpLimit = milliseconds(100);

void PrintLine(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace

SdlScreen::SdlScreen() = default;

SdlScreen::~SdlScreen() {
  CloseWindow();
  SDL_Quit();
}

void SdlScreen::OpenGraphics() {
  EnsureWindow();
  RasterScreen::OpenGraphics();
}

KeyCode SdlScreen::ReadKeyCode() {
  EnsureWindow();
  DrainEvents();
  while (keys_.Empty()) {
    if (Dirty()) PresentNow();
    OpenSpeakerOnce();
    const auto now = Clock::now();
    window_.Tick(now);
    int timeout_ms = -1;  // sleep until an event
    if (const auto tick = window_.NextTick()) {
      timeout_ms = static_cast<int>(
          std::max<std::int64_t>(0, duration_cast<milliseconds>(*tick - now).count() + 1));
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeout_ms) != 0) {
      Handle(event);
      DrainEvents();
    }
  }
  deadline_ = Clock::now();  // the time spent waiting for the user is no debt of later waits
  return keys_.Pop();
}

void SdlScreen::Wait(int ms) {
  EnsureWindow();
  const auto now = Clock::now();
  if (now - deadline_ > kCatchUpLimit) deadline_ = now;
  deadline_ += milliseconds(std::max(ms, 0));
  PumpUntil(deadline_);
}

// The speaker switches on the game's own clock, the deadline the waits run to: a tone lasts
// exactly the waits between its start and stop, however late the thread wakes from them and
// even when a wait is cut short to catch up with a delay.
void SdlScreen::StartTone(int hz) {
  speaker_.Switch(hz, deadline_);
}
void SdlScreen::StopTone() {
  speaker_.Switch(0, deadline_);
}

TimeOfDay SdlScreen::Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec,
                   static_cast<int>(now.tv_nsec / 10'000'000)};
}

void SdlScreen::EndRun(int code, std::string_view message) {
  CloseWindow();
  PrintLine(message);
  throw RunEnd{code};
}

void SdlScreen::Warn(std::string_view message) {
  if (!window_.IsOpen()) {
    PrintLine(message);
  } else if (warning_count_ < kMaxWarnings) {
    warnings_[warning_count_++] = message;
  }
}

void SdlScreen::EnsureWindow() {
  if (window_.IsOpen()) return;
  if (const auto reason = window_.Open()) {
    FixedText<240> line("kestora: cannot open the game window: ");
    line.Append(*reason);
    EndRun(1, line);
  }
  deadline_ = Clock::now();
}

void SdlScreen::CloseWindow() {
  speaker_.Close();
  window_.Close();
  for (std::size_t i = 0; i < warning_count_; ++i) PrintLine(warnings_[i]);
  warning_count_ = 0;
}

void SdlScreen::OpenSpeakerOnce() {
  // Opened once the first frame is on screen, so that a slow sound server does not delay it.
  if (speaker_tried_ || !presented_once_) return;
  speaker_tried_ = true;
  speaker_.Open();
}

void SdlScreen::PumpUntil(Clock::time_point deadline) {
  for (;;) {
    DrainEvents();
    const auto now = Clock::now();
    window_.Tick(now);
    PresentIfDue(now);
    OpenSpeakerOnce();
    if (Clock::now() >= deadline) return;
    auto wake = deadline;
    if (Dirty()) wake = std::min(wake, last_present_ + kPresentInterval);
    if (const auto tick = window_.NextTick()) wake = std::min(wake, *tick);
    SleepUntil(wake);
  }
}

// Sleeps on events while there is time for that, then to the exact moment on the clock.
void SdlScreen::SleepUntil(Clock::time_point wake) {
  const auto now = Clock::now();
  if (wake <= now) return;
  const auto whole_ms = duration_cast<milliseconds>(wake - now).count() - 1;
  if (whole_ms >= 1) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(whole_ms)) != 0) Handle(event);
    return;
  }
  const auto since_boot = wake.time_since_epoch();
  const auto seconds = duration_cast<std::chrono::seconds>(since_boot);
  const timespec at{
      static_cast<time_t>(seconds.count()),
      static_cast<long>(duration_cast<std::chrono::nanoseconds>(since_boot - seconds).count())};
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
}

void SdlScreen::DrainEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) Handle(event);
}

void SdlScreen::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:  // the window was closed, or SIGINT / SIGTERM arrived
      throw RunEnd{kInterrupted};
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw RunEnd{kInterrupted};
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_RESTORED) {
        window_.Invalidate();
      }
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(event.key.keysym, event.key.repeat != 0);
      break;
    case SDL_TEXTINPUT:
      if (drop_text_) {
        drop_text_ = false;
      } else {
        keys_.PushText(event.text.text);
      }
      break;
    default:
      break;
  }
}

// The window's own keys are combinations the game never reads; they do not reach it.
void SdlScreen::HandleKeyDown(const SDL_Keysym& key, bool repeat) {
  drop_text_ = false;
  const bool alt = (key.mod & KMOD_ALT) != 0;
  if (alt && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER)) {
    if (!repeat) window_.ToggleFullscreen();
    return;
  }
  if (alt && key.sym == SDLK_a) {
    if (!repeat) window_.NextDisplayMode();
    drop_text_ = true;
    return;
  }
  if (key.sym == SDLK_F12) {
    if (!repeat) SaveScreenshot();
    return;
  }
  if (const auto dos = DosKeyOf(key)) keys_.Push(*dos);
}

bool SdlScreen::Dirty() const {
  return !presented_once_ || Generation() != presented_generation_ || window_.Stale();
}

void SdlScreen::PresentIfDue(Clock::time_point now) {
  if (Dirty() && now - last_present_ >= kPresentInterval) PresentNow();
}

void SdlScreen::PresentNow() {
  window_.Present(Visible());
  presented_generation_ = Generation();
  presented_once_ = true;
  last_present_ = Clock::now();
}

// F12: the frame as kestora-NNNN.png in the working directory, the first number not yet taken.
void SdlScreen::SaveScreenshot() {
  char name[32];
  for (int n = 1; n <= 9999; ++n) {
    std::snprintf(name, sizeof name, "kestora-%04d.png", n);
    if (access(name, F_OK) == 0) continue;
    char note[64];
    std::snprintf(note, sizeof note, WritePng(Visible(), name) ? "saved %s" : "cannot write %s",
                  name);
    window_.Flash(note);
    return;
  }
  window_.Flash("no free screenshot name");
}

}  // namespace kestora
