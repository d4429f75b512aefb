/*
 * Speaks through libspeechd, which Connected loads and connects at most once, on the first Say or
 * Cue. Later calls reuse that outcome: library_ is set only when every step succeeded, and while
 * it is null each call does nothing.
 */
#include "platform/sdl/speech_dispatcher.h"

#include <dlfcn.h>
#include <speech-dispatcher/libspeechd.h>

#include <cstdio>

namespace kestora {

// The calls of libspeechd (speech-dispatcher's client library) the game makes, typed by its own
// header and found in the library when it is loaded, so the game links without it.
struct SpeechDispatcher::Library {
  void* handle = nullptr;
  decltype(&spd_close) close = nullptr;
  decltype(&spd_say) say = nullptr;
  decltype(&spd_cancel) cancel = nullptr;
  decltype(&spd_sound_icon) sound_icon = nullptr;
  SPDConnection* connection = nullptr;
};

namespace {

void Complain(const char* why) {
  std::fprintf(stderr, "kestora: no speech (%s); the game plays on silently\n", why);
}

template <class Function>
bool Find(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

}  // namespace

// Defined here, like the destructor, because unique_ptr needs the complete Library type.
SpeechDispatcher::SpeechDispatcher() = default;

SpeechDispatcher::~SpeechDispatcher() {
  if (!library_) return;
  // The connection closes first, since the code of `close` itself goes away with dlclose.
  library_->close(library_->connection);
  dlclose(library_->handle);
}

bool SpeechDispatcher::Connected() {
  if (tried_) return library_ != nullptr;
  // Set before the attempt, so a failure is neither retried nor reported again.
  tried_ = true;
  void* handle = dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    Complain("libspeechd.so.2 of speech-dispatcher is not installed");
    return false;
  }
  // Filled locally and moved to library_ only once connected, so each failure below has just the
  // handle to release.
  Library library;
  library.handle = handle;
  decltype(&spd_open) open = nullptr;
  if (!Find(handle, "spd_open", open) || !Find(handle, "spd_close", library.close) ||
      !Find(handle, "spd_say", library.say) || !Find(handle, "spd_cancel", library.cancel) ||
      !Find(handle, "spd_sound_icon", library.sound_icon)) {
    Complain("libspeechd.so.2 lacks the calls it should have");
    dlclose(handle);
    return false;
  }
  library.connection = open("kestora", "main", nullptr, SPD_MODE_SINGLE);
  if (!library.connection) {
    Complain("the speech-dispatcher server cannot be reached");
    dlclose(handle);
    return false;
  }
  library_ = std::make_unique<Library>(library);
  return true;
}

void SpeechDispatcher::Say(std::string_view words) {
  if (!Connected()) return;
  // A string_view need not end in a zero, which c_str() supplies.
  text_.assign(words);
  library_->cancel(library_->connection);
  library_->say(library_->connection, SPD_TEXT, text_.c_str());
}

void SpeechDispatcher::Cue() {
  if (!Connected()) return;
  library_->sound_icon(library_->connection, SPD_NOTIFICATION, "prompt");
}

void SpeechDispatcher::Hush() {
  // Tests library_ instead of calling Connected, so hushing never loads the library.
  if (library_) library_->cancel(library_->connection);
}

}  // namespace kestora
