#include "platform/headless/headless_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace kestora {
namespace {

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
  // 60 ms for the wait, nothing for the negative one and 40 ms for the key read.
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
  // Three delivered keys at the default 250 ms each.
  EXPECT_EQ(screen.ElapsedMs(), 3 * 250) << "the failed read took no time";
}

TEST(HeadlessScreen, EveryReadIsShownToTheHookWithItsOrdinalAndTheScreenOnView) {
  std::vector<std::pair<std::size_t, bool>> reads;  // ordinal, graphics on view
  HeadlessOptions options;
  // The hook needs the screen's address, but the options must be filled in before the screen
  // exists. The lambda captures this pointer by reference, so it has to be set before the first
  // key read, or the hook would dereference null.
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
  // The third read throws, yet it still appears here, so the hook has to run before the script is
  // found to be exhausted. Graphics are opened between the first and second reads, hence the
  // change from false to true.
  const std::vector<std::pair<std::size_t, bool>> expected = {{1, false}, {2, true}, {3, true}};
  EXPECT_EQ(reads, expected);
}

// A wall clock that moves only when the run sleeps on it or the test says time has passed, so
// that pacing is checked exactly, however busy the machine.
class TestWall : public WallClock {
 public:
  std::int64_t NowNs() override { return now_ns_; }
  void SleepUntilNs(std::int64_t deadline_ns) override {
    ++sleeps_;
    now_ns_ = std::max(now_ns_, deadline_ns);
  }
  void Pass(std::int64_t ms) { now_ns_ += ms * 1'000'000; }
  std::int64_t NowMs() const { return now_ns_ / 1'000'000; }
  int Sleeps() const { return sleeps_; }

 private:
  std::int64_t now_ns_ = 1'000'000'000;
  int sleeps_ = 0;
};

HeadlessOptions RealTime() {
  HeadlessOptions options;
  options.RealTime = true;
  options.KeyMs = 0;
  return options;
}

TEST(HeadlessScreen, RealTimeWaitsArePacedAgainstDeadlinesNotAddedUp) {
  TestWall wall;
  HeadlessScreen screen({}, RealTime(), wall);
  const std::int64_t start = wall.NowMs();
  for (int i = 0; i < 40; ++i) {
    wall.Pass(2);  // drawing shorter than a frame: pacing absorbs it instead of adding it
    screen.Wait(5);
  }
  EXPECT_EQ(wall.NowMs() - start, 200) << "drawing time was added to the waits";
}

// A stall before four 50 ms waits: within the catch-up limit the waits make it up, beyond it
// they start afresh and take their whole length.
TEST(HeadlessScreen, RealTimeWaitsCatchUpAStallOfAtMostTheLimit) {
  struct Case {
    std::int64_t StallMs, TookMs;
  };
  for (const Case c : {Case{60, 140}, Case{250, 200}}) {
    TestWall wall;
    HeadlessScreen screen({}, RealTime(), wall);
    screen.Wait(10);
    wall.Pass(c.StallMs);
    const std::int64_t start = wall.NowMs();
    for (int i = 0; i < 4; ++i) screen.Wait(50);
    EXPECT_EQ(wall.NowMs() - start, c.TookMs) << "stall of " << c.StallMs << " ms";
  }
}

// A key read starts the waits afresh: the time the player took is no debt of later waits.
TEST(HeadlessScreen, RealTimeWaitsStartAfreshAfterAKeyRead) {
  TestWall wall;
  HeadlessScreen screen({'a'}, RealTime(), wall);
  screen.Wait(10);
  wall.Pass(50);  // the player thinks
  screen.ReadKeyCode();
  const std::int64_t start = wall.NowMs();
  screen.Wait(30);
  EXPECT_EQ(wall.NowMs() - start, 30);
}

TEST(HeadlessScreen, VirtualTimeTakesNoWallClockTime) {
  TestWall wall;
  HeadlessScreen screen({}, {}, wall);
  for (int i = 0; i < 1000; ++i) screen.Wait(1000);
  EXPECT_EQ(wall.Sleeps(), 0);
  EXPECT_EQ(screen.ElapsedMs(), 1'000'000);
}

}  // namespace
}  // namespace kestora
