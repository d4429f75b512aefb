#include "platform/sdl/speech_dispatcher.h"

#include <dlfcn.h>

#include <cstdio>

namespace kestora {

// The few calls of libspeechd (speech-dispatcher's client library) the game makes, declared as
// its header declares them, so building needs no development package.
struct SpeechDispatcher::Library {
  struct Connection;
  enum Priority { kImportant = 1, kMessage, kText, kNotification, kProgress };
  enum Mode { kSingle = 0 };
  using Open = Connection* (*)(const char* client, const char* connection, const char* user,
                               Mode mode);
  using Close = void (*)(Connection*);
  using SayText = int (*)(Connection*, Priority, const char* text);
  using Cancel = int (*)(Connection*);
  using SoundIcon = int (*)(Connection*, Priority, const char* icon);

  void* handle = nullptr;
  Close close = nullptr;
  SayText say = nullptr;
  Cancel cancel = nullptr;
  SoundIcon sound_icon = nullptr;
  Connection* connection = nullptr;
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

SpeechDispatcher::SpeechDispatcher() = default;

SpeechDispatcher::~SpeechDispatcher() {
  if (!library_) return;
  library_->close(library_->connection);
  dlclose(library_->handle);
}

bool SpeechDispatcher::Connected() {
  if (tried_) return library_ != nullptr;
  tried_ = true;
  void* handle = dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    Complain("libspeechd.so.2 of speech-dispatcher is not installed");
    return false;
  }
  Library library;
  library.handle = handle;
  Library::Open open = nullptr;
  if (!Find(handle, "spd_open", open) || !Find(handle, "spd_close", library.close) ||
      !Find(handle, "spd_say", library.say) || !Find(handle, "spd_cancel", library.cancel) ||
      !Find(handle, "spd_sound_icon", library.sound_icon)) {
    Complain("libspeechd.so.2 lacks the calls it should have");
    dlclose(handle);
    return false;
  }
  library.connection = open("kestora", "main", nullptr, Library::kSingle);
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
  text_.assign(words);
  library_->cancel(library_->connection);
  library_->say(library_->connection, Library::kText, text_.c_str());
}

void SpeechDispatcher::Cue() {
  if (!Connected()) return;
  library_->sound_icon(library_->connection, Library::kNotification, "prompt");
}

void SpeechDispatcher::Hush() {
  if (library_) library_->cancel(library_->connection);
}

}  // namespace kestora
