#include "server/qr_request.h"

namespace kestora::server {
namespace {

constexpr std::string_view kQuery = "link=";
constexpr std::string_view kTableMark = "/#t=";
constexpr std::size_t kTableDigits = 32;
constexpr std::size_t kMaxPortDigits = 5;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsHex(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsNameCharacter(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-';
}

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  return (c | 0x20) - 'a' + 10;
}

template <typename Predicate>
bool All(std::string_view text, Predicate is) {
  for (const char c : text) {
    if (!is(c)) return false;
  }
  return true;
}

// "%XX" to its byte; nullopt for a "%" without two hex digits after it.
std::optional<std::string> PercentDecoded(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    if (i + 2 >= text.size() || !IsHex(text[i + 1]) || !IsHex(text[i + 2])) return std::nullopt;
    decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
    i += 2;
  }
  return decoded;
}

bool IsHost(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    const std::string_view inside = host.substr(1, host.size() - 2);
    return !inside.empty() && All(inside, [](char c) { return IsHex(c) || c == ':' || c == '.'; });
  }
  return !host.empty() && All(host, IsNameCharacter);
}

bool IsPort(std::string_view port) {
  return !port.empty() && port.size() <= kMaxPortDigits && All(port, IsDigit);
}

}  // namespace

bool AsksForQr(std::string_view target) {
  return target.substr(0, target.find('?')) == kQrPath;
}

std::optional<std::string> QrLinkOf(std::string_view target) {
  const std::size_t query = target.find('?');
  if (query == std::string_view::npos || target.substr(0, query) != kQrPath) return std::nullopt;
  const std::string_view value = target.substr(query + 1);
  if (value.substr(0, kQuery.size()) != kQuery) return std::nullopt;
  // Three characters a decoded one at most; anything longer is no link worth decoding.
  if (value.size() - kQuery.size() > 3 * kMaxQrLink) return std::nullopt;
  std::optional<std::string> link = PercentDecoded(value.substr(kQuery.size()));
  if (!link || !IsTableLink(*link)) return std::nullopt;
  return link;
}

bool IsTableLink(std::string_view link) {
  if (link.size() > kMaxQrLink) return false;
  for (const std::string_view scheme :
       {std::string_view("http://"), std::string_view("https://")}) {
    if (link.substr(0, scheme.size()) != scheme) continue;
    const std::string_view rest = link.substr(scheme.size());
    const std::size_t mark = rest.find(kTableMark);
    if (mark == std::string_view::npos) return false;
    const std::string_view table = rest.substr(mark + kTableMark.size());
    if (table.size() != kTableDigits || !All(table, IsHex)) return false;
    const std::string_view authority = rest.substr(0, mark);
    // The port's colon is the last one outside the brackets of an address.
    const std::size_t colon = authority.rfind(':');
    const bool has_port =
        colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos;
    if (!has_port) return IsHost(authority);
    return IsHost(authority.substr(0, colon)) && IsPort(authority.substr(colon + 1));
  }
  return false;
}

}  // namespace kestora::server
