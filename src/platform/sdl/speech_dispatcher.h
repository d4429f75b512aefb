#pragma once
// The window's voice: the words of each screen through speech-dispatcher. Its client library is
// loaded when speech is first wanted, so the game starts and plays where the library or the
// speech server is missing; it is then silent, with one line on standard error.
//
// Every call of the library waits for the server's answer, and a hung server (one that accepts
// the connection and never answers, as a server stuck after a crash does) would hold the caller
// for good. So the library is called on a thread of its own: the game only leaves its request
// and goes on. A call that has not returned within kSpeechAnswerLimit makes the server count as
// absent, the same as no server: silence for the rest of the run and one line on stderr.
#include <chrono>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

namespace kestora {

inline constexpr std::chrono::seconds kSpeechAnswerLimit{5};

class SpeechDispatcher {
 public:
  SpeechDispatcher();
  ~SpeechDispatcher();
  SpeechDispatcher(const SpeechDispatcher&) = delete;
  SpeechDispatcher& operator=(const SpeechDispatcher&) = delete;

  // Says `words` at once, cutting off what is still being said.
  void Say(std::string_view words);
  // A short sound in place of words (a catch in the rally); waits for words being said.
  void Cue();
  // Stops what is being said.
  void Hush();

 private:
  struct Line;
  // Leaves a request for the speaking thread, which the first request starts; none is left once
  // there is no speech for this run.
  void Ask(bool cancel, std::optional<std::string_view> words, bool cue);
  static void Speak(std::shared_ptr<Line> line);

  std::shared_ptr<Line> line_;  // shared with the speaking thread, which may outlive this
  std::thread speaker_;         // the speaking thread
};

}  // namespace kestora
