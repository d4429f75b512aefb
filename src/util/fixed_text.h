#pragma once
// Text of bounded length held in place: names, formatted numbers and file lines never touch the
// heap, so a whole card runs without allocating.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <string_view>

namespace kestora {

template <std::size_t Capacity>
class FixedText {
 public:
  constexpr FixedText() = default;
  constexpr FixedText(std::string_view s) { Assign(s); }  // NOLINT: implicit by design

  // Keeps the first Capacity characters of s.
  constexpr void Assign(std::string_view s) {
    length_ = std::min(s.size(), Capacity);
    std::copy_n(s.data(), length_, chars_);
  }
  // Appends what fits; returns false when something was cut.
  constexpr bool Append(std::string_view s) {
    const std::size_t room = Capacity - length_;
    const std::size_t n = std::min(room, s.size());
    std::copy_n(s.data(), n, chars_ + length_);
    length_ += n;
    return n == s.size();
  }
  constexpr bool Append(char c) { return Append(std::string_view(&c, 1)); }
  // Appends n in decimal, "-" in front when negative.
  bool AppendInt(long long n) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    return Append(std::string_view(digits, static_cast<std::size_t>(end - digits)));
  }
  constexpr void PopBack() {
    if (length_ > 0) --length_;
  }
  constexpr void Clear() { length_ = 0; }

  constexpr std::string_view View() const { return std::string_view(chars_, length_); }
  constexpr operator std::string_view() const { return View(); }  // NOLINT: implicit by design
  constexpr std::size_t size() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  static constexpr std::size_t capacity() { return Capacity; }

  friend constexpr bool operator==(const FixedText& a, const FixedText& b) {
    return a.View() == b.View();
  }
  friend constexpr bool operator==(const FixedText& a, std::string_view b) { return a.View() == b; }

 private:
  char chars_[Capacity]{};
  std::size_t length_ = 0;
};

}  // namespace kestora
