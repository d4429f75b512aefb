#pragma once
// The band under the board rows where every prompt and message of the betting screens goes.
#include <cstdint>
#include <string_view>

namespace kestora {

struct Run;

constexpr int kMessageTop = 290;

// The betting screens' colours: light red text, white highlight.
constexpr int kMessageColour = 60;
constexpr int kHighlightColour = 63;

// Blanks the message area.
void ClearMessageArea(Run& run);

// Clears the message area and writes `text` at (1, 310) in the normal text colour, 60.
void WriteMessage(Run& run, std::string_view text);

// The caller has written its question at (1, 320). Reads keys until a yes or no comes, echoes
// it as "Y" or "N" at (x, 320) and leaves the typed character in `Answer`.
void AskYesNo(Run& run, std::int16_t x);

// True when `Answer` holds "y" or "Y".
bool AnsweredYes(const Run& run);

}  // namespace kestora
