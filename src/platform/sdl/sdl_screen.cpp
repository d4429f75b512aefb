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
// How long a passing notice stays before it fades.
constexpr auto kNoticeTime = std::chrono::seconds(2);
// The offer of a new card stays until the next key (or this long), the hint of the first start
// a while.
constexpr auto kOfferTime = std::chrono::seconds(8);
constexpr auto kHintTime = std::chrono::seconds(5);
// A table's link stays until the next key typed here, or long enough for the others to type it or
// take its QR code.
constexpr auto kTableLinkTime = std::chrono::seconds(60);
constexpr auto kRoleTime = std::chrono::seconds(4);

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

SdlScreen::SdlScreen(SettingsFile settings_file)
    : settings_file_(std::move(settings_file)), wake_event_(SDL_RegisterEvents(1)) {
  if (wake_event_ == static_cast<std::uint32_t>(-1)) wake_event_ = SDL_USEREVENT;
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
  SpottingRasterScreen::OpenGraphics();
}

KeyCode SdlScreen::ReadKeyCode() {
  const KeyCode key = key_source_ ? key_source_() : ReadKeyboard();
  while (paused_) WaitForEvents();  // a key from the table waits for the pause's end too
  deadline_ = GameNow();            // the time spent waiting for the user is no debt of later waits
  if (new_card_offered_) window_.EndFlash();  // the offer is over
  new_card_offered_ = false;
  return key;
}

KeyCode SdlScreen::ReadKeyboard() {
  EnsureWindow();
  DrainEvents();
  while (keys_.Keys().Empty() || paused_) WaitForEvents();
  if (table_link_shown_) window_.EndFlash();  // the link has been seen: Alt+T shows it again
  table_link_shown_ = false;
  return keys_.Keys().Pop();
}

void SdlScreen::WaitForEvents() {
  EnsureWindow();
  const auto now = Clock::now();
  window_.Tick(now);
  if (Dirty()) PresentNow();
  OpenSpeakerOnce();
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

void SdlScreen::AwaitTable(const std::function<bool()>& ready) {
  EnsureWindow();  // a wake can be queued from now on
  if (!ready()) WaitForEvents();
}

void SdlScreen::DropTypedKeys() {
  if (!window_.IsOpen()) return;
  DrainEvents();
  keys_.Keys().Clear();
}

void SdlScreen::SetConnecting(std::string_view words) {
  if (words == connecting_.View()) return;
  connecting_ = words;
  ShowStatus();
  if (!words.empty()) Announce(words);
}

void SdlScreen::WakeForTable() {
  const std::lock_guard lock(wake_mutex_);
  if (!wakes_) return;
  SDL_Event wake{};
  wake.type = wake_event_;
  SDL_PushEvent(&wake);
}

void SdlScreen::SetTableRole(const Notice& role) {
  const NoticeText words = WordsOf(role);
  window_.SetRole(words);
  window_.Flash(words, kRoleTime);
  Announce(words);
}

void SdlScreen::SetHostAway(bool away) {
  if (away == host_away_) return;
  host_away_ = away;
  ShowStatus();
  if (away) Announce(WordsOf({NoticeKind::WaitingForHost}));
}

void SdlScreen::ShowStatus() {
  if (paused_) {
    window_.SetStatus(WordsOf({NoticeKind::Paused}));
  } else if (!connecting_.empty()) {
    window_.SetStatus(connecting_);
  } else {
    window_.SetStatus(host_away_ ? WordsOf({NoticeKind::WaitingForHost}) : NoticeText());
  }
}

void SdlScreen::SetTableLink(const std::string& link) {
  table_link_ = link;
  table_code_ = EncodeQr(link);
}

void SdlScreen::AnnounceTableLink() {
  EnsureWindow();  // the clipboard is the display's
  window_.CopyToClipboard(table_link_.c_str());
  FlashTableLink();
}

void SdlScreen::FlashTableLink() {
  const NoticeText words = WordsOf({NoticeKind::TableLink, 0, 0, table_link_});
  if (table_code_) {
    const OverlaySquare square{table_code_->Size, table_code_->Dark};
    window_.Flash(words, kTableLinkTime, &square);
  } else {
    window_.Flash(words, kTableLinkTime);
  }
  table_link_shown_ = true;
  Announce(words);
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
      ReadKeyboard();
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
  {
    const std::lock_guard lock(wake_mutex_);
    wakes_ = true;
  }
  if (first_start_) window_.Flash(WordsOf({NoticeKind::KeysHint}), kHintTime);
}

void SdlScreen::CloseWindow() {
  {
    const std::lock_guard lock(wake_mutex_);
    wakes_ = false;
  }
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
      // The help closes on any key, which goes no further; a window key also does its part.
      if (window_.HelpShown() && !IsModifierKey(event.key.keysym.sym) &&
          !WindowKeyOf(event.key.keysym)) {
        window_.HideHelp();
        keys_.DropTextOfKey();
        break;
      }
      [[fallthrough]];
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
    if (event.Pressed == hurried_) return;  // a repeat of the held key
    hurried_ = event.Pressed;
    UpdatePace();
    if (hurried_) {
      Tell({NoticeKind::Hurrying});
    } else {
      Announce("normal speed");
    }
    return;
  }
  if (!event.Pressed || (event.Repeat && !IsVolumeKey(event.Key))) return;
  if (event.Key != WindowKey::ShowKeys) window_.HideHelp();
  switch (event.Key) {
    case WindowKey::Fullscreen:
      window_.ToggleFullscreen();
      window_.Remember(settings_);
      Announce(settings_.Fullscreen ? "fullscreen" : "in a window");
      break;
    case WindowKey::DisplayMode:
      window_.NextDisplayMode();
      window_.Remember(settings_);
      // Shown with the mode's name, said in words a voice reads well ("4 by 3").
      window_.Flash(WordsOf({NoticeKind::DisplayMode, 0, 0, window_.ModeName()}), kNoticeTime);
      Announce(DisplayModeWords(settings_.Mode));
      break;
    case WindowKey::Screenshot:
    case WindowKey::RawScreenshot:
      SaveScreenshot(event.Key == WindowKey::RawScreenshot);
      break;
    case WindowKey::ShowKeys:
      ToggleHelp();
      break;
    case WindowKey::Speech:
      // Shown, and said as speech goes off (cutting off what was being said) or comes on with
      // the screen's words.
      settings_.Speak = !settings_.Speak;
      window_.Flash(WordsOf({settings_.Speak ? NoticeKind::SpeechOn : NoticeKind::SpeechOff}),
                    kNoticeTime);
      if (settings_.Speak) {
        SayWithNote(std::string(WordsOf({NoticeKind::SpeechOn})) + ". " + screen_words_);
      } else {
        speech_.Say(WordsOf({NoticeKind::SpeechOff}));
      }
      break;
    case WindowKey::SayAgain:
      if (settings_.Speak) SayWithNote(screen_words_);
      break;
    case WindowKey::NewCard:
      if (new_card_offered_) throw RunEnd{kNewCardAsked};
      Announce("Alt+N starts a new card only right after a card was resumed");
      break;
    case WindowKey::TableLink:
      if (table_link_.empty()) {
        Tell({NoticeKind::NotAtTable});
      } else {
        FlashTableLink();
      }
      break;
    case WindowKey::Pause:
      paused_ = !paused_;
      keys_.DropGameKeys(paused_);
      Tell({paused_ ? NoticeKind::Paused : NoticeKind::GoingOn});
      ShowStatus();
      break;
    case WindowKey::Mute:
      settings_.Muted = !settings_.Muted;
      Tell({settings_.Muted ? NoticeKind::SoundOff : NoticeKind::SoundOn});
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

void SdlScreen::Tell(const Notice& notice) {
  const NoticeText words = WordsOf(notice);
  if (Lasts(notice.Kind)) {
    window_.SetStatus(words);
  } else {
    window_.Flash(words, notice.Kind == NoticeKind::CardResumed ? kOfferTime : kNoticeTime);
  }
  Announce(words);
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
  Tell({NoticeKind::Volume, settings_.Volume, kMaxVolume});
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
  std::string said(WordsOf({NoticeKind::CardResumed}));
  said += ". ";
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
  window_.Flash(WordsOf({NoticeKind::CardResumed}), kOfferTime);
}

// The window's keys, then those of the screen on view, each key with what it does beside it.
void SdlScreen::ToggleHelp() {
  if (window_.HelpShown()) {
    window_.HideHelp();
    return;
  }
  window_.EndFlash();  // the list covers it anyway
  constexpr std::uint8_t kHeading = 14, kKey = 11, kDoes = 15;
  constexpr int kDoesColumn = 24;
  help_.clear();
  int row = 0;
  const auto list = [&](std::string_view heading, std::span<const KeyHelp> keys) {
    help_.push_back({0, row++, heading, kHeading});
    for (const KeyHelp& key : keys) {
      help_.push_back({0, row, key.Keys, kKey});
      help_.push_back({kDoesColumn, row++, key.Does, kDoes});
    }
    ++row;
  };
  list("Window keys (the game never sees them)", kWindowKeyHelp);
  if (const ScreenOnView screen = Spotted(); screen != ScreenOnView::Unknown)
    list(KeysHeading(screen), KeysOf(screen));
  help_.push_back({0, row, "Any key closes this list.", kHeading});
  window_.ShowHelp(help_);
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
    Tell({saved ? NoticeKind::Saved : NoticeKind::NotSaved, 0, 0, name});
    return;
  }
  Tell({NoticeKind::NoFreeName});
}

}  // namespace kestora
