#pragma once
// A Machine that says what the game shows, for players who cannot see it. It wraps any backend,
// keeps the texts on view with their places and colours, and at every key read hands the words
// of what was drawn since the previous read to a speech sink: a new screen whole, in reading
// order with the boards read row by row under their headings; otherwise only what changed, with
// a chooser's highlighted row said last as it appears and as it moves, and a typed name or stake
// said as it grows.
// The echo of a key typed (an answer's "Y") erased before the next key read, a warning, and a text
// held on view by a pause and erased before that read are said at that read, ahead of the rest. The
// rally is said in words at the end of each point, and each catch gives a cue. With every key read
// also comes the whole screen on view in words, for a key that says it again.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"
#include "platform/machine_decorator.h"

namespace kestora {

struct SpeechSink {
  std::function<void(std::string_view utterance)> Say;  // one line of words
  std::function<void()> Cue;                            // a catch; may be empty
  // The words of the whole screen on view, given at every key read; may be empty.
  std::function<void(std::string_view screen)> View;
};

// One text on the graphics screen as the speech sees it.
struct ShownText {
  enum class Change { None, New, Redrawn };  // since the previous key read
  int X = 0, Y = 0;
  int ScaleX[2] = {1, 1};  // the across scale it was drawn at, for the width of its parts
  std::string Text;
  int Colour = 15;
  Change Changed = Change::New;
  bool Chosen = false;  // said as a chooser's highlight, and still drawn so
  bool Held = false;    // new, and kept on view by a pause since it was drawn
};

// One row of the game scoreboard: the player ("2 Larrea") and his points.
struct ScoreRow {
  std::string Player;
  std::string Points;
};

class SpokenScreen : public MachineDecorator {
 public:
  SpokenScreen(Machine& inner, SpeechSink sink);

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

 private:
  void Show(int x, int y, std::string_view s);
  void ClearGraphicsPage();
  // Keeps a text about to go from the screen when it was meant to be read in a pause (a refusal,
  // a fixed stake) and no key read has said it.
  void Erasing(const ShownText& text);
  std::string PassedWords() const;
  // The words of what was drawn since the previous key read; marks it all as said.
  std::string WordsSinceLastRead();
  std::string GraphicsWords();
  // The text screen's lines from the `first` on, as prose.
  std::string TextPageWords(std::size_t first) const;
  // The words of the whole screen on view: the point just played, the texts as a new screen is
  // said, then a chooser's highlighted choice.
  std::string ScreenWords() const;
  // The words of the point just played, given the scoreboard now on view (empty when none is).
  std::string PointWords(const std::vector<ScoreRow>& board);
  void Say(const std::string& words);

  SpeechSink sink_;
  std::vector<ShownText> shown_;
  std::vector<ShownText> passed_;  // held by a pause and erased since the previous key read
  std::string warnings_;           // the words of the warnings since the previous key read
  std::string echoed_;  // the words of the echo of the key read last, when it was erased unsaid
  std::vector<std::string> text_lines_;
  std::size_t text_lines_said_ = 0;
  bool graphics_ = false;
  bool cleared_ = false;  // a new screen was started since the previous key read
  int colour_ = 15;
  int fill_colour_ = 15;
  int scale_x_[2] = {1, 1};
  int here_x_ = 0;  // the current position, where DrawTextHere writes (always on the top row)

  // The rally: the scoreboard of the point in play, whether a point is in play or just over,
  // and the catches in it.
  std::vector<ScoreRow> scoreboard_;
  bool point_in_play_ = false;
  bool point_over_ = false;
  int catches_ = 0;
  std::string point_words_;      // the words of the point just played, until the next key read
  bool scan_code_next_ = false;  // the key read last was the 0 of a function or cursor key
  KeyCode typed_ = 0;            // the character read last; 0 after half a function or cursor key
};

}  // namespace kestora
