/*
 * Keeps utterances in a ring; adding one resets the step count the other calls read by.
 */
#include "platform/speech/speech_history.h"

namespace kestora {

void SpeechHistory::Add(std::string_view words) {
  newest_ = count_ == 0 ? 0 : (newest_ + 1) % kKept;
  said_[newest_].assign(words);
  if (count_ < kKept) ++count_;
  back_ = 0;
}

const std::string& SpeechHistory::Back(std::size_t steps) const {
  // Adding kKept first keeps the unsigned index from wrapping below zero: newest_ 2 and steps 5
  // give slot 47.
  return said_[(newest_ + kKept - steps) % kKept];
}

std::string SpeechHistory::Older() {
  if (count_ == 0) return {};
  if (back_ + 1 < count_) ++back_;
  return Back(back_);
}

std::string SpeechHistory::Newer() {
  if (count_ == 0) return {};
  if (back_ > 0) --back_;
  return Back(back_);
}

std::string SpeechHistory::Current() const {
  return count_ == 0 ? std::string() : Back(back_);
}

}  // namespace kestora
