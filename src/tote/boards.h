#pragma once
// The two betting views of the game's eight posts (odds and career records), their shared
// header and key menu, and the rows the bet-entry screens repaint. Everything here draws in the
// colour and line width already in force.
#include <cstdint>

namespace kestora {

struct Run;

// y of a post's row on either board.
constexpr int BoardRowY(int post) {
  return 90 + 20 * post;
}

void DrawBoardHeader(Run& run);
// The odds heading and the eight odds rows, at text scale 7/10.
void DrawOddsTable(Run& run);
void DrawOddsRow(Run& run, std::int16_t post);
void DrawRecordsRow(Run& run, std::int16_t post);
// The row painter of the view on screen, as `RecordsShown` says.
void DrawBoardRow(Run& run, std::int16_t post);
void DrawBettingMenu(Run& run);
// Writes "Press any key to continue." at (1, 310) and waits for a key.
void PromptContinue(Run& run);

// Clear the screen and draw a whole view, header, rows and menu; each sets `RecordsShown`.
void DrawOddsBoard(Run& run);
void DrawRecordsBoard(Run& run);
// Draws the view `RecordsShown` names.
void DrawCurrentBoard(Run& run);

}  // namespace kestora
