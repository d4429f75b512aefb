#include "platform/raster/overlay_text.h"

#include <gtest/gtest.h>

#include "platform/raster/text_font.h"

namespace kestora {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// The font pixel (px, py) of the character cell at (column, row) of an overlay drawn at `scale`:
// every pixel of its scale x scale block.
bool BlockIs(const OverlayPicture& out, int column, int row, int px, int py, int scale,
             std::uint32_t colour) {
  const int left = (column + 1) * kTextCellWidth * scale + px * scale;
  const int top = row * kTextCellHeight * scale + kTextCellHeight * scale / 2 + py * scale;
  for (int y = top; y < top + scale; ++y)
    for (int x = left; x < left + scale; ++x)
      if (out.At(x, y) != colour) return false;
  return true;
}

// Each character is the text font's glyph, every font pixel a block of the scale; the box holds
// the texts with a column and half a row of margin; under the text it lets the picture through a
// little, and its border not at all.
TEST(OverlayText, DrawsTheTextFontScaledOnATranslucentBox) {
  for (const int scale : {1, 3}) {
    const OverlayText texts[] = {{0, 0, "Ab", 15}, {4, 1, "x", 15}};
    OverlayPicture out;
    DrawOverlay(texts, scale, out);
    ASSERT_EQ(out.Width, (5 + 2) * kTextCellWidth * scale);
    ASSERT_EQ(out.Height, (2 + 1) * kTextCellHeight * scale);
    ASSERT_EQ(out.Argb.size(), static_cast<std::size_t>(out.Width * out.Height));
    int lit = 0;
    for (int py = 0; py < kTextCellHeight; ++py) {
      for (int px = 0; px < kTextCellWidth; ++px) {
        const bool on = (kTextGlyphs['A'][py] & (0x80 >> px)) != 0;
        lit += on;
        EXPECT_EQ(BlockIs(out, 0, 0, px, py, scale, kWhite), on)
            << scale << ": " << px << "," << py;
        EXPECT_EQ(BlockIs(out, 4, 1, px, py, scale, kWhite),
                  (kTextGlyphs['x'][py] & (0x80 >> px)) != 0);
      }
    }
    EXPECT_GT(lit, 10);
    EXPECT_EQ(out.Argb[0] >> 24, 0xFFu) << "the border";
    const std::uint32_t inside = out.At(kTextCellWidth * scale / 2, out.Height / 2);
    EXPECT_GT(inside >> 24, 0x80u);
    EXPECT_LT(inside >> 24, 0xFFu);
  }
}

// UTF-8: a dash is one cell, drawn as the font's horizontal line; a character the font lacks is
// a question mark.
TEST(OverlayText, DecodesDashesAndMarksUnknownCharacters) {
  EXPECT_EQ(OverlayColumns("Card resumed \xE2\x80\x94 Alt+N"), 20);
  EXPECT_EQ(OverlayColumns("\xC3\xA9t\xC3\xA9"), 3);
  const OverlayText dash[] = {{0, 0, "\xE2\x80\x94\xC3\xA9", 15}};
  OverlayPicture out;
  DrawOverlay(dash, 1, out);
  EXPECT_EQ(out.Width, (2 + 2) * kTextCellWidth);
  for (int py = 0; py < kTextCellHeight; ++py) {
    for (int px = 0; px < kTextCellWidth; ++px) {
      EXPECT_EQ(BlockIs(out, 0, 0, px, py, 1, kWhite), (kTextGlyphs[0xC4][py] & (0x80 >> px)) != 0);
      EXPECT_EQ(BlockIs(out, 1, 0, px, py, 1, kWhite), (kTextGlyphs['?'][py] & (0x80 >> px)) != 0);
    }
  }
}

TEST(OverlayText, ScalesWithThePicture) {
  struct Case {
    int Width, Height, Scale;
  };
  for (const Case c :
       {Case{160, 87, 1}, Case{640, 350, 1}, Case{640, 480, 1}, Case{960, 720, 2},
        Case{1440, 1080, 2}, Case{1920, 1440, 3}, Case{2880, 2160, 5}, Case{4000, 400, 1}}) {
    EXPECT_EQ(OverlayScale(c.Width, c.Height), c.Scale) << c.Width << " x " << c.Height;
  }
}

// A frame lit everywhere but in one corner, or nowhere.
Frame LitBut(int left, int top, int right, int bottom) {
  Frame frame;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      frame.At(x, y) = (x >= left && x < right && y >= top && y < bottom) ? 0 : 4;
  return frame;
}

bool Inside(const Box& box, const Box& area) {
  return box.X >= area.X && box.Y >= area.Y && box.X + box.Width <= area.X + area.Width &&
         box.Y + box.Height <= area.Y + area.Height;
}

bool Overlaps(const Box& a, const Box& b) {
  return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

TEST(OverlayText, PlacesABoxWhereItHidesTheLeast) {
  const Frame lit = LitBut(0, 0, 0, 0);
  // A 4:3 picture in a wide output: the margin beside it, and the picture left clear.
  const Box pillarbox{240, 0, 1440, 1080};
  const Box beside = LeastHiddenPlace(lit, pillarbox, 1920, 1080, 200, 40);
  EXPECT_TRUE(Inside(beside, {0, 0, 1920, 1080}));
  EXPECT_FALSE(Overlaps(beside, pillarbox));
  // A margin below the picture that holds it.
  const Box letterbox{0, 100, 1280, 700};
  const Box below = LeastHiddenPlace(lit, letterbox, 1280, 960, 300, 60);
  EXPECT_GE(below.Y, 800);
  EXPECT_LE(below.Y + below.Height, 960);

  // No margin: the one dark corner of the frame, wherever it is.
  const Box full{0, 0, 1280, 700};
  struct Corner {
    Frame FrameOf;
    bool Right, Bottom;
  };
  for (const Corner& corner : {Corner{LitBut(0, 0, 200, 100), false, false},
                               Corner{LitBut(440, 250, 640, 350), true, true},
                               Corner{LitBut(0, 250, 200, 350), false, true}}) {
    const Box box = LeastHiddenPlace(corner.FrameOf, full, 1280, 700, 300, 100);
    EXPECT_TRUE(Inside(box, full));
    EXPECT_EQ(box.X + box.Width / 2 > 640, corner.Right);
    EXPECT_EQ(box.Y + box.Height / 2 > 350, corner.Bottom);
  }
  // A box larger than the picture, less its insets, is centred on the output.
  EXPECT_EQ(LeastHiddenPlace(lit, full, 1280, 700, 1400, 100), (Box{-60, 300, 1400, 100}));
}

}  // namespace
}  // namespace kestora
