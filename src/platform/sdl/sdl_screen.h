#pragma once
// The window backend: the shared rasterizer presented in an SDL window, keys from the keyboard,
// waits paced on the monotonic clock, tones on the sound card, words through speech-dispatcher.
//
// The game is written in blocking style; every blocking call here keeps the window alive: it
// pumps events, presents changed frames (at most every 16.7 ms, and always before sleeping on a
// key) and ends the run with exit code 130 when the window is closed or SIGINT/SIGTERM arrive.
#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/notice_words.h"
#include "platform/raster/overlay_text.h"
#include "platform/raster/spotting_raster_screen.h"
#include "platform/sdl/sdl_speaker.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/settings.h"
#include "platform/sdl/speech_dispatcher.h"
#include "platform/sdl/window_keys.h"
#include "platform/speech/speech_level.h"
#include "platform/timing/game_clock.h"
#include "qr/qr_code.h"
#include "util/fixed_text.h"

namespace kestora {

constexpr int kInterrupted = 130;
// Not an exit code: the user asked for a new card in place of the one resumed.
constexpr int kNewCardAsked = 1000;

class SdlScreen : public SpottingRasterScreen {
 public:
  // The window opens with the settings in `settings_file` and keeps them there.
  explicit SdlScreen(SettingsFile settings_file);
  ~SdlScreen() override;
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;

  void OpenGraphics() override;
  KeyCode ReadKeyCode() override;
  void Wait(int ms) override;
  void StartTone(int hz) override;
  void StopTone() override;
  TimeOfDay Now() override;
  [[noreturn]] void EndRun(int code, std::string_view message) override;
  void Warn(std::string_view message) override;

  // The words of each key read (a SpokenScreen around this one gives them), said while speech
  // is on, and those of the whole screen on view, which Alt+R says and Alt+S says as it switches
  // speech on.
  void Speak(std::string_view words);
  void SetScreenWords(std::string_view screen);
  void SpeakCue();
  void SwitchSpeechOn();
  // The speech's questions on the window keys that ask them (a post's odds, the history, the
  // level), answered by `ask`; and the level the settings remember.
  void OnSpeechAsk(std::function<void(const SpeechAsk&)> ask) { ask_ = std::move(ask); }
  SpeechLevel SpeechDetail() const { return settings_.Detail; }

  // Says over the picture that the card was resumed, and lets Alt+N throw it away for a new card
  // (RunEnd kNewCardAsked) until the game takes its next key.
  void OfferNewCard();

  // At a table, every key read takes its key from `source` (a seat's from the host, the table's
  // stream), which reads this keyboard through ReadKeyboard when the key is this device's own.
  void TakeKeysFrom(std::function<KeyCode()> source) { key_source_ = std::move(source); }
  // The next game key typed here, waited for as a key read waits.
  KeyCode ReadKeyboard();
  // Waits for the table with the window alive (its keys, a resize, its close), unless `ready`
  // already: returns after the next event, a fade's step or WakeForTable. The window opens first,
  // so that it shows at once what the device waits for.
  void AwaitTable(const std::function<bool()>& ready);
  // Drops the game keys typed so far, those not yet taken from the window's events included.
  void DropTypedKeys();
  // What the device waits for on its table's connection: it stays over the picture and in the
  // title ("" for nothing).
  void SetConnecting(std::string_view words);
  // Ends an AwaitTable; safe from any thread (the table's link calls it as a message arrives).
  void WakeForTable();
  // The device's role at a table, in the title and for a moment over the picture.
  void SetTableRole(const Notice& role);
  // Whether the table's host is away: "Waiting for the host" stays over the picture and in the
  // title while it is.
  void SetHostAway(bool away);
  // The table's link, which Alt+T shows over the picture with its QR code.
  void SetTableLink(const std::string& link);
  // The host's: shows the link now, until the next key typed here, and puts it on the clipboard.
  void AnnounceTableLink();

 private:
  using Clock = std::chrono::steady_clock;

  void EnsureWindow();
  void CloseWindow();
  // One round of a key read's wait: presents what changed, then sleeps until an event (handled)
  // or the overlay's next step.
  void WaitForEvents();
  void FlashTableLink();
  // The lasting status: the pause's, else the connection's, else the host's absence's, else none.
  void ShowStatus();
  GameClock::Duration GameNow() const;
  Clock::time_point DeadlineNow() const;
  void PumpUntil(GameClock::Duration deadline);
  void SleepUntil(std::optional<Clock::time_point> wake);
  void DrainEvents();
  void Handle(const SDL_Event& event);
  void OnWindowKey(const WindowKeyEvent& event);
  // Alt+H: the window's keys and those of the screen on view, until the next key.
  void ToggleHelp();
  void StepVolume(int step);
  void UpdatePace();
  void SaveSettingsIfChanged();
  bool Dirty() const;
  void OpenSpeakerOnce();
  void SayWithNote(std::string_view words);
  // The one place where what a window key did becomes words: shown over the picture (a lasting
  // state until it changes, anything else for a moment), and the same words said while speech
  // is on.
  void Tell(const Notice& notice);
  void Announce(std::string_view words);
  void AskSpeech(const SpeechAsk& ask);
  void PresentIfDue(Clock::time_point now);
  void PresentNow();
  void SaveScreenshot(bool raw);

  SdlWindow window_;
  SdlSpeaker speaker_;
  SpeechDispatcher speech_;
  std::string screen_words_;  // the words of the screen on view
  std::vector<OverlayText> help_;
  std::function<void(const SpeechAsk&)> ask_;
  bool speaker_tried_ = false;
  KeyRouter keys_;
  SettingsFile settings_file_;
  Settings settings_;        // as the window has them now
  Settings saved_settings_;  // as the file has them
  bool first_start_ = false;
  bool new_card_offered_ = false;
  GameClock clock_{Clock::now()};
  GameClock::Duration deadline_{};  // where the game's waits have reached, on clock_
  bool paused_ = false;
  bool hurried_ = false;
  Clock::time_point last_present_{};
  std::uint64_t presented_generation_ = 0;
  bool presented_once_ = false;

  std::function<KeyCode()> key_source_;
  std::uint32_t wake_event_;
  std::mutex wake_mutex_;
  bool wakes_ = false;  // the window's events run: a wake can be queued
  std::string table_link_;
  std::optional<QrCode> table_code_;
  bool table_link_shown_ = false;
  bool host_away_ = false;
  NoticeText connecting_;

  static constexpr std::size_t kMaxWarnings = 4;
  std::array<FixedText<240>, kMaxWarnings> warnings_{};
  std::size_t warning_count_ = 0;
};

}  // namespace kestora
