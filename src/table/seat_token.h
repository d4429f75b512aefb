#pragma once
// A seat's token kept in the seat's own folder (kestora.seat, readable by its user alone), so a
// seat that stops and starts again takes its own seat back: "<table hex> <token hex>".
#include <optional>
#include <string>

#include "wire/table_messages.h"

namespace kestora {

std::optional<wire::Token> LoadSeatToken(const std::string& folder, const wire::TableId& table);
// false when the file cannot be written.
bool SaveSeatToken(const std::string& folder, const wire::TableId& table, const wire::Token& token);

}  // namespace kestora
