#pragma once
// Key codes the betting screens test, and the key read every screen goes through.
#include "app/run.h"

namespace kestora {
namespace key {

constexpr KeyCode Extended = 0;  // a function or cursor key; its scan code follows
constexpr KeyCode Backspace = 8;
constexpr KeyCode Tab = 9;
constexpr KeyCode Enter = 13;
constexpr KeyCode Esc = 27;
// Scan codes, read after a 0. Screens that do not read past the 0 see them as the characters
// ";" to "@", "C", "D", "H" and "P".
constexpr KeyCode F1 = 59;
constexpr KeyCode F2 = 60;
constexpr KeyCode F3 = 61;
constexpr KeyCode F4 = 62;
constexpr KeyCode F5 = 63;
constexpr KeyCode F6 = 64;
constexpr KeyCode F9 = 67;
constexpr KeyCode F10 = 68;
constexpr KeyCode Up = 72;
constexpr KeyCode Down = 80;

}  // namespace key

// Waits for one key code and keeps it as the card's last key.
inline KeyCode ReadKey(Run& run) {
  run.card.LastKey = run.io.ReadKeyCode();
  return run.card.LastKey;
}

}  // namespace kestora
