#pragma once
// What is on view: 640 x 350 palette indices, and the EGA palette they index.
#include <array>
#include <cstddef>
#include <cstdint>

namespace kestora {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;

struct Frame {
  std::array<std::uint8_t, kScreenWidth * kScreenHeight> Pixels{};  // row-major, 0..15
  static constexpr std::size_t IndexOf(int x, int y) {
    return static_cast<std::size_t>(y * kScreenWidth + x);
  }
  std::uint8_t& At(int x, int y) { return Pixels[IndexOf(x, y)]; }
  std::uint8_t At(int x, int y) const { return Pixels[IndexOf(x, y)]; }
};

struct Rgb {
  std::uint8_t R, G, B;
};

// The standard 16-colour EGA palette; a colour value picks entry (value & 15).
constexpr std::array<Rgb, 16> kEgaPalette = {{{0x00, 0x00, 0x00},
                                              {0x00, 0x00, 0xAA},
                                              {0x00, 0xAA, 0x00},
                                              {0x00, 0xAA, 0xAA},
                                              {0xAA, 0x00, 0x00},
                                              {0xAA, 0x00, 0xAA},
                                              {0xAA, 0x55, 0x00},
                                              {0xAA, 0xAA, 0xAA},
                                              {0x55, 0x55, 0x55},
                                              {0x55, 0x55, 0xFF},
                                              {0x55, 0xFF, 0x55},
                                              {0x55, 0xFF, 0xFF},
                                              {0xFF, 0x55, 0x55},
                                              {0xFF, 0x55, 0xFF},
                                              {0xFF, 0xFF, 0x55},
                                              {0xFF, 0xFF, 0xFF}}};

}  // namespace kestora
