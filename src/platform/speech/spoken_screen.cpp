#include "platform/speech/spoken_screen.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/key_codes.h"
#include "platform/raster/raster_screen.h"
#include "platform/raster/stroke_font.h"
#include "platform/speech/spoken_words.h"
#include "util/stable_sort.h"

namespace kestora {
namespace {

constexpr int kLineBand = 6;      // texts whose tops lie this close stand on one line
constexpr int kShadowReach = 12;  // the same text redrawn this close is one text (a drawn shadow)

using Change = ShownText::Change;

bool IsBlank(std::string_view s) {
  return s.find_first_not_of(' ') == std::string_view::npos;
}

int PixelsAcross(const int scale[2], std::string_view s) {
  return static_cast<int>(std::int64_t{StrokeTextUnits(s)} * scale[0] * kStrokePixelsNum /
                          (std::int64_t{scale[1]} * kStrokePixelsDen));
}

using Line = std::vector<const ShownText*>;  // left to right

// The texts in reading order: lines from the top, each from the left.
std::vector<Line> LinesOf(const std::vector<ShownText>& shown) {
  std::vector<const ShownText*> order;
  for (const ShownText& s : shown) order.push_back(&s);
  StableSort(order.begin(), order.end(), [](const ShownText* a, const ShownText* b) {
    return a->Y != b->Y ? a->Y < b->Y : a->X < b->X;
  });
  std::vector<Line> lines;
  int top = 0;
  for (const ShownText* s : order) {
    if (lines.empty() || s->Y > top + kLineBand) {
      lines.emplace_back();
      top = s->Y;
    }
    lines.back().push_back(s);
  }
  for (Line& line : lines) {
    StableSort(line.begin(), line.end(),
               [](const ShownText* a, const ShownText* b) { return a->X < b->X; });
  }
  return lines;
}

bool EndsSentence(std::string_view words) {
  return !words.empty() && std::string_view(".?!:;,").find(words.back()) != std::string_view::npos;
}

using Keep = bool (*)(const ShownText&);

// Texts side by side, as one sentence.
std::string PlainWords(const Line& line, Keep keep) {
  std::string words;
  for (const ShownText* item : line) {
    if (!keep(*item)) continue;
    const std::string said = IsBlank(item->Text) ? std::string("blank") : SpokenAmount(item->Text);
    if (!words.empty()) {
      // A value after a caption, a text that goes on with a small letter, or one after the end
      // of a sentence joins with a blank; other texts side by side are separate values.
      const bool after_caption =
          std::isdigit(said.front() & 0xFF) && std::isalpha(words.back() & 0xFF);
      const bool goes_on =
          after_caption || std::islower(said.front() & 0xFF) || EndsSentence(words);
      words += goes_on ? " " : ", ";
    }
    words += said;
  }
  return words;
}

// Appends the words of one line, or of one piece of text, as the next sentence.
void AppendSentence(std::string& words, const std::string& more) {
  if (more.empty()) return;
  if (!words.empty()) {
    if (words.back() != '-') words += EndsSentence(words) ? " " : ". ";
  }
  const std::size_t start = words.size();
  words += more;
  // A letter alone is a character typed, said in its own case.
  if (more.size() > 1) words[start] = static_cast<char>(std::toupper(words[start] & 0xFF));
}

void AppendLines(std::string& words, const std::vector<Line>& lines, Keep keep) {
  for (const Line& line : lines) {
    if (IsBlank(line.front()->Text) && line.size() > 1) continue;  // an empty place
    if (std::none_of(line.begin(), line.end(),
                     [keep](const ShownText* item) { return keep(*item); })) {
      continue;
    }
    AppendSentence(words, PlainWords(line, keep));
  }
}

bool Written(const ShownText& s) {
  return s.Changed == Change::New && !s.Described;
}
bool OnView(const ShownText& s) {
  return !IsBlank(s.Text) && !s.Described;
}

// Whether `text` is the echo of the character `typed` ("Y" for y), which is no text of its own.
bool IsEchoOf(std::string_view text, KeyCode typed) {
  return text.size() == 1 && typed > ' ' && typed < 0x7F &&
         std::toupper(text[0] & 0xFF) == std::toupper(typed);
}

}  // namespace

SpokenScreen::SpokenScreen(Machine& inner, SpeechSink sink, SpeechLevel level)
    : MachineDecorator(inner), sink_(std::move(sink)), level_(level) {}

void SpokenScreen::Erasing(const ShownText& text) {
  if (text.Changed != Change::New || text.Described) return;
  if (IsEchoOf(text.Text, typed_)) {
    AppendSentence(echoed_, SpokenText(text.Text));  // an answer's Y, drawn and erased at once
  } else if (text.Held) {
    passed_.push_back(text);
  }
}

std::string SpokenScreen::PassedWords() const {
  std::string words;
  AppendLines(words, LinesOf(passed_), OnView);
  return words;
}

void SpokenScreen::ClearGraphicsPage() {
  for (const ShownText& text : shown_) Erasing(text);
  shown_.clear();
  screen_told_.clear();
  choice_.clear();
  here_x_ = 0;
  cleared_ = true;
}

void SpokenScreen::OpenGraphics() {
  MachineDecorator::OpenGraphics();
  graphics_ = true;
  ClearGraphicsPage();
}

void SpokenScreen::CloseGraphics() {
  MachineDecorator::CloseGraphics();
  graphics_ = false;
  cleared_ = true;
  text_lines_said_ = 0;
}

void SpokenScreen::ClearScreen() {
  MachineDecorator::ClearScreen();
  ClearGraphicsPage();
}

void SpokenScreen::SetDrawColour(int c) {
  MachineDecorator::SetDrawColour(c);
  colour_ = c;
}

void SpokenScreen::SetTextScale(int mx, int dx, int my, int dy) {
  MachineDecorator::SetTextScale(mx, dx, my, dy);
  scale_x_[0] = mx;
  scale_x_[1] = dx > 0 ? dx : 1;
}

// A text drawn in black erases the one it covers; the same text drawn again where it stands is
// a redraw (a chooser moving its highlight), which says nothing; another text in its place
// replaces it.
void SpokenScreen::Show(int x, int y, std::string_view s) {
  auto same_place = [&](const ShownText& t) {
    return (t.X == x && t.Y == y) ||
           (t.Text == s && std::abs(t.X - x) <= kShadowReach && std::abs(t.Y - y) <= kShadowReach);
  };
  const auto found = std::find_if(shown_.begin(), shown_.end(), same_place);
  if ((colour_ & 15) == 0) {
    if (found != shown_.end()) {
      Erasing(*found);
      shown_.erase(found);
    }
    return;
  }
  if (found == shown_.end()) {
    shown_.push_back({x, y, std::string(s), Change::New});
    return;
  }
  if (found->Text != s) {
    Erasing(*found);
    found->Held = false;
    found->Described = false;
    found->Changed = Change::New;
  } else if (found->Changed == Change::None) {
    found->Changed = Change::Redrawn;
  }
  found->Text.assign(s);
}

void SpokenScreen::DrawText(int x, int y, std::string_view s) {
  MachineDecorator::DrawText(x, y, s);
  Show(x, y, s);
}

void SpokenScreen::DrawTextHere(std::string_view s) {
  MachineDecorator::DrawTextHere(s);
  Show(here_x_, 0, s);
  here_x_ += PixelsAcross(scale_x_, s);
}

void SpokenScreen::SetFillColour(int c) {
  MachineDecorator::SetFillColour(c);
  fill_colour_ = c;
}

// A black box erases the texts that start inside it.
void SpokenScreen::FillBox(int x1, int y1, int x2, int y2) {
  MachineDecorator::FillBox(x1, y1, x2, y2);
  if ((fill_colour_ & 15) != 0) return;
  std::erase_if(shown_, [&](const ShownText& t) {
    const bool inside = t.X >= std::min(x1, x2) && t.X <= std::max(x1, x2) &&
                        t.Y >= std::min(y1, y2) && t.Y <= std::max(y1, y2);
    if (inside) Erasing(t);
    return inside;
  });
}

void SpokenScreen::ClearTextScreen() {
  MachineDecorator::ClearTextScreen();
  text_lines_.clear();
  text_lines_said_ = 0;
  cleared_ = true;
}

void SpokenScreen::WriteTextLine(std::string_view s) {
  MachineDecorator::WriteTextLine(s);
  text_lines_.emplace_back(s);
}

KeyCode SpokenScreen::ReadKeyCode() {
  const std::string words = WordsSinceLastRead();
  Say(words, std::exchange(urgency_, Politeness::Polite));
  if (sink_.View) sink_.View(ScreenWords());
  point_words_.clear();
  const KeyCode key = MachineDecorator::ReadKeyCode();
  typed_ = scan_code_next_ ? 0 : key;  // a scan code is no character typed
  scan_code_next_ = key == key::Extended;
  return key;
}

void SpokenScreen::Wait(int ms) {
  MachineDecorator::Wait(ms);
  if (ms > 0) {
    for (ShownText& s : shown_) s.Held = s.Held || s.Changed == Change::New;
  }
}

void SpokenScreen::EndRun(int code, std::string_view message) {
  std::string words = WordsSinceLastRead();
  const std::string said = SpokenText(message);
  if (words.find(said) == std::string::npos) AppendSentence(words, said);  // not said already
  Say(words, Politeness::Assertive);
  if (sink_.View) {
    std::string screen = ScreenWords();
    if (screen.find(said) == std::string::npos) AppendSentence(screen, said);  // nor on view
    sink_.View(screen);
  }
  MachineDecorator::EndRun(code, message);
}

// Said with the next key read's words, which would otherwise cut it off at once.
void SpokenScreen::Warn(std::string_view message) {
  AppendSentence(warnings_, SpokenText(message));
  urgency_ = Politeness::Assertive;
  MachineDecorator::Warn(message);
}

// An event that tells what the screen drawn since the previous key read means stands for those
// texts; any other is said after the texts written before it.
void SpokenScreen::Report(const GameEvent& event) {
  MachineDecorator::Report(event);
  if (event.As<BallCaught>()) {
    if (sink_.Cue) sink_.Cue();
    return;
  }
  const EventSaid said = events_.Said(event, level_);
  if (event.As<Typed>()) {
    for (ShownText& s : shown_) s.Changed = Change::None;  // the text typed is said as typed
  } else if (said.Describes) {
    for (ShownText& s : shown_) s.Described = s.Described || s.Changed == Change::New;
    screen_told_.push_back(said.Full);
  } else {
    AppendText(pending_, NewTextWords());
  }
  if (event.As<PostHighlighted>() || event.As<CountHighlighted>()) {
    choice_ = said.Full;
  }
  if (event.As<PointWon>()) point_words_ = said.Full;
  AppendSentence(pending_, said.Words);
  if (said.Urgency == Politeness::Assertive) urgency_ = Politeness::Assertive;
}

void SpokenScreen::Ask(const SpeechAsk& ask) {
  std::string words;
  switch (ask.What) {
    case SpeechAsk::Kind::Post:
      words = events_.Post(ask.Post);
      break;
    case SpeechAsk::Kind::Quinela:
    case SpeechAsk::Kind::Perfecta:
      words = events_.Pair(ask.What == SpeechAsk::Kind::Perfecta);
      break;
    case SpeechAsk::Kind::Scoreboard:
      words = events_.Scoreboard();
      break;
    case SpeechAsk::Kind::Older:
      words = history_.Older();
      break;
    case SpeechAsk::Kind::Newer:
      words = history_.Newer();
      break;
    case SpeechAsk::Kind::Repeat:
      words = history_.Current();
      break;
    case SpeechAsk::Kind::Level:
      level_ = ask.Level;
      words = level_ == SpeechLevel::Brief ? "Brief speech." : "Full speech.";
      break;
  }
  if (words.empty()) words = "Nothing has been said yet.";
  if (sink_.Say) sink_.Say(words, Politeness::Assertive);
}

void SpokenScreen::Say(const std::string& words, Politeness urgency) {
  if (words.empty()) return;
  history_.Add(words);
  if (sink_.Say) sink_.Say(words, urgency);
}

std::string SpokenScreen::NewTextWords() {
  std::string words;
  AppendLines(words, LinesOf(shown_), Written);
  for (ShownText& s : shown_) {
    if (s.Changed == Change::New) s.Changed = Change::None;
  }
  return words;
}

std::string SpokenScreen::WordsSinceLastRead() {
  if (std::exchange(afresh_, false)) {
    echoed_.clear();
    pending_.clear();
    passed_.clear();
    std::string words = std::exchange(warnings_, {});
    AppendText(words, ScreenWords());
    MarkSaid();
    return words;
  }
  std::string words;
  AppendText(words, std::exchange(echoed_, {}));
  AppendSentence(words, std::exchange(warnings_, {}));
  AppendText(words, PassedWords());
  passed_.clear();
  AppendSentence(words, std::exchange(pending_, {}));
  AppendText(words, graphics_ ? NewTextWords() : TextPageWords(cleared_ ? 0 : text_lines_said_));
  MarkSaid();
  return words;
}

// What the screen shows answers the key just pressed: it is said at once.
void SpokenScreen::AppendText(std::string& words, const std::string& text) {
  if (text.empty()) return;
  AppendSentence(words, text);
  urgency_ = Politeness::Assertive;
}

void SpokenScreen::MarkSaid() {
  cleared_ = false;
  for (ShownText& s : shown_) {
    s.Changed = Change::None;
    s.Held = false;
  }
  text_lines_said_ = text_lines_.size();
}

// The text screen's lines as prose: a line that starts with a small letter goes on with the
// sentence the line above broke; an empty line or a capital starts a new one.
std::string SpokenScreen::TextPageWords(std::size_t first) const {
  std::string words;
  bool paragraph = true;
  for (std::size_t i = first; i < text_lines_.size(); ++i) {
    const std::string said = SpokenText(text_lines_[i]);
    if (said.empty()) {
      paragraph = true;
    } else if (paragraph || std::isupper(said.front() & 0xFF)) {
      AppendSentence(words, said);
      paragraph = false;
    } else {
      words += ' ';
      words += said;
    }
  }
  return words;
}

std::string SpokenScreen::ScreenWords() const {
  if (!graphics_) return TextPageWords(0);
  std::string words = point_words_;
  for (const std::string& told : screen_told_) AppendSentence(words, told);
  AppendLines(words, LinesOf(shown_), OnView);
  AppendSentence(words, choice_);
  return words;
}

}  // namespace kestora
