// The transcript reader gives back what the game drew, byte for byte, and the numbers asked for.
#include "support/test_run.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

namespace kestora {
namespace {

TEST(ReadCall, GivesBackTheBytesOfEveryTextTheWriterEscapes) {
  const std::string texts[] = {
      "Plain", "say \"y\" \\ n", "tab\tCR\rLF\n", "\x01\x1f", "caf\xe9", "\x7f\x80\xff", ""};
  for (const std::string& s : texts) {
    const Call call = ReadCall(TextLine(12, -3, s, 63, kScale7of10));
    EXPECT_EQ(call.Op, "DrawText");
    EXPECT_EQ(call.S, s);
    EXPECT_EQ(call.X, 12);
    EXPECT_EQ(call.Y, -3);
    EXPECT_EQ(call.C, 63);
  }
}

TEST(ReadCall, ReadsBooleansAsNumbersAndFailsOnAMissingField) {
  const Call call = ReadCall(R"({"op":"DrawLine","x1":1,"y1":2,"x2":3,"y2":4,"c":7,"thick":true})");
  EXPECT_EQ(call.Int("thick"), 1);
  EXPECT_EQ(call.Int("x2"), 3);
  EXPECT_EQ(call.C, 7);
  EXPECT_EQ(call.X, 0);
  EXPECT_NONFATAL_FAILURE(call.Int("x"), "has no number x");
}

}  // namespace
}  // namespace kestora
