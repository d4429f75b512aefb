#pragma once
// The leading decimal digits of a double, taken from its exact binary value.
#include <array>

namespace kestora {

constexpr int kMaxDecimalDigits = 17;

struct DecimalDigits {
  std::array<char, kMaxDecimalDigits> Digit{};  // '0' to '9', the first one not '0'
  int Exponent = 0;                             // the place value 10^Exponent of Digit[0]
};

// The first `count` (1 to kMaxDecimalDigits) significant digits of a positive finite
// `magnitude`, rounded to nearest with ties to even on its exact value: the digits printf's %e
// shows, without printf.
DecimalDigits SignificantDigits(double magnitude, int count);

}  // namespace kestora
