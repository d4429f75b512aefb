#pragma once
// The last utterances, which the player steps back and forth through, as audio games and
// interactive-fiction interpreters keep them.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kestora {

class SpeechHistory {
 public:
  static constexpr std::size_t kKept = 50;

  // Keeps `words` as the newest; stepping starts again from it.
  void Add(std::string_view words);
  // The utterance before the one stepped to last (the newest, at first), or after it; an empty
  // history gives nothing. At either end the end's utterance is given again.
  std::string Older();
  std::string Newer();
  // The one stepped to last, or the newest.
  std::string Current() const;

 private:
  const std::string& Back(std::size_t steps) const;  // `steps` before the newest

  std::array<std::string, kKept> said_;  // a ring: the newest at newest_
  std::size_t newest_ = 0;
  std::size_t count_ = 0;
  std::size_t back_ = 0;  // how far before the newest the one stepped to is
};

}  // namespace kestora
