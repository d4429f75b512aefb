#pragma once
// Where the time of a late window frame goes. The pacing bench is linked with --wrap for the SDL
// calls the window makes while it waits (event pumps and waits, the texture upload, the present)
// and for clock_nanosleep; the wrappers time each call, with the thread's CPU time and the time
// it spent runnable but not running (the run-queue delay of /proc/thread-self/schedstat), and a
// FrameProbe splits each frame's lateness, the time from its deadline to the end of its wait,
// between them.
#include <chrono>
#include <cstdio>
#include <string_view>
#include <vector>

namespace kestora::bench {

enum class Activity { Sleep, Events, Draw, Present, kCount };

struct FrameCosts {
  double LateMs = 0;
  // The late part of the wait spent in each activity, and outside of them.
  double LateInMs[static_cast<int>(Activity::kCount)] = {};
  double LateBeforeMs = 0;  // the deadline had passed before the wait began
  double LateElsewhereMs = 0;
  double QueuedMs = 0;   // runnable, not running, over the whole wait
  double PresentMs = 0;  // drawing the picture and presenting it, over the whole wait
  double PresentQueuedMs = 0;
  double PresentBlockedMs = 0;  // asleep in them: waiting on the display server
  int Wakeups = 0;              // sleeps the wait took
  int Presents = 0;
  bool PresentedLate = false;  // a present overlapped the late part
};

class FrameProbe {
 public:
  using Clock = std::chrono::steady_clock;

  // While a probe is active, the wrapped calls are timed into it.
  FrameProbe();
  ~FrameProbe();
  FrameProbe(const FrameProbe&) = delete;
  FrameProbe& operator=(const FrameProbe&) = delete;

  void BeginWait();
  // Ends the frame whose wait was due at `due`.
  void EndWait(Clock::time_point due);

  // Prints the costs of the frames at or past `late_ms` and of all frames as key=value pairs,
  // and, when `path` is given, every frame as a line of a CSV file.
  void Report(double late_ms, const char* path) const;

  // Called by the wrappers: a call starts, and the call that started last ends.
  void StartCall(Activity what);
  void EndCall();

 private:
  void Summarize(std::string_view name, const std::vector<const FrameCosts*>& frames) const;
  void WriteFrames(const char* path) const;
  // The thread's run-queue delay so far (0 where the kernel does not count it).
  double QueuedMs() const;

  struct Call {
    Activity What;
    Clock::time_point Start, End;
    double QueuedMs, CpuMs;  // at the start, then over the call
  };

  int schedstat_ = -1;
  Clock::time_point wait_start_{};
  double queued_at_start_ = 0;
  std::vector<Call> calls_;
  std::vector<FrameCosts> frames_;
};

}  // namespace kestora::bench
