#include "platform/headless/headless_screen.h"

#include <time.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/timing/time_of_day.h"
#include "platform/timing/wait_pacing.h"

namespace kestora {
namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;

}  // namespace

std::int64_t MonotonicClock::NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * kNsPerSecond + now.tv_nsec;
}

void MonotonicClock::SleepUntilNs(std::int64_t deadline_ns) {
  const timespec deadline{static_cast<time_t>(deadline_ns / kNsPerSecond),
                          static_cast<long>(deadline_ns % kNsPerSecond)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

HeadlessScreen::HeadlessScreen(std::vector<KeyCode> keys, HeadlessOptions options)
    : HeadlessScreen(std::move(keys), std::move(options), monotonic_) {}

HeadlessScreen::HeadlessScreen(std::vector<KeyCode> keys, HeadlessOptions options, WallClock& wall)
    : keys_(std::move(keys)),
      options_(std::move(options)),
      wall_(wall),
      wait_end_ns_(wall.NowNs()) {}

void HeadlessScreen::Advance(std::int64_t ms) {
  elapsed_ms_ += ms;
  if (!options_.RealTime) return;
  wait_end_ns_ = WaitEnd(wait_end_ns_, wall_.NowNs(), ms * kNsPerMs, kCatchUpLimitMs * kNsPerMs);
  wall_.SleepUntilNs(wait_end_ns_);
}

void HeadlessScreen::SkipAhead(std::int64_t ms) {
  elapsed_ms_ += ms;
}

KeyCode HeadlessScreen::ReadKeyCode() {
  ++reads_;
  if (options_.OnKeyRead) options_.OnKeyRead(Visible(), reads_);
  const std::optional<KeyCode> key = NextKey();
  if (!key) throw RunEnd{kScriptExhausted};
  Advance(options_.KeyMs);
  if (options_.RealTime) wait_end_ns_ = wall_.NowNs();  // the waits start afresh from the key
  return *key;
}

std::optional<KeyCode> HeadlessScreen::NextKey() {
  if (options_.KeySource) return options_.KeySource();
  if (next_key_ == keys_.size()) return std::nullopt;
  return keys_[next_key_++];
}

void HeadlessScreen::Wait(int ms) {
  if (ms > 0) Advance(ms);
}

TimeOfDay HeadlessScreen::Now() {
  return TimeOfDayAt(MsSinceMidnight(options_.Clock) + elapsed_ms_);
}

void HeadlessScreen::EndRun(int code, std::string_view message) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  throw RunEnd{code};
}

void HeadlessScreen::Warn(std::string_view message) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}

}  // namespace kestora
