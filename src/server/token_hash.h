#pragma once
// The server keeps no token it hands out, only its SHA-256: a copy of its tables (a table file,
// a Redis stream) lets no one take a seat or the host's place. A token presented is hashed and
// the two hashes compared in constant time.
#include <array>
#include <cstdint>

#include "wire/table_messages.h"

namespace kestora::server {

using TokenHash = std::array<std::uint8_t, 32>;

TokenHash HashToken(const wire::Token& token);

// Whether `presented` is the token whose hash is `kept`.
bool TokenMatches(const TokenHash& kept, const wire::Token& presented);

}  // namespace kestora::server
