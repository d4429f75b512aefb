#pragma once
// A Machine that wraps another and passes every call on to it unchanged. A screen that adds to a
// backend (records, speaks, journals) derives from it and overrides only the calls it changes,
// calling MachineDecorator's own to pass one on.
#include <string_view>

#include "platform/machine.h"

namespace kestora {

class MachineDecorator : public Machine {
 public:
  explicit MachineDecorator(Machine& inner) : inner_(inner) {}

  void OpenGraphics() override { inner_.OpenGraphics(); }
  void CloseGraphics() override { inner_.CloseGraphics(); }
  void ClearScreen() override { inner_.ClearScreen(); }
  void SetDrawColour(int c) override { inner_.SetDrawColour(c); }
  void SetTextScale(int mx, int dx, int my, int dy) override {
    inner_.SetTextScale(mx, dx, my, dy);
  }
  void DrawText(int x, int y, std::string_view s) override { inner_.DrawText(x, y, s); }
  void DrawTextHere(std::string_view s) override { inner_.DrawTextHere(s); }
  void DrawLine(int x1, int y1, int x2, int y2) override { inner_.DrawLine(x1, y1, x2, y2); }
  void SetThickLines() override { inner_.SetThickLines(); }
  void SetFillColour(int c) override { inner_.SetFillColour(c); }
  void FillBox(int x1, int y1, int x2, int y2) override { inner_.FillBox(x1, y1, x2, y2); }
  void ClearTextScreen() override { inner_.ClearTextScreen(); }
  void WriteTextLine(std::string_view s) override { inner_.WriteTextLine(s); }
  KeyCode ReadKeyCode() override { return inner_.ReadKeyCode(); }
  void Wait(int ms) override { inner_.Wait(ms); }
  void StartTone(int hz) override { inner_.StartTone(hz); }
  void StopTone() override { inner_.StopTone(); }
  TimeOfDay Now() override { return inner_.Now(); }
  [[noreturn]] void EndRun(int code, std::string_view message) override {
    inner_.EndRun(code, message);
    // The compiler cannot see that a virtual call does not return; keep the promise regardless.
    throw RunEnd{code};
  }
  void Warn(std::string_view message) override { inner_.Warn(message); }
  void Report(const GameEvent& event) override { inner_.Report(event); }

 protected:
  // The wrapped screen, for a call of the decorator's own that must not pass through its
  // overrides (a tone restarted, a warning of its own).
  Machine& Inner() { return inner_; }

 private:
  Machine& inner_;
};

}  // namespace kestora
