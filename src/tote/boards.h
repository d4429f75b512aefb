#pragma once
// The two betting views of the game's eight posts (odds and career records), their shared
// header and key menu, and the rows the bet-entry screens repaint. Everything here draws in the
// colour and line width already in force.
#include <cstdint>

#include "run/tote.h"

namespace kestora {

struct Run;

// y of a post's row on either board.
constexpr int BoardRowY(int post) {
  return 90 + 20 * post;
}

// The columns (x) of a board row. Both boards start with the post and the name.
constexpr int kPostColumn = 40, kNameColumn = 110;
// The odds board: a price each for win, place and show, as N, ":" and D.
constexpr int kWinOddsColumn = 250, kPlaceOddsColumn = 385, kShowOddsColumn = 525;
constexpr int kOddsColonOffset = 25, kOddsDenominatorOffset = 35;
// The records board: the career counts and two shares of games.
constexpr int kGamesColumn = 240, kWinsColumn = 325, kPlacesColumn = 400, kShowsColumn = 475;
constexpr int kWinShareColumn = 535, kTopThreeShareColumn = 590;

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
// Reports the odds board just drawn: the betting board, or the final odds once betting closed.
void ReportOddsBoard(Run& run, bool closing);
// Draws the view `RecordsShown` names.
void DrawCurrentBoard(Run& run);

}  // namespace kestora
