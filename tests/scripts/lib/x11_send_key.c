/* Sends keys to one X11 window with XSendEvent, wherever the input focus is. xdotool sends a
 * key meant for the focused window through XTEST instead, which delivers it to whichever window
 * has the focus once it arrives: with several game windows, each taking the focus when it is
 * mapped, a key could land in another game's window.
 * The window must belong to process PID (its _NET_WM_PID), checked with the server grabbed so
 * that the window cannot change hands before the keys reach it: the X server hands a window's
 * id out again once its game has gone, and a key meant for a game that has just ended would
 * land in the next game's window instead.
 * Usage: x11_send_key WINDOW_ID PID key|keydown KEYSYM...   (key: press and release)
 * Exit status: 0 sent, 1 an X error, 2 a usage error, 3 the window is not PID's. */
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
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

/* The _NET_WM_PID of `window`, or 0 when it has none (or is gone). */
static unsigned long PidOf(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = NULL;
  unsigned long pid = 0;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      type == XA_CARDINAL && format == 32 && count == 1) {
    pid = *(unsigned long*)data;
  }
  if (data != NULL) XFree(data);
  return pid;
}

int main(int argc, char** argv) {
  if (argc < 5 || (strcmp(argv[3], "key") != 0 && strcmp(argv[3], "keydown") != 0)) {
    fprintf(stderr, "usage: %s WINDOW_ID PID key|keydown KEYSYM...\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "%s: cannot open the display\n", argv[0]);
    return 1;
  }
  XSetErrorHandler(NoteError);
  const Window window = (Window)strtoul(argv[1], NULL, 0);
  const unsigned long pid = strtoul(argv[2], NULL, 10);
  const int release = strcmp(argv[3], "key") == 0;
  XGrabServer(display);
  if (PidOf(display, window) != pid) {
    XUngrabServer(display);
    XCloseDisplay(display);
    fprintf(stderr, "%s: window %s is not process %s's\n", argv[0], argv[1], argv[2]);
    return 3;
  }
  for (int i = 4; i < argc; ++i) {
    const KeySym symbol = XStringToKeysym(argv[i]);
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (code == 0) {
      fprintf(stderr, "%s: no key for %s\n", argv[0], argv[i]);
      XUngrabServer(display);
      XCloseDisplay(display);
      return 2;
    }
    /* A symbol on the key's second level, such as "A", is typed with Shift. */
    const unsigned state = XkbKeycodeToKeysym(display, code, 0, 0) == symbol ? 0 : ShiftMask;
    Send(display, window, KeyPress, code, state);
    if (release) Send(display, window, KeyRelease, code, state);
  }
  XUngrabServer(display);
  XSync(display, False);
  XCloseDisplay(display);
  return failed;
}
