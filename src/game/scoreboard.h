#pragma once
// The court and the scoreboard, drawn afresh before every point of a game or a playoff.

namespace kestora {

struct Run;

// Clears the screen, draws the floor and front wall lines and the scoreboard.
void DrawCourt(Run& run);
// The game number, the players in their order of play with their points, and the score to win.
void DrawScoreboard(Run& run);
// Reports the scoreboard of the point about to be played.
void ReportScoreboard(Run& run);

}  // namespace kestora
