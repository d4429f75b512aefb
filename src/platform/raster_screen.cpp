#include "platform/raster_screen.h"

namespace kestora {

RasterScreen::RasterScreen() = default;

void RasterScreen::OpenGraphics() { in_graphics_ = true; Touch(); }
void RasterScreen::CloseGraphics() { in_graphics_ = false; Touch(); }
void RasterScreen::ClearScreen() { graphics_ = Frame{}; here_x_ = here_y_ = 0; Touch(); }
void RasterScreen::SetDrawColour(int c) { colour_ = c; }
void RasterScreen::SetTextScale(int mx, int dx, int my, int dy) {
  scale_mx_ = mx; scale_dx_ = dx; scale_my_ = my; scale_dy_ = dy;
}
void RasterScreen::DrawText(int, int, std::string_view) { Touch(); }
void RasterScreen::DrawTextHere(std::string_view) { Touch(); }
void RasterScreen::DrawLine(int, int, int, int) { Touch(); }
void RasterScreen::SetThickLines() { thick_ = true; }
void RasterScreen::SetFillColour(int c) { fill_colour_ = c; }
void RasterScreen::FillBox(int, int, int, int) { Touch(); }
void RasterScreen::ClearTextScreen() { text_ = Frame{}; text_row_ = 0; Touch(); }
void RasterScreen::WriteTextLine(std::string_view) { ++text_row_; Touch(); }
const Frame& RasterScreen::Visible() const { return in_graphics_ ? graphics_ : text_; }

}  // namespace kestora
