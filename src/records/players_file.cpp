#include "records/players_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "platform/data_files.h"
#include "platform/run_time_error.h"
#include "records/built_in_players.h"
#include "records/dos_text.h"
#include "records/save_data_file.h"
#include "run/run.h"

namespace kestora {
namespace {

constexpr int kMalformedNumberError = 106;
constexpr int kDiskReadError = 100;
constexpr std::size_t kShownTokenLength = 32;

// The run-time error code for a file that cannot be opened, as DOS numbers them.
int OpenErrorCode(int error) {
  switch (error) {
    case ENOENT:
      return 2;
    case ENOTDIR:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    default:
      return 5;
  }
}

// Reads the players file's text byte by byte with one byte of look-ahead, counting lines: LF,
// CR LF and a lone CR each end a line.
class StatReader {
 public:
  explicit StatReader(DosText& text) : text_(text) { next_ = text_.Next(); }

  int Line() const { return line_; }

  // Skips blanks and control characters; true when a number starts here.
  bool SkipToNumber() {
    while (next_ >= 0 && next_ <= ' ') Take();
    return next_ >= 0;
  }

  // Takes the characters up to the next one of code 32 or below; false if they are no number.
  bool ReadNumber(std::int16_t& value, FixedText<kShownTokenLength + 3>& token) {
    token.Clear();
    bool negative = false, hex = false, digits = false, valid = true;
    long magnitude = 0;
    for (std::size_t length = 0; next_ > ' '; ++length) {
      const char c = static_cast<char>(Take());
      if (length < kShownTokenLength) token.Append(c >= '!' && c <= '~' ? c : '?');
      if (length == kShownTokenLength) token.Append("...");
      if (length == 0 && (c == '+' || c == '-')) {
        negative = c == '-';
      } else if (!digits && !hex && c == '$') {
        hex = true;
      } else if (int d = DigitValue(c, hex ? 16 : 10); d >= 0 && valid) {
        digits = true;
        magnitude = magnitude * (hex ? 16 : 10) + d;
        if (magnitude > 32768) valid = false;
      } else {
        valid = false;
      }
    }
    const long signed_value = negative ? -magnitude : magnitude;
    if (!valid || !digits || signed_value > 32767) return false;
    value = static_cast<std::int16_t>(signed_value);
    return true;
  }

  // Skips to just after the next line end.
  void SkipRestOfLine() {
    while (next_ >= 0) {
      const int c = Take();
      if (c == '\n' || c == '\r') return;
    }
  }

 private:
  static int DigitValue(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    return d < base ? d : -1;
  }

  int Take() {
    const int c = next_;
    next_ = text_.Next();
    if (c == '\r' && next_ == '\n') next_ = text_.Next();  // CR LF is one line end
    if (c == '\r' || c == '\n') ++line_;
    return c == '\r' ? '\n' : c;
  }

  DosText& text_;
  int next_;
  int line_ = 1;
};

// "Runtime error <code>: cannot <what> players.kst: <reason>".
PlayersFileResult FileError(int code, std::string_view what, int error) {
  PlayersFileResult result;
  result.Code = code;
  result.Message.Append("Runtime error ");
  result.Message.AppendInt(code);
  result.Message.Append(": cannot ");
  result.Message.Append(what);
  result.Message.Append(" players.kst: ");
  result.Message.Append(std::strerror(error));
  return result;
}

// What the user can do about a run-time error, shown under its line: Before, the place of the
// files, After, and where a fresh file comes from when a fresh copy would help.
struct Advice {
  int Code;
  std::string_view Before, After;
  bool FreshCopyHelps;
};
constexpr Advice kAdvice[] = {
    {2, "players.kst is missing from ", ". Put a fresh copy there and start the game again.", true},
    {3, "players.kst cannot be reached in ",
     ": part of that path is not a folder. Start the game in a folder that holds players.kst.",
     false},
    {4, "Too many files are open to read players.kst in ",
     ". Close some programs and start the game again.", false},
    {kDiskReadError, "players.kst in ",
     " could not be read to its end. Check the disk, or replace the file with a fresh copy, and "
     "start the game again.",
     true},
    {kMalformedNumberError, "players.kst in ",
     " holds a line that is not four whole numbers. Mend that line, or replace the file with a "
     "fresh copy (every player's record then starts afresh), and start the game again.",
     true},
    // Any other failure to open, 5 among them.
    {0, "players.kst in ",
     " cannot be opened: it is not a plain file, or it may not be read. Make it a readable file, "
     "or replace it with a fresh copy, and start the game again.",
     true},
};
constexpr std::string_view kFreshCopy =
    " A fresh players.kst comes with the game: /usr/share/kestora/players.kst from its package, "
    "data/players.kst in its source.";

FixedText<1024> AdviceFor(int code, std::string_view where) {
  const Advice* advice = std::end(kAdvice) - 1;
  for (const Advice& a : kAdvice) {
    if (a.Code == code) advice = &a;
  }
  FixedText<1024> text(advice->Before);
  text.Append(where);
  text.Append(advice->After);
  if (advice->FreshCopyHelps) text.Append(kFreshCopy);
  return text;
}

// Reads the 50 players' statistics from the text; stops at the first malformed number.
PlayersFileResult ReadStatistics(DosText& text, Roster& roster) {
  PlayersFileResult result;
  StatReader reader(text);
  for (int i = 1; i <= kRosterSize && result.Code == 0; ++i) {
    Player& player = roster[i];
    player = BuiltInPlayer(i);
    for (std::int16_t* stat : {&player.Wins, &player.Places, &player.Shows, &player.Games}) {
      if (!reader.SkipToNumber()) break;
      FixedText<kShownTokenLength + 3> token;
      const int line = reader.Line();
      if (!reader.ReadNumber(*stat, token)) {
        result.Code = kMalformedNumberError;
        result.Message.Append("Runtime error 106: players.kst line ");
        result.Message.AppendInt(line);
        result.Message.Append(": \"");
        result.Message.Append(token.View());
        result.Message.Append("\" is not a valid number");
        break;
      }
    }
    reader.SkipRestOfLine();
  }
  return result;
}

std::int16_t SaturatingSum(int a, int b, int c) {
  const int sum = a + b + c;
  return static_cast<std::int16_t>(std::clamp(sum, INT16_MIN, INT16_MAX));
}

void AddThisCardToFileOnDisk(Run& run, Roster& saved) {
  Roster now;
  const PlayersFileResult read = ReadPlayersFile(run.files, now);
  if (read.Code != 0) {
    FixedText<240> message("Could not read players.kst again before saving (");
    message.Append(read.Message);
    message.Append("); it is replaced with this card's statistics");
    run.io.Warn(message);
    return;
  }
  constexpr std::int16_t Player::*kCounts[] = {&Player::Wins, &Player::Places, &Player::Shows,
                                               &Player::Games};
  for (int i = 1; i <= kRosterSize; ++i) {
    for (const auto count : kCounts) {
      saved[i].*count =
          SaturatingSum(now[i].*count, run.roster[i].*count, -(run.roster_as_loaded[i].*count));
    }
  }
}

}  // namespace

PlayersFileResult ReadPlayersFile(DataFiles& files, Roster& roster) {
  if (const int error = files.OpenForReading(kPlayersFileName); error != 0) {
    return FileError(OpenErrorCode(error), "open", error);
  }
  OpenFileBytes bytes(files);
  DosText text(bytes);
  PlayersFileResult result = ReadStatistics(text, roster);
  // A read that failed looks like the end of the file to the reader: the numbers it did not
  // reach must not pass for zeros.
  if (const int error = files.ReadError(); error != 0)
    result = FileError(kDiskReadError, "read", error);
  files.CloseReading();
  return result;
}

FixedText<2048> FormatPlayersFile(const Roster& roster) {
  FixedText<2048> text;
  for (const Player& p : roster) {
    text.AppendInt(p.Wins);
    text.Append(' ');
    text.AppendInt(p.Places);
    text.Append(' ');
    text.AppendInt(p.Shows);
    text.Append(' ');
    text.AppendInt(p.Games);
    text.Append("\r\n");
  }
  return text;
}

void LoadPlayersFile(Run& run) {
  const PlayersFileResult result = ReadPlayersFile(run.files, run.roster);
  if (result.Code != 0) {
    EndRunWithReport(run.io, result.Code, result.Message,
                     AdviceFor(result.Code, run.files.Where()));
  }
  run.roster_as_loaded = run.roster;
}

// Another card may have saved the file since this one loaded it: this card's games, wins, places
// and shows are added to the counts on disk now. A file that can no longer be read is replaced
// with this card's statistics, and the warning says so. `save` saves it.
void SavePlayersFile(Run& run, CardSave& save) {
  Roster saved = run.roster;
  if (save.Held(kPlayersFileName)) AddThisCardToFileOnDisk(run, saved);
  save.Set(kPlayersFileName, FormatPlayersFile(saved));
}

}  // namespace kestora
