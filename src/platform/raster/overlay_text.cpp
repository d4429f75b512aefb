#include "platform/raster/overlay_text.h"

#include <algorithm>
#include <climits>

#include "platform/raster/text_font.h"

namespace kestora {
namespace {

constexpr std::uint32_t kBoxColour = 0xD8000000;     // black, mostly opaque
constexpr std::uint32_t kBorderColour = 0xFFAAAAAA;  // light grey
constexpr std::uint32_t kLightModule = 0xFFFFFFFF;
constexpr std::uint32_t kDarkModule = 0xFF000000;
constexpr int kModuleSize = 3;         // font pixels a side
constexpr unsigned char kDash = 0xC4;  // the font's horizontal line, drawn for a dash
constexpr unsigned char kUnknown = '?';
// Space between a box and the picture's edges, in the output's pixels.
constexpr int kInset = 8;

// Calls `each` with the font's code of every character of the UTF-8 `text`.
template <class Each>
void ForEachCode(std::string_view text, Each each) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      each(lead);
      ++i;
      continue;
    }
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    char32_t point = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
      point = point << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    each(point == U'\u2014' || point == U'\u2013' ? kDash : kUnknown);
    i += length;
  }
}

std::uint32_t Opaque(std::uint8_t colour) {
  const Rgb& c = kEgaPalette[colour & 15];
  return 0xFF000000 | std::uint32_t{c.R} << 16 | std::uint32_t{c.G} << 8 | c.B;
}

void DrawGlyph(OverlayPicture& out, int left, int top, unsigned char code, std::uint32_t colour,
               int scale) {
  for (int line = 0; line < kTextCellHeight; ++line) {
    const std::uint8_t bits = kTextGlyphs[code][line];
    for (int bit = 0; bit < kTextCellWidth; ++bit) {
      if ((bits & (0x80 >> bit)) == 0) continue;
      for (int dy = 0; dy < scale; ++dy) {
        std::uint32_t* row = out.Row(top + line * scale + dy);
        std::fill_n(row + left + bit * scale, scale, colour);
      }
    }
  }
}

void DrawBorder(OverlayPicture& out, int scale) {
  for (int y = 0; y < out.Height; ++y) {
    std::uint32_t* row = out.Row(y);
    if (y < scale || y >= out.Height - scale) {
      std::fill_n(row, out.Width, kBorderColour);
    } else {
      std::fill_n(row, scale, kBorderColour);
      std::fill_n(row + out.Width - scale, scale, kBorderColour);
    }
  }
}

// The lit pixels of `frame` under `box`, an area of the output showing it as `picture`.
long LitUnder(const Frame& frame, const Box& picture, const Box& box) {
  const auto frame_x = [&](int x) {
    return std::clamp(
        static_cast<int>(static_cast<long long>(x - picture.X) * kScreenWidth / picture.Width), 0,
        kScreenWidth);
  };
  const auto frame_y = [&](int y) {
    return std::clamp(
        static_cast<int>(static_cast<long long>(y - picture.Y) * kScreenHeight / picture.Height), 0,
        kScreenHeight);
  };
  long lit = 0;
  const int x_end = frame_x(box.X + box.Width + picture.Width / kScreenWidth);
  for (int y = frame_y(box.Y), y_end = frame_y(box.Y + box.Height + 1); y < y_end; ++y) {
    for (int x = frame_x(box.X); x < x_end; ++x) lit += frame.At(x, y) != 0;
  }
  return lit;
}

}  // namespace

int OverlayColumns(std::string_view text) {
  int columns = 0;
  ForEachCode(text, [&](unsigned char) { ++columns; });
  return columns;
}

void DrawOverlay(std::span<const OverlayText> texts, int scale, OverlayPicture& out,
                 const OverlaySquare* square) {
  scale = std::max(scale, 1);
  int columns = 0, rows = 0;
  for (const OverlayText& text : texts) {
    columns = std::max(columns, text.Column + OverlayColumns(text.Text));
    rows = std::max(rows, text.Row + 1);
  }
  const int cell_width = kTextCellWidth * scale, cell_height = kTextCellHeight * scale;
  const int module = kModuleSize * scale;
  const int square_size = square != nullptr ? (square->Side + 2 * square->Quiet) * module : 0;
  out.Width = std::max((columns + 2) * cell_width, square_size + 2 * cell_width);
  out.Height = (rows + 1) * cell_height + (square != nullptr ? square_size + cell_height / 2 : 0);
  out.Argb.assign(static_cast<std::size_t>(out.Width * out.Height), kBoxColour);
  DrawBorder(out, scale);
  if (square != nullptr) {
    const int left = (out.Width - square_size) / 2, top = rows * cell_height + cell_height / 2;
    for (int y = 0; y < square_size; ++y) {
      const int module_y = y / module - square->Quiet;
      for (int x = 0; x < square_size; ++x) {
        const int module_x = x / module - square->Quiet;
        const bool inside =
            module_x >= 0 && module_y >= 0 && module_x < square->Side && module_y < square->Side;
        const bool dark =
            inside && square->Dark[static_cast<std::size_t>(module_y * square->Side + module_x)];
        out.Row(top + y)[left + x] = dark ? kDarkModule : kLightModule;
      }
    }
  }
  for (const OverlayText& text : texts) {
    int left = (text.Column + 1) * cell_width;
    const int top = text.Row * cell_height + cell_height / 2;
    ForEachCode(text.Text, [&](unsigned char code) {
      DrawGlyph(out, left, top, code, Opaque(text.Colour), scale);
      left += cell_width;
    });
  }
}

int OverlayScale(int width, int height) {
  return std::max(1, (std::min(height, width * 3 / 4) + 240) / 480);
}

Box LeastHiddenPlace(const Frame& frame, Box picture, int output_width, int output_height,
                     int width, int height) {
  const int below = output_height - (picture.Y + picture.Height);
  const int right = output_width - (picture.X + picture.Width);
  const int across = (output_width - width) / 2, down = (output_height - height) / 2;
  if (below >= height + 2 * kInset)
    return {across, picture.Y + picture.Height + (below - height) / 2, width, height};
  if (picture.Y >= height + 2 * kInset) return {across, (picture.Y - height) / 2, width, height};
  if (right >= width + 2 * kInset)
    return {picture.X + picture.Width + (right - width) / 2, down, width, height};
  if (picture.X >= width + 2 * kInset) return {(picture.X - width) / 2, down, width, height};

  if (width > picture.Width - 2 * kInset || height > picture.Height - 2 * kInset)
    return {across, down, width, height};
  const int left_x = picture.X + kInset, right_x = picture.X + picture.Width - kInset - width;
  const int centre_x = picture.X + (picture.Width - width) / 2;
  const int top_y = picture.Y + kInset, bottom_y = picture.Y + picture.Height - kInset - height;
  const Box candidates[] = {{right_x, top_y, width, height},  {right_x, bottom_y, width, height},
                            {left_x, top_y, width, height},   {left_x, bottom_y, width, height},
                            {centre_x, top_y, width, height}, {centre_x, bottom_y, width, height}};
  Box best = candidates[0];
  long least = LONG_MAX;
  for (const Box& box : candidates) {
    if (const long lit = LitUnder(frame, picture, box); lit < least) {
      least = lit;
      best = box;
    }
  }
  return best;
}

}  // namespace kestora
