#pragma once
// The results board: the three placed posts and the prices every winning bet is paid at.

namespace kestora {

struct Run;

// Draws the board and waits for a key.
void ShowResults(Run& run);

}  // namespace kestora
