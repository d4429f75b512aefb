/*
 * Turns transcript lines back into calls that tests can query, and supplies runs with scripted
 * keys and draws. Queries parse the stored lines afresh through ReadCall, and the narrower ones
 * filter the wider: TextAt and TextsAt use Texts, which rests on CallsNamed and so on Calls. Bad
 * input is reported as a test failure and a fallback value is returned, so the test carries on.
 * The line builders work the other way and must match the recorded text exactly, field order
 * included.
 */
#include "support/test_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "platform/headless/key_script.h"

namespace kestora {
namespace {

// A field that is missing and one that is really 0 look the same here; Call::Int tells them apart.
int IntOr0(const nlohmann::json& fields, const char* key) {
  const auto found = fields.find(key);
  return found != fields.end() && found->is_number_integer() ? found->get<int>() : 0;
}

// The transcript writes each byte of a text as the code point of that value (0xE9 as \u00e9);
// the JSON reader gives those code points in UTF-8, and this turns them back into the bytes.
std::string BytesOf(const std::string& utf8) {
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // Only the lead bytes C2 and C3 encode the values 0x80 to 0xFF. For C3 A9, the low two bits of
    // C3 give 0xC0 and the low six of A9 give 0x29, which join to 0xE9.
    if ((lead == 0xC2 || lead == 0xC3) && i + 1 < utf8.size()) {
      bytes +=
          static_cast<char>(((lead & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    } else {
      EXPECT_LT(lead, 0x80) << "a code point beyond one byte in " << utf8;
      bytes += static_cast<char>(lead);
    }
  }
  return bytes;
}

// The tail of a text call's line: the string, colour and scale in force.
std::string TextTail(std::string_view s, int c, Scale scale) {
  std::string tail = ",\"s\":";
  AppendJsonString(tail, s);
  tail += ",\"c\":" + std::to_string(c) + ",\"scale\":[" + std::to_string(scale[0]) + "," +
          std::to_string(scale[1]) + "," + std::to_string(scale[2]) + "," +
          std::to_string(scale[3]) + "]}";
  return tail;
}

}  // namespace

// A string or a fraction counts as missing too. Since -1 could also be a real value, the recorded
// failure is what marks the difference.
long long Call::Int(std::string_view key) const {
  const auto found = Fields.find(key);
  if (found != Fields.end() && found->is_boolean()) return found->get<bool>() ? 1 : 0;
  if (found != Fields.end() && found->is_number_integer()) return found->get<long long>();
  ADD_FAILURE() << Op << " has no number " << key << ": " << Line;
  return -1;
}

Call ReadCall(std::string_view line) {
  Call call;
  call.Line = line;
  // With exceptions off, malformed text parses to a discarded value, which is not an object. It so
  // takes the same path as valid JSON of another kind, such as a bare number.
  call.Fields = nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false);
  if (!call.Fields.is_object()) {
    ADD_FAILURE() << "not a transcript line: " << line;
    call.Fields = nlohmann::json::object();
    return call;
  }
  call.Op = call.Fields.value("op", "");
  call.X = IntOr0(call.Fields, "x");
  call.Y = IntOr0(call.Fields, "y");
  call.C = IntOr0(call.Fields, "c");
  call.Ms = IntOr0(call.Fields, "ms");
  if (const auto s = call.Fields.find("s"); s != call.Fields.end() && s->is_string()) {
    call.S = BytesOf(s->get<std::string>());
  }
  return call;
}

// The script comes first even when PassThrough is set. With two scripted draws, the third call
// asks Next(2, n), because the index counts the scripted ones as well.
int ScriptedRandom::Draw(int n) {
  const int call = static_cast<int>(Asked.size());
  Asked.push_back(n);
  // Real draws leave here, before the range check.
  if (Script.empty() && PassThrough) return Random::Draw(n);
  int value = 0;
  if (Script.empty()) {
    value = Next(call, n);
  } else {
    value = Script.front();
    Script.pop_front();
  }
  // For a range of zero or less, the only value accepted is 0.
  EXPECT_TRUE(n > 0 ? value >= 0 && value < n : value == 0)
      << "scripted draw " << value << " out of range " << n;
  return value;
}

std::vector<KeyCode> Keys(std::string_view script) {
  KeyScript parsed = ParseKeyScript(script);
  EXPECT_TRUE(parsed.Ok()) << parsed.Error;
  return parsed.Keys;
}

std::vector<Call> Transcript::Calls(std::size_t from) const {
  std::vector<Call> calls;
  for (std::size_t i = from; i < lines.size(); ++i) calls.push_back(ReadCall(lines[i]));
  return calls;
}

std::vector<Call> Transcript::CallsNamed(std::string_view op, std::size_t from) const {
  std::vector<Call> found;
  // Calls returns a fresh vector, so moving the matches out of it leaves the transcript untouched.
  for (Call& call : Calls(from)) {
    if (call.Op == op) found.push_back(std::move(call));
  }
  return found;
}

std::vector<Call> Transcript::BoxesIn(int colour) const {
  std::vector<Call> found;
  for (Call& call : CallsNamed("FillBox")) {
    if (call.C == colour) found.push_back(std::move(call));
  }
  return found;
}

std::vector<std::string> Transcript::Only(std::initializer_list<std::string_view> ops) const {
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    // The whole name is compared, so asking for DrawText does not bring in DrawTextHere.
    const std::string op = ReadCall(line).Op;
    if (std::find(ops.begin(), ops.end(), op) != ops.end()) kept.push_back(line);
  }
  return kept;
}

std::vector<Call> Transcript::Texts(std::size_t from) const {
  return CallsNamed("DrawText", from);
}

std::vector<Call> Transcript::TextsAt(int x, int y, std::size_t from) const {
  std::vector<Call> found;
  for (Call& call : Texts(from)) {
    if (call.X == x && call.Y == y) found.push_back(std::move(call));
  }
  return found;
}

Call Transcript::TextAt(int x, int y, std::size_t from, std::size_t nth,
                        std::source_location where) const {
  std::vector<Call> texts = Texts(from);
  std::size_t there = 0;
  for (const Call& call : texts) {
    // The count goes up only for texts at this spot, and after the comparison, so nth 0 is the
    // first. If the loop runs out, it holds the total for the message.
    if (call.X == x && call.Y == y && there++ == nth) return call;
  }
  std::ostringstream message;
  message << "no text #" << nth + 1 << " drawn at (" << x << ", " << y << ") (" << there
          << " drawn there)";
  // Distance is the sum of both offsets: a text at (52, 293) is 5 from (50, 290). The stable sort
  // keeps equally distant texts in drawing order, and the five nearest are shown.
  const auto distance = [x, y](const Call& c) { return std::abs(c.X - x) + std::abs(c.Y - y); };
  std::stable_sort(texts.begin(), texts.end(),
                   [&](const Call& a, const Call& b) { return distance(a) < distance(b); });
  if (texts.size() > 5) texts.resize(5);
  message << (texts.empty() ? "; no text was drawn at all" : "; drawn nearest to it:");
  for (const Call& c : texts) message << "\n  \"" << c.S << "\" at (" << c.X << ", " << c.Y << ")";
  ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << message.str();
  return {};
}

bool Transcript::Drew(std::string_view s, std::size_t from) const {
  const std::vector<Call> texts = Texts(from);
  return std::any_of(texts.begin(), texts.end(), [s](const Call& c) { return c.S == s; });
}

std::string TextLine(int x, int y, std::string_view s, int c, Scale scale) {
  return "{\"op\":\"DrawText\",\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
         TextTail(s, c, scale);
}

std::string HereLine(std::string_view s, int c, Scale scale) {
  return "{\"op\":\"DrawTextHere\"" + TextTail(s, c, scale);
}

std::string KeyLine(int code) {
  return "{\"op\":\"ReadKeyCode\",\"code\":" + std::to_string(code) + "}";
}

}  // namespace kestora
