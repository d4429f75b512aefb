#include "platform/sound/square_tone.h"

#include <algorithm>

namespace kestora {

SquareTone::SquareTone(int sample_rate, int lead_samples)
    : rate_(sample_rate), lead_(lead_samples), ramp_samples_(std::max(1, sample_rate / 1000)) {}

void SquareTone::Switch(std::int64_t ns, int hz) {
  if (size_ == kQueueSize) {  // the audio side has stalled: the oldest switch is stale anyway
    head_ = (head_ + 1) % kQueueSize;
    --size_;
  }
  queue_[(head_ + size_) % kQueueSize] = Change{ns, std::max(hz, 0)};
  ++size_;
}

void SquareTone::Render(float* out, int count) {
  const std::int64_t start = position_;
  const std::int64_t end = start + count;
  int done = 0;
  while (size_ > 0) {
    const Change& change = queue_[head_];
    const std::int64_t at = SampleOf(change.Ns);
    if (at >= end) break;
    const int upto = static_cast<int>(at - start);
    Synthesize(out + done, upto - done);
    done = upto;
    Apply(change.Hz);
    head_ = (head_ + 1) % kQueueSize;
    --size_;
  }
  Synthesize(out + done, count - done);
}

// Switches keep their spacing in time exactly, measured from an anchor. A switch after a long
// silence, or one whose sample has already been rendered (the device runs faster than the clock,
// or the game thread was late), starts a new anchor one lead ahead.
std::int64_t SquareTone::SampleOf(std::int64_t ns) {
  const bool idle = !on_ && ns - last_ns_ > kIdleNs;
  if (!anchored_ || idle) Anchor(ns);
  std::int64_t at = anchor_sample_ + (ns - anchor_ns_) * rate_ / 1'000'000'000;
  if (at < position_) {
    Anchor(ns);
    at = anchor_sample_;
  }
  last_ns_ = ns;
  return at;
}

void SquareTone::Anchor(std::int64_t ns) {
  anchored_ = true;
  anchor_ns_ = ns;
  anchor_sample_ = position_ + lead_;
}

void SquareTone::Apply(int hz) {
  if (hz > 0) {
    if (envelope_ == 0) phase_ = 0;  // from silence: begin on a rising edge
    hz_ = hz;
  }
  on_ = hz > 0;
}

void SquareTone::Synthesize(float* out, int count) {
  const float step = 1.0f / static_cast<float>(ramp_samples_);
  const double advance = static_cast<double>(hz_) / rate_;
  for (int i = 0; i < count; ++i) {
    envelope_ = on_ ? std::min(1.0f, envelope_ + step) : std::max(0.0f, envelope_ - step);
    if (envelope_ == 0) {
      out[i] = 0;  // true silence: no DC offset left behind
      continue;
    }
    out[i] = (phase_ < 0.5 ? kAmplitude : -kAmplitude) * envelope_;
    phase_ += advance;
    if (phase_ >= 1) phase_ -= 1;
  }
  position_ += count;
}

}  // namespace kestora
