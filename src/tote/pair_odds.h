#pragma once
// Full screens with the odds of every quinela pair and every perfecta pair, each shown until a
// key is pressed. The caller draws the board again afterwards.

namespace kestora {

struct Run;

void ShowQuinelaOdds(Run& run);
void ShowPerfectaOdds(Run& run);

}  // namespace kestora
