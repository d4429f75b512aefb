#include "game_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

#include "records/built_in_players.h"

namespace kestora::game_test {

int ScriptedRandom::Draw(int n) {
  Ranges.push_back(n);
  if (Script.empty()) return PassThrough ? Random::Draw(n) : 0;
  const int value = Script.front();
  Script.pop_front();
  EXPECT_TRUE(n > 0 ? value >= 0 && value < n : value == 0)
      << "scripted draw " << value << " out of range " << n;
  return value;
}

long long Call::Int(std::string_view key) const {
  const auto found = Ints.find(key);
  if (found == Ints.end()) {
    ADD_FAILURE() << Op << " has no field " << key;
    return -1;
  }
  return found->second;
}

namespace {

// Reads a JSON string literal starting at text[pos] == '"'; leaves pos after it.
std::string ReadString(std::string_view text, std::size_t& pos) {
  std::string out;
  for (++pos; pos < text.size() && text[pos] != '"'; ++pos) {
    if (text[pos] != '\\') {
      out += text[pos];
      continue;
    }
    const char escaped = text[++pos];
    if (escaped == 'u') {
      out +=
          static_cast<char>(std::strtol(std::string(text.substr(pos + 1, 4)).c_str(), nullptr, 16));
      pos += 4;
    } else {
      out += escaped;
    }
  }
  ++pos;
  return out;
}

}  // namespace

// Enough of JSON for the transcript's flat objects: strings, integers, booleans, int arrays.
Call ParseCall(std::string_view line) {
  Call call;
  std::size_t pos = line.find('"');
  while (pos != std::string_view::npos && pos < line.size()) {
    const std::string key = ReadString(line, pos);
    ++pos;  // ':'
    const char first = line[pos];
    if (first == '"') {
      const std::string value = ReadString(line, pos);
      if (key == "op") call.Op = value;
      if (key == "s") call.Text = value;
    } else if (first == '[') {
      pos = line.find(']', pos) + 1;
    } else if (first == 't' || first == 'f') {
      call.Ints[key] = first == 't';
      pos = line.find_first_of(",}", pos);
    } else {
      char* end = nullptr;
      call.Ints[key] = std::strtoll(line.data() + pos, &end, 10);
      pos = static_cast<std::size_t>(end - line.data());
    }
    pos = line.find('"', pos);
  }
  return call;
}

RecordedRun::RecordedRun(std::vector<KeyCode> keys, HeadlessOptions options)
    : screen(std::move(keys), options),
      transcript(screen, [this](std::string_view line) { calls.push_back(ParseCall(line)); }),
      run{transcript, files, random} {}

std::vector<Call> RecordedRun::CallsNamed(std::string_view op) const {
  std::vector<Call> found;
  for (const Call& call : calls) {
    if (call.Op == op) found.push_back(call);
  }
  return found;
}

std::vector<Call> RecordedRun::BoxesIn(int colour) const {
  std::vector<Call> found;
  for (const Call& call : CallsNamed("FillBox")) {
    if (call.Int("c") == colour) found.push_back(call);
  }
  return found;
}

void SeatFreshGame(Run& run) {
  for (int i = 1; i <= kRosterSize; ++i) run.roster[i] = BuiltInPlayer(i);
  GameState& game = run.game;
  for (int post = 1; post <= kPosts; ++post) {
    game.PostPlayers[post] = run.roster[post];
    game.PostPlayers[post].Colour = static_cast<std::int16_t>(kPostColour[post]);
    game.SlotPost[post] = static_cast<std::int16_t>(post);
    game.Lineup[post] = LineupEntry{run.roster[post].Name, static_cast<std::int16_t>(post), 0};
  }
  game.LineupSize = kPosts;
  game.PointsToWin = 7;
  game.PointValue = 1;
}

void MakeCatcher(GameState& game, int post) {
  Player& player = game.PostPlayers[post];
  player.Reach = 12;
  player.Catching = 10;
  player.Power = 10;
}

void SetLineup(GameState& game, std::initializer_list<std::pair<int, int>> entries) {
  int i = 0;
  for (const auto& [post, points] : entries) {
    game.Lineup[++i] = LineupEntry{game.PostPlayers[post].Name, static_cast<std::int16_t>(post),
                                   static_cast<std::int16_t>(points)};
  }
  game.LineupSize = static_cast<std::int16_t>(i);
}

std::vector<int> LineupPosts(const GameState& game) {
  std::vector<int> posts;
  for (int i = 1; i <= game.LineupSize; ++i) posts.push_back(game.Lineup[i].Post);
  return posts;
}

}  // namespace kestora::game_test
