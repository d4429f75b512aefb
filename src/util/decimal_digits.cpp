#include "util/decimal_digits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kestora {
namespace {

// A whole number in base 10^9, least significant limb first, big enough for any double's exact
// value times the power of 5 that makes its binary fraction whole: 2^1024, or 2^53 * 5^1074
// (under 10^770).
class BigDecimal {
 public:
  explicit BigDecimal(std::uint64_t n) {
    do {
      limbs_[count_++] = static_cast<std::uint32_t>(n % kBase);
      n /= kBase;
    } while (n != 0);
  }

  void MultiplyBy(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < count_; ++i) {
      const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(product % kBase);
      carry = product / kBase;
    }
    for (; carry != 0; carry /= kBase) limbs_[count_++] = static_cast<std::uint32_t>(carry % kBase);
  }

  // Its decimal digits, most significant first, into `out`; returns how many.
  int Digits(char* out) const {
    int length = 0;
    for (std::size_t i = count_; i-- > 0;) {
      char limb[9];
      std::uint32_t value = limbs_[i];
      for (int j = 8; j >= 0; --j, value /= 10) limb[j] = static_cast<char>('0' + value % 10);
      int first = 0;  // the leading zeros of the top limb are not digits
      while (i + 1 == count_ && first < 8 && limb[first] == '0') ++first;
      for (int j = first; j < 9; ++j) out[length++] = limb[j];
    }
    return length;
  }

  static constexpr int kLimbs = 90;
  static constexpr int kMaxDigits = 9 * kLimbs;

 private:
  static constexpr std::uint32_t kBase = 1000000000;
  std::array<std::uint32_t, kLimbs> limbs_{};
  std::size_t count_ = 0;
};

constexpr int kTwoStep = 29;   // 2^29 times a limb fits in 64 bits
constexpr int kFiveStep = 13;  // so does 5^13
constexpr std::uint32_t kFiveToThe13 = 1220703125;

std::uint32_t PowerOfFive(int n) {
  std::uint32_t power = 1;
  while (n-- > 0) power *= 5;
  return power;
}

}  // namespace

DecimalDigits SignificantDigits(double magnitude, int count) {
  count = std::clamp(count, 1, kMaxDecimalDigits);
  // magnitude = mantissa * 2^exponent exactly, mantissa a whole number of at most 53 bits.
  int exponent = 0;
  auto mantissa = static_cast<std::uint64_t>(std::ldexp(std::frexp(magnitude, &exponent), 53));
  exponent -= 53;
  for (; mantissa % 2 == 0; mantissa /= 2) ++exponent;

  // Its decimal digits: mantissa * 2^exponent, or mantissa * 5^-exponent / 10^-exponent.
  BigDecimal whole(mantissa);
  for (int left = exponent; left > 0; left -= kTwoStep) {
    whole.MultiplyBy(std::uint32_t{1} << std::min(left, kTwoStep));
  }
  for (int left = -exponent; left > 0; left -= kFiveStep) {
    whole.MultiplyBy(left >= kFiveStep ? kFiveToThe13 : PowerOfFive(left));
  }
  char digits[BigDecimal::kMaxDigits];
  const int length = whole.Digits(digits);

  DecimalDigits d;
  d.Exponent = length - 1 + std::min(exponent, 0);
  std::fill(d.Digit.begin(), d.Digit.end(), '0');
  std::copy(digits, digits + std::min(length, count), d.Digit.begin());
  if (length <= count) return d;
  // The digits beyond are exact: round up above a half, and at a half to an even last digit.
  const char next = digits[count];
  const bool half_exactly = next == '5' && std::all_of(digits + count + 1, digits + length,
                                                       [](char c) { return c == '0'; });
  const auto last = static_cast<std::size_t>(count - 1);
  const bool round_up =
      next > '5' || (next == '5' && (!half_exactly || (d.Digit[last] - '0') % 2 == 1));
  if (!round_up) return d;
  std::size_t i = last + 1;  // one past the digit rounded up
  while (i > 0 && d.Digit[i - 1] == '9') d.Digit[--i] = '0';
  if (i > 0) {
    ++d.Digit[i - 1];
  } else {
    d.Digit[0] = '1';  // 99...9 rounded up to the next power of ten
    ++d.Exponent;
  }
  return d;
}

}  // namespace kestora
