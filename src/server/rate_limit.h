#pragma once
// A token bucket: a connection may send `burst` messages at once and `per_second` on average;
// past that, it is cut off. Time is given by the caller, in milliseconds of a steady clock.
#include <algorithm>
#include <cstdint>

namespace kestora::server {

class RateLimit {
 public:
  RateLimit(double per_second, double burst)
      : per_ms_(per_second / 1000.0), burst_(burst), left_(burst) {}

  // Whether one more message at `now_ms` is within the limit.
  bool Take(std::int64_t now_ms) {
    if (last_ms_ >= 0)
      left_ = std::min(burst_, left_ + static_cast<double>(now_ms - last_ms_) * per_ms_);
    last_ms_ = now_ms;
    if (left_ < 1.0) return false;
    left_ -= 1.0;
    return true;
  }

 private:
  double per_ms_;
  double burst_;
  double left_;
  std::int64_t last_ms_ = -1;
};

}  // namespace kestora::server
