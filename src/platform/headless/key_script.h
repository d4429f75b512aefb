#pragma once
// Key scripts for the headless runner: whitespace-separated tokens, `#` comments.
//   Enter Esc Tab Backspace Space       the key's code (13 27 9 8 32)
//   Up Down Left Right Home End PgUp PgDn Ins Del F1 .. F12
//                                       extended keys: 0, then the scan code
//   'text                               each character of text (printable ASCII)
//   code:N                              the key code N, 0 to 255
//   TOKEN*N                             TOKEN repeated N times
// A `#` that begins a token starts a comment running to the end of the line; inside a token it
// is an ordinary character, so 'a#1 types three keys.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace kestora {

// Bounds that keep a hostile script from exhausting memory.
constexpr std::size_t kMaxKeyRepeat = 1'000'000;
constexpr std::size_t kMaxScriptKeys = 16'000'000;

struct KeyScript {
  std::vector<KeyCode> Keys;
  std::string Error;  // empty when the script is valid, else "line N: ..."
  bool Ok() const { return Error.empty(); }
};

// Never throws on malformed input; the first error found ends the parse.
KeyScript ParseKeyScript(std::string_view text);

}  // namespace kestora
