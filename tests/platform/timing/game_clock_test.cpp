#include "platform/timing/game_clock.h"

#include <gtest/gtest.h>

namespace kestora {
namespace {

using std::chrono::milliseconds;
using Real = GameClock::Real;

const Real kStart = Real(std::chrono::hours(100));

TEST(GameClock, RunsAtItsRateAndKeepsTheGameTimeReachedAcrossChanges) {
  GameClock clock(kStart);
  EXPECT_EQ(clock.At(kStart + milliseconds(300)), milliseconds(300));
  clock.SetRate(8, kStart + milliseconds(300));  // hurried
  EXPECT_EQ(clock.At(kStart + milliseconds(400)), milliseconds(300 + 800));
  clock.SetRate(0, kStart + milliseconds(400));  // paused
  EXPECT_EQ(clock.At(kStart + milliseconds(5000)), milliseconds(1100));
  clock.SetRate(1, kStart + milliseconds(5000));
  EXPECT_EQ(clock.At(kStart + milliseconds(5050)), milliseconds(1150));
}

TEST(GameClock, TellsWhenAGameMomentComesInRealTime) {
  GameClock clock(kStart);
  clock.SetRate(8, kStart + milliseconds(100));
  // 1 s of waits from game time 100 ms takes an eighth of it.
  EXPECT_EQ(clock.RealAt(milliseconds(1100)), kStart + milliseconds(225));
  // Rounded up, never early: the clock has reached the moment when it is given.
  const auto odd = GameClock::Duration(100'000'003);
  ASSERT_TRUE(clock.RealAt(odd));
  EXPECT_GE(clock.At(*clock.RealAt(odd)), odd);
  EXPECT_LT(clock.At(*clock.RealAt(odd) - GameClock::Duration(1)), odd);
  // A moment already past is due at once.
  EXPECT_EQ(clock.RealAt(milliseconds(50)), kStart + milliseconds(100));
  clock.SetRate(0, kStart + milliseconds(200));
  EXPECT_FALSE(clock.RealAt(milliseconds(2000)));
}

}  // namespace
}  // namespace kestora
