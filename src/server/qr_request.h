#pragma once
// GET /qr.svg?link=<percent-encoded link>: the QR code of a table's link, for a phone's camera.
// The link is checked strictly, so the server draws nothing but table links of its own form.
#include <optional>
#include <string>
#include <string_view>

namespace kestora::server {

constexpr std::string_view kQrPath = "/qr.svg";
// The longest link drawn: a host name of 253 characters with its scheme, port and table.
constexpr std::size_t kMaxQrLink = 320;

// Whether a request's target (with any query) asks for the QR picture.
bool AsksForQr(std::string_view target);

// The table link of a /qr.svg request: the query is exactly link=<value>, the value
// percent-decoded is a table link; nullopt otherwise.
std::optional<std::string> QrLinkOf(std::string_view target);

// http:// or https://, a host (letters, digits, dots and dashes, or an address in brackets of hex
// digits, colons and dots), an optional port, then /#t= and the table's 32 hex digits.
bool IsTableLink(std::string_view link);

}  // namespace kestora::server
