#pragma once
// The palette indices the game's screens write their texts in.

namespace kestora {

constexpr int kMessageColour = 60;    // light red: headings, messages, tables
constexpr int kHighlightColour = 63;  // white: titles, column heads, the current choice
constexpr int kBlack = 0;             // the background; drawing in it erases

}  // namespace kestora
