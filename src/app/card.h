#pragma once
// The card: introduction, sign-up, up to 14 games, records saved at the end.

namespace kestora {

struct Run;

// Runs one whole card; returns the exit code (0 after a completed card).
int RunCard(Run& run);

}  // namespace kestora
