/*
 * Checks the conversion between milliseconds after midnight and a time of day in both directions,
 * with counts below zero and beyond one day.
 */
#include "platform/timing/time_of_day.h"

#include <gtest/gtest.h>

namespace kestora {
namespace {

bool operator==(const TimeOfDay& a, const TimeOfDay& b) {
  return a.Hour == b.Hour && a.Minute == b.Minute && a.Second == b.Second &&
         a.Hundredths == b.Hundredths;
}

TEST(TimeOfDay, MillisecondsAfterMidnightWrapAndTruncateToHundredths) {
  struct Case {
    std::int64_t ms;
    TimeOfDay time;
  };
  // 43,200,000 ms are 12 hours and 61,010 ms are 1 minute, 1 second and 1 hundredth.
  const Case cases[] = {
      {0, {0, 0, 0, 0}},
      {9, {0, 0, 0, 0}},  // below a hundredth
      {43'200'000 + 61'010, {12, 1, 1, 1}},
      {kDayMs - 10, {23, 59, 59, 99}},
      {kDayMs, {0, 0, 0, 0}},  // midnight wraps round
      {kDayMs + 3'600'250, {1, 0, 0, 25}},
      {-10, {23, 59, 59, 99}},
  };
  for (const Case& c : cases) EXPECT_TRUE(TimeOfDayAt(c.ms) == c.time) << c.ms;
}

TEST(TimeOfDay, RoundTripsThroughMilliseconds) {
  // Whole hundredths come back unchanged: 7:08:09.10 is 25,689,100 ms.
  for (const TimeOfDay t : {TimeOfDay{0, 0, 0, 0}, TimeOfDay{12, 0, 0, 0},
                            TimeOfDay{23, 59, 59, 99}, TimeOfDay{7, 8, 9, 10}}) {
    EXPECT_TRUE(TimeOfDayAt(MsSinceMidnight(t)) == t) << MsSinceMidnight(t);
  }
}

}  // namespace
}  // namespace kestora
