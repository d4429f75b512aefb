#include "platform/headless/transcript.h"

#include <charconv>
#include <utility>

#include "platform/headless/event_json.h"

namespace kestora {

void AppendJsonString(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char ch : s) {
    const auto byte = static_cast<unsigned char>(ch);
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (byte < 0x20 || byte >= 0x7F) {
          out += "\\u00";
          out += kHex[byte >> 4];
          out += kHex[byte & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

TranscriptScreen::TranscriptScreen(Machine& inner, TranscriptSink sink)
    : MachineDecorator(inner), sink_(std::move(sink)) {}

void TranscriptScreen::Begin(std::string_view op) {
  line_.clear();
  line_ += "{\"op\":";
  AppendJsonString(line_, op);
}

void TranscriptScreen::AddInt(std::string_view key, long long value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  line_ += ",\"";
  line_ += key;
  line_ += "\":";
  line_.append(digits, result.ptr);
}

void TranscriptScreen::AddText(std::string_view key, std::string_view value) {
  line_ += ",\"";
  line_ += key;
  line_ += "\":";
  AppendJsonString(line_, value);
}

void TranscriptScreen::AddBool(std::string_view key, bool value) {
  line_ += ",\"";
  line_ += key;
  line_ += value ? "\":true" : "\":false";
}

void TranscriptScreen::AddPoints(int x1, int y1, int x2, int y2) {
  AddInt("x1", x1);
  AddInt("y1", y1);
  AddInt("x2", x2);
  AddInt("y2", y2);
}

void TranscriptScreen::AddTextSettings() {
  AddInt("c", colour_);
  line_ += ",\"scale\":[";
  for (int i = 0; i < 4; ++i) {
    if (i > 0) line_ += ',';
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, scale_[i]);
    line_.append(digits, result.ptr);
  }
  line_ += ']';
}

void TranscriptScreen::End() {
  line_ += '}';
  sink_(line_);
}

// Each call is recorded before it is passed on, so a call that ends the run (a key read past
// the script, EndRun) still leaves the calls before it in the transcript.

void TranscriptScreen::OpenGraphics() {
  thick_ = false;  // entering graphics starts with thin lines
  Begin("OpenGraphics");
  End();
  MachineDecorator::OpenGraphics();
}

void TranscriptScreen::CloseGraphics() {
  Begin("CloseGraphics");
  End();
  MachineDecorator::CloseGraphics();
}

void TranscriptScreen::ClearScreen() {
  Begin("ClearScreen");
  End();
  MachineDecorator::ClearScreen();
}

void TranscriptScreen::SetDrawColour(int c) {
  colour_ = c;
  Begin("SetDrawColour");
  AddInt("c", c);
  End();
  MachineDecorator::SetDrawColour(c);
}

void TranscriptScreen::SetTextScale(int mx, int dx, int my, int dy) {
  scale_[0] = mx;
  scale_[1] = dx;
  scale_[2] = my;
  scale_[3] = dy;
  Begin("SetTextScale");
  AddInt("mx", mx);
  AddInt("dx", dx);
  AddInt("my", my);
  AddInt("dy", dy);
  End();
  MachineDecorator::SetTextScale(mx, dx, my, dy);
}

void TranscriptScreen::DrawText(int x, int y, std::string_view s) {
  Begin("DrawText");
  AddInt("x", x);
  AddInt("y", y);
  AddText("s", s);
  AddTextSettings();
  End();
  MachineDecorator::DrawText(x, y, s);
}

void TranscriptScreen::DrawTextHere(std::string_view s) {
  Begin("DrawTextHere");
  AddText("s", s);
  AddTextSettings();
  End();
  MachineDecorator::DrawTextHere(s);
}

void TranscriptScreen::DrawLine(int x1, int y1, int x2, int y2) {
  Begin("DrawLine");
  AddPoints(x1, y1, x2, y2);
  AddInt("c", colour_);
  AddBool("thick", thick_);
  End();
  MachineDecorator::DrawLine(x1, y1, x2, y2);
}

void TranscriptScreen::SetThickLines() {
  thick_ = true;
  Begin("SetThickLines");
  End();
  MachineDecorator::SetThickLines();
}

void TranscriptScreen::SetFillColour(int c) {
  fill_colour_ = c;
  Begin("SetFillColour");
  AddInt("c", c);
  End();
  MachineDecorator::SetFillColour(c);
}

void TranscriptScreen::FillBox(int x1, int y1, int x2, int y2) {
  Begin("FillBox");
  AddPoints(x1, y1, x2, y2);
  AddInt("c", fill_colour_);
  End();
  MachineDecorator::FillBox(x1, y1, x2, y2);
}

void TranscriptScreen::ClearTextScreen() {
  Begin("ClearTextScreen");
  End();
  MachineDecorator::ClearTextScreen();
}

void TranscriptScreen::WriteTextLine(std::string_view s) {
  Begin("WriteTextLine");
  AddText("s", s);
  End();
  MachineDecorator::WriteTextLine(s);
}

// Recorded after the read, since the line carries the code delivered.
KeyCode TranscriptScreen::ReadKeyCode() {
  const KeyCode code = MachineDecorator::ReadKeyCode();
  Begin("ReadKeyCode");
  AddInt("code", code);
  End();
  return code;
}

void TranscriptScreen::Wait(int ms) {
  Begin("Wait");
  AddInt("ms", ms);
  End();
  MachineDecorator::Wait(ms);
}

void TranscriptScreen::StartTone(int hz) {
  Begin("StartTone");
  AddInt("hz", hz);
  End();
  MachineDecorator::StartTone(hz);
}

void TranscriptScreen::StopTone() {
  Begin("StopTone");
  End();
  MachineDecorator::StopTone();
}

TimeOfDay TranscriptScreen::Now() {
  const TimeOfDay now = MachineDecorator::Now();
  char text[16];
  const int hms[4] = {now.Hour, now.Minute, now.Second, now.Hundredths};
  char* p = text;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) *p++ = i == 3 ? '.' : ':';
    const int value = hms[i] % 100;
    *p++ = static_cast<char>('0' + value / 10);
    *p++ = static_cast<char>('0' + value % 10);
  }
  Begin("Now");
  AddText("time", std::string_view(text, static_cast<std::size_t>(p - text)));
  End();
  return now;
}

void TranscriptScreen::EndRun(int code, std::string_view message) {
  Begin("EndRun");
  AddInt("code", code);
  AddText("message", message);
  End();
  MachineDecorator::EndRun(code, message);
}

void TranscriptScreen::Warn(std::string_view message) {
  Begin("Warn");
  AddText("message", message);
  End();
  MachineDecorator::Warn(message);
}

void TranscriptScreen::Report(const GameEvent& event) {
  Begin("Report");
  AppendEventFields(line_, event);
  End();
  MachineDecorator::Report(event);
}

void TranscriptScreen::RecordExit(int code) {
  Begin("Exit");
  AddInt("code", code);
  End();
}

}  // namespace kestora
