#pragma once
// Playing a game point by point as an animated rally.

namespace kestora {

struct Run;

void PlayGame(Run& run);
// Draws the court and scoreboard, waits for a key and plays one point.
void PlayNextPoint(Run& run);

}  // namespace kestora
