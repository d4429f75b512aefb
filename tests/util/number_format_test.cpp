#include "util/number_format.h"

#include <gtest/gtest.h>

#include <string>

namespace kestora {
namespace {

TEST(IntToText, DigitsWithSignAndNoPadding) {
  EXPECT_EQ(IntToText(0).View(), "0");
  EXPECT_EQ(IntToText(7).View(), "7");
  EXPECT_EQ(IntToText(-12).View(), "-12");
  EXPECT_EQ(IntToText(32767).View(), "32767");
  EXPECT_EQ(IntToText(-32768).View(), "-32768");
}

struct RealCase {
  double Value;
  int Width;
  int Decimals;
  const char* Expected;
};

class RealToTextTable : public testing::TestWithParam<RealCase> {};

TEST_P(RealToTextTable, FormatsAsTheScreensShowIt) {
  const RealCase& c = GetParam();
  EXPECT_EQ(std::string(RealToText(c.Value, c.Width, c.Decimals).View()), c.Expected)
      << c.Value << " width " << c.Width << " decimals " << c.Decimals;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RealToTextTable,
    testing::Values(
        // Padding, and texts longer than the width are never cut.
        RealCase{100, 9, 2, "   100.00"}, RealCase{123.5, 3, 2, "123.50"},
        RealCase{0, 4, 2, "0.00"}, RealCase{5, 2, 0, " 5"},
        // Halves round away from zero, by the decimal digits of the value.
        RealCase{0.125, 3, 2, "0.13"}, RealCase{2.5, 2, 0, " 3"}, RealCase{0.4, 2, 0, " 0"},
        RealCase{-2.5, 0, 0, "-3"}, RealCase{1.005, 0, 2, "1.01"}, RealCase{8.4, 0, 2, "8.40"},
        // Carries run through every digit, and out of the first.
        RealCase{9.995, 0, 2, "10.00"}, RealCase{99999.5, 8, 0, "  100000"},
        RealCase{0.96, 0, 1, "1.0"},
        // A first significant digit beyond the last place gives 0.
        RealCase{0.004, 0, 2, "0.00"}, RealCase{0.5, 0, 0, "0"},
        // A negative value keeps its sign even when it rounds to 0; -0.0 is not negative.
        RealCase{-0.001, 6, 2, " -0.00"}, RealCase{-0.0, 5, 2, " 0.00"},
        // No more than 11 significant digits survive.
        RealCase{123456789012.0, 0, 2, "123456789010.00"},
        RealCase{12345678.91234, 0, 5, "12345678.91200"},
        // Nothing beyond 20 characters.
        RealCase{1e30, 0, 2, "10000000000000000000"}, RealCase{1.5, 30, 2, "                    "},
        RealCase{-1e25, 0, 0, "-1000000000000000000"}));

}  // namespace
}  // namespace kestora
