// The frame-timing reference for the window: the least an SDL2 program does to animate in 5 ms
// frames as a rally does. SDL's software renderer on the plain window framebuffer, a 640 x 480
// window and streaming texture; each frame polls the events, fills the texture and presents it
// when 16.7 ms have passed since the last present, then sleeps once, to the frame's end on the
// monotonic clock. Prints how late each frame's sleep ended (min, p50, p99, max) as key=value
// pairs.
//   kestora-minimal-frames [FRAMES]
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;
constexpr auto kFrame = std::chrono::milliseconds(5);
constexpr auto kPresentInterval = std::chrono::microseconds(16'667);
constexpr int kWidth = 640, kHeight = 480;

void SleepUntil(Clock::time_point wake) {
  const auto since_boot = wake.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_boot);
  const timespec at{
      static_cast<time_t>(seconds.count()),
      static_cast<long>(
          std::chrono::duration_cast<std::chrono::nanoseconds>(since_boot - seconds).count())};
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
}

double Percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

void Fill(SDL_Texture* texture, int frame) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
  std::memset(pixels, frame & 0xFF, static_cast<std::size_t>(pitch) * kHeight);
  SDL_UnlockTexture(texture);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 3000;
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (frames < 1 || SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("minimal frames", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                                      SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
                                  : nullptr;
  if (texture == nullptr) return 1;
  std::vector<double> lateness;
  lateness.reserve(static_cast<std::size_t>(frames));
  Clock::time_point last_present{};
  auto due = Clock::now();
  for (int frame = 0; frame < frames; ++frame) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      if (event.type == SDL_QUIT) return 1;
    }
    if (Clock::now() - last_present >= kPresentInterval) {
      Fill(texture, frame);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
      last_present = Clock::now();
    }
    due += kFrame;
    SleepUntil(due);
    lateness.push_back(Ms(Clock::now() - due).count());
  }
  std::printf(
      "backend=minimal-sdl frames=%d late_min_ms=%.2f late_p50_ms=%.2f late_p99_ms=%.2f "
      "late_max_ms=%.2f\n",
      frames, Percentile(lateness, 0.0), Percentile(lateness, 0.5), Percentile(lateness, 0.99),
      Percentile(lateness, 1.0));
  SDL_Quit();
  return 0;
}
