#include "platform/headless/key_script.h"

#include <algorithm>
#include <charconv>

#include "platform/key_codes.h"

namespace kestora {
namespace {

constexpr std::string_view kCodePrefix = "code:";

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number of at most `limit`, or -1 when s is not one.
long long ParseBounded(std::string_view s, long long limit) {
  if (!AllDigits(s) || s.size() > 18) return -1;
  long long value = 0;
  std::from_chars(s.data(), s.data() + s.size(), value);
  return value <= limit ? value : -1;
}

// The token as it may appear in a message: at most 32 characters, non-printables as '?'.
std::string Quoted(std::string_view token) {
  std::string out = "\"";
  for (const char c : token.substr(0, 32)) out += (c >= 32 && c < 127) ? c : '?';
  if (token.size() > 32) out += "...";
  out += '"';
  return out;
}

// Appends the keys of one token, repeat suffix already removed. Returns an error text, or empty.
std::string AppendKeysOf(std::string_view token, std::vector<KeyCode>& keys) {
  if (token.front() == '\'') {
    const std::string_view text = token.substr(1);
    if (text.empty()) return "empty text after '";
    for (const char c : text) {
      if (c < 33 || c > 126)
        return "only printable ASCII can be typed in " + Quoted(token) + "; use code:N";
      keys.push_back(static_cast<KeyCode>(c));
    }
    return {};
  }
  if (token.starts_with(kCodePrefix)) {
    const long long code = ParseBounded(token.substr(kCodePrefix.size()), 255);
    if (code < 0) return "key code in " + Quoted(token) + " is not a number from 0 to 255";
    keys.push_back(static_cast<KeyCode>(code));
    return {};
  }
  for (const NamedKey& key : kNamedKeys) {
    if (key.Name != token) continue;
    if (key.Extended) keys.push_back(0);
    keys.push_back(key.Code);
    return {};
  }
  return "unknown key " + Quoted(token);
}

// Appends the keys of a whole token, repeat included.
std::string AppendToken(std::string_view token, std::vector<KeyCode>& keys) {
  std::string_view base = token;
  long long times = 1;
  const std::size_t star = token.rfind('*');
  if (star != std::string_view::npos && star > 0 && AllDigits(token.substr(star + 1))) {
    base = token.substr(0, star);
    times = ParseBounded(token.substr(star + 1), kMaxKeyRepeat);
    if (times < 0) {
      return "repeat count in " + Quoted(token) + " is over " + std::to_string(kMaxKeyRepeat);
    }
  }
  const std::size_t start = keys.size();
  std::string error = AppendKeysOf(base, keys);
  if (!error.empty()) return error;
  const std::size_t once = keys.size() - start;
  const auto more = static_cast<std::size_t>(times > 0 ? times - 1 : 0);
  if (keys.size() > kMaxScriptKeys || (once > 0 && more > (kMaxScriptKeys - keys.size()) / once)) {
    return "script is longer than " + std::to_string(kMaxScriptKeys) + " keys";
  }
  if (times == 0) keys.resize(start);
  keys.reserve(keys.size() + once * more);
  for (std::size_t copy = 0; copy < more; ++copy) {
    for (std::size_t k = 0; k < once; ++k) {
      const KeyCode code = keys[start + k];
      keys.push_back(code);
    }
  }
  return {};
}

}  // namespace

KeyScript ParseKeyScript(std::string_view text) {
  KeyScript script;
  std::size_t line = 1;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\n') ++line;
    if (IsBlank(text[i])) {
      ++i;
      continue;
    }
    if (text[i] == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    const std::size_t begin = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    std::string error = AppendToken(text.substr(begin, i - begin), script.Keys);
    if (!error.empty()) {
      script.Keys.clear();
      script.Error = "line " + std::to_string(line) + ": " + error;
      return script;
    }
  }
  return script;
}

}  // namespace kestora
