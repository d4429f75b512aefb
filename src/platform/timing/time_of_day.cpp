#include "platform/timing/time_of_day.h"

namespace kestora {

std::int64_t MsSinceMidnight(const TimeOfDay& time) {
  return ((time.Hour * 60LL + time.Minute) * 60 + time.Second) * 1000 + time.Hundredths * 10;
}

TimeOfDay TimeOfDayAt(std::int64_t ms) {
  const std::int64_t day_ms = (ms % kDayMs + kDayMs) % kDayMs;
  return TimeOfDay{static_cast<int>(day_ms / 3'600'000), static_cast<int>(day_ms / 60'000 % 60),
                   static_cast<int>(day_ms / 1000 % 60), static_cast<int>(day_ms / 10 % 100)};
}

}  // namespace kestora
