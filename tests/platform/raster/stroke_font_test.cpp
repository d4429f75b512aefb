/*
 * Walks the characters from space to tilde and checks that each has a glyph with a positive
 * advance whose drawn points stay between its left and right bearings.
 */
#include "platform/raster/stroke_font.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kestora {
namespace {

TEST(StrokeFontTest, EveryPrintableCharacterAdvancesAndItsAdvanceCoversItsInk) {
  for (int c = ' '; c <= '~'; ++c) {
    const StrokeGlyph* glyph = FindStrokeGlyph(static_cast<char>(c));
    ASSERT_NE(glyph, nullptr) << static_cast<char>(c);
    EXPECT_GT(glyph->Right - glyph->Left, 0) << "the advance of " << static_cast<char>(c);
    for (const StrokePoint& point : StrokesOf(*glyph)) {
      // A pen-up entry is a marker, not ink.
      if (point.X == kPenUp) continue;
      EXPECT_GE(point.X, glyph->Left) << "ink left of the bearing of " << static_cast<char>(c);
      EXPECT_LE(point.X, glyph->Right) << "ink right of the bearing of " << static_cast<char>(c);
    }
  }
}

}  // namespace
}  // namespace kestora
