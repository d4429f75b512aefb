#include "platform/sdl/sdl_speaker.h"

#include <dlfcn.h>

#include <chrono>

namespace kestora {
namespace {

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints its own lines on stderr when it finds no sound card, although SDL then carries on
// silent as it should. Its error handler is switched to one that prints nothing, through the
// library SDL has loaded (or will load: the handle is kept, so it stays the same one).
void QuietAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
  if (alsa == nullptr) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
    set(&IgnoreAlsaError);
  }
}

}  // namespace

SdlSpeaker::~SdlSpeaker() {
  Close();
}

void SdlSpeaker::Open() {
  if (device_ != 0) return;
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &SdlSpeaker::Fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // Two buffers of lead: a switch is placed after the buffer being played, so the switch that
  // ends a short tone is always posted before its sample is rendered.
  tone_.emplace(have.freq, 2 * have.samples);
  SDL_PauseAudioDevice(device_, 0);
}

void SdlSpeaker::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
  tone_.reset();
}

void SdlSpeaker::Switch(int hz, std::chrono::steady_clock::time_point at) {
  if (device_ == 0) return;
  const auto since_boot = at.time_since_epoch();
  SDL_LockAudioDevice(device_);
  tone_->Switch(std::chrono::duration_cast<std::chrono::nanoseconds>(since_boot).count(), hz);
  SDL_UnlockAudioDevice(device_);
}

void SdlSpeaker::SetVolume(float volume) {
  if (device_ == 0) {
    volume_ = volume;
    return;
  }
  SDL_LockAudioDevice(device_);
  volume_ = volume;
  SDL_UnlockAudioDevice(device_);
}

// The tone goes on being rendered when silent, so that it keeps its timing.
void SdlSpeaker::Fill(void* self, Uint8* stream, int bytes) {
  auto& speaker = *static_cast<SdlSpeaker*>(self);
  auto* samples = reinterpret_cast<float*>(stream);
  const int count = bytes / static_cast<int>(sizeof(float));
  speaker.tone_->Render(samples, count);
  if (speaker.volume_ == 1) return;
  for (int i = 0; i < count; ++i) samples[i] *= speaker.volume_;
}

}  // namespace kestora
