// Start-up latency of the window binary, watched from outside as an X client: the time from
// starting the process to the first frame of the title on screen (its white letters), over
// several runs; prints every run and the median.
//   kestora-first-frame KESTORA [RUNS]     (in a folder holding players.kst, with DISPLAY set)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}  // the window may vanish or be unmapped

long PidOf(Display* display, Window window) {
  static const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr && count == 1) {
    pid = *reinterpret_cast<long*>(data);
  }
  if (data != nullptr) XFree(data);
  return pid;
}

bool Viewable(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) != 0 &&
         attributes.c_class == InputOutput && attributes.map_state == IsViewable;
}

// The process's shown top-level window.
Window WindowOf(Display* display, long pid) {
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
    return 0;
  }
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    if (PidOf(display, children[i]) == pid && Viewable(display, children[i])) found = children[i];
  }
  if (children != nullptr) XFree(children);
  return found;
}

// The title's letters are white; scaled to the window their thin strokes may blend towards grey.
bool ShowsWhite(Display* display, Window window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
  XImage* image =
      XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool white = false;
  for (int y = 0; y < image->height && !white; y += 2) {
    for (int x = 0; x < image->width && !white; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      white = (pixel & 0x808080) == 0x808080;  // light grey or brighter in all three channels
    }
  }
  XDestroyImage(image);
  return white;
}

double OneRun(Display* display, const char* binary) {
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execl(binary, binary, static_cast<char*>(nullptr));
    _exit(127);
  }
  double ms = -1;
  while (Clock::now() - start < std::chrono::seconds(10)) {
    // Looked up afresh each time: SDL maps a short-lived window of its own while it starts.
    const Window window = WindowOf(display, pid);
    if (window != 0 && ShowsWhite(display, window)) {
      ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      break;
    }
    usleep(500);
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s KESTORA [RUNS]\n", argv[0]);
    return 2;
  }
  const int runs = argc > 2 ? std::atoi(argv[2]) : 11;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "%s: no display\n", argv[0]);
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const double ms = OneRun(display, argv[1]);
    if (ms < 0) {
      std::fprintf(stderr, "run %d: no title within 10 s\n", i + 1);
      return 1;
    }
    times.push_back(ms);
    std::printf("run %d: %.1f ms\n", i + 1, ms);
  }
  std::sort(times.begin(), times.end());
  std::printf("start to the title's first frame: median %.1f ms over %d runs\n",
              times[times.size() / 2], runs);
  XCloseDisplay(display);
  return 0;
}
