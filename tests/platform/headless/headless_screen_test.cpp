#include "platform/headless/headless_screen.h"

#include <gtest/gtest.h>
#include <time.h>

#include <utility>
#include <vector>

namespace kestora {
namespace {

double MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

TEST(HeadlessScreen, TheClockAdvancesByEveryWaitAndEveryKeyRead) {
  HeadlessOptions options;
  options.Clock = {23, 59, 59, 90};
  options.KeyMs = 40;
  HeadlessScreen screen({'a', 'b'}, options);
  const TimeOfDay start = screen.Now();
  EXPECT_EQ(start.Hour, 23);
  EXPECT_EQ(start.Hundredths, 90);
  screen.Wait(60);
  screen.Wait(-7);  // a negative wait takes no time
  screen.ReadKeyCode();
  EXPECT_EQ(screen.ElapsedMs(), 100);
  const TimeOfDay next_day = screen.Now();  // 23:59:59.90 + 100 ms wraps past midnight
  EXPECT_EQ(next_day.Hour, 0);
  EXPECT_EQ(next_day.Minute, 0);
  EXPECT_EQ(next_day.Second, 0);
  EXPECT_EQ(next_day.Hundredths, 0);
}

TEST(HeadlessScreen, DeliversTheKeysInOrderThenEndsTheRunWithCode120) {
  HeadlessScreen screen({0, 59, 13});
  EXPECT_EQ(screen.ReadKeyCode(), 0);
  EXPECT_EQ(screen.ReadKeyCode(), 59);
  EXPECT_EQ(screen.ReadKeyCode(), 13);
  try {
    screen.ReadKeyCode();
    FAIL() << "read past the script";
  } catch (const RunEnd& end) {
    EXPECT_EQ(end.Code, kScriptExhausted);
  }
  EXPECT_EQ(screen.ElapsedMs(), 3 * 250) << "the failed read took no time";
}

TEST(HeadlessScreen, EveryReadIsShownToTheHookWithItsOrdinalAndTheScreenOnView) {
  std::vector<std::pair<std::size_t, bool>> reads;  // ordinal, graphics on view
  HeadlessOptions options;
  HeadlessScreen* self = nullptr;
  options.OnKeyRead = [&](const Frame& frame, std::size_t ordinal) {
    reads.emplace_back(ordinal, &frame == &self->Visible() && self->InGraphics());
  };
  HeadlessScreen screen({'x', 'y'}, options);
  self = &screen;
  screen.ReadKeyCode();
  screen.OpenGraphics();
  screen.ReadKeyCode();
  EXPECT_THROW(screen.ReadKeyCode(), RunEnd);
  const std::vector<std::pair<std::size_t, bool>> expected = {{1, false}, {2, true}, {3, true}};
  EXPECT_EQ(reads, expected);
}

TEST(HeadlessScreen, RealTimeWaitsArePacedAgainstDeadlinesNotAddedUp) {
  HeadlessOptions options;
  options.RealTime = true;
  options.KeyMs = 0;
  HeadlessScreen screen({}, options);
  const double start = MonotonicMs();
  for (int i = 0; i < 40; ++i) {
    // Busy work shorter than a frame: pacing absorbs it instead of adding it to the wait.
    for (const double busy_start = MonotonicMs(); MonotonicMs() - busy_start < 2;) {
    }
    screen.Wait(5);
  }
  const double took = MonotonicMs() - start;
  EXPECT_GE(took, 200.0);
  EXPECT_LT(took, 240.0) << "drawing time was added to the waits";
}

// A stall before four 50 ms waits: within the catch-up limit the waits make it up, beyond it
// they start afresh and take their whole length.
TEST(HeadlessScreen, RealTimeWaitsCatchUpAStallOfAtMostTheLimit) {
  struct Case {
    double StallMs, AtLeastMs, BelowMs;
  };
  for (const Case c : {Case{60, 130, 175}, Case{250, 195, 240}}) {
    HeadlessOptions options;
    options.RealTime = true;
    HeadlessScreen screen({}, options);
    screen.Wait(10);
    for (const double stall_start = MonotonicMs(); MonotonicMs() - stall_start < c.StallMs;) {
    }
    const double start = MonotonicMs();
    for (int i = 0; i < 4; ++i) screen.Wait(50);
    const double took = MonotonicMs() - start;
    EXPECT_GE(took, c.AtLeastMs) << "stall of " << c.StallMs << " ms";
    EXPECT_LT(took, c.BelowMs) << "stall of " << c.StallMs << " ms";
  }
}

TEST(HeadlessScreen, VirtualTimeTakesNoWallClockTime) {
  HeadlessScreen screen({});
  const double start = MonotonicMs();
  for (int i = 0; i < 1000; ++i) screen.Wait(1000);
  EXPECT_LT(MonotonicMs() - start, 100.0);
  EXPECT_EQ(screen.ElapsedMs(), 1'000'000);
}

}  // namespace
}  // namespace kestora
