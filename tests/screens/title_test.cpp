/*
 * Plays the title over a headless screen with scripted keys and checks the transcript it leaves.
 * The first test compares the whole transcript in order, so an extra, missing or moved platform
 * call fails it. The second carries one run from the title into the instructions offer, because
 * the code the title leaves unread is what the offer must take.
 */
#include "screens/title.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "screens/instructions.h"
#include "support/test_run.h"

namespace kestora {
namespace {

using ::testing::ElementsAreArray;

TEST(Title, BuildsEachHalfFromTwelveShiftedPassesThenWaitsForAKey) {
  TestRun r({'x'});
  ShowTitle(r.run);

  std::vector<std::string> expected = {R"({"op":"OpenGraphics"})", kClearLine,
                                       R"({"op":"SetTextScale","mx":5,"dx":1,"my":7,"dy":1})",
                                       R"({"op":"SetDrawColour","c":63})"};
  // Pass 12 puts the second half at (262, 137); both halves are drawn before the next shift.
  for (int i = 1; i <= 12; ++i) {
    expected.push_back(TextLine(i, i, "Kes-", 63, {5, 1, 7, 1}));
    expected.push_back(TextLine(250 + i, 125 + i, "tora", 63, {5, 1, 7, 1}));
  }
  expected.push_back(R"({"op":"Wait","ms":500})");
  expected.push_back(R"({"op":"SetTextScale","mx":1,"dx":2,"my":1,"dy":2})");
  expected.push_back(TextLine(50, 290, "Version 2.0", 63, {1, 2, 1, 2}));
  expected.push_back(KeyLine('x'));
  EXPECT_THAT(r.lines, ElementsAreArray(expected));
  EXPECT_EQ(r.run.card.LastKey, 'x');
}

// An extended key at the title delivers only its 0 there; its scan code answers the
// instructions question, which takes it as a no.
TEST(Title, ExtendedKeyLeavesZeroAndItsScanCodeAnswersTheQuestion) {
  TestRun r({0, 59});
  ShowTitle(r.run);
  EXPECT_EQ(r.run.card.LastKey, 0);
  EXPECT_EQ(r.headless.KeysLeft(), 1u);

  OfferInstructions(r.run);
  EXPECT_EQ(r.run.card.LastKey, 59);
  EXPECT_TRUE(r.Only({"WriteTextLine", "CloseGraphics"}).empty());
  EXPECT_TRUE(r.headless.InGraphics());
}

}  // namespace
}  // namespace kestora
