/*
 * Installs an X error handler that ignores BadWindow from X_SendEvent, where the receiving window
 * no longer exists, and for other errors prints the text and exits with status 1.
 */
#include "platform/sdl/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdio>
#include <cstdlib>

namespace kestora {
namespace {

int OnXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  char text[160];
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "kestora: the X server reports an error: %s (request %d)\n", text,
               error->request_code);
  std::exit(1);
}

}  // namespace

void ToleratePendingWakeups() {
  XSetErrorHandler(OnXError);
}

}  // namespace kestora
