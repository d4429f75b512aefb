#pragma once
// The DOS key codes every backend delivers and the game tests, in one place. A function or cursor
// key arrives as two codes: 0, then its scan code.
#include <string_view>

#include "platform/machine.h"

namespace kestora {
namespace key {

constexpr KeyCode Extended = 0;  // a function or cursor key; its scan code follows
constexpr KeyCode Backspace = 8;
constexpr KeyCode Tab = 9;
constexpr KeyCode Enter = 13;
constexpr KeyCode Esc = 27;
constexpr KeyCode Space = 32;
// Scan codes, read after a 0. Screens that do not read past the 0 see them as the characters
// ";" to "@", "C", "D", "H" and "P".
constexpr KeyCode F1 = 59;
constexpr KeyCode F2 = 60;
constexpr KeyCode F3 = 61;
constexpr KeyCode F4 = 62;
constexpr KeyCode F5 = 63;
constexpr KeyCode F6 = 64;
constexpr KeyCode F7 = 65;
constexpr KeyCode F8 = 66;
constexpr KeyCode F9 = 67;
constexpr KeyCode F10 = 68;
constexpr KeyCode Home = 71;
constexpr KeyCode Up = 72;
constexpr KeyCode PgUp = 73;
constexpr KeyCode Left = 75;
constexpr KeyCode Right = 77;
constexpr KeyCode End = 79;
constexpr KeyCode Down = 80;
constexpr KeyCode PgDn = 81;
constexpr KeyCode Ins = 82;
constexpr KeyCode Del = 83;
constexpr KeyCode F11 = 133;
constexpr KeyCode F12 = 134;

}  // namespace key

// A key by the name key scripts give it, with the code it delivers.
struct NamedKey {
  std::string_view Name;
  KeyCode Code;
  bool Extended;  // delivered as 0, then Code
};

// Every key that is not a printable character: the control keys, then the extended keys.
inline constexpr NamedKey kNamedKeys[] = {
    {"Enter", key::Enter, false}, {"Esc", key::Esc, false},
    {"Tab", key::Tab, false},     {"Backspace", key::Backspace, false},
    {"Space", key::Space, false}, {"Up", key::Up, true},
    {"Down", key::Down, true},    {"Left", key::Left, true},
    {"Right", key::Right, true},  {"Home", key::Home, true},
    {"End", key::End, true},      {"PgUp", key::PgUp, true},
    {"PgDn", key::PgDn, true},    {"Ins", key::Ins, true},
    {"Del", key::Del, true},      {"F1", key::F1, true},
    {"F2", key::F2, true},        {"F3", key::F3, true},
    {"F4", key::F4, true},        {"F5", key::F5, true},
    {"F6", key::F6, true},        {"F7", key::F7, true},
    {"F8", key::F8, true},        {"F9", key::F9, true},
    {"F10", key::F10, true},      {"F11", key::F11, true},
    {"F12", key::F12, true},
};

}  // namespace kestora
