#pragma once
// A Machine that records every call as one JSON line and passes it on to the Machine it wraps.
// Text calls carry the colour and scale in force, lines their colour and thickness, boxes the
// fill colour: the decorator tracks those settings itself, so it can wrap any backend.
#include <functional>
#include <string>
#include <string_view>

#include "platform/machine.h"
#include "platform/machine_decorator.h"

namespace kestora {

// Receives each line without its line end.
using TranscriptSink = std::function<void(std::string_view line)>;

class TranscriptScreen : public MachineDecorator {
 public:
  TranscriptScreen(Machine& inner, TranscriptSink sink);

  void OpenGraphics() override;
  void CloseGraphics() override;
  void ClearScreen() override;
  void SetDrawColour(int c) override;
  void SetTextScale(int mx, int dx, int my, int dy) override;
  void DrawText(int x, int y, std::string_view s) override;
  void DrawTextHere(std::string_view s) override;
  void DrawLine(int x1, int y1, int x2, int y2) override;
  void SetThickLines() override;
  void SetFillColour(int c) override;
  void FillBox(int x1, int y1, int x2, int y2) override;
  void ClearTextScreen() override;
  void WriteTextLine(std::string_view s) override;
  KeyCode ReadKeyCode() override;
  void Wait(int ms) override;
  void StartTone(int hz) override;
  void StopTone() override;
  TimeOfDay Now() override;
  [[noreturn]] void EndRun(int code, std::string_view message) override;
  void Warn(std::string_view message) override;
  void Report(const GameEvent& event) override;

  // The closing line of every transcript: {"op":"Exit","code":N}.
  void RecordExit(int code);

 private:
  // Line building: Begin opens the object with its op, the Add calls append fields, End hands
  // the finished line to the sink.
  void Begin(std::string_view op);
  void AddInt(std::string_view key, long long value);
  void AddText(std::string_view key, std::string_view value);
  void AddBool(std::string_view key, bool value);
  void AddPoints(int x1, int y1, int x2, int y2);
  void AddTextSettings();
  void End();

  TranscriptSink sink_;
  std::string line_;  // reused, so a long run does not allocate per call
  int colour_ = 15;
  int fill_colour_ = 15;
  bool thick_ = false;
  int scale_[4] = {1, 1, 1, 1};
};

// Appends `s` to `out` as a JSON string literal. Control characters and bytes of 127 and above
// are written as \u00XX (the byte's value), so every line is plain ASCII and valid JSON whatever
// bytes the game draws.
void AppendJsonString(std::string& out, std::string_view s);

}  // namespace kestora
