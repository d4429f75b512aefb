#include "util/number_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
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

// Money and whole odds are laid out as the real formatter lays out the same value: every amount a
// card can reach (below ten billion dollars) and every odds figure below 10^11, at every width.
TEST(MoneyAndWholeToText, MatchTheRealLayoutOfTheSameValue) {
  std::mt19937_64 bits(26);
  for (int i = 0; i < 20000; ++i) {
    const std::int64_t digits = static_cast<std::int64_t>(bits() % 12) + 1;
    std::int64_t limit = 1;
    for (std::int64_t d = 0; d < digits - 1; ++d) limit *= 10;
    auto n = static_cast<std::int64_t>(bits() % static_cast<std::uint64_t>(limit * 10));
    if (bits() % 2 == 0) n = -n;
    const int width = static_cast<int>(bits() % 12);
    ASSERT_EQ(std::string(MoneyToText(n, width).View()),
              std::string(RealToText(static_cast<double>(n) / 100, width, 2).View()))
        << n << " cents, width " << width;
    if (digits <= 11) {
      ASSERT_EQ(std::string(WholeToText(n, width).View()),
                std::string(RealToText(static_cast<double>(n), width, 0).View()))
          << n << ", width " << width;
    }
  }
}

// Past 12 digits the exact amount is rounded at its twelfth digit, halves away from zero, and
// shown to 11, with no float in between; the 64-bit limits do not overflow.
TEST(MoneyToText, LargeAmountsKeepElevenDigitsOfTheExactValue) {
  EXPECT_EQ(MoneyToText(0, 6).View(), "  0.00");
  EXPECT_EQ(MoneyToText(-1, 0).View(), "-0.01");
  EXPECT_EQ(MoneyToText(1234567890149, 0).View(), "12345678901.00");
  EXPECT_EQ(MoneyToText(1234567890195, 0).View(), "12345678902.00");
  EXPECT_EQ(MoneyToText(9999999999995, 0).View(), "100000000000.00");
  EXPECT_EQ(MoneyToText(std::numeric_limits<std::int64_t>::max(), 9).View(),
            "92233720368000000.00");
  EXPECT_EQ(MoneyToText(std::numeric_limits<std::int64_t>::min(), 0).View(),
            "-92233720368000000.0");
  EXPECT_EQ(WholeToText(1000, 3).View(), "1000");
}

}  // namespace
}  // namespace kestora
