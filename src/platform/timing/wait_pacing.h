#pragma once
// The catch-up rule of every backend's real-time waits, stated in platform/machine.h: a wait ends
// its length after the end of the wait before it, so that drawing between waits is absorbed; a
// run of waits that has fallen more than kCatchUpLimitMs behind (the machine stalled, the page
// was hidden) starts afresh from now instead of rushing through the waits to catch up.

namespace kestora {

inline constexpr int kCatchUpLimitMs = 100;

// Where a wait of `length` ends, given where the previous wait ended and the time now. `limit`
// is kCatchUpLimitMs in the caller's units of game time.
template <class Time, class Span>
constexpr Time WaitEnd(Time previous_end, Time now, Span length, Span limit) {
  return (now - previous_end > limit ? now : previous_end) + length;
}

}  // namespace kestora
