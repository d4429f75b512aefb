#include "platform/sdl/display_geometry.h"

#include <gtest/gtest.h>

namespace kestora {
namespace {

struct Case {
  DisplayMode Mode;
  int WindowWidth, WindowHeight;
  PictureArea Expected;
  int Factor;  // of the sharp upscale before the filtered fit
};

TEST(DisplayGeometry, PlacesThePictureForEachModeAndWindow) {
  using enum DisplayMode;
  const Case cases[] = {
      // 4:3 fills the largest 4:3 area, centred; letterboxed or pillarboxed as needed.
      {Aspect4x3, 640, 480, {0, 0, 640, 480}, 2},
      {Aspect4x3, 1024, 768, {0, 0, 1024, 768}, 3},
      {Aspect4x3, 1920, 1080, {240, 0, 1440, 1080}, 4},
      {Aspect4x3, 800, 480, {80, 0, 640, 480}, 2},
      {Aspect4x3, 640, 700, {0, 110, 640, 480}, 2},
      // Square pixels: a whole multiple of 640 x 350, centred; smaller windows fit at 640:350.
      {SquarePixels, 640, 350, {0, 0, 640, 350}, 1},
      {SquarePixels, 1024, 768, {192, 209, 640, 350}, 1},
      {SquarePixels, 1920, 1080, {0, 15, 1920, 1050}, 3},
      {SquarePixels, 320, 240, {0, 32, 320, 175}, 1},
      // Whole rows: 350 x n rows at 4:3; the widest n that fits, else plain 4:3.
      {WholeRows, 1920, 1080, {260, 15, 1400, 1050}, 3},
      {WholeRows, 1024, 768, {45, 34, 933, 700}, 2},
      {WholeRows, 640, 480, {86, 65, 467, 350}, 1},
      {WholeRows, 1000, 1080, {33, 190, 933, 700}, 2},
      {WholeRows, 400, 300, {0, 0, 400, 300}, 1},
  };
  for (const Case& c : cases) {
    const PictureArea area = PictureIn(c.Mode, c.WindowWidth, c.WindowHeight);
    EXPECT_EQ(area, c.Expected) << static_cast<int>(c.Mode) << " in " << c.WindowWidth << "x"
                                << c.WindowHeight << ": got " << area.X << "," << area.Y << " "
                                << area.Width << "x" << area.Height;
    EXPECT_EQ(UpscaleFactor(area), c.Factor) << c.WindowWidth << "x" << c.WindowHeight;
  }
}

TEST(DisplayGeometry, SharpStageNeverFallsShortOfThePicture) {
  for (const DisplayMode mode :
       {DisplayMode::Aspect4x3, DisplayMode::SquarePixels, DisplayMode::WholeRows}) {
    for (int width = 160; width <= 3840; width += 37) {
      for (int height = 120; height <= 2160; height += 41) {
        const PictureArea area = PictureIn(mode, width, height);
        ASSERT_LE(area.X + area.Width, width);
        ASSERT_LE(area.Y + area.Height, height);
        const int factor = UpscaleFactor(area);
        if (factor == kMaxUpscale) continue;
        ASSERT_GE(factor * kScreenWidth, area.Width) << width << "x" << height;
        ASSERT_GE(factor * kScreenHeight, area.Height) << width << "x" << height;
        // Whole rows are crisp: the sharp stage already has the picture's height.
        if (mode == DisplayMode::WholeRows && height >= kScreenHeight &&
            width * 3 >= kScreenHeight * 4) {
          ASSERT_EQ(factor * kScreenHeight, area.Height) << width << "x" << height;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kestora
