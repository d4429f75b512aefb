// The browser's start-up reference: the least a program built with the game's flags does to show
// a 640 x 350 frame. It maps a frame of palette indices in its memory to the canvas's pixels with
// one putImageData, as the page does with the game's frames, and marks when that was painted.
#include <emscripten.h>

#include <array>
#include <cstdint>

namespace {

constexpr int kWidth = 640, kHeight = 350;
constexpr std::uint8_t kWhite = 15;

// clang-format off
EM_JS(void, present_frame, (const std::uint8_t* pixels, int width, int height), {
  const context = document.getElementById('screen').getContext('2d');
  const image = context.createImageData(width, height);
  const out = new Uint32Array(image.data.buffer);
  for (let i = 0; i < width * height; ++i) out[i] = HEAPU8[pixels + i] === 15 ? 0xffffffff : 0xff000000;
  context.putImageData(image, 0, 0);
  requestAnimationFrame(() => setTimeout(() => { window.firstFrameMs = performance.now(); }, 0));
});
// clang-format on

std::array<std::uint8_t, kWidth * kHeight> frame;

}  // namespace

int main() {
  frame.fill(kWhite);
  present_frame(frame.data(), kWidth, kHeight);
}
