#pragma once
// The one harness for runs in tests: a fresh run in one line over a headless screen, keys in,
// every platform call out as a transcript line, data files in memory, and draws from a source
// the test scripts. The transcript is read back as JSON, one call per line.
#include <array>
#include <cstddef>
#include <deque>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <ostream>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/headless/headless_screen.h"
#include "platform/headless/memory_files.h"
#include "platform/headless/transcript.h"
#include "run/random.h"
#include "run/run.h"

namespace kestora {

// One platform call as the transcript recorded it. X, Y, C and Ms are 0 and S is empty when the
// call has no such field.
struct Call {
  std::string Op;
  int X = 0, Y = 0, C = 0, Ms = 0;
  std::string S;
  std::string Line;
  nlohmann::json Fields;
  // A number or boolean (as 0 or 1) field; a missing one fails the test and gives -1.
  long long Int(std::string_view key) const;
};

// Reads one transcript line; a line that is not a JSON object fails the test.
Call ReadCall(std::string_view line);

// Hands out the scripted draws in order, then what Next(call, n) says (call counts every draw
// from 0), or real draws when PassThrough is set. Every range asked for is kept in Asked, and a
// scripted draw outside 0 to n - 1 fails the test.
class ScriptedRandom : public Random {
 public:
  int Draw(int n) override;
  std::deque<int> Script;
  std::function<int(int call, int n)> Next = [](int, int) { return 0; };
  bool PassThrough = false;
  std::vector<int> Asked;
};

// The keys of a key script (tests/e2e/keys syntax); a bad script fails the test.
std::vector<KeyCode> Keys(std::string_view script);

// The transcript lines of a run and the ways tests look at them. `from` is a Mark() taken
// earlier, to look only at what followed it.
class Transcript {
 public:
  std::vector<Call> Calls(std::size_t from = 0) const;
  std::vector<Call> CallsNamed(std::string_view op, std::size_t from = 0) const;
  // Every FillBox of one fill colour.
  std::vector<Call> BoxesIn(int colour) const;
  // The lines of the calls named in `ops`, in the order they were made.
  std::vector<std::string> Only(std::initializer_list<std::string_view> ops) const;
  std::vector<Call> Texts(std::size_t from = 0) const;  // DrawText calls only
  // The DrawText calls at (x, y), in order.
  std::vector<Call> TextsAt(int x, int y, std::size_t from = 0) const;
  // The nth (from 0) DrawText call at (x, y). When there is none the test fails at the caller's
  // line, naming the spot and the texts drawn nearest to it, and an empty call is returned.
  Call TextAt(int x, int y, std::size_t from = 0, std::size_t nth = 0,
              std::source_location where = std::source_location::current()) const;
  bool Drew(std::string_view s, std::size_t from = 0) const;
  // Where the next transcript line will go.
  std::size_t Mark() const { return lines.size(); }

  std::vector<std::string> lines;
};

// A fresh run whose keys come from `KeySource`, a HeadlessScreen or a test's own screen built on
// one, made from the constructor's arguments.
template <class KeySource>
class TestRunOn : public Transcript {
 public:
  template <class... Args>
  explicit TestRunOn(Args&&... args) : headless(std::forward<Args>(args)...) {}

  KeySource headless;
  TranscriptScreen screen{headless, [this](std::string_view line) { lines.emplace_back(line); }};
  MemoryFiles files;
  ScriptedRandom random;
  Run run{screen, files, random};
};

// A fresh run over the headless screen, pressing `keys` in order.
class TestRun : public TestRunOn<HeadlessScreen> {
 public:
  explicit TestRun(std::vector<KeyCode> keys = {}, HeadlessOptions options = {})
      : TestRunOn(std::move(keys), options) {}
};

// Transcript lines as the headless backend writes them, for comparing with whole lines.
using Scale = std::array<int, 4>;
constexpr Scale kScale7of10 = {7, 10, 7, 10};

// The transcript line of DrawText(x, y, s) drawn in colour c at text scale `scale`.
std::string TextLine(int x, int y, std::string_view s, int c, Scale scale);
std::string HereLine(std::string_view s, int c, Scale scale);
std::string KeyLine(int code);
inline const std::string kClearLine = R"({"op":"ClearScreen"})";

// A price in a test's message as it is posted: "9 : 5".
inline void PrintTo(const Odds& odds, std::ostream* os) {
  *os << odds.N << " : " << odds.D;
}

}  // namespace kestora
