// Drawing a game's eight players: bands, seat order, copies, colours and the starting lineup.
#include "game/setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game_support.h"
#include "records/built_in_players.h"

namespace kestora::game_test {
namespace {

class SetUp : public ::testing::Test {
 protected:
  SetUp() {
    for (int i = 1; i <= kRosterSize; ++i) {
      r.run.roster[i] = BuiltInPlayer(i);
      r.run.roster[i].Wins = static_cast<std::int16_t>(i);  // the copies must carry the counts
      r.run.roster[i].Games = static_cast<std::int16_t>(2 * i);
    }
  }
  TestRun r;
};

TEST_F(SetUp, ManySeedsKeepTheBandsThePostsAndTheLineupRight) {
  r.random.PassThrough = true;
  std::set<int> weak_posts;
  for (int game = 0; game < 400; ++game) {
    r.headless.Wait(10);  // a new time of day, so a new seed
    r.run.game.PointValue = 1;
    SetUpGame(r.run);
    const GameState& g = r.run.game;
    SCOPED_TRACE(game);

    std::vector<int> posts(g.SlotPost.begin(), g.SlotPost.end());
    std::sort(posts.begin(), posts.end());
    ASSERT_EQ(posts, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    std::set<int> numbers;
    int strong = 0, middling = 0, weak = 0;
    for (int post = 1; post <= kPosts; ++post) {
      const Player& seated = g.PostPlayers[post];
      numbers.insert(seated.Number);
      strong += seated.Number <= 10;
      middling += seated.Number >= 11 && seated.Number <= 35;
      if (seated.Number >= 36) {
        ++weak;
        weak_posts.insert(post);
      }
      Player expected = r.run.roster[seated.Number];
      expected.Colour = static_cast<std::int16_t>(kPostColour[post]);
      ASSERT_EQ(seated.Name, expected.Name);
      ASSERT_EQ(std::tie(seated.Wins, seated.Games, seated.Reach, seated.Speed, seated.Catching,
                         seated.Power, seated.Colour),
                std::tie(expected.Wins, expected.Games, expected.Reach, expected.Speed,
                         expected.Catching, expected.Power, expected.Colour));
      ASSERT_EQ(g.Lineup[post], (LineupEntry{seated.Name, static_cast<std::int16_t>(post), 0}));
    }
    ASSERT_EQ(numbers.size(), 8u) << "a player seated twice";
    ASSERT_EQ(std::tie(strong, middling, weak), std::make_tuple(3, 4, 1));
    // Slot 4 is the weak slot.
    ASSERT_GE(g.PostPlayers[g.SlotPost[4]].Number, 36);
    ASSERT_EQ(g.LineupSize, 8);
    ASSERT_EQ(g.PointsToWin, 7);
    ASSERT_EQ(g.PointValue, 1);
  }
  EXPECT_EQ(weak_posts.size(), 8u) << "the weak player should reach every post";
}

// Post draws (Random(8)): 4 -> 5; 4 again, so 0 -> 1; 0, 4 and then 7 -> 8; 1 -> 2; 2 -> 3;
// 3 -> 4; 5 -> 6; 5 again, so 6 -> 7. Then players: slot 1 draws 3 -> #4; slot 2 draws #4
// again, so 0 -> #1; slot 3 9 -> #10; slot 4 14 -> #50; slot 5 0 -> #11; slot 6 #11 again, so
// 24 -> #35; slot 7 #35, #11, then 12 -> #23; slot 8 1 -> #12.
TEST_F(SetUp, RedrawsTakenPostsAndRepeatedPlayersInDrawOrder) {
  r.random.Script = {4, 4, 0, 0, 4,  7, 1, 2,  3,  5, 5,  6,   // posts
                     3, 3, 0, 9, 14, 0, 0, 24, 24, 0, 12, 1};  // players
  SetUpGame(r.run);
  const GameState& g = r.run.game;
  EXPECT_EQ(std::vector<int>(g.SlotPost.begin(), g.SlotPost.end()),
            (std::vector<int>{5, 1, 8, 2, 3, 4, 6, 7}));
  std::vector<int> by_post;
  for (const Player& p : g.PostPlayers) by_post.push_back(p.Number);
  // Posts 1..8 hold the players of slots 2, 4, 5, 6, 1, 7, 8, 3.
  EXPECT_EQ(by_post, (std::vector<int>{1, 50, 11, 35, 4, 23, 12, 10}));
  EXPECT_EQ(r.random.Asked, (std::vector<int>{8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  8,  //
                                              10, 10, 10, 10, 15, 25, 25, 25, 25, 25, 25, 25}));
  EXPECT_TRUE(r.random.Script.empty());
}

TEST_F(SetUp, ReseedsFromTheTimeOfDayEveryGame) {
  r.random.PassThrough = true;
  SetUpGame(r.run);
  const GameState first = r.run.game;
  r.random.Draw(1000);  // the point play and tote draws in between
  SetUpGame(r.run);     // same virtual time of day: the same seed again
  EXPECT_EQ(r.run.game.SlotPost, first.SlotPost);
  EXPECT_EQ(r.run.game.Lineup, first.Lineup);
  r.headless.Wait(10);
  SetUpGame(r.run);
  EXPECT_NE(r.run.game.Lineup, first.Lineup);
}

}  // namespace
}  // namespace kestora::game_test
