#pragma once
// Where the 640 x 350 frame goes in a window of a given size, for each display mode, and the
// whole factor of the sharp upscale that comes before the filtered fit. Plain arithmetic, no SDL.
#include <algorithm>

#include "platform/raster/frame.h"

namespace kestora {

enum class DisplayMode {
  Aspect4x3,     // as on an EGA monitor: the 640 x 350 picture fills a 4:3 area
  SquarePixels,  // 1:1, a whole number of screen pixels per frame pixel
  WholeRows,     // 4:3, every frame row a whole number of screen rows tall
};

struct PictureArea {
  int X, Y, Width, Height;
  bool operator==(const PictureArea&) const = default;
};

constexpr int kMaxUpscale = 8;

constexpr PictureArea Centered(int width, int height, int area_width, int area_height) {
  return PictureArea{(area_width - width) / 2, (area_height - height) / 2, width, height};
}

// The largest area of aspect aw:ah inside the window, centred.
constexpr PictureArea Fitted(int area_width, int area_height, int aw, int ah) {
  if (area_width * ah >= area_height * aw) {
    return Centered((area_height * aw + ah / 2) / ah, area_height, area_width, area_height);
  }
  return Centered(area_width, (area_width * ah + aw / 2) / aw, area_width, area_height);
}

constexpr PictureArea PictureIn(DisplayMode mode, int width, int height) {
  switch (mode) {
    case DisplayMode::SquarePixels: {
      const int k = std::min(width / kScreenWidth, height / kScreenHeight);
      if (k >= 1) return Centered(k * kScreenWidth, k * kScreenHeight, width, height);
      return Fitted(width, height, kScreenWidth, kScreenHeight);
    }
    case DisplayMode::WholeRows:
      for (int rows = height / kScreenHeight; rows >= 1; --rows) {
        const int picture_height = rows * kScreenHeight;
        const int picture_width = (picture_height * 4 + 1) / 3;
        if (picture_width <= width) return Centered(picture_width, picture_height, width, height);
      }
      break;
    case DisplayMode::Aspect4x3:
      break;
  }
  return Fitted(width, height, 4, 3);
}

// The smallest whole factor at which the sharp upscale covers the area in both directions.
constexpr int UpscaleFactor(const PictureArea& area) {
  return std::clamp(std::max((area.Width + kScreenWidth - 1) / kScreenWidth,
                             (area.Height + kScreenHeight - 1) / kScreenHeight),
                    1, kMaxUpscale);
}

}  // namespace kestora
