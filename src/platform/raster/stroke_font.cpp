#include "platform/raster/stroke_font.h"

namespace kestora {

const StrokeGlyph* FindStrokeGlyph(char c) {
  const int index = static_cast<unsigned char>(c) - kFirstStrokeChar;
  if (index < 0 || index >= kStrokeGlyphCount) return nullptr;
  return &kStrokeGlyphs[index];
}

std::span<const StrokePoint> StrokesOf(const StrokeGlyph& glyph) {
  return {kStrokePoints + glyph.First, glyph.Count};
}

int StrokeTextUnits(std::string_view s) {
  int units = 0;
  for (char c : s) {
    if (const StrokeGlyph* glyph = FindStrokeGlyph(c)) units += glyph->Right - glyph->Left;
  }
  return units;
}

}  // namespace kestora
