#pragma once
// The champions table, the number of bettors and their names.

namespace kestora {

struct Run;

void SignUpBettors(Run& run);

}  // namespace kestora
