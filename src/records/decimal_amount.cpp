#include "records/decimal_amount.h"

#include <algorithm>

namespace kestora {

bool AmountParser::Feed(char c) {
  const bool digit = c >= '0' && c <= '9';
  switch (state_) {
    case State::kStart:
      if (c == '+' || c == '-') {
        negative_ = c == '-';
        state_ = State::kSign;
        return true;
      }
      [[fallthrough]];
    case State::kSign:
      if (!digit) return Fail();
      state_ = State::kWhole;
      AddWholeDigit(c);
      return true;
    case State::kWhole:
      if (digit)
        AddWholeDigit(c);
      else if (c == '.')
        state_ = State::kFraction;
      else
        return StartExponent(c);
      return true;
    case State::kFraction:
      if (digit)
        AddFractionDigit(c);
      else
        return StartExponent(c);
      return true;
    case State::kExponentMark:
      if (c == '+' || c == '-') {
        exponent_negative_ = c == '-';
        state_ = State::kExponentSign;
        return true;
      }
      [[fallthrough]];
    case State::kExponentSign:
    case State::kExponent:
      if (!digit) return Fail();
      state_ = State::kExponent;
      if (exponent_ < kExponentCap) exponent_ = exponent_ * 10 + (c - '0');
      return true;
    case State::kFailed:
      return false;
  }
  return false;
}

bool AmountParser::Finish(Amount& amount) const {
  if (state_ == State::kStart || state_ == State::kSign || state_ == State::kExponentMark ||
      state_ == State::kExponentSign || state_ == State::kFailed) {
    return false;
  }
  const long point = point_ + (exponent_negative_ ? -exponent_ : exponent_);
  amount.BelowZero = negative_ && kept_ > 0;  // leading zeros are not kept: a digit is not 0
  if (point > kMaxWholeDigits) {
    amount.Saved = amount.Shown = Signed(kBeyond);
    return true;
  }
  std::uint64_t whole = 0;
  for (long i = 0; i < point; ++i) whole = whole * 10 + DigitAt(i);
  const bool round_up = point >= 0 && DigitAt(point) >= 5;
  amount.Saved = Signed(whole);
  amount.Shown = Signed(whole + (round_up ? 1 : 0));
  return true;
}

unsigned AmountParser::DigitAt(long i) const {
  return i < kept_ ? static_cast<unsigned>(digits_[i] - '0') : 0;
}

Cents AmountParser::Signed(std::uint64_t magnitude) const {
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<Cents>::max());
  if (!negative_) return static_cast<Cents>(std::min(magnitude, kMax));
  if (magnitude > kMax) return std::numeric_limits<Cents>::min();
  return -static_cast<Cents>(magnitude);
}

bool AmountParser::Fail() {
  state_ = State::kFailed;
  return false;
}
bool AmountParser::StartExponent(char c) {
  if (c != 'e' && c != 'E') return Fail();
  state_ = State::kExponentMark;
  return true;
}
void AmountParser::Keep(char c) {
  if (kept_ < kKeptDigits) digits_[kept_++] = c;
}
void AmountParser::AddWholeDigit(char c) {
  if (kept_ == 0 && c == '0') return;  // leading zero
  Keep(c);
  ++point_;
}
void AmountParser::AddFractionDigit(char c) {
  if (kept_ == 0 && c == '0') {
    --point_;  // a zero right after the point moves the first digit further down
    return;
  }
  Keep(c);
}

}  // namespace kestora
