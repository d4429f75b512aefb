#include "records/champions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "records/champions_file.h"
#include "records/save_data_file.h"
#include "support/test_run.h"

namespace kestora {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

const std::string kFile(kChampionsFileName);

// The end of a card for the champions table alone: entered and saved.
void RecordAndSave(Run& run) {
  CardSave save(run);
  RecordChampions(run, save);
  save.Save();
}

// A line as the game writes it: name, 23 blanks, whole cents, CR LF.
std::string FileLine(std::string_view name, long long cents) {
  return std::string(name) + std::string(23, ' ') + std::to_string(cents) + "\r\n";
}

std::string Padded(std::string_view name) {
  std::string padded(name);
  padded.resize(20, ' ');
  return padded;
}

struct Entry {
  std::string Name;
  Cents Money;
  bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& e, std::ostream* os) {
  *os << '"' << e.Name << "\" " << e.Money;
}

std::vector<Entry> EntriesOf(const Champions& table, int count = kChampionsShown) {
  std::vector<Entry> entries;
  for (int k = 1; k <= count; ++k) {
    entries.push_back({std::string(table.Entries[k].Name.View()), table.Entries[k].Money});
  }
  return entries;
}

// Entries 1 to 10: the given ones, then blank.
std::vector<Entry> TopTen(std::vector<Entry> filled) {
  filled.resize(kChampionsShown, Entry{"", 0});
  return filled;
}

Champions Read(const std::string& text) {
  MemoryFiles files;
  files.Files[kFile] = text;
  Champions table;
  EXPECT_EQ(ReadChampionsFile(files, table), 0);
  return table;
}

struct ReadCase {
  const char* Title;
  std::string Text;
  std::vector<Entry> Expected;  // entries 1 to 10 once blanks are added
  int Filled;
};

TEST(ChampionsFile, ReadsNamesAsTheirFirstTwentyCharactersAndTheNextNumberAsCents) {
  const std::vector<ReadCase> cases = {
      {"empty file", "", TopTen({}), 0},
      {"short name padded to 20", FileLine("Ann", 12345), TopTen({{Padded("Ann"), 12345}}), 1},
      {"full-length name, blanks inside kept", FileLine("Mary Ann  Smith-Jone", 500),
       TopTen({{"Mary Ann  Smith-Jone", 500}}), 1},
      {"LF, lone CR and no final line end",
       "Ann" + std::string(23, ' ') + "1\nBob" + std::string(23, ' ') + "2\rCy" +
           std::string(23, ' ') + "3",
       TopTen({{Padded("Ann"), 1}, {Padded("Bob"), 2}, {Padded("Cy"), 3}}), 3},
      {"sign, fraction and exponent; cents cut toward zero",
       FileLine("A", -250) + "B                     1.5e3\r\n" + "C                     -99.9\r\n",
       TopTen({{Padded("A"), -250}, {Padded("B"), 1500}, {Padded("C"), -99}}), 3},
      {"amounts beyond 32 bits read back exactly",
       FileLine("Rich", 9'007'199'254'740'993) + FileLine("Richest", 9'223'372'036'854'775'807),
       TopTen({{Padded("Rich"), 9'007'199'254'740'993},
               {Padded("Richest"), 9'223'372'036'854'775'807}}),
       2},
      {"amounts beyond 64-bit cents are held at the largest and lowest, the rest kept",
       "Big                    99999999999999999999\r\nHuge                   1e19\r\n"
       "Low                    -1e400\r\n" +
           FileLine("Cy", 7),
       TopTen({{Padded("Big"), 9'223'372'036'854'775'807},
               {Padded("Huge"), 9'223'372'036'854'775'807},
               {Padded("Low"), -9'223'372'036'854'775'807 - 1},
               {Padded("Cy"), 7}}),
       4},
      {"a Ctrl-Z right after an amount ends the file",
       FileLine("Bob", 9) + "Alice                  5000000\x1a\r\n" + FileLine("Cy", 7),
       TopTen({{Padded("Bob"), 9}, {Padded("Alice"), 5000000}}), 2},
      {"a Ctrl-Z line is no sixth champion", FileLine("Bob", 9) + "\x1a\r\n",
       TopTen({{Padded("Bob"), 9}}), 1},
      {"leading byte-order marks are skipped", "\xEF\xBB\xBF\xEF\xBB\xBF" + FileLine("Bob", 9),
       TopTen({{Padded("Bob"), 9}}), 1},
      {"rest of the line skipped", "Ann                    77 junk 88\r\n" + FileLine("Bob", 5),
       TopTen({{Padded("Ann"), 77}, {Padded("Bob"), 5}}), 2},
      {"a name cut short by its line end takes the amount from the next line",
       "Ann\r\n   42\r\n" + FileLine("Bob", 5), TopTen({{"Ann", 42}, {Padded("Bob"), 5}}), 2},
      {"blank entry as written", std::string(23, ' ') + "0\r\n",
       TopTen({{std::string(20, ' '), 0}}), 1},
  };
  for (const ReadCase& c : cases) {
    const Champions table = Read(c.Text);
    EXPECT_THAT(EntriesOf(table), ElementsAreArray(c.Expected)) << c.Title;
    EXPECT_EQ(table.FilledChampions, c.Filled) << c.Title;
  }
}

TEST(ChampionsFile, AnAmountThatIsNotANumberEndsTheReadingWithTenFilled) {
  const std::vector<std::string> bad_amounts = {"abc", "12x", "$1F", "1e", "--5", "+"};
  for (const std::string& bad : bad_amounts) {
    const Champions table =
        Read(FileLine("Ann", 100) + "Bob                    " + bad + "\r\n" + FileLine("Cy", 7));
    EXPECT_THAT(EntriesOf(table),
                ElementsAreArray(TopTen({{Padded("Ann"), 100}, {Padded("Bob"), 0}})))
        << bad;
    EXPECT_EQ(table.FilledChampions, 10) << bad;
  }
}

TEST(ChampionsFile, LinesBeyondTheTenthAreIgnored) {
  std::string text;
  for (int k = 1; k <= 12; ++k) text += FileLine("P" + std::to_string(k), 1000 - k);
  const Champions table = Read(text);
  EXPECT_EQ(table.FilledChampions, 10);
  EXPECT_EQ(table.Entries[10].Name, Padded("P10"));
  EXPECT_EQ(table.Entries[11].Name, "");
}

TEST(ChampionsFile, MissingFileGivesABlankTable) {
  MemoryFiles files;
  Champions table;
  table.Entries[3] = ChampionEntry{FixedText<20>("Old"), 5};
  table.FilledChampions = 4;
  EXPECT_EQ(ReadChampionsFile(files, table), ENOENT);
  EXPECT_THAT(EntriesOf(table), ElementsAreArray(TopTen({})));
  EXPECT_EQ(table.FilledChampions, 0);
}

TEST(ChampionsFile, WritesTenLinesAndAShortNameKeepsItsLayoutOnResave) {
  Champions table;
  table.Entries[1] = ChampionEntry{FixedText<20>("Ann"), 12345};
  table.Entries[2] = ChampionEntry{FixedText<20>("Bob"), -7};
  table.FilledChampions = 2;
  const std::string first(FormatChampionsFile(table).View());
  std::string expected = FileLine("Ann", 12345) + FileLine("Bob", -7);
  for (int k = 3; k <= 10; ++k) expected += FileLine("", 0);
  EXPECT_EQ(first, expected);

  // Read back, the names carry blanks up to 20 characters; from then on the line stays the same.
  const std::string second(FormatChampionsFile(Read(first)).View());
  EXPECT_EQ(second.substr(0, 45), Padded("Ann") + std::string(23, ' ') + "12");
  EXPECT_EQ(std::string(FormatChampionsFile(Read(second)).View()), second);
}

// Bettors with the given names and money, as the card leaves them.
void SignUp(Run& run, const std::vector<Entry>& bettors) {
  run.card.BettorCount = static_cast<std::int16_t>(bettors.size());
  int seat = 0;
  for (const Entry& entry : bettors) {
    Bettor& bettor = run.betting.Bettors[++seat];
    bettor.Name.Assign(entry.Name);
    bettor.Money = entry.Money;
  }
}

struct RecordCase {
  const char* Title;
  std::vector<Entry> Stored;  // lines of the file before the card
  std::vector<Entry> Bettors;
  std::vector<Entry> Expected;  // the table afterwards, entries 1 to 10 without blanks
};

TEST(RecordChampions, EntersEachBettorBelowEveryEntryWithAsMuchMoney) {
  std::vector<Entry> ten;
  for (int k = 1; k <= 10; ++k) ten.push_back({Padded("P" + std::to_string(k)), 11000 - 1000 * k});
  std::vector<Entry> ten_with_new_ninth(ten.begin(), ten.begin() + 8);
  ten_with_new_ninth.push_back({"Eve", 2500});
  ten_with_new_ninth.push_back(ten[8]);

  const std::vector<RecordCase> cases = {
      {"first card: bettors by money, highest first",
       {},
       {{"Ann", 5000}, {"Bob", 9000}, {"Cy", 0}},
       {{"Bob", 9000}, {"Ann", 5000}, {"Cy", 0}}},
      {"equal money between bettors keeps bettor order",
       {},
       {{"Ann", 5000}, {"Bob", 5000}},
       {{"Ann", 5000}, {"Bob", 5000}}},
      {"a stored entry with the same money stays above",
       {{Padded("Old"), 5000}},
       {{"Ann", 5000}},
       {{Padded("Old"), 5000}, {"Ann", 5000}}},
      {"with ten filled, money not above the tenth is not listed", ten, {{"Ann", 1000}}, ten},
      {"with ten filled, a better bettor pushes the tenth out",
       ten,
       {{"Eve", 2500}},
       ten_with_new_ninth},
      {"with fewer than ten, every bettor is listed",
       {{Padded("Old"), 900000}},
       {{"Ann", 0}, {"Bob", 0}, {"Cy", 0}, {"Dee", 0}},
       {{Padded("Old"), 900000}, {"Ann", 0}, {"Bob", 0}, {"Cy", 0}, {"Dee", 0}}},
  };
  for (const RecordCase& c : cases) {
    TestRun r({' ', ' '});
    std::string text;
    for (const Entry& e : c.Stored) text += FileLine(e.Name, e.Money);
    r.files.Files[kFile] = text;
    ShowChampions(r.run);
    SignUp(r.run, c.Bettors);
    RecordAndSave(r.run);

    std::string expected;
    for (const Entry& e : TopTen(c.Expected)) expected += FileLine(e.Name, e.Money);
    EXPECT_EQ(r.files.Files[kFile], expected) << c.Title;
  }
}

TEST(ShowChampions, DrawsTheTableWithBlankRowsAsZeroAndWaitsForAKey) {
  TestRun r({'k'});
  r.files.Files[kFile] = FileLine("Ann", 12345) + FileLine("Bob", 250'000'000'000);
  ShowChampions(r.run);

  std::vector<std::string> expected = {
      kClearLine,
      TextLine(25, 1, "Betting Champions", 60, {2, 1, 2, 1}),
      TextLine(150, 70, "Name", 63, {4, 5, 4, 5}),
      TextLine(350, 70, "Money", 63, {4, 5, 4, 5}),
      TextLine(150, 100, Padded("Ann"), 63, {3, 5, 3, 5}),
      TextLine(350, 100, "   123.45", 63, {3, 5, 3, 5}),
      TextLine(150, 125, Padded("Bob"), 63, {3, 5, 3, 5}),
      TextLine(350, 125, "2500000000.00", 63, {3, 5, 3, 5}),
  };
  for (int k = 3; k <= 10; ++k) {
    expected.push_back(TextLine(150, 25 * k + 75, "", 63, {3, 5, 3, 5}));
    expected.push_back(TextLine(350, 25 * k + 75, "     0.00", 63, {3, 5, 3, 5}));
  }
  expected.push_back(KeyLine('k'));
  EXPECT_THAT(r.Only({"ClearScreen", "DrawText", "ReadKeyCode"}), ElementsAreArray(expected));
  EXPECT_EQ(r.run.card.LastKey, 'k');
  EXPECT_EQ(r.run.champions.FilledChampions, 2);
}

TEST(ShowChampions, DrawsANameAsStoredWhateverBytesItHolds) {
  TestRun r({'k'});
  const std::string odd("\x01\xff\x80\"\\\t\0z", 8);
  r.files.Files[kFile] = odd + std::string(30, ' ') + "5\r\n";
  ShowChampions(r.run);
  EXPECT_THAT(r.lines, testing::Contains(TextLine(150, 100, Padded(odd), 63, {3, 5, 3, 5})));
}

TEST(ShowChampions, MissingFileIsCreatedEmptyWithNothingShown) {
  TestRun r;
  ShowChampions(r.run);
  EXPECT_TRUE(r.lines.empty());
  EXPECT_EQ(r.files.Files.at(kFile), "");
  EXPECT_EQ(r.run.champions.FilledChampions, 0);
}

TEST(RecordChampions, FirstCardWithoutAFileShowsTheBettorsThenBlankRows) {
  TestRun r({'x'});
  ShowChampions(r.run);  // start of the card: no file, nothing shown
  ASSERT_TRUE(r.lines.empty());
  SignUp(r.run, {{"Ann", 4200}, {"Bob", 13000}});
  RecordAndSave(r.run);
  ShowRecordedChampions(r.run);

  EXPECT_THAT(r.Only({"DrawText"}),
              testing::IsSupersetOf({TextLine(150, 100, Padded("Bob"), 63, {3, 5, 3, 5}),
                                     TextLine(350, 100, "   130.00", 63, {3, 5, 3, 5}),
                                     TextLine(150, 125, Padded("Ann"), 63, {3, 5, 3, 5}),
                                     TextLine(350, 125, "    42.00", 63, {3, 5, 3, 5}),
                                     TextLine(350, 325, "     0.00", 63, {3, 5, 3, 5})}));
  const std::string& file = r.files.Files.at(kFile);
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 10);
  EXPECT_EQ(std::count(file.begin(), file.end(), '\r'), 10);
}

TEST(RecordChampions, SavesBeforeTheTableIsShownSoACutOffThereLosesNothing) {
  TestRun r({' '});
  r.files.Files[kFile] = FileLine("Old", 100);
  ShowChampions(r.run);
  SignUp(r.run, {{"Ann", 4200}});
  RecordAndSave(r.run);
  EXPECT_THROW(ShowRecordedChampions(r.run), RunEnd);  // the run is cut off on the final table
  EXPECT_EQ(
      r.files.Files.at(kFile), FileLine("Ann", 4200) + FileLine(Padded("Old"), 100) + [] {
        std::string blanks;
        for (int k = 3; k <= 10; ++k) blanks += FileLine("", 0);
        return blanks;
      }());
}

TEST(RecordChampions, FailedSaveWarnsOnceAndTheNewTableIsStillShown) {
  TestRun r({'x', 'y'});
  r.files.Files[kFile] = FileLine("Old", 100);
  ShowChampions(r.run);
  SignUp(r.run, {{"Ann", 4200}});
  r.files.FailReplace = ENOSPC;
  RecordAndSave(r.run);
  ShowRecordedChampions(r.run);

  EXPECT_THAT(r.lines, testing::Contains(TextLine(150, 100, Padded("Ann"), 63, {3, 5, 3, 5})));
  const std::vector<std::string> warnings = r.Only({"Warn"});
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr("hiscore.kst"));
  EXPECT_EQ(r.files.Files.at(kFile), FileLine("Old", 100));
  EXPECT_EQ(r.run.card.LastKey, 'y');
}

TEST(RecordChampions, EntersThisCardsBettorsIntoTheTableAnotherCardSavedMeanwhile) {
  TestRun r({' ', ' '});
  r.files.Files[kFile] = FileLine("Old", 100);
  ShowChampions(r.run);
  r.files.OnUpdate = [](MemoryFiles& files) {
    files.Files[kFile] = FileLine("Zed", 9000) + FileLine(Padded("Old"), 100);
  };
  SignUp(r.run, {{"Ann", 4200}});
  RecordAndSave(r.run);
  std::string expected =
      FileLine(Padded("Zed"), 9000) + FileLine("Ann", 4200) + FileLine(Padded("Old"), 100);
  for (int k = 4; k <= 10; ++k) expected += FileLine("", 0);
  EXPECT_EQ(r.files.Files.at(kFile), expected);
  EXPECT_EQ(r.files.Updating, "");
  EXPECT_TRUE(r.Only({"Warn"}).empty());

  // Without another writer the same card writes the same bytes as ever.
  TestRun alone({' ', ' '});
  alone.files.Files[kFile] = FileLine("Old", 100);
  ShowChampions(alone.run);
  SignUp(alone.run, {{"Ann", 4200}});
  RecordAndSave(alone.run);
  expected = FileLine("Ann", 4200) + FileLine(Padded("Old"), 100);
  for (int k = 3; k <= 10; ++k) expected += FileLine("", 0);
  EXPECT_EQ(alone.files.Files.at(kFile), expected);
}

TEST(RecordChampions, ATableThatCanNoLongerBeReadIsReplacedWithThisCardsAndSaysSo) {
  TestRun r({' '});
  r.files.Files[kFile] = FileLine("Old", 100);
  ShowChampions(r.run);
  r.files.OnUpdate = [](MemoryFiles& files) {
    files.FailRead = EIO;
    files.FailReadAfter = 3;
  };
  SignUp(r.run, {{"Ann", 4200}});
  RecordAndSave(r.run);
  const std::string top_two = FileLine("Ann", 4200) + FileLine(Padded("Old"), 100);
  EXPECT_EQ(r.files.Files.at(kFile).substr(0, top_two.size()), top_two);
  const std::vector<std::string> warnings = r.Only({"Warn"});
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr("Could not read hiscore.kst again before saving: "
                                     "Input/output error; it is replaced with this card's table"));
}

// An amount with a fraction of a cent shows rounded as RealToText rounds until the table is
// saved, and is saved as its whole cents.
// A negative amount keeps its sign however small, as the game's rounding writes a negative real
// that rounds to zero; a negative zero has none.
TEST(RecordChampions, AFractionOfACentShowsRoundedAndIsSavedTruncated) {
  TestRun r({'a', 'b'});
  r.files.Files[kFile] =
      "Old                    12345.6\r\nTiny                   0.5\r\n"
      "Owing                  -0.4\r\nLess                   -0.5\r\nNone                   "
      "-0.000\r\n";
  ShowChampions(r.run);
  EXPECT_THAT(r.lines, testing::IsSupersetOf({TextLine(350, 100, "   123.46", 63, {3, 5, 3, 5}),
                                              TextLine(350, 125, "     0.01", 63, {3, 5, 3, 5}),
                                              TextLine(350, 150, "    -0.00", 63, {3, 5, 3, 5}),
                                              TextLine(350, 175, "    -0.01", 63, {3, 5, 3, 5}),
                                              TextLine(350, 200, "     0.00", 63, {3, 5, 3, 5})}));
  SignUp(r.run, {{"Ann", 12346}});  // more than the held 12345.6 cents: listed above it
  RecordAndSave(r.run);
  const std::string top_two = FileLine("Ann", 12346) + FileLine(Padded("Old"), 12345);
  EXPECT_EQ(r.files.Files.at(kFile).substr(0, top_two.size()), top_two);
  r.lines.clear();
  ShowRecordedChampions(r.run);
  EXPECT_THAT(r.lines, testing::Contains(TextLine(350, 125, "   123.45", 63, {3, 5, 3, 5})));
}

// A champions file that exists but cannot be read is never replaced: the card starts from a
// blank table, shows nothing at start-up, warns once, and its end leaves the file alone.
TEST(ShowChampions, AFileThatCannotBeReadIsLeftAsItIs) {
  const struct {
    const char* Title;
    int FailOpen, FailRead;
    const char* Reason;
  } cases[] = {{"permission", EACCES, 0, "Permission denied"},
               {"symlink loop", ELOOP, 0, "Too many levels of symbolic links"},
               {"read error after 50 bytes", 0, EIO, "Input/output error"}};
  for (const auto& c : cases) {
    TestRun r({'z'});
    const std::string stored = FileLine("Old", 100) + FileLine("Older", 50);
    r.files.Files[kFile] = stored;
    r.files.FailOpen = c.FailOpen;
    r.files.FailRead = c.FailRead;
    r.files.FailReadAfter = 50;
    ShowChampions(r.run);
    EXPECT_TRUE(r.Only({"ClearScreen", "DrawText", "ReadKeyCode"}).empty()) << c.Title;
    const std::vector<std::string> warnings = r.Only({"Warn"});
    ASSERT_EQ(warnings.size(), 1u) << c.Title;
    EXPECT_THAT(warnings[0], HasSubstr(std::string("Could not read hiscore.kst: ") + c.Reason +
                                       "; it is left as it is"));
    EXPECT_EQ(r.run.champions.FilledChampions, 0) << c.Title;

    SignUp(r.run, {{"Ann", 4200}});
    RecordAndSave(r.run);
    ShowRecordedChampions(r.run);
    EXPECT_EQ(r.files.Files.at(kFile), stored) << c.Title;
    EXPECT_THAT(r.lines, testing::Contains(TextLine(150, 100, Padded("Ann"), 63, {3, 5, 3, 5})));
  }
}

}  // namespace
}  // namespace kestora
