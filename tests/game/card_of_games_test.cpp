// Fourteen games in a row with the real random source, as the card plays them (no betting):
// every game seats eight players, ends with one player on 7 or more, places three different
// posts, and the players file written afterwards holds exactly the games' career counts.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "game/placings.h"
#include "game/point_play.h"
#include "game/setup.h"
#include "records/players_file.h"
#include "records/save_data_file.h"
#include "support/test_run.h"

namespace kestora::game_test {
namespace {

struct Totals {
  int wins = 0, places = 0, shows = 0, games = 0;
};

// Sums the four columns of a players file's text.
Totals SumFile(const std::string& text) {
  Totals t;
  std::istringstream in(text);
  int w, p, s, g;
  int lines = 0;
  while (in >> w >> p >> s >> g) {
    t.wins += w;
    t.places += p;
    t.shows += s;
    t.games += g;
    ++lines;
  }
  EXPECT_EQ(lines, kRosterSize);
  return t;
}

TEST(CardOfGames, FourteenGamesAddOneHundredTwelveGamesAndFourteenOfEachPlace) {
  HeadlessOptions options;
  options.Clock = TimeOfDay{21, 7, 30, 55};
  TestRun r(std::vector<KeyCode>(20000, ' '), options);
  r.random.PassThrough = true;
  kestora::Run& run = r.run;
  MemoryFiles& files = r.files;
  // Career counts from an earlier card.
  std::string before;
  for (int i = 1; i <= kRosterSize; ++i) before += "3 2 1 9\r\n";
  files.Files["players.kst"] = before;
  LoadPlayersFile(run);

  for (run.card.GameNumber = 1; run.card.GameNumber <= kMaxGames; ++run.card.GameNumber) {
    SCOPED_TRACE(run.card.GameNumber);
    const std::size_t keys_before = r.headless.KeysRead();
    run.game.PointValue = 1;
    SetUpGame(run);
    PlayGame(run);
    const LineupEntry holder = run.game.Lineup[1];
    DecidePlacings(run);
    const GameState& game = run.game;
    EXPECT_GE(holder.Points, 7);
    EXPECT_EQ(game.Placing[1].Post, holder.Post);
    EXPECT_GE(r.headless.KeysRead() - keys_before, 7u) << "a game lasts at least 7 points";
    const std::set<int> placed = {game.Placing[1].Post, game.Placing[2].Post, game.Placing[3].Post};
    EXPECT_EQ(placed.size(), 3u);
    for (int post : placed) {
      EXPECT_GE(post, 1);
      EXPECT_LE(post, kPosts);
    }
  }
  {
    CardSave save(run);
    SavePlayersFile(run, save);
    save.Save();
  }

  const Totals old = SumFile(before);
  const Totals now = SumFile(files.Files["players.kst"]);
  EXPECT_EQ(now.games - old.games, 14 * 8);
  EXPECT_EQ(now.wins - old.wins, 14);
  EXPECT_EQ(now.places - old.places, 14);
  EXPECT_EQ(now.shows - old.shows, 14);
}

}  // namespace
}  // namespace kestora::game_test
