#pragma once
// A Machine that says what the game shows, for players who cannot see it. It wraps any backend.
// What a screen means (a point won, a board, whose turn it is) it says from the events the game
// reports (platform/game_event.h), at the level the player chose; the texts drawn that no event
// tells (the title, a question, a message) it reads as prose, in reading order, at every key
// read: a new screen whole, otherwise only what was written since.
// The echo of a key typed (an answer's "Y") erased before the next key read, a warning, and a text
// held on view by a pause and erased before that read are said at that read, ahead of the rest.
// A catch gives a cue. With every key read also comes the whole screen on view in words, in full,
// for a key that says it again; the utterances are kept in a history the player can step through.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "platform/machine_decorator.h"
#include "platform/speech/event_words.h"
#include "platform/speech/speech_history.h"
#include "platform/speech/speech_level.h"

namespace kestora {

struct SpeechSink {
  // One line of words: assertive cuts off what is being said, polite may wait.
  std::function<void(std::string_view utterance, Politeness urgency)> Say;
  std::function<void()> Cue;  // a catch; may be empty
  // The words of the whole screen on view, given at every key read; may be empty.
  std::function<void(std::string_view screen)> View;
};

// One text on the graphics screen as the speech sees it.
struct ShownText {
  enum class Change { None, New, Redrawn };  // since the previous key read
  int X = 0, Y = 0;
  std::string Text;
  Change Changed = Change::New;
  bool Held = false;       // new, and kept on view by a pause since it was drawn
  bool Described = false;  // an event has told what it means: it is not read out
};

class SpokenScreen : public MachineDecorator {
 public:
  SpokenScreen(Machine& inner, SpeechSink sink, SpeechLevel level = SpeechLevel::Brief);

  void OpenGraphics() override;
  void CloseGraphics() override;
  void ClearScreen() override;
  void SetDrawColour(int c) override;
  void SetTextScale(int mx, int dx, int my, int dy) override;
  void DrawText(int x, int y, std::string_view s) override;
  void DrawTextHere(std::string_view s) override;
  void SetFillColour(int c) override;
  void FillBox(int x1, int y1, int x2, int y2) override;
  void ClearTextScreen() override;
  void WriteTextLine(std::string_view s) override;
  KeyCode ReadKeyCode() override;
  void Wait(int ms) override;
  [[noreturn]] void EndRun(int code, std::string_view message) override;
  void Warn(std::string_view message) override;
  void Report(const GameEvent& event) override;

  // Answers a player's question at once, through the sink (a window key, never the game's).
  void Ask(const SpeechAsk& ask);
  // After a card was run through again unheard (a journal resumed): the next key read says the
  // whole screen on view, not all that was reported on the way there.
  void StartAfresh() { afresh_ = true; }
  SpeechLevel Level() const { return level_; }
  void SetLevel(SpeechLevel level) { level_ = level; }

 private:
  void Show(int x, int y, std::string_view s);
  void ClearGraphicsPage();
  // Keeps a text about to go from the screen when it was meant to be read in a pause (a refusal,
  // a fixed stake) and no key read has said it.
  void Erasing(const ShownText& text);
  std::string PassedWords() const;
  // The texts written since they were last said, as prose; marks them said.
  std::string NewTextWords();
  // The words of what happened since the previous key read; marks it all as said.
  std::string WordsSinceLastRead();
  void MarkSaid();
  void AppendText(std::string& words, const std::string& text);
  // The text screen's lines from the `first` on, as prose.
  std::string TextPageWords(std::size_t first) const;
  // The words of the whole screen on view, in full: the point just played, what the events of
  // this screen told, the texts, then the choice highlighted.
  std::string ScreenWords() const;
  void Say(const std::string& words, Politeness urgency);

  SpeechSink sink_;
  SpeechLevel level_;
  EventWords events_;
  SpeechHistory history_;
  std::vector<ShownText> shown_;
  std::vector<ShownText> passed_;  // held by a pause and erased since the previous key read
  std::string warnings_;           // the words of the warnings since the previous key read
  std::string echoed_;   // the words of the echo of the key read last, when it was erased unsaid
  std::string pending_;  // events and texts since the previous key read, in the order they came
  // Of the words since the previous key read: assertive when any of them answers the key pressed
  // or tells a moment, polite when they only describe a board.
  Politeness urgency_ = Politeness::Polite;
  std::vector<std::string> screen_told_;  // the full words of this screen's events
  std::string choice_;                    // the full words of the choice highlighted
  std::string point_words_;  // the words of the point just played, until the next key read
  std::vector<std::string> text_lines_;
  std::size_t text_lines_said_ = 0;
  bool graphics_ = false;
  bool cleared_ = false;  // a new screen was started since the previous key read
  bool afresh_ = false;   // the next key read says the screen on view
  int colour_ = 15;
  int fill_colour_ = 15;
  int scale_x_[2] = {1, 1};
  int here_x_ = 0;     // the current position, where DrawTextHere writes (always on the top row)
  KeyCode typed_ = 0;  // the character read last; 0 after half a function or cursor key
  bool scan_code_next_ = false;  // the key read last was the 0 of a function or cursor key
};

}  // namespace kestora
