#include "platform/speech/speech_history.h"

namespace kestora {

void SpeechHistory::Add(std::string_view words) {
  if (said_.size() == kKept) said_.pop_front();
  said_.emplace_back(words);
  at_ = said_.size() - 1;
}

std::string SpeechHistory::Older() {
  if (said_.empty()) return {};
  if (at_ > 0) --at_;
  return said_[at_];
}

std::string SpeechHistory::Newer() {
  if (said_.empty()) return {};
  if (at_ + 1 < said_.size()) ++at_;
  return said_[at_];
}

std::string SpeechHistory::Current() const {
  return said_.empty() ? std::string() : said_[at_];
}

}  // namespace kestora
