#include "server/token_hash.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

namespace kestora::server {

TokenHash HashToken(const wire::Token& token) {
  TokenHash hash{};
  SHA256(token.data(), token.size(), hash.data());
  return hash;
}

bool TokenMatches(const TokenHash& kept, const wire::Token& presented) {
  const TokenHash hash = HashToken(presented);
  return CRYPTO_memcmp(hash.data(), kept.data(), hash.size()) == 0;
}

}  // namespace kestora::server
