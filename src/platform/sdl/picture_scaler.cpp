#include "platform/sdl/picture_scaler.h"

#include <cstring>
#include <utility>

namespace kestora {
namespace {

constexpr std::array<std::uint32_t, 16> XrgbPalette() {
  std::array<std::uint32_t, 16> xrgb{};
  for (std::size_t i = 0; i < xrgb.size(); ++i) {
    const Rgb& c = kEgaPalette[i];
    xrgb[i] = std::uint32_t{c.R} << 16 | std::uint32_t{c.G} << 8 | c.B;
  }
  return xrgb;
}
constexpr std::array<std::uint32_t, 16> kXrgb = XrgbPalette();

// `a` with `weight`/256 of `b` mixed in, each channel rounded.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, int weight) {
  const std::uint32_t w = static_cast<std::uint32_t>(weight), v = 256 - w;
  const std::uint32_t red_blue = ((a & 0xFF00FF) * v + (b & 0xFF00FF) * w + 0x800080) >> 8;
  const std::uint32_t green = ((a & 0x00FF00) * v + (b & 0x00FF00) * w + 0x008000) >> 8;
  return (red_blue & 0xFF00FF) | (green & 0x00FF00);
}

}  // namespace

std::vector<Tap> FitTaps(int source, int factor, int target) {
  const std::int64_t upscaled = std::int64_t{source} * factor;
  std::vector<Tap> taps(static_cast<std::size_t>(target));
  for (int t = 0; t < target; ++t) {
    // The centre of target pixel t in upscaled pixels, less half a pixel, in 1/256ths.
    const std::int64_t at = (2 * t + 1) * upscaled * 256 / (2 * std::int64_t{target}) - 128;
    if (at <= 0) continue;  // before the first upscaled pixel's centre: frame pixel 0 alone
    const std::int64_t upscaled_pixel = at / 256;
    const int first = static_cast<int>(upscaled_pixel / factor);
    Tap& tap = taps[static_cast<std::size_t>(t)];
    tap.First = first;
    // Only where the next upscaled pixel belongs to the next frame pixel is anything mixed.
    if (upscaled_pixel + 1 < upscaled && (upscaled_pixel + 1) / factor != first) {
      tap.Weight = static_cast<int>(at % 256);
    }
  }
  return taps;
}

void PictureScaler::Prepare(int factor, int width, int height) {
  if (factor == factor_ && width == width_ && height == height_) return;
  factor_ = factor;
  width_ = width;
  height_ = height;
  columns_ = FitTaps(kScreenWidth, factor, width);
  rows_taps_ = FitTaps(kScreenHeight, factor, height);
  for (auto& row : rows_) row.assign(static_cast<std::size_t>(width), 0);
  row_of_slot_ = {-1, -1};
  drawn_valid_ = false;
}

const std::vector<RowBand>& PictureScaler::ChangedRows(const Frame& frame, int factor, int width,
                                                       int height) {
  Prepare(factor, width, height);
  bands_.clear();
  if (!drawn_valid_) {
    bands_.push_back({0, height});
  } else {
    std::array<bool, kScreenHeight> changed{};
    for (int y = 0; y < kScreenHeight; ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * kScreenWidth;
      changed[static_cast<std::size_t>(y)] =
          std::memcmp(&frame.Pixels[at], &drawn_.Pixels[at], kScreenWidth) != 0;
    }
    for (int y = 0; y < height; ++y) {
      const Tap& tap = rows_taps_[static_cast<std::size_t>(y)];
      if (!changed[static_cast<std::size_t>(tap.First)] &&
          !(tap.Weight != 0 && changed[static_cast<std::size_t>(tap.First) + 1]))
        continue;
      if (!bands_.empty() && bands_.back().End == y) {
        ++bands_.back().End;
      } else {
        bands_.push_back({y, y + 1});
      }
    }
  }
  drawn_ = frame;
  drawn_valid_ = true;
  return bands_;
}

const std::uint32_t* PictureScaler::ScaledRow(const Frame& frame, int y, int slot) {
  auto& row = rows_[static_cast<std::size_t>(slot)];
  if (row_of_slot_[static_cast<std::size_t>(slot)] == y) return row.data();
  const int other = 1 - slot;
  if (row_of_slot_[static_cast<std::size_t>(other)] == y) {  // computed for the other slot
    std::swap(row, rows_[static_cast<std::size_t>(other)]);
    std::swap(row_of_slot_[0], row_of_slot_[1]);
    return row.data();
  }
  const std::uint8_t* pixels = &frame.Pixels[static_cast<std::size_t>(y) * kScreenWidth];
  for (int x = 0; x < width_; ++x) {
    const Tap& tap = columns_[static_cast<std::size_t>(x)];
    const std::uint32_t colour = kXrgb[pixels[tap.First] & 15];
    row[static_cast<std::size_t>(x)] =
        tap.Weight == 0 ? colour : Mix(colour, kXrgb[pixels[tap.First + 1] & 15], tap.Weight);
  }
  row_of_slot_[static_cast<std::size_t>(slot)] = y;
  return row.data();
}

void PictureScaler::DrawRows(const Frame& frame, RowBand band, std::uint8_t* out, int pitch) {
  row_of_slot_ = {-1, -1};  // the frame is new
  const std::size_t row_bytes = static_cast<std::size_t>(width_) * sizeof(std::uint32_t);
  for (int y = band.First; y < band.End; ++y, out += pitch) {
    const Tap& tap = rows_taps_[static_cast<std::size_t>(y)];
    const std::uint32_t* upper = ScaledRow(frame, tap.First, 0);
    if (tap.Weight == 0) {
      std::memcpy(out, upper, row_bytes);
      continue;
    }
    const std::uint32_t* lower = ScaledRow(frame, tap.First + 1, 1);
    auto* target = reinterpret_cast<std::uint32_t*>(out);
    for (int x = 0; x < width_; ++x) target[x] = Mix(upper[x], lower[x], tap.Weight);
  }
}

}  // namespace kestora
