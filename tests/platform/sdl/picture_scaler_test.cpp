#include "platform/sdl/picture_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "platform/sdl/display_geometry.h"

namespace kestora {
namespace {

std::uint32_t Xrgb(int index) {
  const Rgb& c = kEgaPalette[static_cast<std::size_t>(index)];
  return std::uint32_t{c.R} << 16 | std::uint32_t{c.G} << 8 | c.B;
}

struct Picture {
  int Width, Height;
  std::vector<std::uint32_t> Pixels;
  std::uint32_t At(int x, int y) const { return Pixels[static_cast<std::size_t>(y * Width + x)]; }
};

// Draws the rows `scaler` asks for over `picture` through a pitch wider than the row, as a locked
// texture may have, and returns those bands.
std::vector<RowBand> DrawChanges(PictureScaler& scaler, const Frame& frame, int factor,
                                 Picture& picture) {
  const int pitch = (picture.Width + 3) * 4;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(pitch * picture.Height), 0xEE);
  const std::vector<RowBand> bands =
      scaler.ChangedRows(frame, factor, picture.Width, picture.Height);
  for (const RowBand band : bands) {
    scaler.DrawRows(frame, band, bytes.data(), pitch);
    for (int y = band.First; y < band.End; ++y) {
      std::memcpy(&picture.Pixels[static_cast<std::size_t>(y * picture.Width)],
                  &bytes[static_cast<std::size_t>((y - band.First) * pitch)],
                  static_cast<std::size_t>(picture.Width) * 4);
    }
  }
  return bands;
}

Picture Draw(PictureScaler& scaler, const Frame& frame, int factor, int width, int height) {
  Picture picture{width, height,
                  std::vector<std::uint32_t>(static_cast<std::size_t>(width * height))};
  DrawChanges(scaler, frame, factor, picture);
  return picture;
}

TEST(FitTaps, SampleTheSharpUpscaleAtEachTargetPixelsCentre) {
  struct Case {
    int Source, Factor, Target;
    std::vector<Tap> Expected;
  };
  const Case cases[] = {
      {3, 1, 3, {{0, 0}, {1, 0}, {2, 0}}},                          // as it is
      {3, 2, 6, {{0, 0}, {0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 0}}},  // whole factor: sharp
      {3, 2, 3, {{0, 0}, {1, 0}, {2, 0}}},                          // half the upscale: sharp
      // Upscaled 0 0 1 1 fitted to 3: the middle pixel sits on the edge between the frame pixels.
      {2, 2, 3, {{0, 0}, {0, 128}, {1, 0}}},
      // Upscaled 0 0 0 1 1 1 fitted to 5: centres at 0.1, 1.3, 2.5, 3.7, 4.9 upscaled pixels.
      {2, 3, 5, {{0, 0}, {0, 0}, {0, 128}, {1, 0}, {1, 0}}},
      // Upscaled 0 0 1 1 fitted to 6: centres at 1.17 and 1.83 mix in a sixth and five sixths.
      {2, 2, 6, {{0, 0}, {0, 0}, {0, 42}, {0, 213}, {1, 0}, {1, 0}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitTaps(c.Source, c.Factor, c.Target), c.Expected)
        << c.Source << " x" << c.Factor << " to " << c.Target;
  }
}

TEST(FitTaps, StayInsideTheFrameAndInOrderForEverySize) {
  for (const int source : {kScreenWidth, kScreenHeight}) {
    for (int target = 100; target <= 4000; target += 7) {
      const int factor = std::clamp((target + source - 1) / source, 1, 8);
      const std::vector<Tap> taps = FitTaps(source, factor, target);
      int previous = 0;
      for (const Tap& tap : taps) {
        ASSERT_GE(tap.First, previous) << source << " to " << target;
        ASSERT_GE(tap.Weight, 0);
        ASSERT_LT(tap.Weight, 256);
        ASSERT_LT(tap.First + (tap.Weight > 0 ? 1 : 0), source) << source << " to " << target;
        previous = tap.First;
      }
      // The last target pixel shows the frame's last pixel, or one near it when shrinking.
      EXPECT_GE(taps.back().First, source - 1 - source / target) << source << " to " << target;
    }
  }
}

TEST(PictureScaler, WholeFactorRepeatsEveryFramePixel) {
  Frame frame;
  std::mt19937 random(7);
  for (auto& pixel : frame.Pixels) pixel = static_cast<std::uint8_t>(random() % 16);
  PictureScaler scaler;
  const Picture picture = Draw(scaler, frame, 2, 2 * kScreenWidth, 2 * kScreenHeight);
  for (int y = 0; y < picture.Height; ++y) {
    for (int x = 0; x < picture.Width; ++x) {
      ASSERT_EQ(picture.At(x, y), Xrgb(frame.At(x / 2, y / 2))) << x << "," << y;
    }
  }
}

TEST(PictureScaler, FillsEverySizeToItsEdges) {
  Frame frame;
  frame.Pixels.fill(14);
  PictureScaler scaler;
  for (const auto& [width, height] : {std::pair{640, 480}, {333, 250}, {1440, 1080}, {1001, 701}}) {
    const Picture picture =
        Draw(scaler, frame, UpscaleFactor(PictureArea{0, 0, width, height}), width, height);
    for (const std::uint32_t pixel : picture.Pixels)
      ASSERT_EQ(pixel, Xrgb(14)) << width << "x" << height;
  }
}

TEST(PictureScaler, MixesOnlyWhereTwoColoursMeet) {
  Frame frame;  // left half white, right half blue; the top rows light green
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) frame.At(x, y) = y < 100 ? 10 : x < 320 ? 15 : 1;
  }
  PictureScaler scaler;
  const Picture picture = Draw(scaler, frame, 3, 1280, 960);  // 1920 x 1050 fitted down
  int mixed_columns = 0;
  for (int x = 0; x < picture.Width; ++x) {
    const std::uint32_t pixel = picture.At(x, 900);
    if (pixel != Xrgb(15) && pixel != Xrgb(1)) ++mixed_columns;
    if (x < 630) {
      ASSERT_EQ(pixel, Xrgb(15)) << x;
    } else if (x > 650) {
      ASSERT_EQ(pixel, Xrgb(1)) << x;
    }
  }
  EXPECT_LE(mixed_columns, 1);
  // The row where green meets white mixes the two, channel by channel.
  const std::uint32_t edge = picture.At(100, 100 * 960 / 350);
  EXPECT_NE(edge, Xrgb(10));
  EXPECT_NE(edge, Xrgb(15));
  EXPECT_EQ(edge & 0x00FF00, 0x00FF00u) << std::hex << edge;  // both are full green
}

// A picture kept up to date by drawing only the rows each frame changes is the picture of the
// last frame drawn whole, at every kind of size: whole factors, fits that mix rows, and shrinking.
TEST(PictureScaler, DrawingOnlyTheChangedRowsGivesTheWholePicture) {
  std::mt19937 random(11);
  for (const auto& [width, height] :
       {std::pair{640, 350}, {640, 480}, {1280, 700}, {333, 250}, {1001, 701}}) {
    const int factor = UpscaleFactor(PictureArea{0, 0, width, height});
    Frame frame;
    for (auto& pixel : frame.Pixels) pixel = static_cast<std::uint8_t>(random() % 16);
    PictureScaler scaler;
    Picture kept = Draw(scaler, frame, factor, width, height);
    for (int step = 0; step < 6; ++step) {
      // A small patch changes, as a moving figure does; at the last step nothing changes.
      const int top = static_cast<int>(random() % (kScreenHeight - 8));
      const int left = static_cast<int>(random() % (kScreenWidth - 8));
      for (int y = top; step < 5 && y < top + 1 + step; ++y) {
        for (int x = left; x < left + 8; ++x)
          frame.At(x, y) = static_cast<std::uint8_t>((frame.At(x, y) + 1) % 16);
      }
      const std::vector<RowBand> bands = DrawChanges(scaler, frame, factor, kept);
      PictureScaler fresh;
      ASSERT_EQ(kept.Pixels, Draw(fresh, frame, factor, width, height).Pixels)
          << width << "x" << height << " step " << step;
      int drawn = 0;
      for (const RowBand band : bands) drawn += band.End - band.First;
      if (step == 5) {
        EXPECT_EQ(drawn, 0) << width << "x" << height;
      } else {
        EXPECT_GT(drawn, 0) << width << "x" << height;
        EXPECT_LE(drawn, (step + 3) * height / kScreenHeight + 2) << width << "x" << height;
      }
    }
  }
}

TEST(PictureScaler, ForgettingOrANewSizeDrawsEveryRow) {
  Frame frame;
  PictureScaler scaler;
  scaler.ChangedRows(frame, 1, 640, 480);
  EXPECT_TRUE(scaler.ChangedRows(frame, 1, 640, 480).empty());
  scaler.Forget();
  EXPECT_EQ(scaler.ChangedRows(frame, 1, 640, 480), (std::vector<RowBand>{{0, 480}}));
  EXPECT_EQ(scaler.ChangedRows(frame, 2, 1280, 700), (std::vector<RowBand>{{0, 700}}));
}

}  // namespace
}  // namespace kestora
