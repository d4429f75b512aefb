#pragma once
// Screenshots: a frame as an 8-bit palette PNG with the EGA palette, or a picture of any size as
// an RGB PNG. The same picture always gives the same bytes (no time stamp, fixed compression).
#include <cstdint>

#include "platform/shared/frame.h"

namespace kestora {

// Writes frame to path; false (and no file left behind) when it cannot be written.
bool WritePng(const Frame& frame, const char* path);
// `argb`: width x height pixels, row-major, 0xAARRGGBB; alpha is not kept.
bool WriteArgbPng(const std::uint32_t* argb, int width, int height, const char* path);

}  // namespace kestora
