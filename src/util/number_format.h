#pragma once
// The two conversions every number shown on a graphics screen goes through.
#include <cstdint>

#include "util/fixed_text.h"

namespace kestora {

using IntText = FixedText<6>;
using RealText = FixedText<20>;

// Decimal digits of n, "-" in front when negative.
IntText IntToText(std::int16_t n);

// r with `decimals` places (halves away from zero, at most 11 significant digits), padded with
// leading blanks to `width`, never longer than 20 characters.
RealText RealToText(double r, int width, int decimals);

}  // namespace kestora
