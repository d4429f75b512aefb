#pragma once
// Screenshots: a frame as an 8-bit palette PNG with the EGA palette. The same frame always gives
// the same bytes (no time stamp, fixed compression settings).
#include "platform/shared/frame.h"

namespace kestora {

// Writes frame to path; false (and no file left behind) when it cannot be written.
bool WritePng(const Frame& frame, const char* path);

}  // namespace kestora
