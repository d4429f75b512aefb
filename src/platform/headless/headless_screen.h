#pragma once
// The headless backend: the shared rasterizer, keys from a prepared list and a virtual clock.
// A run that asks for a key after the list is used up ends with exit code 120.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/raster_screen.h"

namespace kestora {

constexpr int kScriptExhausted = 120;

struct HeadlessOptions {
  TimeOfDay Clock{};  // time of day at start
  int KeyMs = 250;    // virtual time that passes at every key read
};

class HeadlessScreen : public RasterScreen {
 public:
  explicit HeadlessScreen(std::vector<KeyCode> keys, HeadlessOptions options = {});

  KeyCode ReadKeyCode() override;
  void Wait(int ms) override;
  void StartTone(int) override {}
  void StopTone() override {}
  TimeOfDay Now() override;
  [[noreturn]] void EndRun(int code, std::string_view message) override;
  void Warn(std::string_view message) override;

  // Milliseconds of virtual time since the start.
  std::int64_t ElapsedMs() const { return elapsed_ms_; }
  std::size_t KeysRead() const { return next_key_; }
  std::size_t KeysLeft() const { return keys_.size() - next_key_; }

 private:
  std::vector<KeyCode> keys_;
  std::size_t next_key_ = 0;
  HeadlessOptions options_;
  std::int64_t elapsed_ms_ = 0;
};

}  // namespace kestora
