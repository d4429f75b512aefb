#pragma once
// A run over the headless screen, with every platform call it makes kept as a transcript line.
#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_screen.h"
#include "platform/headless/memory_files.h"
#include "platform/headless/transcript.h"
#include "run/run.h"

namespace kestora {

struct RecordedRun {
  explicit RecordedRun(std::vector<KeyCode> keys = {}) : headless(std::move(keys)) {}

  // The transcript lines of the calls named in `ops`, in the order they were made.
  std::vector<std::string> Only(std::initializer_list<std::string_view> ops) const {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
      for (const std::string_view op : ops) {
        const std::string prefix = "{\"op\":\"" + std::string(op) + "\"";
        if (line.compare(0, prefix.size(), prefix) == 0 &&
            (line[prefix.size()] == ',' || line[prefix.size()] == '}')) {
          kept.push_back(line);
        }
      }
    }
    return kept;
  }

  HeadlessScreen headless;
  std::vector<std::string> lines;
  TranscriptScreen screen{headless, [this](std::string_view line) { lines.emplace_back(line); }};
  MemoryFiles files;
  Random random;
  Run run{screen, files, random};
};

using Scale = std::array<int, 4>;
constexpr Scale kScale7of10 = {7, 10, 7, 10};

// The tail of a text call's line: the string, colour and scale in force.
inline std::string TextTail(std::string_view s, int c, Scale scale) {
  std::string tail = ",\"s\":";
  AppendJsonString(tail, s);
  tail += ",\"c\":" + std::to_string(c) + ",\"scale\":[" + std::to_string(scale[0]) + "," +
          std::to_string(scale[1]) + "," + std::to_string(scale[2]) + "," +
          std::to_string(scale[3]) + "]}";
  return tail;
}

// The transcript line of DrawText(x, y, s) drawn in colour c at text scale `scale`.
inline std::string TextLine(int x, int y, std::string_view s, int c, Scale scale) {
  return "{\"op\":\"DrawText\",\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
         TextTail(s, c, scale);
}

inline std::string HereLine(std::string_view s, int c, Scale scale) {
  return "{\"op\":\"DrawTextHere\"" + TextTail(s, c, scale);
}

inline std::string KeyLine(int code) {
  return "{\"op\":\"ReadKeyCode\",\"code\":" + std::to_string(code) + "}";
}

inline const std::string kClearLine = R"({"op":"ClearScreen"})";

}  // namespace kestora
