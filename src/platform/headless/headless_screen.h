#pragma once
// The headless backend: the shared rasterizer, keys from a prepared list and a virtual clock.
// A run that asks for a key after the list is used up ends with exit code 120.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/raster/frame.h"
#include "platform/raster/raster_screen.h"

namespace kestora {

constexpr int kScriptExhausted = 120;

struct HeadlessOptions {
  TimeOfDay Clock{};      // time of day at start
  int KeyMs = 250;        // virtual time that passes at every key read
  bool RealTime = false;  // waits and key reads also take that long on the wall clock
  // Called at every key read, before the key is taken, with the screen on view and the read's
  // ordinal (1 for the first read); also for a read that finds the script used up.
  std::function<void(const Frame& visible, std::size_t ordinal)> OnKeyRead;
  // When set, every read takes its key from here instead of the list (a device at a table: the
  // host's seats, the table's stream); nullopt ends the run as a used-up script does.
  std::function<std::optional<KeyCode>()> KeySource;
};

// The wall clock of real-time runs, in nanoseconds: the monotonic clock, or a test's own.
class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual std::int64_t NowNs() = 0;
  virtual void SleepUntilNs(std::int64_t deadline_ns) = 0;
};

class MonotonicClock : public WallClock {
 public:
  std::int64_t NowNs() override;
  void SleepUntilNs(std::int64_t deadline_ns) override;
};

class HeadlessScreen : public RasterScreen {
 public:
  explicit HeadlessScreen(std::vector<KeyCode> keys, HeadlessOptions options = {});
  // Real-time waits on `wall`, which must outlive the screen.
  HeadlessScreen(std::vector<KeyCode> keys, HeadlessOptions options, WallClock& wall);

  KeyCode ReadKeyCode() override;
  void Wait(int ms) override;
  TimeOfDay Now() override;
  [[noreturn]] void EndRun(int code, std::string_view message) override;
  void Warn(std::string_view message) override;

  // Moves the virtual clock on by `ms` without pacing, as if that time had passed in an earlier
  // run of the same card.
  void SkipAhead(std::int64_t ms);

  // Milliseconds of virtual time since the start.
  std::int64_t ElapsedMs() const { return elapsed_ms_; }
  std::size_t KeysRead() const { return next_key_; }
  std::size_t KeysLeft() const { return keys_.size() - next_key_; }

 private:
  void Advance(std::int64_t ms);
  std::optional<KeyCode> NextKey();

  std::vector<KeyCode> keys_;
  std::size_t next_key_ = 0;
  std::size_t reads_ = 0;
  HeadlessOptions options_;
  MonotonicClock monotonic_;
  WallClock& wall_;
  std::int64_t elapsed_ms_ = 0;
  std::int64_t wait_end_ns_ = 0;  // wall clock where the last real-time wait ended
};

}  // namespace kestora
