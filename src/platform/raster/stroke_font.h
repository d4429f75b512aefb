#pragma once
// The stroked font of the graphics screen: Hershey Roman Triplex, compiled in from the font
// package at build time. Coordinates are font units, x rightwards from the glyph's centre line,
// y downwards; the caps stand from the cap line (y = -12) to the baseline (y = +9).
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

namespace kestora {

// One vertex of a glyph's strokes; X == kPenUp lifts the pen before the next vertex.
struct StrokePoint {
  std::int8_t X, Y;
};
constexpr std::int8_t kPenUp = std::numeric_limits<std::int8_t>::min();

struct StrokeGlyph {
  std::int8_t Left, Right;     // bearings: the glyph spans Left..Right, its advance is Right - Left
  std::uint16_t First, Count;  // its vertices in kStrokePoints
};

constexpr int kFirstStrokeChar = 32;
constexpr int kStrokeGlyphCount = 96;  // the characters 32 to 127
constexpr int kStrokeCapLine = -12;

extern const StrokePoint kStrokePoints[];
extern const StrokeGlyph kStrokeGlyphs[kStrokeGlyphCount];

// The glyph of character c, or nullptr for a character the font lacks (drawn as nothing, no
// advance).
const StrokeGlyph* FindStrokeGlyph(char c);
std::span<const StrokePoint> StrokesOf(const StrokeGlyph& glyph);
// The sum of the advances of the characters of s.
int StrokeTextUnits(std::string_view s);

}  // namespace kestora
