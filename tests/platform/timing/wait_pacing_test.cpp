/*
 * Checks where a 10 ms wait ends, given the previous wait's end and the present time.
 */
#include "platform/timing/wait_pacing.h"

#include <gtest/gtest.h>

namespace kestora {
namespace {

TEST(WaitEnd, CatchesUpWithinTheLimitAndStartsAfreshBeyondIt) {
  struct Case {
    const char* What;
    int PreviousEnd, Now, Expected;
  };
  // Up to 100 ms behind, the end is PreviousEnd + 10 whatever Now is; at 101 ms behind it becomes
  // Now + 10.
  const Case cases[] = {
      {"ahead: the wait runs from the previous end", 100, 95, 110},
      {"on time", 100, 100, 110},
      {"drawing took 4 ms: absorbed", 100, 104, 110},
      {"behind by more than the wait: caught up, the wait ends at once", 100, 150, 110},
      {"behind by exactly the limit: still caught up", 100, 200, 110},
      {"behind by more than the limit: from now", 100, 201, 211},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WaitEnd(c.PreviousEnd, c.Now, 10, kCatchUpLimitMs), c.Expected) << c.What;
  }
}

}  // namespace
}  // namespace kestora
