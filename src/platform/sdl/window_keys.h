#pragma once
// The window's own keys, and the one place where every key event is routed: a window key goes
// to the window and never reaches the game; every other key becomes the DOS codes the game reads.
//
// To add a window key: a value in `WindowKey`, a row in `kWindowKeyBindings` (and in
// `kWindowKeyHelp` of platform/notice_words.h, which the help overlay and --help list), and a
// case in SdlScreen::OnWindowKey.
#include <SDL.h>

#include <optional>
#include <string_view>

#include "platform/notice_words.h"
#include "platform/sdl/sdl_keys.h"

namespace kestora {

enum class WindowKey {
  Fullscreen,
  DisplayMode,
  Screenshot,     // the picture as the display mode shows it
  RawScreenshot,  // the 640 x 350 frame
  Hurry,          // held: waits run faster
  Pause,
  Mute,
  VolumeUp,
  VolumeDown,
  ShowKeys,
  Speech,     // speech on or off
  SayAgain,   // the words of the screen on view again
  NewCard,    // right after a card was resumed: a new card instead
  TableLink,  // at a table: its link and QR code again
  // The speech's questions, answered from what the game last reported.
  HearPost,        // Alt+1 .. Alt+8: that post's odds and record
  HearQuinela,     // the quinela of the last two posts heard
  HearPerfecta,    // the perfecta of the last two posts heard, in the order heard
  HearScoreboard,  // the rally's scoreboard
  HearOlder,       // step back through the words said
  HearNewer,       // and forth
  HearRepeat,      // the words stepped to, again
  SpeechLevel,     // brief or full speech
};

// Which modifiers a binding asks for. Alt and Shift are matched on either side; Ctrl and the
// lock keys are not looked at.
enum class Modifiers { Any, Alt, Shift };

struct WindowKeyBinding {
  SDL_Keycode Sym;
  Modifiers With;
  WindowKey Key;
};

inline constexpr WindowKeyBinding kWindowKeyBindings[] = {
    {SDLK_RETURN, Modifiers::Alt, WindowKey::Fullscreen},
    {SDLK_KP_ENTER, Modifiers::Alt, WindowKey::Fullscreen},
    {SDLK_a, Modifiers::Alt, WindowKey::DisplayMode},
    {SDLK_F12, Modifiers::Shift, WindowKey::RawScreenshot},
    {SDLK_F12, Modifiers::Any, WindowKey::Screenshot},
    {SDLK_F11, Modifiers::Any, WindowKey::Hurry},
    {SDLK_PAUSE, Modifiers::Any, WindowKey::Pause},
    {SDLK_p, Modifiers::Alt, WindowKey::Pause},
    {SDLK_m, Modifiers::Alt, WindowKey::Mute},
    {SDLK_EQUALS, Modifiers::Alt, WindowKey::VolumeUp},
    {SDLK_PLUS, Modifiers::Alt, WindowKey::VolumeUp},
    {SDLK_KP_PLUS, Modifiers::Alt, WindowKey::VolumeUp},
    {SDLK_MINUS, Modifiers::Alt, WindowKey::VolumeDown},
    {SDLK_KP_MINUS, Modifiers::Alt, WindowKey::VolumeDown},
    {SDLK_h, Modifiers::Alt, WindowKey::ShowKeys},
    {SDLK_s, Modifiers::Alt, WindowKey::Speech},
    {SDLK_r, Modifiers::Alt, WindowKey::SayAgain},
    {SDLK_n, Modifiers::Alt, WindowKey::NewCard},
    {SDLK_t, Modifiers::Alt, WindowKey::TableLink},
    {SDLK_1, Modifiers::Alt, WindowKey::HearPost},
    {SDLK_2, Modifiers::Alt, WindowKey::HearPost},
    {SDLK_3, Modifiers::Alt, WindowKey::HearPost},
    {SDLK_4, Modifiers::Alt, WindowKey::HearPost},
    {SDLK_5, Modifiers::Alt, WindowKey::HearPost},
    {SDLK_6, Modifiers::Alt, WindowKey::HearPost},
    {SDLK_7, Modifiers::Alt, WindowKey::HearPost},
    {SDLK_8, Modifiers::Alt, WindowKey::HearPost},
    {SDLK_q, Modifiers::Alt, WindowKey::HearQuinela},
    {SDLK_e, Modifiers::Alt, WindowKey::HearPerfecta},
    {SDLK_b, Modifiers::Alt, WindowKey::HearScoreboard},
    {SDLK_COMMA, Modifiers::Alt, WindowKey::HearOlder},
    {SDLK_PERIOD, Modifiers::Alt, WindowKey::HearNewer},
    {SDLK_l, Modifiers::Alt, WindowKey::HearRepeat},
    {SDLK_v, Modifiers::Alt, WindowKey::SpeechLevel},
};

// The window key a key press stands for, if any.
std::optional<WindowKey> WindowKeyOf(const SDL_Keysym& key);
// A key pressed only to modify others (Shift, Alt, Ctrl, the logo and lock keys).
bool IsModifierKey(SDL_Keycode sym);

struct WindowKeyEvent {
  WindowKey Key;
  bool Pressed;  // false: released
  bool Repeat;   // a repeat of a held key
  int Post = 0;  // HearPost: the post of the digit pressed
};

class KeyRouter {
 public:
  // Takes one event: returns the window key it presses or releases; the codes of a game key are
  // queued for the game, unless game keys are being dropped. Other events are left alone.
  std::optional<WindowKeyEvent> Route(const SDL_Event& event);

  // The key just pressed was taken by the window: the text it types is dropped too.
  void DropTextOfKey() { drop_text_ = true; }

  // While true (the game is paused), game keys are dropped, not queued.
  void DropGameKeys(bool drop) { dropping_ = drop; }

  KeyQueue& Keys() { return keys_; }

 private:
  KeyQueue keys_;
  bool dropping_ = false;
  bool drop_text_ = false;  // the text input of the last key press belongs to a window key
};

}  // namespace kestora
