#pragma once
// The one software rasterizer every backend draws with: the graphics page (lines, boxes, stroked
// text) and the 80 x 25 text page, both on a 640 x 350 frame of palette indices. A backend derives
// from it and adds keys, time, tones and presenting the frame.
#include <cstdint>
#include <string_view>

#include "platform/machine.h"
#include "platform/raster/frame.h"

namespace kestora {

// The stroked font's native size: 17/20 of a pixel per font unit at text scale 1/1.
constexpr int kStrokePixelsNum = 17;
constexpr int kStrokePixelsDen = 20;

constexpr std::uint8_t kTextColour = 7;  // light grey on black, as the DOS text screen starts

class RasterScreen : public Machine {
 public:
  RasterScreen();

  void OpenGraphics() override;
  void CloseGraphics() override;
  void ClearScreen() override;
  void SetDrawColour(int c) override;
  void SetTextScale(int mx, int dx, int my, int dy) override;
  void DrawText(int x, int y, std::string_view s) override;
  void DrawTextHere(std::string_view s) override;
  void DrawLine(int x1, int y1, int x2, int y2) override;
  void SetThickLines() override;
  void SetFillColour(int c) override;
  void FillBox(int x1, int y1, int x2, int y2) override;
  void ClearTextScreen() override;
  void WriteTextLine(std::string_view s) override;

  // The page on view: the graphics page while graphics are open, otherwise the text page.
  const Frame& Visible() const;
  bool InGraphics() const { return in_graphics_; }
  // Rises on every change to what is on view, so a backend presents only when needed.
  std::uint64_t Generation() const { return generation_; }

 private:
  void Touch() { ++generation_; }

  void Plot(int x, int y, std::uint8_t colour);
  void DrawThinLine(int x1, int y1, int x2, int y2, std::uint8_t colour);
  void DrawThickLine(int x1, int y1, int x2, int y2, std::uint8_t colour);
  // Draws s with its top-left corner at (x, y); returns its width in pixels.
  int DrawStrokeText(int x, int y, std::string_view s);
  int ScaleAcross(int units) const;
  int ScaleDown(int units) const;

  void PutTextCell(int column, int row, unsigned char code);
  void NextTextRow();

  Frame graphics_;
  Frame text_;
  bool in_graphics_ = false;
  std::uint64_t generation_ = 0;
  int colour_ = 15;
  int fill_colour_ = 15;
  bool thick_ = false;
  int scale_mx_ = 1, scale_dx_ = 1, scale_my_ = 1, scale_dy_ = 1;
  int here_x_ = 0, here_y_ = 0;
  int text_row_ = 0;
};

}  // namespace kestora
