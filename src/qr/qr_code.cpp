#include "qr/qr_code.h"

#include <qrencode.h>

#include <memory>

namespace kestora {
namespace {

constexpr int kQuietZone = 4;

struct QrFree {
  void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

std::optional<QrCode> EncodeQr(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // libqrencode takes the length given, so the text may hold any bytes, a NUL included.
  const std::unique_ptr<QRcode, QrFree> encoded(
      QRcode_encodeData(static_cast<int>(text.size()),
                        reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_M));
  if (!encoded) return std::nullopt;
  QrCode code;
  code.Size = encoded->width;
  const auto modules = static_cast<std::size_t>(code.Size) * static_cast<std::size_t>(code.Size);
  code.Dark.resize(modules);
  // Bit 0 of each byte is the module's colour; the others say what part of the code it is.
  for (std::size_t i = 0; i < modules; ++i) code.Dark[i] = encoded->data[i] & 1;
  return code;
}

std::string QrSvg(const QrCode& code) {
  const std::string side = std::to_string(code.Size + 2 * kQuietZone);
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + side + " " + side +
                    "\" shape-rendering=\"crispEdges\"><rect width=\"" + side + "\" height=\"" +
                    side + "\" fill=\"#fff\"/><path fill=\"#000\" d=\"";
  for (int y = 0; y < code.Size; ++y) {
    for (int x = 0; x < code.Size; ++x) {
      if (!code.DarkAt(x, y)) continue;
      svg +=
          "M" + std::to_string(x + kQuietZone) + " " + std::to_string(y + kQuietZone) + "h1v1h-1z";
    }
  }
  svg += "\"/></svg>\n";
  return svg;
}

}  // namespace kestora
