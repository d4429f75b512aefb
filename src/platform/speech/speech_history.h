#pragma once
// The last utterances, which the player steps back and forth through, as audio games and
// interactive-fiction interpreters keep them.
#include <cstddef>
#include <deque>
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
  std::deque<std::string> said_;  // oldest first
  std::size_t at_ = 0;            // the one stepped to, as an index into said_
};

}  // namespace kestora
