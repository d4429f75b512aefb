#include "game/random.h"

#include <gtest/gtest.h>

#include <array>

namespace kestora {
namespace {

TEST(Random, EmptyAndNegativeRangesYieldZero) {
  Random random;
  for (int n : {0, -1, -32768}) EXPECT_EQ(random.Draw(n), 0) << n;
}

TEST(Random, SameTimeOfDayGivesSameSequence) {
  Random a, b;
  a.Reseed({13, 14, 15, 16});
  b.Reseed({13, 14, 15, 16});
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Draw(1000), b.Draw(1000));
}

TEST(Random, DrawsCoverTheRangeEvenly) {
  Random random;
  random.Reseed({});
  std::array<int, 8> counts{};
  for (int i = 0; i < 80000; ++i) {
    const int v = random.Draw(8);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 8);
    ++counts[v];
  }
  for (int c : counts) EXPECT_NEAR(c, 10000, 500);
}

}  // namespace
}  // namespace kestora
