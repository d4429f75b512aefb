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

}  // namespace kestora
