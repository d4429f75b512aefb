/* Sends keys to one X11 window with XSendEvent, wherever the input focus is. xdotool sends a
 * key meant for the focused window through XTEST instead, which delivers it to whichever window
 * has the focus once it arrives: with several game windows, each taking the focus when it is
 * mapped, a key could land in another game's window.
 * Usage: x11_send_key WINDOW_ID key|keydown KEYSYM...   (key: press and release) */
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int failed = 0;

static int NoteError(Display* display, XErrorEvent* error) {
  (void)display, (void)error;
  failed = 1;
  return 0;
}

static void Send(Display* display, Window window, int type, KeyCode code, unsigned state) {
  XKeyEvent event = {0};
  event.type = type;
  event.display = display;
  event.window = window;
  event.root = DefaultRootWindow(display);
  event.time = CurrentTime;
  event.same_screen = True;
  event.keycode = code;
  event.state = state;
  const long mask = type == KeyPress ? KeyPressMask : KeyReleaseMask;
  if (!XSendEvent(display, window, True, mask, (XEvent*)&event)) failed = 1;
}

int main(int argc, char** argv) {
  if (argc < 4 || (strcmp(argv[2], "key") != 0 && strcmp(argv[2], "keydown") != 0)) {
    fprintf(stderr, "usage: %s WINDOW_ID key|keydown KEYSYM...\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "%s: cannot open the display\n", argv[0]);
    return 1;
  }
  XSetErrorHandler(NoteError);
  const Window window = (Window)strtoul(argv[1], NULL, 0);
  const int release = strcmp(argv[2], "key") == 0;
  for (int i = 3; i < argc; ++i) {
    const KeySym symbol = XStringToKeysym(argv[i]);
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (code == 0) {
      fprintf(stderr, "%s: no key for %s\n", argv[0], argv[i]);
      return 2;
    }
    /* A symbol on the key's second level, such as "A", is typed with Shift. */
    const unsigned state = XkbKeycodeToKeysym(display, code, 0, 0) == symbol ? 0 : ShiftMask;
    Send(display, window, KeyPress, code, state);
    if (release) Send(display, window, KeyRelease, code, state);
  }
  XSync(display, False);
  XCloseDisplay(display);
  return failed;
}
