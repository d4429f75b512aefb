#include "run/random.h"

namespace kestora {

int Random::Draw(int n) {
  if (n <= 0) return 0;
  // Rejection sampling: drop the top partial block of the 32-bit range so every result is
  // equally likely.
  const std::uint32_t range = static_cast<std::uint32_t>(n);
  const std::uint32_t limit = UINT32_MAX - (UINT32_MAX % range + 1) % range;
  std::uint32_t value;
  do {
    value = static_cast<std::uint32_t>(engine_());
  } while (value > limit);
  return static_cast<int>(value % range);
}

void Random::Reseed(const TimeOfDay& time) {
  const auto seed = static_cast<std::uint32_t>(
      ((time.Hour * 60 + time.Minute) * 60 + time.Second) * 100 + time.Hundredths);
  engine_.seed(seed);
}

}  // namespace kestora
