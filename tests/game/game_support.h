#pragma once
// Shared fixtures for the game play tests: a run over a headless screen whose calls are kept as
// parsed transcript lines, a random source that hands out prepared draws, and a seated game.
#include <deque>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/headless/headless_screen.h"
#include "platform/headless/memory_files.h"
#include "platform/headless/transcript.h"
#include "run/random.h"
#include "run/run.h"

namespace kestora::game_test {

// Hands out the scripted draws in order and logs every range asked for. Once the script has run
// out it draws 0, or real draws when PassThrough is set.
class ScriptedRandom : public Random {
 public:
  int Draw(int n) override;
  std::deque<int> Script;
  std::vector<int> Ranges;
  bool PassThrough = false;
};

// One platform call as the transcript recorded it.
struct Call {
  std::string Op;
  std::map<std::string, long long, std::less<>> Ints;  // numbers, and booleans as 0 or 1
  std::string Text;                                    // the "s" field of text calls
  long long Int(std::string_view key) const;
};
Call ParseCall(std::string_view line);

// A run whose screen calls are recorded; draws come from `random` (scripted, 0 by default).
struct RecordedRun {
  explicit RecordedRun(std::vector<KeyCode> keys = {}, HeadlessOptions options = {});

  std::vector<Call> CallsNamed(std::string_view op) const;
  // Every FillBox of one fill colour.
  std::vector<Call> BoxesIn(int colour) const;

  HeadlessScreen screen;
  std::vector<Call> calls;
  TranscriptScreen transcript;
  MemoryFiles files;
  ScriptedRandom random;
  Run run;
};

// The post colours, as the scoreboard and the figures use them.
inline constexpr int kPostColour[9] = {0, 3, 62, 5, 2, 60, 59, 58, 57};

// Fills the roster with the built-in players and seats roster players 1..8 on posts 1..8 as a
// fresh game: post colours, lineup in post order with no points, target 7, PointValue 1.
// Every built-in player has Reach 10 or less.
void SeatFreshGame(Run& run);

// Gives post `post` a player who, with all draws 0, catches the serve's bounce and wins a point
// as the challenger (reach 12, the widest span, full power).
void MakeCatcher(GameState& game, int post);

// Sets the lineup to `entries` (post, points), in order of play; names from the posts.
void SetLineup(GameState& game, std::initializer_list<std::pair<int, int>> entries);

// The posts of Lineup[1..LineupSize].
std::vector<int> LineupPosts(const GameState& game);

}  // namespace kestora::game_test
