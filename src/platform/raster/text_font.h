#pragma once
// The font of the 80 x 25 text screen: an 8 x 14 VGA console font compiled in at build time, one
// glyph per code page 437 code, as the DOS text screen shows them. Each row is one byte, bit 7 the
// leftmost pixel.
#include <cstdint>

namespace kestora {

constexpr int kTextCellWidth = 8;
constexpr int kTextCellHeight = 14;

extern const std::uint8_t kTextGlyphs[256][kTextCellHeight];

}  // namespace kestora
