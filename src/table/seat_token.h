#pragma once
// A device's place at a table kept in its own folder, readable by its user alone, so that a
// device that stops and starts again takes its place back: a seat's token in kestora.seat, the
// host's in kestora.host. One line: "<table hex> <token hex>".
#include <optional>
#include <string>
#include <string_view>

#include "wire/table_messages.h"

namespace kestora {

constexpr std::string_view kSeatTokenFile = "kestora.seat";
constexpr std::string_view kHostTokenFile = "kestora.host";

struct KeptPlace {
  wire::TableId Table{};
  wire::Token Secret{};
};

std::optional<KeptPlace> LoadPlace(const std::string& folder, std::string_view file);
// false when the file cannot be written.
bool SavePlace(const std::string& folder, std::string_view file, const KeptPlace& place);

}  // namespace kestora
