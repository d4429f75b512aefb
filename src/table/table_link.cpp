#include "table/table_link.h"

namespace kestora {
namespace {

constexpr std::string_view kLinkMark = "#t=";
constexpr std::string_view kWatchMark = "#w=";
static_assert(kLinkMark.size() == kWatchMark.size());

}  // namespace

std::optional<TableAddress> ParseServerUrl(std::string_view url) {
  constexpr std::string_view kScheme = "http://";
  if (url.substr(0, kScheme.size()) != kScheme) return std::nullopt;
  url.remove_prefix(kScheme.size());
  const std::string_view authority = url.substr(0, url.find_first_of("/#?"));
  const std::size_t colon = authority.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == authority.size()) {
    return std::nullopt;
  }
  TableAddress address;
  address.Host = std::string(authority.substr(0, colon));
  if (address.Host.front() == '[' && address.Host.back() == ']') {
    address.Host = address.Host.substr(1, address.Host.size() - 2);
  }
  address.Port = std::string(authority.substr(colon + 1));
  for (const char c : address.Port) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return address;
}

std::optional<TableAddress> ParseTableLink(std::string_view link) {
  std::optional<TableAddress> address = ParseServerUrl(link);
  std::size_t mark = link.find(kLinkMark);
  if (mark == std::string_view::npos) mark = link.find(kWatchMark);
  if (!address || mark == std::string_view::npos) return std::nullopt;
  const auto table = wire::FromHex(link.substr(mark + kLinkMark.size()));
  if (!table) return std::nullopt;
  address->Table = *table;
  return address;
}

std::string TableLinkOf(const TableAddress& address, bool watch) {
  const bool v6 = address.Host.find(':') != std::string::npos;
  const std::string host = v6 ? "[" + address.Host + "]" : address.Host;
  return "http://" + host + ":" + address.Port + "/" + std::string(watch ? kWatchMark : kLinkMark) +
         wire::ToHex(address.Table);
}

}  // namespace kestora
