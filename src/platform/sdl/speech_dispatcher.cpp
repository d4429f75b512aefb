#include "platform/sdl/speech_dispatcher.h"

#include <dlfcn.h>
#include <speech-dispatcher/libspeechd.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

namespace kestora {
namespace {

using Clock = std::chrono::steady_clock;

// How long closing the window waits for the speaking thread to finish its call and hang up.
constexpr std::chrono::milliseconds kHangUpLimit{250};

constexpr const char* kNoAnswer = "the speech-dispatcher server does not answer";

template <class Function>
bool Find(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

// The calls of libspeechd (speech-dispatcher's client library) the game makes, typed by its own
// header and found in the library when it is loaded, so the game links without it. Each call
// may wait for the server for as long as it takes: only the speaking thread makes them.
class Library {
 public:
  // Loads the library and connects to the server; the reason when it cannot.
  const char* Open() {
    handle_ = dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!handle_) return "libspeechd.so.2 of speech-dispatcher is not installed";
    decltype(&spd_open) open = nullptr;
    if (!Find(handle_, "spd_open", open) || !Find(handle_, "spd_close", close_) ||
        !Find(handle_, "spd_say", say_) || !Find(handle_, "spd_cancel", cancel_) ||
        !Find(handle_, "spd_sound_icon", sound_icon_)) {
      return "libspeechd.so.2 lacks the calls it should have";
    }
    connection_ = open("kestora", "main", nullptr, SPD_MODE_SINGLE);
    if (!connection_) return "the speech-dispatcher server cannot be reached";
    return nullptr;
  }

  ~Library() {
    if (connection_) close_(connection_);
    if (handle_) dlclose(handle_);
  }

  void Cancel() { cancel_(connection_); }
  void Say(const char* text) { say_(connection_, SPD_TEXT, text); }
  // Message priority: queued behind words being said, never dropped as a notification may be.
  void Cue() { sound_icon_(connection_, SPD_MESSAGE, "prompt"); }

 private:
  void* handle_ = nullptr;
  decltype(&spd_close) close_ = nullptr;
  decltype(&spd_say) say_ = nullptr;
  decltype(&spd_cancel) cancel_ = nullptr;
  decltype(&spd_sound_icon) sound_icon_ = nullptr;
  SPDConnection* connection_ = nullptr;
};

// What the game asked for since the speaking thread last looked. Words cut off what was said
// before them, so only the last words asked for are ever said.
struct Requests {
  bool Cancel = false;
  bool HasWords = false;
  std::string Words;  // kept between requests, so that speaking does not allocate
  bool Cue = false;

  bool Any() const { return Cancel || HasWords || Cue; }
  void Forget() { Cancel = HasWords = Cue = false; }
};

}  // namespace

// The requests and the speaking thread's state, under one mutex.
struct SpeechDispatcher::Line {
  std::mutex mutex;
  std::condition_variable changed;  // a request, the end of the run, or the thread finished
  Requests asked;
  bool stop = false;                               // the run is over: hang up
  bool finished = false;                           // the speaking thread has hung up
  bool gone = false;                               // no speech for this run (said on stderr)
  std::optional<Clock::time_point> calling_since;  // while the thread is in a library call

  // No speech for the rest of the run, said in one line the first time.
  void GiveUp(const char* why) {
    if (gone) return;
    gone = true;
    std::fprintf(stderr, "kestora: no speech (%s); the game plays on silently\n", why);
  }
  bool Hung() const { return calling_since && Clock::now() - *calling_since > kSpeechAnswerLimit; }
};

// The speaking thread: connects, then does what is asked until the run ends or the server
// counts as gone. It holds the mutex except while it calls the library.
void SpeechDispatcher::Speak(std::shared_ptr<Line> line) {
  {
    Library library;
    std::unique_lock lock(line->mutex);
    line->calling_since = Clock::now();
    lock.unlock();
    const char* failure = library.Open();
    lock.lock();
    line->calling_since.reset();
    if (failure) line->GiveUp(failure);
    Requests doing;
    while (!line->gone && !line->stop) {
      if (!line->asked.Any()) {
        line->changed.wait(lock);
        continue;
      }
      std::swap(doing, line->asked);
      line->asked.Forget();
      line->calling_since = Clock::now();
      lock.unlock();
      if (doing.Cancel) library.Cancel();
      if (doing.HasWords) library.Say(doing.Words.c_str());
      if (doing.Cue) library.Cue();
      lock.lock();
      line->calling_since.reset();
    }
  }  // hangs up
  const std::lock_guard lock(line->mutex);
  line->finished = true;
  line->changed.notify_all();
}

// Defined here, like the destructor, because unique_ptr needs the complete Library type.
SpeechDispatcher::SpeechDispatcher() = default;

SpeechDispatcher::~SpeechDispatcher() {
  if (!speaker_.joinable()) return;
  std::unique_lock lock(line_->mutex);
  line_->stop = true;
  line_->changed.notify_all();
  const bool finished =
      line_->changed.wait_for(lock, kHangUpLimit, [this] { return line_->finished; });
  // A thread held by a hung server cannot be stopped: it is left to end with the process.
  if (!finished) line_->GiveUp(kNoAnswer);
  lock.unlock();
  if (finished) {
    speaker_.join();
  } else {
    speaker_.detach();
  }
}

void SpeechDispatcher::Ask(bool cancel, std::optional<std::string_view> words, bool cue) {
  if (!line_) {
    line_ = std::make_shared<Line>();
    speaker_ = std::thread(Speak, line_);
  }
  const std::lock_guard lock(line_->mutex);
  if (line_->Hung()) line_->GiveUp(kNoAnswer);
  if (line_->gone) return;
  Requests& asked = line_->asked;
  if (cancel) {
    asked.Forget();
    asked.Cancel = true;
  }
  if (words) {
    asked.HasWords = true;
    asked.Words.assign(*words);
  }
  asked.Cue = asked.Cue || cue;
  line_->changed.notify_all();
}

void SpeechDispatcher::Say(std::string_view words) {
  Ask(true, words, false);
}

void SpeechDispatcher::Cue() {
  Ask(false, std::nullopt, true);
}

void SpeechDispatcher::Hush() {
  if (line_) Ask(true, std::nullopt, false);
}

}  // namespace kestora
