#pragma once
// The QR code of a short text (a table's link), through libqrencode: its modules, and the code
// drawn as an SVG picture.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestora {

struct QrCode {
  int Size = 0;                    // modules on each side
  std::vector<std::uint8_t> Dark;  // Size * Size, row by row: 1 where the module is dark

  bool DarkAt(int x, int y) const { return Dark[static_cast<std::size_t>(y * Size + x)] != 0; }
};

// The modules of `text`, encoded as bytes at error correction level M (15 % of the code can be
// lost); nullopt when the text does not fit a QR code or is empty.
std::optional<QrCode> EncodeQr(std::string_view text);

// An SVG picture of `code` with the quiet zone of 4 modules round it that readers need: one path
// of the dark modules, each module one unit.
std::string QrSvg(const QrCode& code);

}  // namespace kestora
