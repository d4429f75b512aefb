#pragma once
// The clock the game's waits run on: the monotonic clock at a whole rate, 1 normally, faster
// while the player hurries the game, 0 (stopped) while it is paused. A change of rate keeps the
// game time reached so far, so a wait in progress goes on at the new pace from that moment.
#include <chrono>
#include <optional>

namespace kestora {

class GameClock {
 public:
  using Real = std::chrono::steady_clock::time_point;
  using Duration = std::chrono::nanoseconds;

  explicit GameClock(Real start) : real_base_(start) {}

  // The game time at real moment `real` (not before the last change of rate).
  Duration At(Real real) const { return game_base_ + (real - real_base_) * rate_; }

  // The first real moment at which the game time reaches `game`; nothing while stopped.
  std::optional<Real> RealAt(Duration game) const {
    if (rate_ == 0) return std::nullopt;
    if (game <= game_base_) return real_base_;
    return real_base_ + ((game - game_base_) + Duration(rate_ - 1)) / rate_;
  }

  void SetRate(int rate, Real now) {
    game_base_ = At(now);
    real_base_ = now;
    rate_ = rate;
  }
  int Rate() const { return rate_; }

 private:
  Real real_base_;
  Duration game_base_{};
  int rate_ = 1;
};

}  // namespace kestora
