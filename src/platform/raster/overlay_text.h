#pragma once
// Text laid over a backend's picture, never into the game's frame: notices and the help list,
// in the text screen's font at a whole scale on a dark box, as ARGB pixels (0xAARRGGBB, straight
// alpha) that the backend blends over the picture it presents. Also where such a box hides the
// least of the picture.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/raster/frame.h"

namespace kestora {

// One text of an overlay, at a character cell of the box (columns and rows of the font).
struct OverlayText {
  int Column = 0, Row = 0;
  std::string_view Text;     // UTF-8; characters the font lacks are drawn as '?'
  std::uint8_t Colour = 15;  // a palette index
};

struct OverlayPicture {
  int Width = 0, Height = 0;
  std::vector<std::uint32_t> Argb;  // row-major

  std::uint32_t* Row(int y) { return &Argb[static_cast<std::size_t>(y * Width)]; }
  std::uint32_t At(int x, int y) const { return Argb[static_cast<std::size_t>(y * Width + x)]; }
};

// A square of dark and light modules drawn under the texts (a QR code), with the light margin
// of `Quiet` modules round it that a camera needs to find it.
struct OverlaySquare {
  int Side = 0;
  std::span<const std::uint8_t> Dark;  // Side * Side, row by row: nonzero where dark
  int Quiet = 4;
};

// The number of character cells `text` takes.
int OverlayColumns(std::string_view text);

// Draws the texts on a box just large enough for them (one column and half a row of margin),
// each font pixel `scale` x `scale` pixels; a square, when given, goes under them, centred, each
// of its modules 3 x 3 font pixels, black on white.
void DrawOverlay(std::span<const OverlayText> texts, int scale, OverlayPicture& out,
                 const OverlaySquare* square = nullptr);

// The whole scale at which overlay text reads well on a picture `width` x `height` pixels: the
// font's size on the frame, as the picture scales it, and never below 1.
int OverlayScale(int width, int height);

struct Box {
  int X = 0, Y = 0, Width = 0, Height = 0;
  bool operator==(const Box&) const = default;
};

// Where a box of `width` x `height` hides the least of `frame`, shown as `picture` in an output
// of `output_width` x `output_height`: in the margin beside the picture when one holds it, else
// over the corner or edge of the picture with the fewest lit frame pixels under it.
Box LeastHiddenPlace(const Frame& frame, Box picture, int output_width, int output_height,
                     int width, int height);

}  // namespace kestora
