#include "records/champions.h"

#include <limits>

#include "app/run.h"
#include "platform/number_format.h"
#include "records/save_data_file.h"

namespace kestora {
namespace {

constexpr int kEndOfFile = -1;
constexpr std::string_view kNameGap = "                       ";  // 23 blanks after the name

bool IsLineEnd(int c) {
  return c == '\r' || c == '\n';
}
bool IsBlank(int c) {
  return c == ' ' || c == '\t';
}

// Where the text of a champions file comes from: the open data file, or text in memory.
class ByteSource {
 public:
  virtual int Next() = 0;  // the next byte (0..255), or kEndOfFile

 protected:
  ~ByteSource() = default;
};

class OpenFileSource final : public ByteSource {
 public:
  explicit OpenFileSource(DataFiles& files) : files_(files) {}
  int Next() override { return files_.ReadByte(); }

 private:
  DataFiles& files_;
};

class TextSource final : public ByteSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  int Next() override {
    return at_ < text_.size() ? static_cast<unsigned char>(text_[at_++]) : kEndOfFile;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

// The text read byte by byte with one byte of look-ahead.
class FileCursor {
 public:
  explicit FileCursor(ByteSource& source) : source_(source), next_(source.Next()) {}
  int Peek() const { return next_; }
  int Take() {
    const int c = next_;
    if (c != kEndOfFile) next_ = source_.Next();
    return c;
  }
  bool AtEnd() const { return next_ == kEndOfFile; }

  // Skips to just after the end of the current line (CR LF, CR or LF).
  void SkipLine() {
    while (!AtEnd() && !IsLineEnd(Peek())) Take();
    if (Take() == '\r' && Peek() == '\n') Take();
  }

 private:
  ByteSource& source_;
  int next_;
};

// Turns the characters of a decimal number (sign, digits, fraction, exponent) into whole cents,
// truncated toward zero. The value is held exactly as 0.d1d2d3... x 10^point: only the first
// digits can reach the whole part of a 64-bit value, so the rest are dropped unread.
class AmountParser {
 public:
  // Feeds one character; false once the text can no longer be a number.
  bool Feed(char c) {
    const bool digit = c >= '0' && c <= '9';
    switch (state_) {
      case State::kStart:
        if (c == '+' || c == '-') {
          negative_ = c == '-';
          state_ = State::kSign;
          return true;
        }
        [[fallthrough]];
      case State::kSign:
        if (!digit) return Fail();
        state_ = State::kWhole;
        AddWholeDigit(c);
        return true;
      case State::kWhole:
        if (digit)
          AddWholeDigit(c);
        else if (c == '.')
          state_ = State::kFraction;
        else
          return StartExponent(c);
        return true;
      case State::kFraction:
        if (digit)
          AddFractionDigit(c);
        else
          return StartExponent(c);
        return true;
      case State::kExponentMark:
        if (c == '+' || c == '-') {
          exponent_negative_ = c == '-';
          state_ = State::kExponentSign;
          return true;
        }
        [[fallthrough]];
      case State::kExponentSign:
      case State::kExponent:
        if (!digit) return Fail();
        state_ = State::kExponent;
        if (exponent_ < kExponentCap) exponent_ = exponent_ * 10 + (c - '0');
        return true;
      case State::kFailed:
        return false;
    }
    return false;
  }

  // The whole cents, or false when the text was incomplete or the value exceeds 64 bits.
  bool Finish(Cents& cents) const {
    if (state_ == State::kStart || state_ == State::kSign || state_ == State::kExponentMark ||
        state_ == State::kExponentSign || state_ == State::kFailed) {
      return false;
    }
    const long point = point_ + (exponent_negative_ ? -exponent_ : exponent_);
    if (kept_ == 0 || point <= 0) {
      cents = 0;
      return true;
    }
    if (point > kMaxWholeDigits) return false;
    std::uint64_t whole = 0;
    for (long i = 0; i < point; ++i) whole = whole * 10 + (i < kept_ ? digits_[i] - '0' : 0);
    if (whole > static_cast<std::uint64_t>(std::numeric_limits<Cents>::max())) return false;
    cents = negative_ ? -static_cast<Cents>(whole) : static_cast<Cents>(whole);
    return true;
  }

 private:
  enum class State {
    kStart,
    kSign,
    kWhole,
    kFraction,
    kExponentMark,
    kExponentSign,
    kExponent,
    kFailed
  };
  static constexpr int kMaxWholeDigits = 19;  // 10^19 exceeds every 64-bit value
  static constexpr int kKeptDigits = kMaxWholeDigits;
  static constexpr long kExponentCap = 100000;

  bool Fail() {
    state_ = State::kFailed;
    return false;
  }
  bool StartExponent(char c) {
    if (c != 'e' && c != 'E') return Fail();
    state_ = State::kExponentMark;
    return true;
  }
  void Keep(char c) {
    if (kept_ < kKeptDigits) digits_[kept_++] = c;
  }
  void AddWholeDigit(char c) {
    if (kept_ == 0 && c == '0') return;  // leading zero
    Keep(c);
    ++point_;
  }
  void AddFractionDigit(char c) {
    if (kept_ == 0 && c == '0') {
      --point_;  // a zero right after the point moves the first digit further down
      return;
    }
    Keep(c);
  }

  State state_ = State::kStart;
  bool negative_ = false;
  char digits_[kKeptDigits]{};
  int kept_ = 0;
  long point_ = 0;
  bool exponent_negative_ = false;
  long exponent_ = 0;
};

// Reads the amount that follows a name: blanks and line ends are skipped, then the characters up
// to the next blank or line end must form a number. At the end of the file the amount is 0.
bool ReadAmount(FileCursor& file, Cents& cents) {
  while (IsBlank(file.Peek()) || IsLineEnd(file.Peek())) file.Take();
  cents = 0;
  if (file.AtEnd()) return true;
  AmountParser parser;
  while (!file.AtEnd() && !IsBlank(file.Peek()) && !IsLineEnd(file.Peek())) {
    if (!parser.Feed(static_cast<char>(file.Take()))) return false;
  }
  return parser.Finish(cents);
}

void ReadName(FileCursor& file, FixedText<kChampionsNameLength>& name) {
  name.Clear();
  while (name.size() < name.capacity() && !file.AtEnd() && !IsLineEnd(file.Peek())) {
    name.Append(static_cast<char>(file.Take()));
  }
}

void BlankFrom(Champions& champions, int first) {
  for (int k = first; k <= kChampionsShown; ++k) champions.Entries[k] = ChampionEntry{};
}

// Reads up to ten lines of the file's text into entries 1 to 10.
void ReadEntries(ByteSource& source, Champions& champions) {
  FileCursor file(source);
  int k = 1;
  while (!file.AtEnd() && k <= kChampionsShown) {
    ChampionEntry& entry = champions.Entries[k];
    ReadName(file, entry.Name);
    if (!ReadAmount(file, entry.Money)) {
      entry.Money = 0;
      BlankFrom(champions, k + 1);
      champions.FilledChampions = kChampionsShown;
      return;
    }
    file.SkipLine();
    ++k;
  }
  champions.FilledChampions = static_cast<std::int16_t>(k - 1);
  BlankFrom(champions, k);
}

void DrawChampionsHeading(Screen& io) {
  io.ClearScreen();
  io.SetTextScale(2, 1, 2, 1);
  io.SetDrawColour(60);
  io.DrawText(25, 1, "Betting Champions");
  io.SetTextScale(4, 5, 4, 5);
  io.SetDrawColour(63);
  io.DrawText(150, 70, "Name");
  io.DrawText(350, 70, "Money");
  io.SetTextScale(3, 5, 3, 5);
}

void DrawChampionsRows(Screen& io, const Champions& champions) {
  for (int k = 1; k <= kChampionsShown; ++k) {
    const ChampionEntry& entry = champions.Entries[k];
    io.DrawText(150, 25 * k + 75, entry.Name);
    io.DrawText(350, 25 * k + 75, RealToText(Dollars(entry.Money), 9, 2));
  }
}

// The whole table screen, held until a key is pressed.
void DrawChampionsTable(Run& run) {
  DrawChampionsHeading(run.io);
  DrawChampionsRows(run.io, run.champions);
  run.card.LastKey = run.io.ReadKeyCode();
}

// Puts a bettor's final money into the table below every entry holding as much or more.
void EnterChampion(Champions& champions, const Bettor& bettor) {
  int j = 1;
  while (j <= champions.FilledChampions && champions.Entries[j].Money >= bettor.Money) ++j;
  constexpr int kLast = static_cast<int>(decltype(Champions::Entries)::size());
  for (int k = kLast; k > j; --k) champions.Entries[k] = champions.Entries[k - 1];
  champions.Entries[j] = ChampionEntry{bettor.Name, bettor.Money};
  ++champions.FilledChampions;
}

}  // namespace

bool ReadChampionsFile(DataFiles& files, Champions& champions) {
  if (files.OpenForReading(kChampionsFileName) != 0) {
    champions.FilledChampions = 0;
    BlankFrom(champions, 1);
    return false;
  }
  OpenFileSource source(files);
  ReadEntries(source, champions);
  files.CloseReading();
  return true;
}

FixedText<1024> FormatChampionsFile(const Champions& champions) {
  FixedText<1024> text;
  for (int k = 1; k <= kChampionsShown; ++k) {
    const ChampionEntry& entry = champions.Entries[k];
    text.Append(entry.Name);
    text.Append(kNameGap);
    text.AppendInt(entry.Money);
    text.Append("\r\n");
  }
  return text;
}

void ShowChampions(Run& run) {
  if (!ReadChampionsFile(run.files, run.champions)) {
    run.files.ReplaceFile(kChampionsFileName, "");
    return;
  }
  DrawChampionsTable(run);
}

// The table is shown as the saved file reads back, and saved only once the key is pressed: a
// run cut off on this screen leaves the file as it was, like the players file.
void RecordChampions(Run& run) {
  for (int b = 1; b <= run.card.BettorCount; ++b) {
    EnterChampion(run.champions, run.betting.Bettors[b]);
  }
  const FixedText<1024> text = FormatChampionsFile(run.champions);
  TextSource saved(text);
  ReadEntries(saved, run.champions);
  DrawChampionsTable(run);
  SaveDataFile(run, kChampionsFileName, text);
}

}  // namespace kestora
