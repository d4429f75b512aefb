#pragma once
// The window's voice: the words of each screen through speech-dispatcher. Its client library is
// loaded when speech is first wanted, so the game starts and plays where the library or the
// speech server is missing; it is then silent, with one line on standard error.
#include <memory>
#include <string>
#include <string_view>

namespace kestora {

class SpeechDispatcher {
 public:
  SpeechDispatcher();
  ~SpeechDispatcher();
  SpeechDispatcher(const SpeechDispatcher&) = delete;
  SpeechDispatcher& operator=(const SpeechDispatcher&) = delete;

  // Says `words` at once, cutting off what is still being said.
  void Say(std::string_view words);
  // A short sound in place of words (a catch in the rally); dropped while words are being said.
  void Cue();
  // Stops what is being said.
  void Hush();

 private:
  struct Library;
  // The connection to the speech server, opened on the first call; false when there is none.
  bool Connected();

  std::unique_ptr<Library> library_;
  bool tried_ = false;
  std::string text_;  // the words with a terminating zero, kept so speaking does not allocate
};

}  // namespace kestora
