#pragma once
// Drawing a game's eight players onto their posts.

namespace kestora {

struct Run;

void SetUpGame(Run& run);

}  // namespace kestora
