#include "betting/signup.h"

#include "app/run.h"

namespace kestora {

void SignUpBettors(Run& run) {
  run.card.GameNumber = 1;
  run.card.KeepPlaying = true;
}

}  // namespace kestora
