#pragma once
// The PC speaker on an SDL audio device. Without a device it stays silent and the run goes on.
#include <SDL.h>

#include <chrono>
#include <optional>

#include "platform/sound/square_tone.h"

namespace kestora {

class SdlSpeaker {
 public:
  SdlSpeaker() = default;
  ~SdlSpeaker();
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  // Opens the default audio device; on failure the speaker is silent.
  void Open();
  void Close();
  // From time `at` on (now or just past), sound `hz` (0: silence).
  void Switch(int hz, std::chrono::steady_clock::time_point at);
  // Loudness from now on, 0 (silent) to 1 (full).
  void SetVolume(float volume);

 private:
  static void Fill(void* self, Uint8* stream, int bytes);

  SDL_AudioDeviceID device_ = 0;
  std::optional<SquareTone> tone_;
  float volume_ = 1;
};

}  // namespace kestora
