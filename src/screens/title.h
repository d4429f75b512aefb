#pragma once
// The title screen, which enters graphics mode for the whole card.

namespace kestora {

struct Run;

void ShowTitle(Run& run);

}  // namespace kestora
