/*
 * Wipes and writes the prompt band and reads yes or no answers, which pass from AskYesNo to
 * AnsweredYes through the shared `Answer`.
 */
#include "betting/message_area.h"

#include "platform/key_codes.h"
#include "run/run.h"

namespace kestora {
namespace {

bool IsYes(KeyCode k) {
  return k == 'y' || k == 'Y';
}
bool IsNo(KeyCode k) {
  return k == 'n' || k == 'N';
}

}  // namespace

void ClearMessageArea(Run& run) {
  run.io.SetFillColour(0);
  run.io.FillBox(1, kMessageTop, 640, 350);
}

void WriteMessage(Run& run, std::string_view text) {
  ClearMessageArea(run);
  run.io.SetDrawColour(kMessageColour);
  run.io.DrawText(1, 310, text);
}

// Other keys are dropped without an echo; `Answer` keeps the typed case, so readers must accept
// both.
void AskYesNo(Run& run, std::int16_t x) {
  KeyCode k = ReadKey(run);
  while (!IsYes(k) && !IsNo(k)) k = ReadKey(run);
  run.io.DrawText(x, 320, IsYes(k) ? "Y" : "N");
  run.betting.Answer = k;
}

bool AnsweredYes(const Run& run) {
  return IsYes(run.betting.Answer);
}

}  // namespace kestora
