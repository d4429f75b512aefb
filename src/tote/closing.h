#pragma once
// The closing odds, worked out from every bet once the last bettor is done.

namespace kestora {

struct Run;

void CloseTote(Run& run);

}  // namespace kestora
