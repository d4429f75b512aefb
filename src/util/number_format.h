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

// The exact amount of `cents` in dollars with two places, laid out as RealToText lays out a real:
// at most 11 significant digits, padded to `width`, at most 20 characters. `below_zero`: the
// amount was negative before it was rounded to the cent, so it keeps its "-" even where it
// rounds to 0.00, as RealToText writes a negative real.
RealText MoneyToText(std::int64_t cents, int width, bool below_zero = false);

// The whole number n laid out as RealToText lays out a real with no places.
RealText WholeToText(std::int64_t n, int width);

}  // namespace kestora
