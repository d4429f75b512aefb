/*
 * Turns levels to and from their names, and unpacks a question's code into kind and post.
 */
#include "platform/speech/speech_level.h"

namespace kestora {

std::optional<SpeechLevel> SpeechLevelNamed(std::string_view name) {
  if (name == "brief") return SpeechLevel::Brief;
  if (name == "full") return SpeechLevel::Full;
  return std::nullopt;
}

std::string_view NameOf(SpeechLevel level) {
  return level == SpeechLevel::Full ? "full" : "brief";
}

std::optional<SpeechAsk> SpeechAskOfCode(int code) {
  // Code 369 is 113 past the base: kind 7, post 1, so Full.
  const int kind = (code - kSpeechAskCodes) / 16, post = (code - kSpeechAskCodes) % 16;
  // Division truncates toward zero, so code 255 would pass as kind 0 without the first test.
  if (code < kSpeechAskCodes || kind > static_cast<int>(SpeechAsk::Kind::Level)) {
    return std::nullopt;
  }
  SpeechAsk ask{static_cast<SpeechAsk::Kind>(kind), post};
  if (ask.What == SpeechAsk::Kind::Level) {
    ask.Post = 0;
    ask.Level = post == 0 ? SpeechLevel::Brief : SpeechLevel::Full;
  }
  return ask;
}

}  // namespace kestora
