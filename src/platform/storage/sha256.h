#pragma once
// SHA-256 (FIPS 180-4), fed a byte at a time or in pieces; it identifies the data files a
// journaled card started from.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestora {

using Sha256Digest = std::array<std::uint8_t, 32>;

class Sha256 {
 public:
  Sha256();
  void Add(std::uint8_t byte);
  void Add(std::string_view bytes);
  // The digest of everything added; the object is spent afterwards.
  Sha256Digest Finish();

 private:
  void Compress();

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> block_{};
  std::size_t filled_ = 0;
  std::uint64_t length_bits_ = 0;
};

}  // namespace kestora
