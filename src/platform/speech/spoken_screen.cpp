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

constexpr int kHighlight = 63;     // the colour a chooser draws its current choice in
constexpr int kLineBand = 6;       // texts whose tops lie this close stand on one line
constexpr int kShadowReach = 12;   // the same text redrawn this close is one text (a drawn shadow)
constexpr int kLabelSlack = 12;    // a value may start this far left of its column's heading
constexpr int kHeadingReach = 60;  // a board's first row stands at most this far below its heading
constexpr int kCatchPause = 1000;  // the pause of a catch in the rally, in milliseconds

using Change = ShownText::Change;

bool IsBlank(std::string_view s) {
  return s.find_first_not_of(' ') == std::string_view::npos;
}

int PixelsAcross(const int scale[2], std::string_view s) {
  return static_cast<int>(std::int64_t{StrokeTextUnits(s)} * scale[0] * kStrokePixelsNum /
                          (std::int64_t{scale[1]} * kStrokePixelsDen));
}

// A part of a drawn text between runs of two or more blanks: a column heading, or one value of
// a board row that is drawn as a single text ("2          Larrea").
struct Piece {
  int X;
  std::string_view Text;
};

std::vector<Piece> PiecesOf(const ShownText& shown) {
  std::vector<Piece> pieces;
  const std::string_view text = shown.Text;
  std::size_t start = text.find_first_not_of(' ');
  while (start != std::string_view::npos) {
    std::size_t end = text.find("  ", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view part = text.substr(start, end - start);
    if (part.ends_with(' ')) part.remove_suffix(1);
    pieces.push_back({shown.X + PixelsAcross(shown.ScaleX, text.substr(0, start)), part});
    start = text.find_first_not_of(' ', end);
  }
  return pieces;
}

struct Line {
  int Y;
  std::vector<const ShownText*> Items;         // left to right
  const std::vector<Piece>* Labels = nullptr;  // the headings of the board it is a row of
  bool Heading = false;
};

// The texts in reading order: lines from the top, each from the left.
std::vector<Line> LinesOf(const std::vector<ShownText>& shown) {
  std::vector<const ShownText*> order;
  for (const ShownText& s : shown) order.push_back(&s);
  StableSort(order.begin(), order.end(), [](const ShownText* a, const ShownText* b) {
    return a->Y != b->Y ? a->Y < b->Y : a->X < b->X;
  });
  std::vector<Line> lines;
  for (const ShownText* s : order) {
    if (lines.empty() || s->Y > lines.back().Y + kLineBand) lines.push_back({s->Y, {}});
    lines.back().Items.push_back(s);
  }
  for (Line& line : lines) {
    StableSort(line.Items.begin(), line.Items.end(),
               [](const ShownText* a, const ShownText* b) { return a->X < b->X; });
  }
  return lines;
}

bool HasDigit(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return std::isdigit(c & 0xFF); });
}

// Values set just under their captions ("Game" over the game's number, a bettor's name over his
// money) join the captions' line, so each is said after its caption.
void JoinCaptionedValues(std::vector<Line>& lines) {
  constexpr int kCaptionReach = 45;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Line& captions = lines[i];
    if (captions.Heading || captions.Labels) continue;
    const auto is_caption = [](const ShownText* t) { return !HasDigit(t->Text); };
    if (!std::all_of(captions.Items.begin(), captions.Items.end(), is_caption)) continue;
    const int leftmost = captions.Items.front()->X;
    std::size_t j = i + 1;
    for (; j < lines.size() && lines[j].Y - captions.Y <= kCaptionReach; ++j) {
      const auto under_a_caption = [&](const ShownText* t) {
        return HasDigit(t->Text) && t->X >= leftmost;
      };
      if (lines[j].Heading || lines[j].Labels ||
          !std::all_of(lines[j].Items.begin(), lines[j].Items.end(), under_a_caption)) {
        break;
      }
    }
    if (j == i + 1) continue;
    for (std::size_t k = i + 1; k < j; ++k) {
      captions.Items.insert(captions.Items.end(), lines[k].Items.begin(), lines[k].Items.end());
    }
    StableSort(captions.Items.begin(), captions.Items.end(),
               [](const ShownText* a, const ShownText* b) { return a->X < b->X; });
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                lines.begin() + static_cast<std::ptrdiff_t>(j));
  }
}

// A board heading: one text of two or more words apart, no digits, with a row of several texts
// under it.
bool IsHeading(const Line& line, const Line& next) {
  if (line.Items.size() != 1 || next.Items.size() < 2 || next.Y - line.Y > kHeadingReach)
    return false;
  if (HasDigit(line.Items.front()->Text)) return false;
  return PiecesOf(*line.Items.front()).size() >= 2;
}

// Marks the boards: each heading, and the lines under it that are its rows (several texts each,
// spaced as evenly as the first row is from the heading).
void FindBoards(std::vector<Line>& lines, std::vector<std::vector<Piece>>& headings) {
  headings.reserve(lines.size());  // the rows point into it
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (!IsHeading(lines[i], lines[i + 1])) continue;
    lines[i].Heading = true;
    headings.push_back(PiecesOf(*lines[i].Items.front()));
    const int spacing = lines[i + 1].Y - lines[i].Y;
    std::size_t row = i + 1;
    for (; row < lines.size() && lines[row].Items.size() >= 2 &&
           lines[row].Y - lines[row - 1].Y <= spacing * 13 / 10;
         ++row) {
      lines[row].Labels = &headings.back();
    }
    i = row - 1;
  }
}

std::size_t ColumnOf(const std::vector<Piece>& labels, int x) {
  std::size_t column = 0;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (labels[i].X <= x + kLabelSlack) column = i;
  }
  return column;
}

using Keep = bool (*)(const ShownText&);

// The values of a board row, each led by its column's words: "post 3, Churruca, win 6 to 1".
std::string RowWords(const Line& line, Keep keep) {
  std::vector<Piece> pieces;
  for (const ShownText* item : line.Items) {
    if (!keep(*item)) continue;
    for (const Piece& piece : PiecesOf(*item)) pieces.push_back(piece);
  }
  StableSort(pieces.begin(), pieces.end(),
             [](const Piece& a, const Piece& b) { return a.X < b.X; });
  std::string words;
  for (std::size_t i = 0; i < pieces.size();) {
    const std::size_t column = ColumnOf(*line.Labels, pieces[i].X);
    std::string value;
    for (; i < pieces.size() && ColumnOf(*line.Labels, pieces[i].X) == column; ++i) {
      if (!value.empty()) value += ' ';
      value += pieces[i].Text;
    }
    const ColumnWords heading = WordsOfColumn((*line.Labels)[column].Text);
    std::string said =
        heading.Money || heading.Lead.empty() ? SpokenAmount(value) : SpokenText(value);
    if (!heading.Lead.empty()) said = heading.Lead + " " + said;
    if (!words.empty()) words += ", ";
    words += said;
  }
  return words;
}

bool EndsSentence(std::string_view words) {
  return !words.empty() && std::string_view(".?!:;,").find(words.back()) != std::string_view::npos;
}

// Texts side by side, as one sentence.
std::string PlainWords(const Line& line, Keep keep) {
  std::string words;
  for (const ShownText* item : line.Items) {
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
  words[start] = static_cast<char>(std::toupper(words[start] & 0xFF));
}

void AppendLines(std::string& words, const std::vector<Line>& lines, Keep keep) {
  for (const Line& line : lines) {
    if (line.Heading) continue;
    if (IsBlank(line.Items.front()->Text) && line.Items.size() > 1) continue;  // an empty place
    if (std::none_of(line.Items.begin(), line.Items.end(),
                     [keep](const ShownText* item) { return keep(*item); })) {
      continue;
    }
    AppendSentence(words, line.Labels ? RowWords(line, keep) : PlainWords(line, keep));
  }
}

// The texts on view in reading order, with the boards among them found.
struct Page {
  std::vector<std::vector<Piece>> Headings;  // the rows' Labels point into it
  std::vector<Line> Lines;
};

Page PageOf(const std::vector<ShownText>& shown) {
  Page page;
  page.Lines = LinesOf(shown);
  FindBoards(page.Lines, page.Headings);
  JoinCaptionedValues(page.Lines);
  return page;
}

bool Written(const ShownText& s) {
  return s.Changed == Change::New;
}
bool Highlighted(const ShownText& s) {
  return s.Changed == Change::Redrawn && s.Colour == kHighlight;
}
bool Chosen(const ShownText& s) {
  return s.Chosen;
}
bool NotBlank(const ShownText& s) {
  return !IsBlank(s.Text);
}
bool NewlyChosen(const ShownText& s) {
  return Written(s) && s.Chosen;
}

// Marks a chooser's choice that is highlighted as it first appears: among the texts new since
// the previous key read, the one in the highlight colour in a column of three or more at one
// place across, the others all of one other colour ("How many bettors?" over 1 to 4).
void MarkNewChoices(std::vector<ShownText>& shown) {
  for (ShownText& choice : shown) {
    if (!Written(choice) || choice.Colour != kHighlight || IsBlank(choice.Text)) continue;
    int others = 0;
    int colour = kHighlight;
    for (const ShownText& s : shown) {
      if (&s == &choice || s.X != choice.X || !Written(s) || IsBlank(s.Text)) continue;
      if (s.Colour == kHighlight || (others > 0 && s.Colour != colour)) {
        others = 0;
        break;
      }
      colour = s.Colour;
      ++others;
    }
    choice.Chosen = others >= 2;
  }
}

// Whether `text` is the echo of the character `typed` ("Y" for y), which is no text of its own.
bool IsEchoOf(std::string_view text, KeyCode typed) {
  return text.size() == 1 && typed > ' ' && typed < 0x7F &&
         std::toupper(text[0] & 0xFF) == std::toupper(typed);
}

// The rows of the game scoreboard, when it is on view: the board whose columns include
// "Player" and "Points".
std::vector<ScoreRow> ScoreboardOf(const std::vector<Line>& lines) {
  std::vector<ScoreRow> rows;
  for (const Line& line : lines) {
    if (!line.Labels) continue;
    ScoreRow row;
    for (const ShownText* item : line.Items) {
      for (const Piece& piece : PiecesOf(*item)) {
        const std::string_view label = (*line.Labels)[ColumnOf(*line.Labels, piece.X)].Text;
        if (label == "Player") row.Player = piece.Text;
        if (label == "Points") row.Points = piece.Text;
      }
    }
    if (!row.Player.empty() && !row.Points.empty()) rows.push_back(std::move(row));
  }
  return rows;
}

bool SamePlayers(std::vector<ScoreRow> a, std::vector<ScoreRow> b) {
  const auto by_player = [](const ScoreRow& x, const ScoreRow& y) { return x.Player < y.Player; };
  StableSort(a.begin(), a.end(), by_player);
  StableSort(b.begin(), b.end(), by_player);
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const ScoreRow& x, const ScoreRow& y) { return x.Player == y.Player; });
}

std::string Points(int n) {
  return std::to_string(n) + (n == 1 ? " point" : " points");
}

}  // namespace

SpokenScreen::SpokenScreen(Machine& inner, SpeechSink sink)
    : MachineDecorator(inner), sink_(std::move(sink)) {}

void SpokenScreen::Erasing(const ShownText& text) {
  if (text.Changed != Change::New) return;
  if (IsEchoOf(text.Text, typed_)) {
    AppendSentence(echoed_, SpokenText(text.Text));  // an answer's Y, drawn and erased at once
  } else if (text.Held) {
    passed_.push_back(text);
  }
}

std::string SpokenScreen::PassedWords() const {
  const Page page = PageOf(passed_);
  std::string words;
  AppendLines(words, page.Lines, NotBlank);
  return words;
}

void SpokenScreen::ClearGraphicsPage() {
  for (const ShownText& text : shown_) Erasing(text);
  shown_.clear();
  here_x_ = 0;
  cleared_ = true;
  if (point_in_play_) {
    point_in_play_ = false;
    point_over_ = true;
  }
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
// a redraw (a chooser moving its highlight); another text in its place replaces it.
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
    shown_.push_back({x, y, {scale_x_[0], scale_x_[1]}, std::string(s), colour_, Change::New});
    return;
  }
  if (found->Text != s) {
    Erasing(*found);
    found->Held = false;
  }
  if (found->Changed == Change::None)
    found->Changed = found->Text == s ? Change::Redrawn : Change::New;
  found->Chosen = found->Chosen && found->Text == s && colour_ == kHighlight;
  found->Text.assign(s);
  found->Colour = colour_;
  found->ScaleX[0] = scale_x_[0];
  found->ScaleX[1] = scale_x_[1];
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
  Say(WordsSinceLastRead());
  if (sink_.View) sink_.View(ScreenWords());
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
  if (point_in_play_ && ms == kCatchPause) {
    ++catches_;
    if (sink_.Cue) sink_.Cue();
  }
}

void SpokenScreen::EndRun(int code, std::string_view message) {
  std::string words = WordsSinceLastRead();
  const std::string said = SpokenText(message);
  if (words.find(said) == std::string::npos) AppendSentence(words, said);  // not said already
  Say(words);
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
  MachineDecorator::Warn(message);
}

void SpokenScreen::Say(const std::string& words) {
  if (!words.empty() && sink_.Say) sink_.Say(words);
}

std::string SpokenScreen::WordsSinceLastRead() {
  std::string words = std::exchange(echoed_, {});
  AppendSentence(words, std::exchange(warnings_, {}));
  AppendSentence(words, PassedWords());
  passed_.clear();
  AppendSentence(words,
                 graphics_ ? GraphicsWords() : TextPageWords(cleared_ ? 0 : text_lines_said_));
  cleared_ = false;
  for (ShownText& s : shown_) {
    s.Changed = Change::None;
    s.Held = false;
  }
  text_lines_said_ = text_lines_.size();
  return words;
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

std::string SpokenScreen::GraphicsWords() {
  const Page page = PageOf(shown_);
  const std::vector<ScoreRow> board = ScoreboardOf(page.Lines);

  point_words_ = PointWords(board);
  std::string words = point_words_;
  if (cleared_) {
    AppendLines(words, page.Lines, NotBlank);
  } else {
    AppendLines(words, page.Lines, Written);
    // Half a key cannot move a highlight: one drawn again before the scan code is not said.
    if (!scan_code_next_) AppendLines(words, page.Lines, Highlighted);
  }
  MarkNewChoices(shown_);
  AppendLines(words, page.Lines, NewlyChosen);
  for (ShownText& s : shown_) s.Chosen = s.Chosen || Highlighted(s);
  // A key read on a new scoreboard starts a point.
  point_in_play_ = cleared_ && !board.empty();
  if (point_in_play_) {
    scoreboard_ = board;
    catches_ = 0;
  }
  return words;
}

std::string SpokenScreen::ScreenWords() const {
  if (!graphics_) return TextPageWords(0);
  const Page page = PageOf(shown_);
  std::string words = point_words_;
  AppendLines(words, page.Lines, NotBlank);
  AppendLines(words, page.Lines, Chosen);
  return words;
}

// After a point, the next scoreboard shows the winner holding the court with his new score and
// the player who comes on; after the last point of a game or playoff no scoreboard follows, and
// the winner is the server when the catches were even in number (the receiver must return the
// serve), else the receiver.
std::string SpokenScreen::PointWords(const std::vector<ScoreRow>& board) {
  if (!point_over_ || scoreboard_.size() < 2) return {};
  point_over_ = false;
  if (board.size() >= 2 && SamePlayers(board, scoreboard_)) {
    const ScoreRow& holder = board[0];
    const auto before = std::find_if(scoreboard_.begin(), scoreboard_.end(),
                                     [&](const ScoreRow& r) { return r.Player == holder.Player; });
    const int gained = std::atoi(holder.Points.c_str()) - std::atoi(before->Points.c_str());
    return SpokenText(holder.Player) + " wins the point: " + Points(gained) + ", " + holder.Points +
           " in all. " + SpokenText(board[1].Player) + " comes on.";
  }
  return SpokenText(scoreboard_[static_cast<std::size_t>(catches_ % 2)].Player) +
         " wins the last point.";
}

}  // namespace kestora
