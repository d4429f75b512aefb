#pragma once
// The one interface between the game and the machine: the graphics screen, the text screen,
// the keyboard, the timer, the speaker and the time of day. Game code reaches the OS only
// through it; each backend (window, headless, browser) implements it.
//
// What every backend owes the game, which is written in blocking style:
// - Drawing only changes the picture; the backend shows it. The shared RasterScreen does all the
//   drawing, so a backend implements the keyboard, the timer, the clock and the two reports, and
//   presents RasterScreen's frame.
// - The calls with a body of their own here are optional: a machine without the device they
//   serve (a speaker) keeps the body, which does nothing, and a decorator overrides only the
//   calls it adds to (platform/machine_decorator.h).
// - ReadKeyCode blocks until a key and returns one code; before it blocks the frame drawn so far
//   is on view. It never busy-waits: it sleeps on events (window), yields to the browser (page) or
//   takes the next scripted key (headless).
// - Wait(ms) lets ms of the game's time pass and keeps the backend alive meanwhile: events are
//   handled, changed frames are presented, keys typed during the wait are queued for later reads.
//   Consecutive waits are paced against deadlines, so drawing between them is not added on.
// - Catch-up, the same in every backend that waits in real time: a wait ends its length after
//   the end of the wait before it, so a late frame is made up by the next ones, but never by
//   more than 100 ms: a run of waits that has fallen further behind (the machine stalled, the
//   page was hidden) starts afresh from the moment of the late wait. A key the game waited for
//   starts the waits afresh from the moment it is read (platform/timing/wait_pacing.h).
// - When the run must end at once (window closed, interrupt, script out of keys), any of these
//   calls throws RunEnd; nothing of the game runs after it, so no data file is written.
// - EndRun never returns: it reports the message where the user sees it, then throws RunEnd{code}.
#include <cstdint>
#include <string_view>

#include "platform/game_event.h"

namespace kestora {

using KeyCode = std::uint8_t;

// The text screen's size in characters.
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;

struct TimeOfDay {
  int Hour = 12;
  int Minute = 0;
  int Second = 0;
  int Hundredths = 0;
};

// Thrown by a backend to end the run at once (script exhausted, window closed, run-time error).
// main() catches it and exits with `Code`; nothing after the throw point runs, so no data file
// is written.
struct RunEnd {
  int Code;
};

class Machine {
 public:
  virtual ~Machine() = default;

  // Graphics screen, 640 x 350, 16 colours. Settings persist until changed.
  virtual void OpenGraphics() = 0;
  virtual void CloseGraphics() = 0;
  virtual void ClearScreen() = 0;
  virtual void SetDrawColour(int c) = 0;
  virtual void SetTextScale(int mx, int dx, int my, int dy) = 0;
  virtual void DrawText(int x, int y, std::string_view s) = 0;
  virtual void DrawTextHere(std::string_view s) = 0;
  virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
  virtual void SetThickLines() = 0;
  virtual void SetFillColour(int c) = 0;
  virtual void FillBox(int x1, int y1, int x2, int y2) = 0;

  // Text screen, 80 x 25.
  virtual void ClearTextScreen() = 0;
  virtual void WriteTextLine(std::string_view s) = 0;

  // Keyboard: one code per read; a function or cursor key gives 0, then its scan code.
  virtual KeyCode ReadKeyCode() = 0;

  // Timer.
  virtual void Wait(int ms) = 0;

  // Speaker: a square tone of `hz` until stopped. Optional: a machine without one is silent.
  virtual void StartTone(int hz) { static_cast<void>(hz); }
  virtual void StopTone() {}

  // The time of day, which seeds the random source.
  virtual TimeOfDay Now() = 0;

  // Ends the run with exit code `code`, reporting `message` (one line) on stderr or the page.
  // The window first keeps what is on its screen in view until a key or its close.
  [[noreturn]] virtual void EndRun(int code, std::string_view message) = 0;

  // Reports a problem that does not stop the run (a failed save), once graphics are left.
  virtual void Warn(std::string_view message) = 0;

  // Tells what the screen just drawn means (platform/game_event.h), for a backend that speaks;
  // the others need do nothing.
  virtual void Report(const GameEvent& event) { static_cast<void>(event); }
};

}  // namespace kestora
