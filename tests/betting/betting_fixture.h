#pragma once
// A run over the headless screen with a transcript of every call, for the betting and tote
// screens: keys come from a key script, the draws from a source the test controls.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_screen.h"
#include "platform/headless/key_script.h"
#include "platform/headless/memory_files.h"
#include "platform/headless/transcript.h"
#include "run/run.h"

namespace kestora::fixture {

// One transcript line with the fields the tests look at.
struct Call {
  std::string Op;
  int X = 0, Y = 0, C = 0, Ms = 0;
  std::string S;
  std::string Line;
};

Call ParseCall(std::string_view line);

// Every draw gives what `draw(n)` says (0 unless told otherwise); each n asked is kept.
class ScriptedRandom : public Random {
 public:
  std::function<int(int call, int n)> Next = [](int, int) { return 0; };
  std::vector<int> Asked;
  int Draw(int n) override {
    Asked.push_back(n);
    return Next(static_cast<int>(Asked.size()) - 1, n);
  }
};

class ScriptedRun {
 public:
  explicit ScriptedRun(std::string_view keys);

  // Seats roster players 1 to 8 on posts 1 to 8, slot k on post k, and signs up `count`
  // bettors named "Ann", "Bob", ... with $100 each.
  void SetUpTable(int count = 1);

  std::vector<Call> Calls(std::size_t from = 0) const;
  std::vector<Call> Texts(std::size_t from = 0) const;  // DrawText calls only
  // The DrawText calls at (x, y), in order.
  std::vector<Call> TextsAt(int x, int y, std::size_t from = 0) const;
  // The nth (from 0) DrawText call at (x, y). When there is none the test fails at the caller's
  // line, naming the spot and the texts drawn nearest to it, and an empty call is returned.
  Call TextAt(int x, int y, std::size_t from = 0, std::size_t nth = 0,
              std::source_location where = std::source_location::current()) const;
  bool Drew(std::string_view s, std::size_t from = 0) const;
  // Where the next transcript line will go, to look only at what follows.
  std::size_t Mark() const { return lines.size(); }
  std::size_t KeysLeft() const { return headless.KeysLeft(); }

  HeadlessScreen headless;
  std::vector<std::string> lines;
  TranscriptScreen screen;
  MemoryFiles files;
  ScriptedRandom random;
  Run run;
};

}  // namespace kestora::fixture
