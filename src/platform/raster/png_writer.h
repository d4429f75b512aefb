#pragma once
// Screenshots: a frame as an 8-bit palette PNG with the EGA palette, or a picture of any size as
// an RGB PNG. The same picture always gives the same bytes (no time stamp, fixed compression).
#include <cstdint>

#include "platform/raster/frame.h"

namespace kestora {

// kReplace writes over whatever path names (an output named on a command line); kCreateNew
// creates a new file and fails when the name is taken, by a file or a link, which it never
// follows.
enum class PngOpen { kReplace, kCreateNew };

// Writes frame to path; false (and no file of ours left behind) when it cannot be written.
bool WritePng(const Frame& frame, const char* path, PngOpen how = PngOpen::kReplace);
// `argb`: width x height pixels, row-major, 0xAARRGGBB; alpha is not kept.
bool WriteArgbPng(const std::uint32_t* argb, int width, int height, const char* path,
                  PngOpen how = PngOpen::kReplace);

}  // namespace kestora
