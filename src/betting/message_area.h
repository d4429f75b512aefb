#pragma once
// The band under the board rows where every prompt and message of the betting screens goes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/machine.h"
#include "platform/palette.h"
#include "util/fixed_text.h"

namespace kestora {

struct Run;

constexpr int kMessageTop = 290;

// Blanks the message area.
void ClearMessageArea(Run& run);

// Clears the message area and writes `text` at (1, 310) in the normal text colour, 60.
void WriteMessage(Run& run, std::string_view text);

// The caller has written its question at (1, 320). Reads keys until a yes or no comes, echoes
// it as "Y" or "N" at (x, 320) and leaves the typed character in `Answer`.
void AskYesNo(Run& run, std::int16_t x);

// True when `Answer` holds "y" or "Y".
bool AnsweredYes(const Run& run);

// Takes back the last character typed into `text`, shown at (x, y): the field is drawn over in
// black and drawn again without it in the message colour.
template <std::size_t Capacity>
void EraseLastTyped(Machine& io, int x, int y, FixedText<Capacity>& text) {
  io.SetDrawColour(kBlack);
  io.DrawText(x, y, text);
  io.SetDrawColour(kMessageColour);
  text.PopBack();
  io.DrawText(x, y, text);
}

}  // namespace kestora
