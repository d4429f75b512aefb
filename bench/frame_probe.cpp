/*
 * Splits the time after a frame's deadline between the calls made during its wait. The linker
 * sends the wrapped SDL and sleep calls to the __wrap_ functions below, which open and close a
 * Call on the active probe around the __real_ function. BeginWait empties the list of calls, the
 * wrappers fill it, and EndWait reduces it to one FrameCosts; Report averages the frames gathered
 * so far. One probe is active at a time, and it must be created on the thread that waits, because
 * its run-queue file stays tied to the thread that opened it.
 */
#include "frame_probe.h"

#include <SDL.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace kestora::bench {

// The probe the wrapped calls report to. The linker's --wrap leaves the wrappers no other way to
// reach it; only the pacing bench links them.
FrameProbe*& Active() {
  static FrameProbe* active = nullptr;
  return active;
}

namespace {

using Ms = std::chrono::duration<double, std::milli>;

// CPU time of the calling thread alone, so work done by other threads during a call counts as
// blocked, not as CPU.
double CpuMs() {
  timespec cpu{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
  return static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) / 1e6;
}

// The length in ms of the part two spans share, 0 when they do not meet: 8 to 11 and 10 to 13
// share 1.
double Overlap(FrameProbe::Clock::time_point a_start, FrameProbe::Clock::time_point a_end,
               FrameProbe::Clock::time_point b_start, FrameProbe::Clock::time_point b_end) {
  const auto start = std::max(a_start, b_start), end = std::min(a_end, b_end);
  return end > start ? Ms(end - start).count() : 0;
}

// Takes a pointer to a field, so one function serves doubles, counts and the bool alike; the mean
// of PresentedLate is the share of frames that had it set.
template <class Field>
double Mean(const std::vector<const FrameCosts*>& frames, Field FrameCosts::*field) {
  double sum = 0;
  for (const FrameCosts* frame : frames) sum += static_cast<double>(frame->*field);
  return frames.empty() ? 0 : sum / static_cast<double>(frames.size());
}

double MeanLateIn(const std::vector<const FrameCosts*>& frames, Activity what) {
  double sum = 0;
  for (const FrameCosts* frame : frames) sum += frame->LateInMs[static_cast<int>(what)];
  return frames.empty() ? 0 : sum / static_cast<double>(frames.size());
}

}  // namespace

FrameProbe::FrameProbe() : schedstat_(open("/proc/thread-self/schedstat", O_RDONLY)) {
  Active() = this;
}

FrameProbe::~FrameProbe() {
  Active() = nullptr;
  if (schedstat_ >= 0) close(schedstat_);
}

// The second field: nanoseconds spent on a run queue, waiting for a CPU.
double FrameProbe::QueuedMs() const {
  char text[96];
  // Reading at offset 0 gets fresh figures from the same descriptor each time; one byte is left
  // for the terminator.
  const ssize_t size = schedstat_ < 0 ? -1 : pread(schedstat_, text, sizeof text - 1, 0);
  if (size <= 0) return 0;
  text[size] = '\0';
  char* after_cpu = nullptr;
  // The first number is parsed just to find where it ends: "5000000 2000000 7" gives 2.0 ms.
  std::strtoull(text, &after_cpu, 10);
  return static_cast<double>(std::strtoull(after_cpu, nullptr, 10)) / 1e6;
}

void FrameProbe::StartCall(Activity what) {
  // Events are polled too often to read the queue delay around each poll.
  const bool queue = what != Activity::Events;
  // The clock is read before the two counters, so the cost of reading them falls inside the call;
  // the counters hold their starting values until EndCall.
  calls_.push_back({what, Clock::now(), {}, queue ? QueuedMs() : 0, queue ? CpuMs() : 0});
}

void FrameProbe::EndCall() {
  // Closes the newest entry, so calls must not nest, and BeginWait must not come between a start
  // and its end.
  Call& call = calls_.back();
  call.End = Clock::now();
  if (call.What == Activity::Events) return;
  call.QueuedMs = QueuedMs() - call.QueuedMs;
  call.CpuMs = CpuMs() - call.CpuMs;
}

void FrameProbe::BeginWait() {
  // Also drops calls made since the last wait, which belong to no frame.
  calls_.clear();
  queued_at_start_ = QueuedMs();
  wait_start_ = Clock::now();
}

void FrameProbe::EndWait(Clock::time_point due) {
  const auto end = Clock::now();
  FrameCosts frame;
  // Negative when the wait ended before its deadline.
  frame.LateMs = Ms(end - due).count();
  frame.QueuedMs = QueuedMs() - queued_at_start_;
  // Nonzero when the wait began after the deadline. With due at 100, the wait from 102 to 105 and
  // a draw from 102 to 104, 2 ms go to before, 2 to the draw and 1 to elsewhere.
  double accounted = frame.LateBeforeMs = Overlap(due, end, due, wait_start_);
  for (const Call& call : calls_) {
    const double late = Overlap(call.Start, call.End, due, end);
    frame.LateInMs[static_cast<int>(call.What)] += late;
    accounted += late;
    if (call.What == Activity::Sleep) ++frame.Wakeups;
    if (call.What == Activity::Draw || call.What == Activity::Present) {
      frame.PresentMs += Ms(call.End - call.Start).count();
      frame.PresentQueuedMs += call.QueuedMs;
      // What remains of the elapsed time once queueing and CPU are taken off: a 4 ms present with
      // 0.5 queued and 1 on the CPU was blocked for 2.5.
      frame.PresentBlockedMs += Ms(call.End - call.Start).count() - call.QueuedMs - call.CpuMs;
      // A draw that runs past the deadline sets this too, not just a present.
      frame.PresentedLate |= late > 0;
    }
    if (call.What == Activity::Present) ++frame.Presents;
  }
  // An early frame has no overlap with any call, so clamping its lateness to 0 leaves 0 here.
  frame.LateElsewhereMs = std::max(0.0, frame.LateMs) - accounted;
  frames_.push_back(frame);
}

void FrameProbe::Report(double late_ms, const char* path) const {
  std::vector<const FrameCosts*> all, late;
  for (const FrameCosts& frame : frames_) {
    all.push_back(&frame);
    // Pointers into frames_ stay valid because nothing is added to it during the report.
    if (frame.LateMs >= late_ms) late.push_back(&frame);
  }
  Summarize("late", late);
  Summarize("all", all);
  if (path != nullptr) WriteFrames(path);
}

// An empty set still prints its line, with count=0 and zero means, so the output keeps its shape.
void FrameProbe::Summarize(std::string_view name,
                           const std::vector<const FrameCosts*>& frames) const {
  std::printf(
      "frames=%.*s count=%zu late_ms=%.3f late_before_ms=%.3f late_in_sleep_ms=%.3f "
      "late_in_events_ms=%.3f late_in_draw_ms=%.3f late_in_present_ms=%.3f "
      "late_elsewhere_ms=%.3f queued_ms=%.3f present_ms=%.3f present_queued_ms=%.3f "
      "present_blocked_ms=%.3f wakeups=%.2f presents=%.2f presented_late=%.2f\n",
      static_cast<int>(name.size()), name.data(), frames.size(), Mean(frames, &FrameCosts::LateMs),
      Mean(frames, &FrameCosts::LateBeforeMs), MeanLateIn(frames, Activity::Sleep),
      MeanLateIn(frames, Activity::Events), MeanLateIn(frames, Activity::Draw),
      MeanLateIn(frames, Activity::Present), Mean(frames, &FrameCosts::LateElsewhereMs),
      Mean(frames, &FrameCosts::QueuedMs), Mean(frames, &FrameCosts::PresentMs),
      Mean(frames, &FrameCosts::PresentQueuedMs), Mean(frames, &FrameCosts::PresentBlockedMs),
      Mean(frames, &FrameCosts::Wakeups), Mean(frames, &FrameCosts::Presents),
      Mean(frames, &FrameCosts::PresentedLate));
}

void FrameProbe::WriteFrames(const char* path) const {
  std::FILE* file = std::fopen(path, "w");
  // The summaries are already printed by now, so a path that cannot be opened costs just the CSV.
  if (file == nullptr) return;
  std::fprintf(file,
               "late_ms,late_before_ms,late_in_sleep_ms,late_in_events_ms,late_in_draw_ms,"
               "late_in_present_ms,late_elsewhere_ms,queued_ms,present_ms,present_queued_ms,"
               "present_blocked_ms,wakeups,presents\n");
  for (const FrameCosts& f : frames_) {
    // The indexes 0 to 3 follow the order of Activity and must match the header row above;
    // reordering the enum would mislabel the columns.
    std::fprintf(file, "%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%d,%d\n", f.LateMs,
                 f.LateBeforeMs, f.LateInMs[0], f.LateInMs[1], f.LateInMs[2], f.LateInMs[3],
                 f.LateElsewhereMs, f.QueuedMs, f.PresentMs, f.PresentQueuedMs, f.PresentBlockedMs,
                 f.Wakeups, f.Presents);
  }
  std::fclose(file);
}

}  // namespace kestora::bench

// The wrapped calls (the pacing bench links with -Wl,--wrap=NAME for each).
namespace {

using kestora::bench::Activity;

// Runs the real call between StartCall and EndCall, or bare when no probe is active. The result is
// kept until the call is closed, so `real` has to return a value.
template <class Real>
auto Timed(Activity what, Real real) {
  kestora::bench::FrameProbe* probe = kestora::bench::Active();
  if (probe == nullptr) return real();
  probe->StartCall(what);
  auto result = real();
  probe->EndCall();
  return result;
}

}  // namespace

extern "C" {
// With --wrap the linker binds __real_NAME to the library's function and calls of NAME to
// __wrap_NAME. These are C symbols, so a signature that differs from the real one would still
// link.
int __real_SDL_WaitEventTimeout(SDL_Event* event, int timeout);
int __real_SDL_WaitEvent(SDL_Event* event);
int __real_SDL_PollEvent(SDL_Event* event);
int __real_SDL_LockTexture(SDL_Texture* texture, const SDL_Rect* rect, void** pixels, int* pitch);
void __real_SDL_UnlockTexture(SDL_Texture* texture);
int __real_SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* from,
                          const SDL_Rect* to);
void __real_SDL_RenderPresent(SDL_Renderer* renderer);
int __real_clock_nanosleep(clockid_t clock, int flags, const timespec* at, timespec* left);

int __wrap_SDL_WaitEventTimeout(SDL_Event* event, int timeout) {
  return Timed(Activity::Sleep, [&] { return __real_SDL_WaitEventTimeout(event, timeout); });
}
int __wrap_SDL_WaitEvent(SDL_Event* event) {
  return Timed(Activity::Sleep, [&] { return __real_SDL_WaitEvent(event); });
}
int __wrap_SDL_PollEvent(SDL_Event* event) {
  return Timed(Activity::Events, [&] { return __real_SDL_PollEvent(event); });
}
int __wrap_clock_nanosleep(clockid_t clock, int flags, const timespec* at, timespec* left) {
  return Timed(Activity::Sleep, [&] { return __real_clock_nanosleep(clock, flags, at, left); });
}
// The picture is scaled into the texture between its lock and its unlock: one call of drawing.
int __wrap_SDL_LockTexture(SDL_Texture* texture, const SDL_Rect* rect, void** pixels, int* pitch) {
  // The span crosses two functions, so Timed cannot hold it; it opens before the real lock and
  // closes after the real unlock, counting both as drawing.
  if (auto* probe = kestora::bench::Active()) probe->StartCall(Activity::Draw);
  return __real_SDL_LockTexture(texture, rect, pixels, pitch);
}
void __wrap_SDL_UnlockTexture(SDL_Texture* texture) {
  __real_SDL_UnlockTexture(texture);
  if (auto* probe = kestora::bench::Active()) probe->EndCall();
}
int __wrap_SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* from,
                          const SDL_Rect* to) {
  return Timed(Activity::Draw, [&] { return __real_SDL_RenderCopy(renderer, texture, from, to); });
}
void __wrap_SDL_RenderPresent(SDL_Renderer* renderer) {
  // The real call returns nothing, so the lambda supplies a dummy 0 for Timed to store.
  Timed(Activity::Present, [&] {
    __real_SDL_RenderPresent(renderer);
    return 0;
  });
}
}
