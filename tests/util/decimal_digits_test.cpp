#include "util/decimal_digits.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace kestora {
namespace {

// The digits and exponent the C library's printf gives for `value` in %e with `count` digits.
std::pair<std::string, int> PrintfDigits(double value, int count) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", count - 1, value);
  std::string digits(1, text[0]);
  const char* e = text + 1;
  if (count > 1) {
    for (e = text + 2; *e != 'e'; ++e) digits += *e;
  }
  return {digits, std::atoi(e + 1)};
}

void ExpectPrintfDigits(double value) {
  for (const int count : {1, 2, 11, 12, kMaxDecimalDigits}) {
    const DecimalDigits d = SignificantDigits(value, count);
    EXPECT_EQ(
        std::make_pair(std::string(d.Digit.data(), static_cast<std::size_t>(count)), d.Exponent),
        PrintfDigits(value, count))
        << std::hexfloat << value << " with " << count << " digits";
  }
}

TEST(SignificantDigits, AsPrintfAtTiesCarriesAndTheEndsOfTheRange) {
  for (const double value : {0.125,
                             2.5,
                             0.5,
                             1.5,
                             12.5,
                             0.0625,
                             1.25,  // exact halves: ties go to the even digit
                             1.005,
                             0.015,
                             4.35,
                             0.1,
                             0.3,  // just above or below a half
                             9.995,
                             99999.5,
                             0.96,
                             999999999999.5,
                             9.9999999999995,  // carries out of every digit
                             1.0,
                             5.0,
                             1e22,
                             1e23,
                             1e25,
                             1e30,
                             123456789012.0,
                             5e-324,
                             2.2250738585072014e-308,
                             1.7976931348623157e308}) {
    ExpectPrintfDigits(value);
  }
}

TEST(SignificantDigits, AsPrintfOverEveryExponent) {
  std::mt19937_64 bits(16);
  for (int i = 0; i < 20000; ++i) {
    const double value = std::bit_cast<double>(bits() >> 1);  // positive, any exponent
    if (std::isfinite(value) && value != 0) ExpectPrintfDigits(value);
  }
  // Short binary fractions, where the digits beyond often end in an exact half.
  for (int i = 0; i < 20000; ++i) {
    ExpectPrintfDigits(
        std::ldexp(static_cast<double>(bits() % 100000000 + 1), -static_cast<int>(bits() % 30)));
  }
}

}  // namespace
}  // namespace kestora
