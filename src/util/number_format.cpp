#include "util/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "util/decimal_digits.h"

namespace kestora {
namespace {

constexpr int kSignificantDigits = 12;  // digits taken from the value
constexpr int kSurvivingDigits = 11;    // digits that survive rounding; the rest show as 0

// The magnitude of a real as decimal digits d0 d1 ... and the place value 10^Exponent of d0.
struct Digits {
  char Digit[kSignificantDigits + 1]{};
  int Count = 0;  // digits in use, from the first; positions beyond it are 0
  int Exponent = 0;
};

Digits TakeDigits(double magnitude) {
  Digits d;
  if (magnitude == 0 || !std::isfinite(magnitude)) return d;
  const DecimalDigits exact = SignificantDigits(magnitude, kSignificantDigits);
  std::copy_n(exact.Digit.begin(), kSignificantDigits, d.Digit);
  d.Count = kSignificantDigits;
  d.Exponent = exact.Exponent;
  return d;
}

// Adds one to the last digit kept, carrying leftwards.
void RoundUpLastDigit(Digits& d) {
  int i = d.Count - 1;
  while (i >= 0 && d.Digit[i] == '9') d.Digit[i--] = '0';
  if (i >= 0) {
    ++d.Digit[i];
    return;
  }
  // The carry ran out of the first digit: a new leading 1.
  for (int j = std::min(d.Count, kSignificantDigits - 1); j > 0; --j) d.Digit[j] = d.Digit[j - 1];
  d.Digit[0] = '1';
  d.Count = std::min(d.Count + 1, kSignificantDigits);
  ++d.Exponent;
}

// The digits of magnitude x 10^place, the first 12 of them, the first digit dropped rounding
// halves away from zero as a real's are rounded.
Digits WholeDigits(std::uint64_t magnitude, int place) {
  Digits d;
  if (magnitude == 0) return d;
  char text[24];
  const auto end = std::to_chars(text, text + sizeof text, magnitude).ptr;
  const auto length = static_cast<int>(end - text);
  d.Count = std::min(length, kSignificantDigits);
  std::copy_n(text, d.Count, d.Digit);
  d.Exponent = length - 1 + place;
  if (length > kSignificantDigits && text[kSignificantDigits] >= '5') RoundUpLastDigit(d);
  return d;
}

std::uint64_t Magnitude(std::int64_t n) {
  return n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
}

// Keeps the digits down to the place 10^-decimals, rounding halves away from zero.
void RoundToPlaces(Digits& d, int decimals) {
  const int kept = d.Exponent + decimals + 1;
  if (kept >= d.Count) return;
  if (kept <= 0) {  // the first significant digit lies beyond the last place
    d.Count = 0;
    return;
  }
  const bool round_up = d.Digit[kept] >= '5';
  d.Count = kept;
  if (round_up) RoundUpLastDigit(d);
}

char DigitAtPlace(const Digits& d, int place) {
  const int i = d.Exponent - place;
  if (i < 0 || i >= d.Count || i >= kSurvivingDigits) return '0';
  return d.Digit[i];
}

// Rounds the digits to `decimals` places and writes them: "-" when negative, the whole part, and
// the places after a point, behind blanks up to `width`.
RealText LayOut(Digits d, bool negative, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  RoundToPlaces(d, decimals);
  const int top_place = (d.Count > 0 && d.Exponent > 0) ? d.Exponent : 0;
  const int length = (negative ? 1 : 0) + top_place + 1 + (decimals > 0 ? decimals + 1 : 0);

  RealText text;
  for (int i = length; i < width && text.Append(' '); ++i) {
  }
  if (negative) text.Append('-');
  for (int place = top_place; place >= 0; --place) {
    if (!text.Append(DigitAtPlace(d, place))) return text;
  }
  if (decimals > 0 && text.Append('.')) {
    for (int place = -1; place >= -decimals; --place) {
      if (!text.Append(DigitAtPlace(d, place))) break;
    }
  }
  return text;
}

}  // namespace

IntText IntToText(std::int16_t n) {
  char text[8];
  const auto end = std::to_chars(text, text + sizeof text, n).ptr;
  return IntText(std::string_view(text, static_cast<std::size_t>(end - text)));
}

RealText RealToText(double r, int width, int decimals) {
  return LayOut(TakeDigits(std::fabs(r)), r < 0, width, decimals);
}

RealText MoneyToText(std::int64_t cents, int width, bool below_zero) {
  return LayOut(WholeDigits(Magnitude(cents), -2), cents < 0 || below_zero, width, 2);
}

RealText WholeToText(std::int64_t n, int width) {
  return LayOut(WholeDigits(Magnitude(n), 0), n < 0, width, 0);
}

}  // namespace kestora
