#include "records/champions.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/palette.h"
#include "records/dos_text.h"
#include "records/save_data_file.h"
#include "run/run.h"
#include "util/number_format.h"

namespace kestora {
namespace {

constexpr std::string_view kNameGap = "                       ";  // 23 blanks after the name

bool IsLineEnd(int c) {
  return c == '\r' || c == '\n';
}
bool IsBlank(int c) {
  return c == ' ' || c == '\t';
}

// The text read byte by byte with one byte of look-ahead.
class FileCursor {
 public:
  explicit FileCursor(DosText& text) : text_(text), next_(text.Next()) {}
  int Peek() const { return next_; }
  int Take() {
    const int c = next_;
    if (c != kEndOfText) next_ = text_.Next();
    return c;
  }
  bool AtEnd() const { return next_ == kEndOfText; }

  // Skips to just after the end of the current line (CR LF, CR or LF).
  void SkipLine() {
    while (!AtEnd() && !IsLineEnd(Peek())) Take();
    if (Take() == '\r' && Peek() == '\n') Take();
  }

 private:
  DosText& text_;
  int next_;
};

// An amount of cents as read: the whole cents, truncated toward zero, that the file is saved
// with, and the whole cents the table shows, rounded as RealToText rounds (halves away from zero).
struct Amount {
  Cents Saved = 0;
  Cents Shown = 0;
};

// Turns the characters of a decimal number (sign, digits, fraction, exponent) into an Amount.
// The value is held exactly as 0.d1d2d3... x 10^point: only the first digits can reach the whole
// part of a 64-bit value and the digit that rounds it, so the rest are dropped unread. A value
// beyond 64-bit cents is held at the largest (or lowest) one.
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

  // The amount, or false when the text was incomplete.
  bool Finish(Amount& amount) const {
    if (state_ == State::kStart || state_ == State::kSign || state_ == State::kExponentMark ||
        state_ == State::kExponentSign || state_ == State::kFailed) {
      return false;
    }
    const long point = point_ + (exponent_negative_ ? -exponent_ : exponent_);
    if (point > kMaxWholeDigits) {
      amount.Saved = amount.Shown = Signed(kBeyond);
      return true;
    }
    std::uint64_t whole = 0;
    for (long i = 0; i < point; ++i) whole = whole * 10 + DigitAt(i);
    const bool round_up = point >= 0 && DigitAt(point) >= 5;
    amount.Saved = Signed(whole);
    amount.Shown = Signed(whole + (round_up ? 1 : 0));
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
  static constexpr int kMaxWholeDigits = 19;               // 10^19 exceeds every 64-bit value
  static constexpr int kKeptDigits = kMaxWholeDigits + 1;  // and the digit that rounds
  static constexpr long kExponentCap = 100000;
  static constexpr std::uint64_t kBeyond = std::numeric_limits<std::uint64_t>::max();

  int DigitAt(long i) const { return i < kept_ ? digits_[i] - '0' : 0; }
  // The magnitude with the number's sign, held within the 64-bit range.
  Cents Signed(std::uint64_t magnitude) const {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<Cents>::max());
    if (!negative_) return static_cast<Cents>(std::min(magnitude, kMax));
    if (magnitude > kMax) return std::numeric_limits<Cents>::min();
    return -static_cast<Cents>(magnitude);
  }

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
bool ReadAmount(FileCursor& file, Amount& amount) {
  while (IsBlank(file.Peek()) || IsLineEnd(file.Peek())) file.Take();
  amount = Amount{};
  if (file.AtEnd()) return true;
  AmountParser parser;
  while (!file.AtEnd() && !IsBlank(file.Peek()) && !IsLineEnd(file.Peek())) {
    if (!parser.Feed(static_cast<char>(file.Take()))) return false;
  }
  return parser.Finish(amount);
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
  DosText text(source);
  FileCursor file(text);
  int k = 1;
  while (!file.AtEnd() && k <= kChampionsShown) {
    ChampionEntry& entry = champions.Entries[k];
    ReadName(file, entry.Name);
    Amount amount;
    const bool number = ReadAmount(file, amount);
    entry.Money = amount.Saved;
    entry.ShownMoney = amount.Shown;
    if (!number) {
      entry.Money = entry.ShownMoney = 0;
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
  io.SetDrawColour(kMessageColour);
  io.DrawText(25, 1, "Betting Champions");
  io.SetTextScale(4, 5, 4, 5);
  io.SetDrawColour(kHighlightColour);
  io.DrawText(150, 70, "Name");
  io.DrawText(350, 70, "Money");
  io.SetTextScale(3, 5, 3, 5);
}

void DrawChampionsRows(Screen& io, const Champions& champions) {
  for (int k = 1; k <= kChampionsShown; ++k) {
    const ChampionEntry& entry = champions.Entries[k];
    io.DrawText(150, 25 * k + 75, entry.Name);
    io.DrawText(350, 25 * k + 75, RealToText(Dollars(entry.ShownMoney), 9, 2));
  }
}

// The whole table screen, held until a key is pressed.
void DrawChampionsTable(Run& run) {
  DrawChampionsHeading(run.io);
  DrawChampionsRows(run.io, run.champions);
  ReadKey(run);
}

// Puts a bettor's final money into the table below every entry holding as much or more.
void EnterChampion(Champions& champions, const Bettor& bettor) {
  int j = 1;
  while (j <= champions.FilledChampions && champions.Entries[j].Money >= bettor.Money) ++j;
  constexpr int kLast = static_cast<int>(decltype(Champions::Entries)::size());
  for (int k = kLast; k > j; --k) champions.Entries[k] = champions.Entries[k - 1];
  champions.Entries[j] = ChampionEntry{bettor.Name, bettor.Money, bettor.Money};
  ++champions.FilledChampions;
}

}  // namespace

int ReadChampionsFile(DataFiles& files, Champions& champions) {
  int error = files.OpenForReading(kChampionsFileName);
  if (error == 0) {
    OpenFileBytes bytes(files);
    ReadEntries(bytes, champions);
    error = files.ReadError();
    files.CloseReading();
  }
  if (error != 0) {
    champions.FilledChampions = 0;
    BlankFrom(champions, 1);
  }
  return error;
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

// A champions file that exists but cannot be read is never replaced: this card starts from a
// blank table and leaves the file as it is.
void ShowChampions(Run& run) {
  const int error = ReadChampionsFile(run.files, run.champions);
  if (error == ENOENT) {
    run.files.ReplaceFile(kChampionsFileName, "");
    return;
  }
  if (error != 0) {
    run.champions.LeaveFileAlone = true;
    FixedText<160> message("Could not read hiscore.kst: ");
    message.Append(std::strerror(error));
    message.Append("; it is left as it is, and this card's champions are not saved to it");
    run.io.Warn(message);
    return;
  }
  DrawChampionsTable(run);
}

void RecordChampions(Run& run) {
  for (int b = 1; b <= run.card.BettorCount; ++b) {
    EnterChampion(run.champions, run.betting.Bettors[b]);
  }
  const FixedText<1024> text = FormatChampionsFile(run.champions);
  if (!run.champions.LeaveFileAlone) SaveDataFile(run, kChampionsFileName, text);
  TextBytes saved(text);
  ReadEntries(saved, run.champions);
}

void ShowRecordedChampions(Run& run) {
  DrawChampionsTable(run);
}

}  // namespace kestora
