#include "platform/raster/raster_screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/raster/stroke_font.h"
#include "platform/raster/text_font.h"

namespace kestora {
namespace {

std::uint8_t PaletteIndex(int colour) {
  return static_cast<std::uint8_t>(colour & 15);
}

// n / d rounded to the nearest whole number, halves upwards; d > 0.
int RoundedQuotient(std::int64_t n, std::int64_t d) {
  const std::int64_t twice = 2 * n + d;
  const std::int64_t q = twice / (2 * d);
  return static_cast<int>(twice % (2 * d) < 0 ? q - 1 : q);
}

// Runs of pixels are filled with memset: compiled for size, a fill of bytes stays a loop of byte
// stores, where memset is one instruction in the browser build (a frame is 224,000 bytes).
void FillPixels(std::uint8_t* first, std::size_t count, std::uint8_t colour) {
  std::memset(first, colour, count);
}

void Clear(Frame& frame) {
  FillPixels(frame.Pixels.data(), frame.Pixels.size(), 0);
}

}  // namespace

RasterScreen::RasterScreen() = default;

void RasterScreen::OpenGraphics() {
  in_graphics_ = true;
  thick_ = false;
  Clear(graphics_);
  here_x_ = here_y_ = 0;
  Touch();
}

void RasterScreen::CloseGraphics() {
  in_graphics_ = false;
  Touch();
}

void RasterScreen::ClearScreen() {
  Clear(graphics_);
  here_x_ = here_y_ = 0;
  Touch();
}

void RasterScreen::SetDrawColour(int c) {
  colour_ = c;
}
void RasterScreen::SetFillColour(int c) {
  fill_colour_ = c;
}
void RasterScreen::SetThickLines() {
  thick_ = true;
}

// A divisor of zero or less would divide by zero or turn the text over; it counts as 1.
void RasterScreen::SetTextScale(int mx, int dx, int my, int dy) {
  scale_mx_ = mx;
  scale_dx_ = dx > 0 ? dx : 1;
  scale_my_ = my;
  scale_dy_ = dy > 0 ? dy : 1;
}

void RasterScreen::DrawText(int x, int y, std::string_view s) {
  DrawStrokeText(x, y, s);
  Touch();
}

void RasterScreen::DrawTextHere(std::string_view s) {
  here_x_ += DrawStrokeText(here_x_, here_y_, s);
  Touch();
}

void RasterScreen::DrawLine(int x1, int y1, int x2, int y2) {
  if (thick_) {
    DrawThickLine(x1, y1, x2, y2, PaletteIndex(colour_));
  } else {
    DrawThinLine(x1, y1, x2, y2, PaletteIndex(colour_));
  }
  Touch();
}

void RasterScreen::FillBox(int x1, int y1, int x2, int y2) {
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), kScreenWidth - 1);
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), kScreenHeight - 1);
  const std::uint8_t colour = PaletteIndex(fill_colour_);
  for (int y = top; y <= bottom && left <= right; ++y) {
    FillPixels(&graphics_.At(left, y), static_cast<std::size_t>(right - left + 1), colour);
  }
  Touch();
}

void RasterScreen::ClearTextScreen() {
  Clear(text_);
  text_row_ = 0;
  Touch();
}

// A line longer than the screen is wide goes on in the next row, as the DOS screen wraps it.
void RasterScreen::WriteTextLine(std::string_view s) {
  int column = 0;
  for (char c : s) {
    if (column == kTextColumns) {
      NextTextRow();
      column = 0;
    }
    PutTextCell(column++, text_row_, static_cast<unsigned char>(c));
  }
  NextTextRow();
  Touch();
}

const Frame& RasterScreen::Visible() const {
  return in_graphics_ ? graphics_ : text_;
}

void RasterScreen::Plot(int x, int y, std::uint8_t colour) {
  if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight) graphics_.At(x, y) = colour;
}

// Bresenham's line, both ends included. A line wholly to one side of the screen is skipped
// without walking it.
void RasterScreen::DrawThinLine(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0)) return;
  if ((x1 >= kScreenWidth && x2 >= kScreenWidth) || (y1 >= kScreenHeight && y2 >= kScreenHeight))
    return;
  const std::int64_t dx = std::abs(std::int64_t{x2} - x1), dy = -std::abs(std::int64_t{y2} - y1);
  const int step_x = x1 < x2 ? 1 : -1, step_y = y1 < y2 ? 1 : -1;
  std::int64_t error = dx + dy;
  for (int x = x1, y = y1;;) {
    Plot(x, y, colour);
    if (x == x2 && y == y2) break;
    const std::int64_t twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += step_x;
    }
    if (twice <= dx) {
      error += dx;
      y += step_y;
    }
  }
}

// Three thin lines side by side across the line's main direction: a line that runs more across
// than down is widened up and down, a steeper one left and right.
void RasterScreen::DrawThickLine(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  const bool across = std::llabs(std::int64_t{x2} - x1) >= std::llabs(std::int64_t{y2} - y1);
  for (int offset = -1; offset <= 1; ++offset) {
    const int ox = across ? 0 : offset, oy = across ? offset : 0;
    DrawThinLine(x1 + ox, y1 + oy, x2 + ox, y2 + oy, colour);
  }
}

int RasterScreen::ScaleAcross(int units) const {
  return RoundedQuotient(std::int64_t{units} * scale_mx_ * kStrokePixelsNum,
                         std::int64_t{scale_dx_} * kStrokePixelsDen);
}

int RasterScreen::ScaleDown(int units) const {
  return RoundedQuotient(std::int64_t{units} * scale_my_ * kStrokePixelsNum,
                         std::int64_t{scale_dy_} * kStrokePixelsDen);
}

// Strokes are always thin, whatever the line width, as the stroked font is drawn on DOS.
int RasterScreen::DrawStrokeText(int x, int y, std::string_view s) {
  const std::uint8_t colour = PaletteIndex(colour_);
  int pen = 0;  // font units from the text's left edge to the current glyph's left edge
  for (char c : s) {
    const StrokeGlyph* glyph = FindStrokeGlyph(c);
    if (!glyph) continue;
    bool pen_down = false;
    int last_x = 0, last_y = 0;
    for (const StrokePoint& point : StrokesOf(*glyph)) {
      if (point.X == kPenUp) {
        pen_down = false;
        continue;
      }
      const int px = x + ScaleAcross(pen + point.X - glyph->Left);
      const int py = y + ScaleDown(point.Y - kStrokeCapLine);
      if (pen_down) DrawThinLine(last_x, last_y, px, py, colour);
      last_x = px;
      last_y = py;
      pen_down = true;
    }
    pen += glyph->Right - glyph->Left;
  }
  return ScaleAcross(pen);
}

void RasterScreen::PutTextCell(int column, int row, unsigned char code) {
  const std::uint8_t* rows = kTextGlyphs[code];
  for (int line = 0; line < kTextCellHeight; ++line) {
    std::uint8_t* pixel = &text_.At(column * kTextCellWidth, row * kTextCellHeight + line);
    for (int bit = 0; bit < kTextCellWidth; ++bit)
      pixel[bit] = (rows[line] & (0x80 >> bit)) ? kTextColour : 0;
  }
}

// Moves the cursor to the next row; from the last row the page scrolls up by one row instead.
void RasterScreen::NextTextRow() {
  if (text_row_ < kTextRows - 1) {
    ++text_row_;
    return;
  }
  constexpr int kRowPixels = kScreenWidth * kTextCellHeight;
  auto& pixels = text_.Pixels;
  std::copy(pixels.begin() + kRowPixels, pixels.end(), pixels.begin());
  FillPixels(pixels.data() + pixels.size() - kRowPixels, kRowPixels, 0);
}

}  // namespace kestora
