#include "platform/sound/square_tone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace kestora {
namespace {

constexpr int kRate = 48000;
constexpr std::int64_t kMs = 1'000'000;
constexpr float kHalf = SquareTone::kAmplitude / 2;

// Rendered samples, numbered as the tone counts them.
struct Samples {
  std::vector<float> All;
  float operator[](int i) const { return All[static_cast<std::size_t>(i)]; }
  int size() const { return static_cast<int>(All.size()); }
};

Samples RenderBlocks(SquareTone& tone, int block, int total) {
  Samples out{std::vector<float>(static_cast<std::size_t>(total))};
  for (int at = 0; at < total; at += block)
    tone.Render(out.All.data() + at, std::min(block, total - at));
  return out;
}

// First and one-past-last sample at or above half amplitude: the tone's length as a meter shows it.
struct Span {
  int Begin = -1, End = -1;
};
Span Loud(const Samples& s, int from = 0) {
  Span span;
  for (int i = from; i < s.size(); ++i) {
    if (std::fabs(s[i]) < kHalf) {
      if (span.Begin >= 0) break;
      continue;
    }
    if (span.Begin < 0) span.Begin = i;
    span.End = i + 1;
  }
  return span;
}

TEST(SquareTone, FiftyMillisecondsLastFiftyMillisecondsWhateverTheBlockSize) {
  for (int block : {64, 441, 512, 1024, 4096}) {
    SquareTone tone(kRate, 2 * block);
    tone.Switch(1000 * kMs, 200);
    tone.Switch(1050 * kMs, 0);
    const auto s = RenderBlocks(tone, block, kRate);
    const Span span = Loud(s);
    ASSERT_GE(span.Begin, 0) << block;
    EXPECT_NEAR(span.End - span.Begin, 2400, 1) << block;

    // 200 Hz: every half period is 120 samples of one sign; the span, shifted by half a ramp,
    // holds the 20 edges from the end of the first half period to the stop.
    int edges = 0, last_edge = -1;
    for (int i = span.Begin + 1; i < span.End; ++i) {
      if ((s[i] > 0) == (s[i - 1] > 0)) continue;
      if (last_edge >= 0) {
        EXPECT_EQ(i - last_edge, 120) << block << " at " << i;
      }
      last_edge = i;
      ++edges;
    }
    EXPECT_EQ(edges, 20) << block;
  }
}

TEST(SquareTone, RampsInAndOutAndLeavesTrueSilence) {
  SquareTone tone(kRate, 1024);
  tone.Switch(0, 200);
  tone.Switch(50 * kMs, 0);
  const auto s = RenderBlocks(tone, 512, kRate / 2);
  const Span span = Loud(s);
  const float max_step = SquareTone::kAmplitude / static_cast<float>(tone.RampSamples()) * 1.001f;

  int first = 0;
  while (s[first] == 0) ++first;
  EXPECT_GT(s[first], 0) << "a tone begins on a rising edge";
  for (int i = first; i < span.Begin; ++i) {
    EXPECT_LE(std::fabs(s[i]) - std::fabs(i > 0 ? s[i - 1] : 0), max_step) << i;
  }
  int last = s.size() - 1;
  while (s[last] == 0) --last;
  for (int i = span.End; i <= last + 1; ++i) {
    EXPECT_LE(std::fabs(s[i - 1]) - std::fabs(s[i]), max_step) << i;
  }
  EXPECT_LE(last + 1 - span.End, tone.RampSamples());
  for (int i = last + 1; i < s.size(); ++i) ASSERT_EQ(s[i], 0.0f) << i;
}

TEST(SquareTone, KeepsTheGapBetweenTones) {
  SquareTone tone(kRate, 1024);
  tone.Switch(0, 200);
  tone.Switch(50 * kMs, 0);
  tone.Switch(60 * kMs, 300);
  tone.Switch(110 * kMs, 0);
  const auto s = RenderBlocks(tone, 512, kRate / 2);
  const Span first = Loud(s);
  const Span second = Loud(s, first.End + 1);
  ASSERT_GE(second.Begin, 0);
  EXPECT_NEAR(second.Begin - first.Begin, 2880, 1);
  EXPECT_NEAR(second.End - second.Begin, 2400, 1);
}

TEST(SquareTone, ToneAfterALongPauseStartsAtOnce) {
  // The device renders nothing while the game is idle; a tone posted ten seconds later must not
  // wait ten seconds of samples behind a stale anchor.
  SquareTone tone(kRate, 1024);
  tone.Switch(0, 200);
  tone.Switch(50 * kMs, 0);
  RenderBlocks(tone, 512, kRate / 10);
  tone.Switch(10'000 * kMs, 200);
  const auto s = RenderBlocks(tone, 512, 4096);
  const Span span = Loud(s);
  ASSERT_GE(span.Begin, 0);
  EXPECT_LE(span.Begin, 1024 + tone.RampSamples());
}

TEST(SquareTone, SwitchArrivingAfterItsSampleStillTakesEffect) {
  SquareTone tone(kRate, 1024);
  tone.Switch(0, 200);
  RenderBlocks(tone, 512, kRate / 4);  // 250 ms rendered; the stop below was due at 50 ms
  tone.Switch(50 * kMs, 0);
  const auto s = RenderBlocks(tone, 512, 4096);
  const Span span = Loud(s);
  EXPECT_LE(span.End, 1024 + tone.RampSamples());
  EXPECT_EQ(s.All.back(), 0.0f);
}

TEST(SquareTone, StalledDeviceKeepsTheLatestSwitch) {
  for (int final_hz : {0, 300}) {
    SquareTone tone(kRate, 1024);
    for (int i = 0; i < 100; ++i) tone.Switch(i * kMs, i % 2 ? 0 : 200);
    tone.Switch(100 * kMs, final_hz);
    const auto s = RenderBlocks(tone, 512, kRate / 2);
    const bool sounding = std::fabs(s[s.size() - 200]) > 0 || std::fabs(s[s.size() - 100]) > 0;
    EXPECT_EQ(sounding, final_hz > 0) << final_hz;
  }
}

}  // namespace
}  // namespace kestora
