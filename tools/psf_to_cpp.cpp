// Build-time generator: turns a gzip-compressed PSF1 console font with a Unicode table into the
// compiled-in text-screen glyphs of platform/raster/text_font.h, one 8 x 14 glyph per code page 437
// code, so the text screen shows the characters a DOS machine would.
//
// PSF1: bytes 0x36 0x04, a mode byte (bit 0: 512 glyphs instead of 256; bit 1: a Unicode table
// follows the glyphs), the glyph height in bytes; then the glyphs, one byte per row, bit 7 the
// leftmost pixel. The table gives, per glyph, little-endian 16-bit code points ended by 0xFFFF;
// 0xFFFE starts combining sequences, which are skipped.
//
// Usage: psf_to_cpp FONT.psf.gz OUTPUT.cpp
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kGlyphHeight = 14;

// The code point each code page 437 code shows.
constexpr std::array<std::uint16_t, 256> kCp437 = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0};

// Look-alikes tried when a font lacks a code point (the same glyph under another name).
const std::map<std::uint16_t, std::uint16_t> kAlternatives = {
    {0x00DF, 0x03B2}, {0x00B5, 0x03BC}, {0x03B5, 0x2208}, {0x03A9, 0x2126}, {0x2219, 0x00B7},
    {0x00A0, 0x0020}, {0x03C6, 0x0278}, {0x25BA, 0x25B6}, {0x25C4, 0x25C0}};

[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "psf_to_cpp: " << message << "\n";
  std::exit(1);
}

std::vector<std::uint8_t> ReadGzip(const char* path) {
  gzFile file = gzopen(path, "rb");
  if (!file) Fail(std::string("cannot open ") + path);
  std::vector<std::uint8_t> bytes;
  std::uint8_t buffer[4096];
  int n;
  while ((n = gzread(file, buffer, sizeof buffer)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + n);
  const bool failed = n < 0;
  gzclose(file);
  if (failed) Fail(std::string("cannot decompress ") + path);
  return bytes;
}

struct Psf {
  int GlyphCount = 0;
  const std::uint8_t* Glyphs = nullptr;
  std::map<std::uint16_t, int> GlyphOf;  // code point -> glyph index, first mapping wins
};

Psf ParsePsf1(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 4 || bytes[0] != 0x36 || bytes[1] != 0x04) Fail("not a PSF1 font");
  const int mode = bytes[2];
  if (bytes[3] != kGlyphHeight) Fail("glyphs are not 8 x 14");
  if (!(mode & 0x02)) Fail("font has no Unicode table");
  Psf psf;
  psf.GlyphCount = (mode & 0x01) ? 512 : 256;
  const std::size_t table = 4 + static_cast<std::size_t>(psf.GlyphCount) * kGlyphHeight;
  if (bytes.size() < table) Fail("font is truncated");
  psf.Glyphs = bytes.data() + 4;
  int glyph = 0;
  bool in_sequence = false;
  for (std::size_t i = table; i + 1 < bytes.size() && glyph < psf.GlyphCount; i += 2) {
    const std::uint16_t code = static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8);
    if (code == 0xFFFF) {
      ++glyph;
      in_sequence = false;
    } else if (code == 0xFFFE) {
      in_sequence = true;
    } else if (!in_sequence) {
      psf.GlyphOf.emplace(code, glyph);
    }
  }
  return psf;
}

// The glyph index of a code point, or -1 when the font has none.
int FindGlyph(const Psf& psf, std::uint16_t code) {
  if (auto it = psf.GlyphOf.find(code); it != psf.GlyphOf.end()) return it->second;
  if (auto alt = kAlternatives.find(code); alt != kAlternatives.end()) {
    if (auto it = psf.GlyphOf.find(alt->second); it != psf.GlyphOf.end()) return it->second;
  }
  return -1;
}

void WriteTables(const Psf& psf, const char* source, const char* path) {
  std::ofstream out(path);
  if (!out) Fail(std::string("cannot write ") + path);
  out << "// Generated by tools/psf_to_cpp from " << source << ". Do not edit.\n"
      << "#include \"platform/raster/text_font.h\"\n\nnamespace kestora {\n\n"
      << "const std::uint8_t kTextGlyphs[256][kTextCellHeight] = {\n";
  int missing = 0;
  for (int cp = 0; cp < 256; ++cp) {
    // Code 0 shows as a blank cell, as on the DOS screen.
    const int glyph = cp == 0 ? -1 : FindGlyph(psf, kCp437[static_cast<std::size_t>(cp)]);
    if (glyph < 0 && cp != 0) {
      ++missing;
      std::cerr << "psf_to_cpp: no glyph for code " << cp << ", left blank\n";
    }
    out << "{";
    for (int row = 0; row < kGlyphHeight; ++row)
      out << (glyph < 0 ? 0 : int{psf.Glyphs[glyph * kGlyphHeight + row]}) << ",";
    out << "},  // " << cp << "\n";
  }
  out << "};\n\n}  // namespace kestora\n";
  if (!out) Fail(std::string("failed writing ") + path);
  if (missing) std::cerr << "psf_to_cpp: " << missing << " codes have no glyph\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) Fail("usage: psf_to_cpp FONT.psf.gz OUTPUT.cpp");
  const std::vector<std::uint8_t> bytes = ReadGzip(argv[1]);
  WriteTables(ParsePsf1(bytes), argv[1], argv[2]);
  return 0;
}
