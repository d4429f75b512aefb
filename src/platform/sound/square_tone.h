#pragma once
// The PC speaker as a sound stream: a square wave switched on and off at the exact sample that
// matches the moment of each switch, with short ramps so that no switch clicks. The game thread
// posts switches stamped with a monotonic time; the audio thread renders blocks. The owner
// serialises the two sides (the SDL audio lock); the class itself holds no lock.
#include <array>
#include <cstdint>

namespace kestora {

class SquareTone {
 public:
  static constexpr float kAmplitude = 0.25f;

  // `lead_samples` is how far ahead of the block being rendered a fresh switch is placed, so that
  // the switches that follow it (posted later in real time) still find their samples unrendered.
  SquareTone(int sample_rate, int lead_samples);

  // Game side: from monotonic time `ns` on, sound `hz` (0 or less: silence).
  void Switch(std::int64_t ns, int hz);

  // Audio side: the next `count` samples.
  void Render(float* out, int count);

  // Samples a ramp takes from silence to full amplitude (and back).
  int RampSamples() const { return ramp_samples_; }

 private:
  struct Change {
    std::int64_t Ns;
    int Hz;
  };
  static constexpr std::size_t kQueueSize = 32;
  static constexpr std::int64_t kIdleNs = 250'000'000;

  std::int64_t SampleOf(std::int64_t ns);
  void Anchor(std::int64_t ns);
  void Apply(int hz);
  void Synthesize(float* out, int count);

  int rate_;
  int lead_;
  int ramp_samples_;

  // Switches posted and not yet rendered, oldest first; when full the oldest is dropped.
  std::array<Change, kQueueSize> queue_{};
  std::size_t head_ = 0, size_ = 0;

  // Time of a switch maps to sample anchor_sample_ + (ns - anchor_ns_) * rate.
  bool anchored_ = false;
  std::int64_t anchor_ns_ = 0, anchor_sample_ = 0;
  std::int64_t last_ns_ = 0;  // time of the last switch mapped

  std::int64_t position_ = 0;  // index of the next sample rendered
  int hz_ = 0;                 // frequency sounding (kept while ramping down)
  bool on_ = false;            // the tone is switched on
  double phase_ = 0;           // 0..1 through the current period
  float envelope_ = 0;         // 0 (silent) .. 1 (full)
};

}  // namespace kestora
