#pragma once
// The words of the notices a backend shows over its picture, and of the window's keys in its
// help: what a window key did is worded here once, so the picture, the speech and the page all
// say it the same way. Plain text, no backend.
#include <string_view>

#include "util/fixed_text.h"

namespace kestora {

enum class NoticeKind {
  Paused,       // lasts while the game is paused
  GoingOn,      // the pause has ended
  Hurrying,     // the hurry key was pressed
  CardResumed,  // a card cut off was resumed; Alt+N starts a new one instead
  SoundOff,
  SoundOn,
  Volume,  // Number: the volume now, out of Of
  SpeechOn,
  SpeechOff,
  DisplayMode,  // Name: the mode now
  Saved,        // Name: the screenshot's file
  NotSaved,     // Name: the screenshot's file
  NoFreeName,   // every screenshot name is taken
  KeysHint,     // on the first start: where the window's keys are listed
  // At a table: the link to give the others (Name), this device's role.
  TableLink,
  Hosting,
  Seated,  // Number: the bettor this device types for
  Watching,
  WaitingForHost,  // lasts while the table's host is away
  NotAtTable,      // Alt+T away from a table
};

// What a window key did (or the state it left), with what the words name.
struct Notice {
  NoticeKind Kind;
  int Number = 0;
  int Of = 0;
  std::string_view Name = {};
};

using NoticeText = FixedText<96>;

// The notice's words, one short line: "Volume 7 of 10", "Screenshot saved as kestora-0001.png".
NoticeText WordsOf(const Notice& notice);

// A notice that stays up for as long as its state holds (the pause), not for a moment.
constexpr bool Lasts(NoticeKind kind) {
  return kind == NoticeKind::Paused;
}

// One line of a help list: the key and what it does.
struct KeyHelp {
  std::string_view Keys;
  std::string_view Does;
};

// The window's own keys, as its help overlay and `kestora --help` list them.
inline constexpr KeyHelp kWindowKeyHelp[] = {
    {"Alt+Enter", "fullscreen on or off"},
    {"Alt+A", "next display mode"},
    {"F11 (held)", "hurry: waits 8 times faster"},
    {"Pause or Alt+P", "pause, and go on"},
    {"Alt+M", "sound off or on"},
    {"Alt+Minus / Alt+Plus", "volume down, up"},
    {"F12", "save the picture as shown"},
    {"Shift+F12", "save the 640 x 350 frame"},
    {"Alt+S", "speech on or off"},
    {"Alt+R", "say the screen again"},
    {"Alt+H", "this list"},
    {"Alt+N", "new card (just after a resume)"},
    {"Alt+T", "the table's link and QR code again"},
    {"Alt+1 to Alt+8", "hear that post's odds and record"},
    {"Alt+Q / Alt+E", "hear their quinela / perfecta"},
    {"Alt+B", "hear the scoreboard"},
    {"Alt+Comma / Alt+Period", "hear older / newer words"},
    {"Alt+L", "hear those words again"},
    {"Alt+V", "speech brief or full"},
};

}  // namespace kestora
