#pragma once
// The amounts of the champions file: a decimal number read character by character.
#include <cstdint>
#include <limits>

#include "run/champions_table.h"

namespace kestora {

// An amount of cents as read: the whole cents, truncated toward zero, that the file is saved
// with, and the whole cents the table shows, rounded as RealToText rounds (halves away from zero).
struct Amount {
  Cents Saved = 0;
  Cents Shown = 0;
  bool BelowZero = false;  // the value read was negative, however small
};

// Turns the characters of a decimal number (sign, digits, fraction, exponent) into an Amount.
// The value is held exactly as 0.d1d2d3... x 10^point: only the first digits can reach the whole
// part of a 64-bit value and the digit that rounds it, so the rest are dropped unread. A value
// beyond 64-bit cents is held at the largest (or lowest) one.
class AmountParser {
 public:
  // Feeds one character; false once the text can no longer be a number.
  bool Feed(char c);
  // The amount, or false when the text was incomplete.
  bool Finish(Amount& amount) const;

 private:
  enum class State {
    kStart,
    kSign,
    kWhole,
    kFraction,
    kExponentMark,
    kExponentSign,
    kExponent,
    kFailed
  };
  static constexpr int kMaxWholeDigits = 19;               // 10^19 exceeds every 64-bit value
  static constexpr int kKeptDigits = kMaxWholeDigits + 1;  // and the digit that rounds
  static constexpr long kExponentCap = 100000;
  static constexpr std::uint64_t kBeyond = std::numeric_limits<std::uint64_t>::max();

  unsigned DigitAt(long i) const;
  // The magnitude with the number's sign, held within the 64-bit range.
  Cents Signed(std::uint64_t magnitude) const;
  bool Fail();
  bool StartExponent(char c);
  void Keep(char c);
  void AddWholeDigit(char c);
  void AddFractionDigit(char c);

  State state_ = State::kStart;
  bool negative_ = false;
  char digits_[kKeptDigits]{};
  int kept_ = 0;
  long point_ = 0;
  bool exponent_negative_ = false;
  long exponent_ = 0;
};

}  // namespace kestora
