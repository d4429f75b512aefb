// Start-up latency of window programs, watched from outside as an X client: the time from
// starting the process to its first frame on screen with white in it (the title's letters), for
// each command in turn, round after round; prints each command's median and the median of the
// first command's time over each other's in the same round.
//   kestora-first-frame RUNS COMMAND [REFERENCE ...]   (words split at spaces; DISPLAY set)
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
#include <sstream>
#include <string>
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
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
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

// The words of a command line, split at spaces.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Asks the program to end, as closing its window does; one that has not ended within seconds is
// killed, so a hung program cannot hold up the benchmark.
void EndProgram(pid_t pid) {
  kill(pid, SIGTERM);
  const auto asked = Clock::now();
  while (waitpid(pid, nullptr, WNOHANG) == 0) {
    if (Clock::now() - asked > std::chrono::seconds(5)) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return;
    }
    usleep(1000);
  }
}

double OneRun(Display* display, const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execv(argv[0], argv.data());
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
  EndProgram(pid);
  return ms;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s RUNS COMMAND [REFERENCE ...]\n", argv[0]);
    return 2;
  }
  const int runs = std::max(1, std::atoi(argv[1]));
  std::vector<std::vector<std::string>> commands;
  for (int i = 2; i < argc; ++i) commands.push_back(Words(argv[i]));
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "%s: no display\n", argv[0]);
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);
  std::vector<std::vector<double>> times(commands.size());
  for (int run = 0; run <= runs; ++run) {  // run 0 warms the caches and is not counted
    for (std::size_t c = 0; c < commands.size(); ++c) {
      const double ms = OneRun(display, commands[c]);
      if (ms < 0) {
        std::fprintf(stderr, "%s: no white frame within 10 s\n", argv[c + 2]);
        return 1;
      }
      if (run > 0) times[c].push_back(ms);
    }
  }
  for (std::size_t c = 0; c < commands.size(); ++c) {
    std::printf("%s: median %.1f ms over %d runs", argv[c + 2], Median(times[c]), runs);
    if (c > 0) {
      std::vector<double> ratios;
      for (std::size_t run = 0; run < times[0].size(); ++run)
        ratios.push_back(times[0][run] / times[c][run]);
      std::printf("; first command / this one, median of pairs %.3f", Median(ratios));
    }
    std::printf("\n");
  }
  XCloseDisplay(display);
  return 0;
}
