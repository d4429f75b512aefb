#include "platform/sdl/sdl_screen.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>

#include "platform/raster/png_writer.h"
#include "platform/timing/wait_pacing.h"

namespace kestora {
namespace {

using std::chrono::milliseconds;

constexpr auto kPresentInterval = std::chrono::microseconds(16'667);
// A present in the middle of a wait starts at least this long before the wait's end.
constexpr auto kPresentLead = std::chrono::milliseconds(8);
// The end of a wait is slept in one sleep, not on events.
constexpr auto kExactSleep = std::chrono::milliseconds(10);
// How much faster the waits run while the player holds the hurry key.
constexpr int kHurryRate = 8;
// Shown in the title, and said before the screen, while a resumed card may be thrown away.
constexpr std::string_view kResumedNote = "Card resumed; Alt+N starts a new card instead.";

void PrintLine(std::string_view line) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

std::string_view DisplayModeWords(DisplayMode mode) {
  switch (mode) {
    case DisplayMode::Aspect4x3:
      return "display 4 by 3";
    case DisplayMode::SquarePixels:
      return "display with square pixels";
    case DisplayMode::WholeRows:
      return "display in whole rows";
  }
  return "display";
}

bool IsVolumeKey(WindowKey key) {
  return key == WindowKey::VolumeUp || key == WindowKey::VolumeDown;
}

}  // namespace

SdlScreen::SdlScreen(SettingsFile settings_file) : settings_file_(std::move(settings_file)) {
  LoadedSettings loaded = settings_file_.Load();
  for (const std::string& complaint : loaded.Complaints) PrintLine(complaint);
  settings_ = saved_settings_ = loaded.Values;
  first_start_ = loaded.FirstStart;
  UpdatePace();
}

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
  while (keys_.Keys().Empty() || paused_) {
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
  deadline_ = GameNow();  // the time spent waiting for the user is no debt of later waits
  new_card_offered_ = false;
  return keys_.Keys().Pop();
}

void SdlScreen::Wait(int ms) {
  EnsureWindow();
  const auto now = GameNow();
  // The limit is real time; hurried, as much game time passes in it as the rate makes.
  deadline_ = WaitEnd(deadline_, now, milliseconds(std::max(ms, 0)),
                      milliseconds(kCatchUpLimitMs) * std::max(clock_.Rate(), 1));
  PumpUntil(deadline_);
}

GameClock::Duration SdlScreen::GameNow() const {
  return clock_.At(Clock::now());
}

// The real moment the waits have reached: where the speaker switches. Paused, the game runs no
// code that switches it.
SdlScreen::Clock::time_point SdlScreen::DeadlineNow() const {
  return clock_.RealAt(deadline_).value_or(Clock::now());
}

// The speaker switches on the game's own clock, the deadline the waits run to: a tone lasts
// exactly the waits between its start and stop, however late the thread wakes from them and
// even when a wait is cut short to catch up with a delay.
void SdlScreen::StartTone(int hz) {
  speaker_.Switch(hz, DeadlineNow());
}
void SdlScreen::StopTone() {
  speaker_.Switch(0, DeadlineNow());
}

TimeOfDay SdlScreen::Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec,
                   static_cast<int>(now.tv_nsec / 10'000'000)};
}

// The report is on the text screen by now: it stays there until a key or the window's close,
// and either way the run ends with the error's code.
void SdlScreen::EndRun(int code, std::string_view message) {
  PrintLine(message);
  if (window_.IsOpen()) {
    try {
      ReadKeyCode();
    } catch (const RunEnd&) {
    }
  }
  CloseWindow();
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
  if (const auto reason = window_.Open(settings_)) {
    FixedText<240> line("kestora: cannot open the game window: ");
    line.Append(*reason);
    EndRun(1, line);
  }
  clock_ = GameClock(Clock::now());
  deadline_ = GameNow();
  if (first_start_) ShowWindowKeys();
}

void SdlScreen::CloseWindow() {
  if (window_.IsOpen()) {
    window_.Remember(settings_);
    SaveSettingsIfChanged();
  }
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

// A changed frame is presented when a wait begins, right after the game drew it, and in the
// middle of a wait only while the wait has kPresentLead left: a present slowed by a busy machine
// then still ends before the wait does.
void SdlScreen::PumpUntil(GameClock::Duration deadline) {
  for (bool begun = true;; begun = false) {
    DrainEvents();
    const auto now = Clock::now();
    window_.Tick(now);
    const std::optional<Clock::time_point> end = clock_.RealAt(deadline);  // none while paused
    const auto in_time = [&](Clock::time_point at) { return !end || *end - at >= kPresentLead; };
    if (begun || in_time(now)) PresentIfDue(now);
    OpenSpeakerOnce();
    if (GameNow() >= deadline) return;
    std::optional<Clock::time_point> wake = end;
    if (const auto present = std::max(now, last_present_ + kPresentInterval);
        Dirty() && in_time(present))
      wake = std::min(wake.value_or(present), present);
    if (const auto tick = window_.NextTick()) wake = std::min(wake.value_or(*tick), *tick);
    SleepUntil(wake);
  }
}

// Sleeps on events while the moment to wake is far, so that the window answers at once, and the
// last kExactSleep in one sleep to the exact moment on the clock: a short wait, such as a rally
// frame's, wakes once, at its end. With no moment to wake at, sleeps until an event.
void SdlScreen::SleepUntil(std::optional<Clock::time_point> wake) {
  SDL_Event event;
  if (!wake) {
    if (SDL_WaitEvent(&event) != 0) Handle(event);
    return;
  }
  const auto now = Clock::now();
  if (*wake <= now) return;
  if (const auto event_ms = duration_cast<milliseconds>(*wake - now - kExactSleep).count();
      event_ms >= 1) {
    if (SDL_WaitEventTimeout(&event, static_cast<int>(event_ms)) != 0) Handle(event);
    return;
  }
  const auto since_boot = wake->time_since_epoch();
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
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && hurried_) {
        hurried_ = false;  // the key's release goes to another window
        UpdatePace();
      }
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_RESTORED) {
        window_.Invalidate();
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      if (const auto window_key = keys_.Route(event)) OnWindowKey(*window_key);
      break;
    default:
      break;
  }
}

void SdlScreen::OnWindowKey(const WindowKeyEvent& event) {
  if (event.Key == WindowKey::Hurry) {
    if (event.Pressed != hurried_) Announce(event.Pressed ? "hurry" : "normal speed");
    hurried_ = event.Pressed;
    UpdatePace();
    return;
  }
  if (!event.Pressed || (event.Repeat && !IsVolumeKey(event.Key))) return;
  switch (event.Key) {
    case WindowKey::Fullscreen:
      window_.ToggleFullscreen();
      window_.Remember(settings_);
      Announce(settings_.Fullscreen ? "fullscreen" : "in a window");
      break;
    case WindowKey::DisplayMode:
      window_.NextDisplayMode();
      window_.Remember(settings_);
      Announce(DisplayModeWords(settings_.Mode));
      break;
    case WindowKey::Screenshot:
    case WindowKey::RawScreenshot:
      SaveScreenshot(event.Key == WindowKey::RawScreenshot);
      break;
    case WindowKey::ShowKeys:
      ShowWindowKeys();
      break;
    case WindowKey::Speech:
      if (settings_.Speak) {
        speech_.Say("speech off");  // cuts off what was being said
        settings_.Speak = false;
      } else {
        settings_.Speak = true;
        SayWithNote("speech on. " + screen_words_);
      }
      break;
    case WindowKey::SayAgain:
      if (settings_.Speak) SayWithNote(screen_words_);
      break;
    case WindowKey::NewCard:
      if (new_card_offered_) throw RunEnd{kNewCardAsked};
      Announce("Alt+N starts a new card only right after a card was resumed");
      break;
    case WindowKey::Pause:
      paused_ = !paused_;
      keys_.DropGameKeys(paused_);
      window_.SetStatus(paused_ ? "Paused" : "");
      Announce(paused_ ? "paused" : "resumed");
      break;
    case WindowKey::Mute:
      settings_.Muted = !settings_.Muted;
      Notify(settings_.Muted ? "sound off" : "sound on");
      break;
    case WindowKey::VolumeUp:
    case WindowKey::VolumeDown:
      StepVolume(event.Key == WindowKey::VolumeUp ? 1 : -1);
      break;
    case WindowKey::HearPost:
      AskSpeech({SpeechAsk::Kind::Post, event.Post});
      break;
    case WindowKey::HearQuinela:
      AskSpeech({SpeechAsk::Kind::Quinela});
      break;
    case WindowKey::HearPerfecta:
      AskSpeech({SpeechAsk::Kind::Perfecta});
      break;
    case WindowKey::HearScoreboard:
      AskSpeech({SpeechAsk::Kind::Scoreboard});
      break;
    case WindowKey::HearOlder:
      AskSpeech({SpeechAsk::Kind::Older});
      break;
    case WindowKey::HearNewer:
      AskSpeech({SpeechAsk::Kind::Newer});
      break;
    case WindowKey::HearRepeat:
      AskSpeech({SpeechAsk::Kind::Repeat});
      break;
    case WindowKey::SpeechLevel:
      settings_.Detail =
          settings_.Detail == SpeechLevel::Brief ? SpeechLevel::Full : SpeechLevel::Brief;
      AskSpeech({SpeechAsk::Kind::Level, 0, settings_.Detail});
      break;
    case WindowKey::Hurry:
      break;
  }
  UpdatePace();
  window_.Remember(settings_);
  SaveSettingsIfChanged();
}

void SdlScreen::Notify(std::string_view note) {
  window_.Flash(note);
  Announce(note);
}

void SdlScreen::Announce(std::string_view words) {
  if (settings_.Speak) speech_.Say(words);
}

void SdlScreen::AskSpeech(const SpeechAsk& ask) {
  if (ask_ && settings_.Speak) ask_(ask);
}

void SdlScreen::StepVolume(int step) {
  settings_.Volume = std::clamp(settings_.Volume + step, 0, kMaxVolume);
  settings_.Muted = false;
  FixedText<32> note("volume ");
  note.AppendInt(settings_.Volume);
  note.Append(" of ");
  note.AppendInt(kMaxVolume);
  Notify(note);
}

// The waits' rate and the speaker's loudness from the pause, the hurry key and the sound
// settings: hurried and paused games are silent.
void SdlScreen::UpdatePace() {
  const int rate = paused_ ? 0 : hurried_ ? kHurryRate : 1;
  if (rate != clock_.Rate()) clock_.SetRate(rate, Clock::now());
  const bool silent = paused_ || hurried_ || settings_.Muted;
  // Squared, so that the steps sound about even.
  const float level = static_cast<float>(settings_.Volume) / kMaxVolume;
  speaker_.SetVolume(silent ? 0.0f : level * level);
}

void SdlScreen::Speak(std::string_view words) {
  if (settings_.Speak) SayWithNote(words);
}

// A player who cannot see the title hears the offer of a new card with the screen's words.
void SdlScreen::SayWithNote(std::string_view words) {
  if (!new_card_offered_) {
    speech_.Say(words);
    return;
  }
  std::string said(kResumedNote);
  said += ' ';
  said += words;
  speech_.Say(said);
}

void SdlScreen::SetScreenWords(std::string_view screen) {
  screen_words_.assign(screen);
}

void SdlScreen::SpeakCue() {
  if (settings_.Speak) speech_.Cue();
}

void SdlScreen::SwitchSpeechOn() {
  settings_.Speak = true;
  SaveSettingsIfChanged();
}

void SdlScreen::OfferNewCard() {
  new_card_offered_ = true;
  window_.Flash(kResumedNote, std::chrono::seconds(6));
}

// The window keys in the title bar for a few seconds: on the first start and on Alt+H.
void SdlScreen::ShowWindowKeys() {
  FixedText<480> keys;
  for (const WindowKeyHelp& help : kWindowKeyHelp) {
    if (!keys.empty()) keys.Append(", ");
    keys.Append(help.Keys);
    keys.Append(' ');
    keys.Append(help.Does);
  }
  window_.Flash(keys, std::chrono::seconds(10));
  Announce(keys);
}

// Written whenever a setting changes, not only at the end, so a crash keeps them too; the first
// start writes the file, so that the window keys are shown only once by themselves.
void SdlScreen::SaveSettingsIfChanged() {
  if (settings_ == saved_settings_ && !first_start_) return;
  if (settings_file_.Save(settings_)) {
    saved_settings_ = settings_;
    first_start_ = false;
  }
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

// F12: the picture as the window shows it, Shift+F12: the 640 x 350 frame, as kestora-NNNN.png
// in the working directory, the first number not yet taken by a file or a link. The file is
// created new and a link is never followed.
void SdlScreen::SaveScreenshot(bool raw) {
  char name[32];
  for (int n = 1; n <= 9999; ++n) {
    std::snprintf(name, sizeof name, "kestora-%04d.png", n);
    struct stat taken;
    if (lstat(name, &taken) == 0) continue;
    const bool saved =
        raw ? WritePng(Visible(), name, PngOpen::kCreateNew) : window_.SavePicture(Visible(), name);
    if (!raw) {  // the picture was presented with it
      presented_generation_ = Generation();
      last_present_ = Clock::now();
    }
    char note[64];
    std::snprintf(note, sizeof note, saved ? "saved %s" : "cannot write %s", name);
    Notify(note);
    return;
  }
  Notify("no free screenshot name");
}

}  // namespace kestora
