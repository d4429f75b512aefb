#include "records/champions_file.h"

#include "records/decimal_amount.h"
#include "records/dos_text.h"

namespace kestora {
namespace {

constexpr std::string_view kNameGap = "                       ";  // 23 blanks after the name

bool IsBlank(int c) {
  return c == ' ' || c == '\t';
}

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

}  // namespace

void ReadChampionEntries(ByteSource& source, Champions& champions) {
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
    entry.ShownBelowZero = number && amount.BelowZero;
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

int ReadChampionsFile(DataFiles& files, Champions& champions) {
  int error = files.OpenForReading(kChampionsFileName);
  if (error == 0) {
    OpenFileBytes bytes(files);
    ReadChampionEntries(bytes, champions);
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

}  // namespace kestora
