#pragma once
// How much the speech says, and how urgently an utterance is given to a screen reader.
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestora {

// Brief: each moment's outcome and how to hear more; a board's rows only on request. Full:
// every row of every board as it is shown.
enum class SpeechLevel : std::uint8_t { Brief, Full };

std::optional<SpeechLevel> SpeechLevelNamed(std::string_view name);  // "brief" or "full"
std::string_view NameOf(SpeechLevel level);

// Assertive: a moment of the game or the answer to the key just pressed, which cuts off what is
// still being said. Polite: a description that may wait its turn.
enum class Politeness : std::uint8_t { Polite, Assertive };

// A player's question to the speech, from a key the game never sees.
struct SpeechAsk {
  enum class Kind : std::uint8_t {
    Post,        // one post's odds and record; remembered for a pair
    Quinela,     // the quinela of the last two posts asked
    Perfecta,    // the perfecta of the last two posts asked, in the order asked
    Scoreboard,  // the rally's scoreboard
    Older,       // the utterance before the one heard last from the history
    Newer,       // the one after it
    Repeat,      // the one heard last again
    Level,       // the level to speak at
  };
  Kind What = Kind::Repeat;
  int Post = 0;                            // for Post: 1 to 8
  SpeechLevel Level = SpeechLevel::Brief;  // for Level: the level from now on
};

// A question as a page hands it over with the keys: kSpeechAskCodes + 16 * kind + post (the
// level's number for Level). Nothing for any other code.
constexpr int kSpeechAskCodes = 256;
std::optional<SpeechAsk> SpeechAskOfCode(int code);

}  // namespace kestora
