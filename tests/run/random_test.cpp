#include "run/random.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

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
    ++counts[static_cast<std::size_t>(v)];
  }
  for (int c : counts) EXPECT_NEAR(c, 10000, 500);
}

// Every replay and key script depends on this sequence: these values were taken once from the
// source as it stands. Changing them must be a deliberate act that regenerates the screenshots
// and the scripts of the tests.
TEST(Random, TheSequenceOfDrawsIsPinned) {
  struct Case {
    TimeOfDay Seed;
    std::vector<int> Ranges;  // drawn in turn, round after round
    std::vector<int> Expected;
  };
  const std::vector<int> game_ranges = {8, 1500, 1000, 10000};
  // About 3 in 10 raw values of the engine fall in the dropped block of this range, so this case
  // pins the rejection of the bounded draw.
  const std::vector<int> rejecting_range = {1'500'000'000};
  const Case cases[] = {
      {{0, 0, 0, 0}, game_ranges, {4, 1239, 933, 3760, 3, 879, 427, 8503}},
      {{20, 15, 0, 0}, game_ranges, {0, 618, 214, 1769, 7, 195, 881, 3632}},
      {{23, 59, 59, 99}, game_ranges, {0, 550, 955, 6437, 6, 1161, 454, 8637}},
      {{12, 0, 0, 0},
       rejecting_range,
       {1054235955, 554277280, 379650256, 1246217825, 1009815415, 671746225, 88026001, 34182881}},
  };
  for (const Case& c : cases) {
    Random random;
    random.Reseed(c.Seed);
    std::vector<int> drawn;
    for (std::size_t i = 0; i < c.Expected.size(); ++i) {
      drawn.push_back(random.Draw(c.Ranges[i % c.Ranges.size()]));
    }
    EXPECT_EQ(drawn, c.Expected) << "seeded at " << c.Seed.Hour << ":" << c.Seed.Minute << ":"
                                 << c.Seed.Second << "." << c.Seed.Hundredths;
  }
}

}  // namespace
}  // namespace kestora
