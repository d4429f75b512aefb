#pragma once
// Conversions between a time of day and milliseconds since midnight, for clocks that count
// milliseconds (a virtual clock, the browser's Date).
#include <cstdint>

#include "platform/machine.h"

namespace kestora {

constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

std::int64_t MsSinceMidnight(const TimeOfDay& time);
// The time of day `ms` milliseconds after midnight; whole days wrap round, hundredths truncate.
TimeOfDay TimeOfDayAt(std::int64_t ms);

}  // namespace kestora
