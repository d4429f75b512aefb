/*
 * Hashes messages whose digests are known and compares the results as lowercase hex text. Each
 * message goes through a single Add on a fresh Sha256, and Finish then gives the digest.
 */
#include "platform/storage/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace kestora {
namespace {

std::string Hex(const Sha256Digest& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (const std::uint8_t byte : digest) {
    // High four bits first, so the byte 0xe3 becomes "e3".
    hex += kHex[byte >> 4];
    hex += kHex[byte & 15];
  }
  return hex;
}

// The FIPS 180-4 examples, and lengths on both sides of the block and padding edges.
TEST(Sha256, GivesTheStandardDigests) {
  struct Case {
    std::string message;
    const char* digest;
  };
  // 64 bytes fill one block exactly, which leaves the padding to a second; a million bytes make
  // 15,625 full blocks.
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",  // 56 bytes: padding spills
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(1'000'000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    Sha256 hash;
    hash.Add(c.message);
    EXPECT_EQ(Hex(hash.Finish()), c.digest) << c.message.size() << " bytes";
  }
}

}  // namespace
}  // namespace kestora
