#include "betting/betting_fixture.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <sstream>

#include "records/built_in_players.h"

namespace kestora::fixture {
namespace {

std::vector<KeyCode> KeysOf(std::string_view script) {
  KeyScript parsed = ParseKeyScript(script);
  EXPECT_TRUE(parsed.Ok()) << parsed.Error;
  return parsed.Keys;
}

// The value after "key": in a transcript line; 0 or "" when absent.
std::string_view RawField(std::string_view line, std::string_view key) {
  const std::string quoted = "\"" + std::string(key) + "\":";
  const std::size_t at = line.find(quoted);
  if (at == std::string_view::npos) return {};
  return line.substr(at + quoted.size());
}

int IntField(std::string_view line, std::string_view key) {
  const std::string_view raw = RawField(line, key);
  int value = 0;
  std::from_chars(raw.data(), raw.data() + raw.size(), value);
  return value;
}

std::string TextField(std::string_view line, std::string_view key) {
  std::string_view raw = RawField(line, key);
  std::string text;
  if (raw.empty() || raw[0] != '"') return text;
  for (std::size_t i = 1; i < raw.size() && raw[i] != '"'; ++i) {
    if (raw[i] == '\\') ++i;
    text += raw[i];
  }
  return text;
}

}  // namespace

Call ParseCall(std::string_view line) {
  Call call;
  call.Op = TextField(line, "op");
  call.X = IntField(line, "x");
  call.Y = IntField(line, "y");
  call.C = IntField(line, "c");
  call.Ms = IntField(line, "ms");
  call.S = TextField(line, "s");
  call.Line = line;
  return call;
}

ScriptedRun::ScriptedRun(std::string_view keys)
    : headless(KeysOf(keys)),
      screen(headless, [this](std::string_view line) { lines.emplace_back(line); }),
      run{screen, files, random} {}

void ScriptedRun::SetUpTable(int count) {
  for (int p = 1; p <= kPosts; ++p) {
    run.game.PostPlayers[p] = BuiltInPlayer(p);
    run.game.SlotPost[p] = static_cast<std::int16_t>(p);
  }
  static constexpr std::string_view kNames[] = {"Ann", "Bob", "Cy", "Di"};
  run.card.BettorCount = static_cast<std::int16_t>(count);
  run.card.GameNumber = 1;
  for (int i = 1; i <= count; ++i) {
    run.betting.Bettors[i].Name = kNames[i - 1];
    run.betting.Bettors[i].Money = kStartingMoney;
  }
}

std::vector<Call> ScriptedRun::Calls(std::size_t from) const {
  std::vector<Call> calls;
  for (std::size_t i = from; i < lines.size(); ++i) calls.push_back(ParseCall(lines[i]));
  return calls;
}

std::vector<Call> ScriptedRun::Texts(std::size_t from) const {
  std::vector<Call> texts;
  for (const Call& call : Calls(from)) {
    if (call.Op == "DrawText") texts.push_back(call);
  }
  return texts;
}

std::vector<Call> ScriptedRun::TextsAt(int x, int y, std::size_t from) const {
  std::vector<Call> found;
  for (const Call& call : Texts(from)) {
    if (call.X == x && call.Y == y) found.push_back(call);
  }
  return found;
}

Call ScriptedRun::TextAt(int x, int y, std::size_t from, std::size_t nth,
                         std::source_location where) const {
  std::vector<Call> texts = Texts(from);
  std::size_t there = 0;
  for (const Call& call : texts) {
    if (call.X == x && call.Y == y && there++ == nth) return call;
  }
  std::ostringstream message;
  message << "no text #" << nth + 1 << " drawn at (" << x << ", " << y << ") (" << there
          << " drawn there)";
  const auto distance = [x, y](const Call& c) { return std::abs(c.X - x) + std::abs(c.Y - y); };
  std::stable_sort(texts.begin(), texts.end(),
                   [&](const Call& a, const Call& b) { return distance(a) < distance(b); });
  if (texts.size() > 5) texts.resize(5);
  message << (texts.empty() ? "; no text was drawn at all" : "; drawn nearest to it:");
  for (const Call& c : texts) message << "\n  \"" << c.S << "\" at (" << c.X << ", " << c.Y << ")";
  ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << message.str();
  return {};
}

bool ScriptedRun::Drew(std::string_view s, std::size_t from) const {
  for (const Call& call : Texts(from)) {
    if (call.S == s) return true;
  }
  return false;
}

}  // namespace kestora::fixture
