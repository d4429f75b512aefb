#include "platform/headless/headless_screen.h"

#include <cstdio>

namespace kestora {

HeadlessScreen::HeadlessScreen(std::vector<KeyCode> keys, HeadlessOptions options)
    : keys_(std::move(keys)), options_(options) {}

KeyCode HeadlessScreen::ReadKeyCode() {
  if (next_key_ == keys_.size()) throw RunEnd{kScriptExhausted};
  elapsed_ms_ += options_.KeyMs;
  return keys_[next_key_++];
}

void HeadlessScreen::Wait(int ms) {
  if (ms > 0) elapsed_ms_ += ms;
}

TimeOfDay HeadlessScreen::Now() {
  constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
  const TimeOfDay& c = options_.Clock;
  const std::int64_t start =
      ((c.Hour * 60LL + c.Minute) * 60 + c.Second) * 1000 + c.Hundredths * 10;
  const std::int64_t now = (start + elapsed_ms_) % kDayMs;
  return TimeOfDay{static_cast<int>(now / 3'600'000), static_cast<int>(now / 60'000 % 60),
                   static_cast<int>(now / 1000 % 60), static_cast<int>(now / 10 % 100)};
}

void HeadlessScreen::EndRun(int code, std::string_view message) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  throw RunEnd{code};
}

void HeadlessScreen::Warn(std::string_view message) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}

}  // namespace kestora
