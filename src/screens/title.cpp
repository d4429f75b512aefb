#include "screens/title.h"

#include "platform/palette.h"
#include "run/run.h"

namespace kestora {

void ShowTitle(Run& run) {
  Machine& io = run.io;
  io.OpenGraphics();
  io.ClearScreen();
  io.SetTextScale(5, 1, 7, 1);
  io.SetDrawColour(kHighlightColour);
  // Twelve copies of each half, one pixel further right and down each time, give the title its
  // thick shadowed strokes.
  for (int i = 1; i <= 12; ++i) {
    io.DrawText(i, i, "Kes-");
    io.DrawText(250 + i, 125 + i, "tora");
  }
  io.Wait(500);
  io.SetTextScale(1, 2, 1, 2);
  io.DrawText(50, 290, "Version 2.0");
  ReadKey(run);
}

}  // namespace kestora
