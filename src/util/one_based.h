#pragma once
// A fixed array indexed from 1, as the game's records are numbered (posts 1..8, players 1..50).
// The index is a signed int, as the game's counters are, so an index never changes type on its
// way in.
#include <array>
#include <cassert>
#include <cstddef>

namespace kestora {

template <typename T, int N>
struct OneBased {
  static_assert(N > 0);
  std::array<T, static_cast<std::size_t>(N)> Items{};

  constexpr T& operator[](int i) {
    assert(i >= 1 && i <= N);
    return Items[static_cast<std::size_t>(i - 1)];
  }
  constexpr const T& operator[](int i) const {
    assert(i >= 1 && i <= N);
    return Items[static_cast<std::size_t>(i - 1)];
  }
  static constexpr int size() { return N; }
  auto begin() { return Items.begin(); }
  auto end() { return Items.end(); }
  auto begin() const { return Items.begin(); }
  auto end() const { return Items.end(); }
  bool operator==(const OneBased&) const = default;
};

}  // namespace kestora
