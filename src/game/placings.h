#pragma once
// Win, Place and Show with playoffs, and the players' career counts.

namespace kestora {

struct Run;

void DecidePlacings(Run& run);

}  // namespace kestora
