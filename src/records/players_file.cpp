#include "records/players_file.h"

#include <cerrno>
#include <cstring>

#include "app/run.h"
#include "platform/data_files.h"
#include "records/save_data_file.h"

namespace kestora {
namespace {

constexpr int kRuntimeErrorNumber = 106;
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

// Reads the players file byte by byte with one byte of look-ahead, counting lines: LF, CR LF and
// a lone CR each end a line.
class StatReader {
 public:
  explicit StatReader(DataFiles& files) : files_(files) { next_ = files_.ReadByte(); }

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
    next_ = files_.ReadByte();
    if (c == '\r' && next_ == '\n') next_ = files_.ReadByte();  // CR LF is one line end
    if (c == '\r' || c == '\n') ++line_;
    return c == '\r' ? '\n' : c;
  }

  DataFiles& files_;
  int next_;
  int line_ = 1;
};

PlayersFileResult OpenError(int error) {
  PlayersFileResult result;
  result.Code = OpenErrorCode(error);
  result.Message.Append("Runtime error ");
  result.Message.AppendInt(result.Code);
  result.Message.Append(": cannot open players.kst: ");
  result.Message.Append(std::strerror(error));
  return result;
}

}  // namespace

PlayersFileResult ReadPlayersFile(DataFiles& files, Roster& roster) {
  if (const int error = files.OpenForReading(kPlayersFileName); error != 0) return OpenError(error);
  PlayersFileResult result;
  StatReader reader(files);
  for (int i = 1; i <= kRosterSize && result.Code == 0; ++i) {
    Player& player = roster[i];
    player = BuiltInPlayer(i);
    for (std::int16_t* stat : {&player.Wins, &player.Places, &player.Shows, &player.Games}) {
      if (!reader.SkipToNumber()) break;
      FixedText<kShownTokenLength + 3> token;
      const int line = reader.Line();
      if (!reader.ReadNumber(*stat, token)) {
        result.Code = kRuntimeErrorNumber;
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
  if (result.Code != 0) run.io.EndRun(result.Code, result.Message);
}

void SavePlayersFile(Run& run) {
  SaveDataFile(run, kPlayersFileName, FormatPlayersFile(run.roster));
}

}  // namespace kestora
