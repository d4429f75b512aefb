#pragma once
// A fixed array indexed from 1, as the game's records are numbered (posts 1..8, players 1..50).
#include <array>
#include <cassert>
#include <cstddef>

namespace kestora {

template <typename T, std::size_t N>
struct OneBased {
  std::array<T, N> Items{};

  T& operator[](std::size_t i) {
    assert(i >= 1 && i <= N);
    return Items[i - 1];
  }
  const T& operator[](std::size_t i) const {
    assert(i >= 1 && i <= N);
    return Items[i - 1];
  }
  static constexpr std::size_t size() { return N; }
  auto begin() { return Items.begin(); }
  auto end() { return Items.end(); }
  auto begin() const { return Items.begin(); }
  auto end() const { return Items.end(); }
  bool operator==(const OneBased&) const = default;
};

}  // namespace kestora
