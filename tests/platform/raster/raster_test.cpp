#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/raster/png_writer.h"
#include "platform/raster/raster_screen.h"
#include "platform/raster/stroke_font.h"
#include "platform/raster/text_font.h"
#include "records/built_in_players.h"

namespace kestora {
namespace {

// A rasterizer with nothing but drawing: the input and time operations are never called here.
class TestRaster : public RasterScreen {
 public:
  KeyCode ReadKeyCode() override { return 0; }
  void Wait(int) override {}
  TimeOfDay Now() override { return {}; }
  [[noreturn]] void EndRun(int code, std::string_view) override { throw RunEnd{code}; }
  void Warn(std::string_view) override {}
};

struct Box {
  int Left = kScreenWidth, Top = kScreenHeight, Right = -1, Bottom = -1;
  int Width() const { return Right - Left + 1; }
  int Height() const { return Bottom - Top + 1; }
  bool Empty() const { return Right < 0; }
};

// The bounding box of every pixel that is not black.
Box LitBox(const Frame& frame) {
  Box box;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      if (!frame.At(x, y)) continue;
      box.Left = std::min(box.Left, x);
      box.Right = std::max(box.Right, x);
      box.Top = std::min(box.Top, y);
      box.Bottom = std::max(box.Bottom, y);
    }
  }
  return box;
}

int LitInColumn(const Frame& frame, int x) {
  int lit = 0;
  for (int y = 0; y < kScreenHeight; ++y) lit += frame.At(x, y) != 0;
  return lit;
}

int LitInRow(const Frame& frame, int y) {
  int lit = 0;
  for (int x = 0; x < kScreenWidth; ++x) lit += frame.At(x, y) != 0;
  return lit;
}

class RasterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.OpenGraphics();
    screen.ClearScreen();
  }
  const Frame& Page() const { return screen.Visible(); }

  TestRaster screen;
};

TEST_F(RasterTest, ThinLinesAreOnePixelWideAndIncludeBothEnds) {
  screen.DrawLine(10, 100, 50, 100);
  screen.DrawLine(300, 20, 300, 80);
  screen.DrawLine(400, 0, 410, 10);
  const Frame& page = Page();
  EXPECT_EQ(LitInColumn(page, 30), 1);
  EXPECT_EQ(LitInRow(page, 50), 1);
  EXPECT_TRUE(page.At(10, 100) && page.At(50, 100));
  EXPECT_FALSE(page.At(9, 100) || page.At(51, 100));
  EXPECT_TRUE(page.At(300, 20) && page.At(300, 80));
  EXPECT_FALSE(page.At(300, 19) || page.At(300, 81));
  for (int i = 0; i <= 10; ++i) EXPECT_TRUE(page.At(400 + i, i)) << i;
  EXPECT_EQ(LitInRow(page, 5), 1);  // a diagonal lights one pixel per row
}

TEST_F(RasterTest, ThickLinesAreThreePixelsWide) {
  screen.SetThickLines();
  screen.DrawLine(10, 100, 50, 100);    // across: widened up and down
  screen.DrawLine(300, 20, 300, 80);    // down: widened left and right
  screen.DrawLine(400, 150, 480, 190);  // more across than down
  const Frame& page = Page();
  EXPECT_EQ(LitInColumn(page, 30), 3);
  EXPECT_TRUE(page.At(30, 99) && page.At(30, 100) && page.At(30, 101));
  EXPECT_EQ(LitInRow(page, 50), 3);
  EXPECT_TRUE(page.At(299, 50) && page.At(300, 50) && page.At(301, 50));
  EXPECT_EQ(LitInColumn(page, 440), 3);
}

TEST_F(RasterTest, OpenGraphicsGoesBackToThinLinesOnAClearPage) {
  screen.SetThickLines();
  screen.DrawLine(0, 10, 100, 10);
  screen.CloseGraphics();
  screen.OpenGraphics();
  EXPECT_TRUE(LitBox(Page()).Empty());
  screen.DrawLine(10, 100, 50, 100);
  EXPECT_EQ(LitInColumn(Page(), 30), 1);
}

TEST_F(RasterTest, LinesOffTheScreenAreClipped) {
  screen.SetThickLines();
  screen.DrawLine(-50, 0, 700, 0);
  screen.DrawLine(-20, -20, -5, 400);
  screen.DrawLine(-2'000'000'000, -5, 2'000'000'000, -5);  // wholly above: skipped, not walked
  const Box box = LitBox(Page());
  EXPECT_EQ(box.Left, 0);
  EXPECT_EQ(box.Right, kScreenWidth - 1);
  EXPECT_EQ(box.Top, 0);
  EXPECT_EQ(box.Bottom, 1);
}

TEST_F(RasterTest, BoxesIncludeBothCornersInAnyOrderAndClipAtTheEdge) {
  struct Case {
    int X1, Y1, X2, Y2;
    Box Expected;
  };
  const Case cases[] = {
      {10, 25, 20, 30, {10, 25, 20, 30}},         {20, 30, 10, 25, {10, 25, 20, 30}},
      {20, 25, 10, 30, {10, 25, 20, 30}},         {7, 7, 7, 7, {7, 7, 7, 7}},
      {630, 340, 700, 400, {630, 340, 639, 349}}, {-5, -9, 3, 2, {0, 0, 3, 2}},
      {-100, -100, 1000, 1000, {0, 0, 639, 349}},
  };
  for (const Case& c : cases) {
    screen.ClearScreen();
    screen.SetFillColour(60);
    screen.FillBox(c.X1, c.Y1, c.X2, c.Y2);
    const Box box = LitBox(Page());
    SCOPED_TRACE(testing::Message() << c.X1 << "," << c.Y1 << "," << c.X2 << "," << c.Y2);
    EXPECT_EQ(box.Left, c.Expected.Left);
    EXPECT_EQ(box.Top, c.Expected.Top);
    EXPECT_EQ(box.Right, c.Expected.Right);
    EXPECT_EQ(box.Bottom, c.Expected.Bottom);
    int lit = 0;
    for (std::uint8_t pixel : Page().Pixels) lit += pixel == 12;
    EXPECT_EQ(lit, box.Width() * box.Height()) << "the box is solid";
  }
}

TEST_F(RasterTest, BoxesWhollyOffTheScreenDrawNothing) {
  screen.FillBox(640, 0, 700, 10);
  screen.FillBox(-10, -10, -1, -1);
  screen.FillBox(0, 350, 10, 360);
  EXPECT_TRUE(LitBox(Page()).Empty());
}

TEST_F(RasterTest, AColourPicksThePaletteEntryOfItsLowFourBits) {
  struct Case {
    int Colour;
    std::uint8_t Entry;
  };
  const Case cases[] = {{0, 0},   {2, 2},   {7, 7},   {15, 15}, {16, 0},  {57, 9}, {58, 10},
                        {59, 11}, {60, 12}, {61, 13}, {62, 14}, {63, 15}, {-1, 15}};
  screen.DrawText(100, 100, "I");
  const Box stroke = LitBox(Page());
  ASSERT_FALSE(stroke.Empty());
  const int stroke_x = stroke.Left + stroke.Width() / 2,
            stroke_y = stroke.Top + stroke.Height() / 2;
  ASSERT_NE(Page().At(stroke_x, stroke_y), 0) << "the middle of the I's stem";
  for (const Case& c : cases) {
    screen.SetDrawColour(c.Colour);
    screen.DrawLine(5, 5, 5, 5);
    screen.SetFillColour(c.Colour);
    screen.FillBox(9, 9, 9, 9);
    screen.DrawText(100, 100, "I");
    EXPECT_EQ(Page().At(5, 5), c.Entry) << "line, colour " << c.Colour;
    EXPECT_EQ(Page().At(9, 9), c.Entry) << "box, colour " << c.Colour;
    EXPECT_EQ(Page().At(stroke_x, stroke_y), c.Entry) << "text, colour " << c.Colour;
  }
}

Box TextBox(TestRaster& screen, std::string_view s, int mx, int dx, int my, int dy) {
  screen.ClearScreen();
  screen.SetTextScale(mx, dx, my, dy);
  screen.DrawText(10, 10, s);
  return LitBox(screen.Visible());
}

TEST_F(RasterTest, TextScalesAcrossAndDownIndependently) {
  const Box base = TextBox(screen, "Kes-", 1, 1, 1, 1);
  const Box wide = TextBox(screen, "Kes-", 2, 1, 1, 1);
  const Box tall = TextBox(screen, "Kes-", 1, 1, 2, 1);
  const Box small = TextBox(screen, "Kes-", 1, 2, 1, 2);
  EXPECT_NEAR(wide.Width(), 2 * base.Width(), 2);
  EXPECT_EQ(wide.Height(), base.Height());
  EXPECT_NEAR(tall.Height(), 2 * base.Height(), 2);
  EXPECT_EQ(tall.Width(), base.Width());
  EXPECT_NEAR(small.Width(), base.Width() / 2.0, 1);
  EXPECT_NEAR(small.Height(), base.Height() / 2.0, 1);
}

TEST_F(RasterTest, TextHangsFromItsTopLeftCornerAtTheCapLine) {
  const Box box = TextBox(screen, "H", 1, 1, 1, 1);
  EXPECT_EQ(box.Top, 10);
  EXPECT_NEAR(box.Left, 10, 3);  // the glyph's own left bearing
  EXPECT_NEAR(box.Height(), 21 * 0.85, 1.5);
}

// The layouts of the screens: what must fit at the scales they use.
TEST_F(RasterTest, TextSizesFitTheScreenLayouts) {
  // Rows 20 px apart at 7/10 and 19 px apart at 1/2 must not touch, descenders included.
  EXPECT_LE(TextBox(screen, "Wjg|(", 7, 10, 7, 10).Height(), 20);
  EXPECT_LE(TextBox(screen, "Wjg|(", 1, 2, 1, 2).Height(), 19);
  // A ten-letter name at 3/1 from x = 1 fits on the line.
  EXPECT_LE(1 + TextBox(screen, "Washington", 3, 1, 3, 1).Width(), kScreenWidth);
  // The board headings at 7/10 and the scoreboard's at 1/2, all written from x = 1, fit.
  const std::string_view headings[] = {"  Post    Name     Win Odds   Place Odds   Show Odds",
                                       "  Post    Name    Games  Wins  Places  Shows   W%   T%"};
  for (std::string_view heading : headings) {
    EXPECT_LE(1 + TextBox(screen, heading, 7, 10, 7, 10).Width(), kScreenWidth) << heading;
  }
  EXPECT_LE(1 + TextBox(screen, "Game #   Player      Points     Points Needed to Win", 1, 2, 1, 2)
                    .Width(),
            kScreenWidth);
}

TEST_F(RasterTest, TheTitleHalvesMeetWhereTheLayoutPutsThem) {
  screen.SetDrawColour(63);
  screen.SetTextScale(5, 1, 7, 1);
  screen.DrawText(1, 1, "Kes-");
  const Box first = LitBox(Page());
  EXPECT_EQ(first.Top, 1);
  EXPECT_NEAR(first.Bottom, 126, 2) << "the baseline of \"Kes-\" is where \"tora\" starts";
  EXPECT_LT(first.Right, 251 + 120) << "the halves overlap only a little";

  screen.ClearScreen();
  for (int i = 1; i <= 12; ++i) {
    screen.DrawText(i, i, "Kes-");
    screen.DrawText(250 + i, 125 + i, "tora");
  }
  const Box halves = LitBox(Page());
  EXPECT_LT(halves.Right, kScreenWidth - 1) << "nothing is cut at the right edge";
  EXPECT_LT(halves.Bottom, 290) << "the version line stays clear of the halves";
  screen.SetTextScale(1, 2, 1, 2);
  screen.DrawText(50, 290, "Version 2.0");
  EXPECT_LT(LitBox(Page()).Bottom, kScreenHeight - 1);

  // KESTORA_TITLE_PNG=file writes the title to look at.
  if (const char* path = std::getenv("KESTORA_TITLE_PNG")) {
    EXPECT_TRUE(WritePng(Page(), path));
  }
}

TEST_F(RasterTest, DrawTextHereAdvancesTheCurrentPositionByTheTextWidth) {
  screen.SetTextScale(20, 17, 1, 1);  // one pixel per font unit: no rounding between the calls
  screen.DrawText(0, 0, "Kes-tora");
  const Frame whole = Page();

  screen.ClearScreen();
  screen.DrawText(0, 0, "xx");  // DrawText leaves the current position alone
  screen.ClearScreen();         // and ClearScreen sets it to (0, 0)
  screen.DrawTextHere("Kes-");
  screen.DrawTextHere("tora");
  EXPECT_TRUE(Page().Pixels == whole.Pixels);
}

// At one pixel per font unit each letter of a name lands where the name's own pen puts it, so the
// letters can be drawn one by one and their ink compared.
TEST_F(RasterTest, TheLettersOfANameNeverInkTheSamePixel) {
  std::vector<std::string> names = {"JJJ", "JaJ"};
  for (int number = 1; number <= kRosterSize; ++number) {
    names.emplace_back(BuiltInPlayer(number).Name.View());
  }
  screen.SetTextScale(20, 17, 1, 1);
  for (const std::string& name : names) {
    screen.ClearScreen();
    screen.DrawText(0, 10, name);
    const Frame whole = Page();
    std::vector<int> inked(whole.Pixels.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
      screen.ClearScreen();
      screen.DrawText(StrokeTextUnits(std::string_view(name).substr(0, i)), 10, name.substr(i, 1));
      for (std::size_t p = 0; p < inked.size(); ++p) inked[p] += Page().Pixels[p] != 0;
    }
    SCOPED_TRACE(name);
    EXPECT_EQ(*std::max_element(inked.begin(), inked.end()), 1) << "two letters overlap";
    for (std::size_t p = 0; p < inked.size(); ++p) {
      ASSERT_EQ(inked[p] != 0, whole.Pixels[p] != 0) << "the name is its letters side by side";
    }
  }
}

TEST_F(RasterTest, StrokedTextIsThinEvenWithThickLines) {
  screen.DrawText(10, 10, "Kes-tora");
  const Frame thin = Page();
  screen.ClearScreen();
  screen.SetThickLines();
  screen.DrawText(10, 10, "Kes-tora");
  EXPECT_TRUE(Page().Pixels == thin.Pixels);
}

TEST_F(RasterTest, AZeroDivisorInTheTextScaleDoesNotCrash) {
  screen.SetTextScale(1, 0, 1, 0);
  screen.DrawText(10, 10, "Kes-");
  EXPECT_FALSE(LitBox(Page()).Empty());
}

TEST_F(RasterTest, EveryChangeOnViewRaisesTheGeneration) {
  const std::uint64_t before = screen.Generation();
  screen.DrawLine(0, 0, 1, 1);
  const std::uint64_t after_line = screen.Generation();
  screen.CloseGraphics();
  EXPECT_GT(after_line, before);
  EXPECT_GT(screen.Generation(), after_line);
}

// The text page: 80 x 25 cells of 8 x 14, light grey on black.
class TextPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.CloseGraphics();
    screen.ClearTextScreen();
  }
  // True when the cell shows code's glyph in light grey on black.
  bool CellShows(int column, int row, unsigned char code) const {
    const Frame& page = screen.Visible();
    for (int y = 0; y < kTextCellHeight; ++y) {
      for (int x = 0; x < kTextCellWidth; ++x) {
        const bool on = kTextGlyphs[code][y] & (0x80 >> x);
        if (page.At(column * 8 + x, row * 14 + y) != (on ? 7 : 0)) return false;
      }
    }
    return true;
  }

  TestRaster screen;
};

TEST_F(TextPageTest, GlyphsAreTheCodePage437Characters) {
  // Independent of the table: the VGA 'A', and the full block and blank of code page 437.
  const std::uint8_t a[kTextCellHeight] = {0,   0,   16,  56,  108, 198, 198,
                                           254, 198, 198, 198, 198, 0,   0};
  EXPECT_TRUE(std::equal(a, a + kTextCellHeight, kTextGlyphs['A']));
  for (int y = 0; y < kTextCellHeight; ++y) {
    EXPECT_EQ(kTextGlyphs[219][y], 0xFF) << "full block, row " << y;
    EXPECT_EQ(kTextGlyphs[' '][y], 0) << "space, row " << y;
    EXPECT_EQ(kTextGlyphs[0][y], 0) << "code 0, row " << y;
  }
  EXPECT_EQ(kTextGlyphs[223][0], 0xFF) << "upper half block";
  EXPECT_EQ(kTextGlyphs[223][13], 0);
  EXPECT_EQ(kTextGlyphs[221][5], 0xF0) << "left half block";
}

TEST_F(TextPageTest, LinesGoFromTheTopOneRowEach) {
  screen.WriteTextLine("Kes");
  screen.WriteTextLine("");
  screen.WriteTextLine("  A");
  const Frame& page = screen.Visible();
  EXPECT_TRUE(CellShows(0, 0, 'K') && CellShows(1, 0, 'e') && CellShows(2, 0, 's'));
  EXPECT_TRUE(CellShows(2, 2, 'A'));
  EXPECT_EQ(page.At(2 * 8 + 3, 2 * 14 + 2), 7) << "the top of the A's apex";
  const Box box = LitBox(page);
  EXPECT_EQ(box.Left, 0);
  EXPECT_EQ(box.Bottom, 2 * 14 + 11);
  EXPECT_EQ(box.Right, 2 * 8 + 6);
}

TEST_F(TextPageTest, ALongLineWrapsAndTheLastRowScrolls) {
  screen.WriteTextLine(std::string(80, 'a') + "b");
  EXPECT_TRUE(CellShows(79, 0, 'a'));
  EXPECT_TRUE(CellShows(0, 1, 'b'));
  EXPECT_TRUE(CellShows(1, 1, ' '));
  for (int i = 3; i <= 25; ++i) screen.WriteTextLine(std::string(1, static_cast<char>('A' + i)));
  // 25 rows written: the page has scrolled once, the bottom row is empty for the cursor.
  EXPECT_TRUE(CellShows(0, 0, 'b'));
  EXPECT_TRUE(CellShows(0, 23, 'A' + 25));
  EXPECT_TRUE(CellShows(0, 24, ' '));
  screen.WriteTextLine("z");
  EXPECT_TRUE(CellShows(0, 23, 'z'));
  EXPECT_TRUE(CellShows(0, 0, 'A' + 3));
}

TEST_F(TextPageTest, ClearingPutsTheCursorBackAtTheTop) {
  screen.WriteTextLine("one");
  screen.WriteTextLine("two");
  screen.ClearTextScreen();
  EXPECT_TRUE(LitBox(screen.Visible()).Empty());
  screen.WriteTextLine("x");
  EXPECT_TRUE(CellShows(0, 0, 'x'));
}

TEST_F(TextPageTest, TheGraphicsPageIsOnViewOnlyWhileGraphicsAreOpen) {
  screen.WriteTextLine("text");
  screen.OpenGraphics();
  EXPECT_TRUE(screen.InGraphics());
  EXPECT_TRUE(LitBox(screen.Visible()).Empty());
  screen.CloseGraphics();
  EXPECT_TRUE(CellShows(0, 0, 't'));
}

// Reads a palette PNG back: its palette and its pixel indices.
struct ReadBack {
  std::vector<png_color> Palette;
  std::vector<std::uint8_t> Pixels;
  int Width = 0, Height = 0;
};

ReadBack ReadPalettePng(const std::string& path) {
  ReadBack out;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
  if (!file) return out;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return ReadBack{};
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  out.Width = static_cast<int>(png_get_image_width(png, info));
  out.Height = static_cast<int>(png_get_image_height(png, info));
  png_colorp palette = nullptr;
  int entries = 0;
  if (png_get_PLTE(png, info, &palette, &entries)) out.Palette.assign(palette, palette + entries);
  const auto width = static_cast<std::size_t>(out.Width);
  const auto height = static_cast<std::size_t>(out.Height);
  out.Pixels.resize(width * height);
  for (std::size_t y = 0; y < height; ++y) png_read_row(png, &out.Pixels[y * width], nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return out;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PngWriterTest, WritesThePixelsAndTheEgaPaletteExactlyAndAlike) {
  const std::filesystem::path dir = testing::TempDir();
  const std::string first = (dir / "raster_test_1.png").string();
  const std::string second = (dir / "raster_test_2.png").string();
  auto frame = std::make_unique<Frame>();
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      frame->At(x, y) = static_cast<std::uint8_t>((x * 7 + y) % 16);

  ASSERT_TRUE(WritePng(*frame, first.c_str()));
  ASSERT_TRUE(WritePng(*frame, second.c_str()));
  const ReadBack back = ReadPalettePng(first);
  EXPECT_EQ(back.Width, kScreenWidth);
  EXPECT_EQ(back.Height, kScreenHeight);
  ASSERT_EQ(back.Palette.size(), 16u);
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(back.Palette[i].red, kEgaPalette[i].R) << i;
    EXPECT_EQ(back.Palette[i].green, kEgaPalette[i].G) << i;
    EXPECT_EQ(back.Palette[i].blue, kEgaPalette[i].B) << i;
  }
  EXPECT_TRUE(std::equal(back.Pixels.begin(), back.Pixels.end(), frame->Pixels.begin(),
                         frame->Pixels.end()));
  EXPECT_EQ(ReadBytes(first), ReadBytes(second)) << "the same frame gives the same bytes";
  std::filesystem::remove(first);
  std::filesystem::remove(second);
}

TEST(PngWriterTest, AnUnwritablePathFailsAndLeavesNoFile) {
  const std::filesystem::path path =
      std::filesystem::path(testing::TempDir()) / "no_such_dir_for_raster" / "x.png";
  EXPECT_FALSE(WritePng(Frame{}, path.c_str()));
  EXPECT_FALSE(std::filesystem::exists(path));
}

// F12's screenshots never write through a name that is taken, not even by a dangling link.
TEST(PngWriterTest, ANewScreenshotNeverWritesThroughATakenName) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / "raster_new_png";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::create_symlink(dir / "outside.png", dir / "link.png");
  std::ofstream(dir / "taken.png") << "keep";

  const auto create_new = [&](const char* name) {
    return WritePng(Frame{}, (dir / name).c_str(), PngOpen::kCreateNew);
  };
  EXPECT_FALSE(create_new("link.png"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "outside.png")));
  EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
  EXPECT_FALSE(create_new("taken.png"));
  EXPECT_EQ(ReadBytes((dir / "taken.png").string()), "keep");
  EXPECT_TRUE(create_new("free.png"));
  EXPECT_EQ(ReadPalettePng((dir / "free.png").string()).Width, kScreenWidth);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kestora
