#include "platform/headless/op_shots.h"

#include <utility>

namespace kestora {

OpShots::OpShots(std::vector<std::size_t> ordinals, std::function<void(std::size_t)> shoot)
    : ordinals_(std::move(ordinals)), shoot_(std::move(shoot)) {}

void OpShots::ShootIfWanted() {
  if (next_ < ordinals_.size() && ordinals_[next_] == lines_) {
    shoot_(lines_);
    ++next_;
  }
}

void OpShots::OnLine() {
  ShootIfWanted();
  ++lines_;
}

void OpShots::OnEnd() {
  ShootIfWanted();
}

std::vector<std::size_t> OpShots::Unreached() const {
  return {ordinals_.begin() + static_cast<std::ptrdiff_t>(next_), ordinals_.end()};
}

}  // namespace kestora
