#pragma once
// SDL wakes its own event wait by sending a message to the window over a second connection to
// the X server. When a key or the close button ends the game, the window can be destroyed before
// the server has delivered that message; the server then reports BadWindow for it, which Xlib's
// default handler turns into the end of the process with exit code 1, after the game has ended
// well. This handler lets that one error pass and ends the run on any other, as the default does.
// Installed before SDL opens the display, so that SDL chains to it and keeps it to the end.
namespace kestora {

void ToleratePendingWakeups();

}  // namespace kestora
