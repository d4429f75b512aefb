#include "records/players_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "betting/betting_fixture.h"
#include "platform/headless/memory_files.h"
#include "records/built_in_players.h"
#include "records/save_data_file.h"
#include "support/test_run.h"

namespace kestora {
namespace {

struct Stats {
  int Wins, Places, Shows, Games;
};

Stats StatsOf(const Player& p) {
  return {p.Wins, p.Places, p.Shows, p.Games};
}

void ExpectStats(const Player& p, Stats s) {
  EXPECT_EQ(p.Wins, s.Wins) << p.Number;
  EXPECT_EQ(p.Places, s.Places) << p.Number;
  EXPECT_EQ(p.Shows, s.Shows) << p.Number;
  EXPECT_EQ(p.Games, s.Games) << p.Number;
}

std::string Lines(int count, const std::string& line, const std::string& end) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line + end;
  return text;
}

struct Loaded {
  PlayersFileResult Result;
  Roster Players;
};

Loaded Load(const std::string& content) {
  MemoryFiles files;
  files.Files["players.kst"] = content;
  Loaded loaded;
  loaded.Result = ReadPlayersFile(files, loaded.Players);
  return loaded;
}

TEST(PlayersFile, LoadsStatisticsAndBuiltInData) {
  const Loaded l = Load("3 1 0 7\r\n" + Lines(49, "0 0 0 0", "\r\n"));
  ASSERT_EQ(l.Result.Code, 0);
  ExpectStats(l.Players[1], {3, 1, 0, 7});
  for (int i = 1; i <= kRosterSize; ++i) {
    EXPECT_EQ(l.Players[i].Number, i);
    EXPECT_EQ(l.Players[i].Colour, 0);
    EXPECT_EQ(l.Players[i].Reach, BuiltInPlayer(i).Reach);
    EXPECT_FALSE(l.Players[i].Name.empty());
  }
}

TEST(PlayersFile, LineEndsAndSeparators) {
  const std::string stats = "5 -4 3 2000";
  for (const char* end : {"\r\n", "\n", "\r"}) {
    const Loaded l = Load(Lines(50, stats, end));
    ASSERT_EQ(l.Result.Code, 0) << l.Result.Message.View();
    for (int i = 1; i <= kRosterSize; ++i) ExpectStats(l.Players[i], {5, -4, 3, 2000});
  }
  const Loaded tabs = Load(Lines(50, "5 \t -4\t\t3    2000", "\r\n"));
  for (int i = 1; i <= kRosterSize; ++i) ExpectStats(tabs.Players[i], {5, -4, 3, 2000});
}

TEST(PlayersFile, ShortLinesBorrowFromTheNextAndExtraNumbersAreSkipped) {
  // Player 1 takes "1 2" and "3 4" from line 2, whose rest ("9") is skipped; player 2 reads
  // line 3 and ignores its fifth number.
  const Loaded l = Load("1 2\r\n3 4 9\r\n5 6 7 8 99\r\n");
  ASSERT_EQ(l.Result.Code, 0);
  ExpectStats(l.Players[1], {1, 2, 3, 4});
  ExpectStats(l.Players[2], {5, 6, 7, 8});
  ExpectStats(l.Players[3], {0, 0, 0, 0});
}

TEST(PlayersFile, MissingNumbersReadAsZero) {
  for (const std::string& content : {std::string(), std::string("1 2"), std::string("\r\n\r\n")}) {
    const Loaded l = Load(content);
    ASSERT_EQ(l.Result.Code, 0);
    for (int i = 2; i <= kRosterSize; ++i) ExpectStats(l.Players[i], {0, 0, 0, 0});
  }
}

TEST(PlayersFile, TwoHundredNumbersOnOneLineFillOnlyTheFirstPlayer) {
  std::string line;
  for (int i = 1; i <= 200; ++i) line += std::to_string(i) + " ";
  const Loaded l = Load(line + "\r\n");
  ASSERT_EQ(l.Result.Code, 0);
  ExpectStats(l.Players[1], {1, 2, 3, 4});
  for (int i = 2; i <= kRosterSize; ++i) ExpectStats(l.Players[i], {0, 0, 0, 0});
}

TEST(PlayersFile, HexNumbersAndTheSixteenBitRange) {
  const Loaded l = Load("$10 $ff -32768 32767\r\n");
  ASSERT_EQ(l.Result.Code, 0);
  ExpectStats(l.Players[1], {16, 255, -32768, 32767});
}

struct BadCase {
  std::string Content;
  std::string Message;
};

TEST(PlayersFile, MalformedNumbersStopWithError106) {
  const BadCase cases[] = {
      {"0 0 0 0\r\n0 0 0 0\r\n0 1x2 0 0\r\n",
       "Runtime error 106: players.kst line 3: \"1x2\" is not a valid number"},
      {"32768 0 0 0\r\n", "Runtime error 106: players.kst line 1: \"32768\" is not a valid number"},
      {"-32769\r\n", "Runtime error 106: players.kst line 1: \"-32769\" is not a valid number"},
      {"99999999999999999999\n",
       "Runtime error 106: players.kst line 1: \"99999999999999999999\" is not a valid number"},
      {"1 2 3 -\n", "Runtime error 106: players.kst line 1: \"-\" is not a valid number"},
      {"\n\n$\n", "Runtime error 106: players.kst line 3: \"$\" is not a valid number"},
      {"1.5\n", "Runtime error 106: players.kst line 1: \"1.5\" is not a valid number"},
      {"\xEF\xBB"
       "0 0 0 0\n",
       "Runtime error 106: players.kst line 1: \"??0\" is not a valid number"},
      {"0 0 0 0\n\xEF\xBB\xBF"
       "1 1 1 1\n",
       "Runtime error 106: players.kst line 2: \"???1\" is not a valid number"},
  };
  for (const BadCase& c : cases) {
    const Loaded l = Load(c.Content);
    EXPECT_EQ(l.Result.Code, 106) << c.Content;
    EXPECT_EQ(std::string(l.Result.Message.View()), c.Message);
  }
}

TEST(PlayersFile, DosTextEndsAtCtrlZAndSkipsALeadingByteOrderMark) {
  const struct {
    const char* Title;
    std::string Content;
    Stats First, Second;
  } cases[] = {
      {"Ctrl-Z right after a number",
       "5 6 7 8\r\n1 2 3 4\x1a\r\n9 9 9 9\r\n",
       {5, 6, 7, 8},
       {1, 2, 3, 4}},
      {"Ctrl-Z on a line of its own", "5 6 7 8\r\n\x1a\r\n9 9 9 9\r\n", {5, 6, 7, 8}, {0, 0, 0, 0}},
      {"Ctrl-Z inside a number ends it",
       "5 6 7 8\r\n1 2 3 4\x1a"
       "5\r\n",
       {5, 6, 7, 8},
       {1, 2, 3, 4}},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "5 6 7 8\r\n1 2 3 4\r\n",
       {5, 6, 7, 8},
       {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    const Loaded l = Load(c.Content);
    ASSERT_EQ(l.Result.Code, 0) << c.Title << ": " << l.Result.Message.View();
    ExpectStats(l.Players[1], c.First);
    ExpectStats(l.Players[2], c.Second);
    ExpectStats(l.Players[3], {0, 0, 0, 0});
  }
}

TEST(PlayersFile, AReadErrorIsRunTimeError100NeverTheEndOfTheFile) {
  for (const std::size_t after : {std::size_t{0}, std::size_t{100}, std::size_t{441}}) {
    MemoryFiles files;
    files.Files["players.kst"] = Lines(50, "1 2 3 4", "\r\n");
    files.FailRead = EIO;
    files.FailReadAfter = after;
    Roster roster;
    const PlayersFileResult result = ReadPlayersFile(files, roster);
    EXPECT_EQ(result.Code, 100) << after;
    EXPECT_EQ(std::string(result.Message.View()),
              "Runtime error 100: cannot read players.kst: Input/output error");
  }
}

TEST(PlayersFile, ErrorStopsBeforeTheNextPlayer) {
  const Loaded l = Load("1 1 1 1\r\n2 x 2 2\r\n3 3 3 3\r\n");
  ASSERT_EQ(l.Result.Code, 106);
  ExpectStats(l.Players[1], {1, 1, 1, 1});
  EXPECT_EQ(l.Players[3].Number, 0);  // never reached
}

TEST(PlayersFile, OpenFailuresGiveTheirRunTimeError) {
  const struct {
    int Errno;
    int Code;
  } cases[] = {{ENOENT, 2}, {ENOTDIR, 3}, {EMFILE, 4}, {EACCES, 5}};
  for (const auto& c : cases) {
    MemoryFiles files;
    files.FailOpen = c.Errno;
    Roster roster;
    const PlayersFileResult result = ReadPlayersFile(files, roster);
    EXPECT_EQ(result.Code, c.Code);
    EXPECT_EQ(
        std::string(result.Message.View())
            .rfind("Runtime error " + std::to_string(c.Code) + ": cannot open players.kst: ", 0),
        0u)
        << result.Message.View();
  }
  MemoryFiles none;
  Roster roster;
  EXPECT_EQ(std::string(ReadPlayersFile(none, roster).Message.View()),
            "Runtime error 2: cannot open players.kst: No such file or directory");
}

TEST(PlayersFile, WritesFiftyCrLfLinesThatReadBackTheSame) {
  const Loaded first = Load("3 1 0 7\n-5 0 0 32767\n\t9   8 7 6\n");
  const std::string text(FormatPlayersFile(first.Players).View());
  EXPECT_EQ(text, "3 1 0 7\r\n-5 0 0 32767\r\n9 8 7 6\r\n" + Lines(47, "0 0 0 0", "\r\n"));
  const Loaded again = Load(text);
  for (int i = 1; i <= kRosterSize; ++i) {
    const Stats a = StatsOf(first.Players[i]), b = StatsOf(again.Players[i]);
    EXPECT_EQ(a.Wins, b.Wins);
    EXPECT_EQ(a.Games, b.Games);
  }
  Roster extremes;
  for (Player& p : extremes) p.Wins = p.Places = p.Shows = p.Games = -32768;
  EXPECT_EQ(std::string(FormatPlayersFile(extremes).View()),
            Lines(50, "-32768 -32768 -32768 -32768", "\r\n"));
}

// The report of a failed load on the text screen: the error line, then what to do about it in
// words that name where the file is kept, broken between words at the 80 columns of a row: each
// row but the last holds every word that fits, so the next row's first word would not.
TEST(LoadPlayersFile, AFailureShowsItsReportOnTheTextScreenThenEndsTheRun) {
  struct Case {
    int Code;
    std::function<void(MemoryFiles&)> Fault;
    std::string Advice;  // what the advice must say
  };
  const Case cases[] = {
      {2, [](MemoryFiles&) {}, "players.kst is missing from memory."},
      {5, [](MemoryFiles& f) { f.FailOpen = EACCES; }, "players.kst in memory cannot be opened"},
      {100,
       [](MemoryFiles& f) {
         f.Files["players.kst"] = Lines(50, "1 2 3 4", "\r\n");
         f.FailRead = EIO;
         f.FailReadAfter = 20;
       },
       "players.kst in memory could not be read to its end."},
      {106, [](MemoryFiles& f) { f.Files["players.kst"] = "1 2 x 4\r\n"; },
       "players.kst in memory holds a line that is not four whole numbers."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Code);
    TestRun r;
    c.Fault(r.files);
    r.screen.OpenGraphics();
    int code = 0;
    testing::internal::CaptureStderr();
    try {
      LoadPlayersFile(r.run);
      ADD_FAILURE() << "the run went on";
    } catch (const RunEnd& end) {
      code = end.Code;
    }
    const std::string stderr_text = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.Code);
    EXPECT_FALSE(r.headless.InGraphics()) << "the text screen is on view";

    std::vector<Call> calls = r.Calls();
    calls.erase(calls.begin());  // OpenGraphics
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[0].Op, "CloseGraphics");
    EXPECT_EQ(calls[1].Op, "ClearTextScreen");
    EXPECT_EQ(calls[2].Op, "WriteTextLine");
    const std::string error = "Runtime error " + std::to_string(c.Code) + ": ";
    EXPECT_EQ(calls[2].S.rfind(error, 0), 0u) << calls[2].S;
    EXPECT_EQ(stderr_text, calls[2].S + "\n") << "the same line goes to stderr";
    EXPECT_EQ(calls.back().Op, "EndRun");
    EXPECT_NE(calls.back().Line.find(R"("message":")" + error), std::string::npos);
    std::string advice;
    const std::size_t last_row = calls.size() - 2;
    for (std::size_t i = 3; i <= last_row; ++i) {
      const std::string& row = calls[i].S;
      EXPECT_EQ(calls[i].Op, "WriteTextLine");
      EXPECT_LE(row.size(), 80u) << row;
      EXPECT_NE(row.front(), ' ') << "a row starts between words";
      EXPECT_NE(row.back(), ' ') << "a row ends on a word";
      if (i < last_row) {
        const std::string& next = calls[i + 1].S;
        EXPECT_GT(row.size() + 1 + next.substr(0, next.find(' ')).size(), 80u)
            << "the first word of the next row fits on this one: " << row;
      }
      advice += (advice.empty() ? "" : " ") + row;
    }
    EXPECT_GT(last_row, 3u) << "the advice fills more than one row";
    EXPECT_EQ(advice.rfind(c.Advice, 0), 0u) << advice;
  }
}

// A card that loaded `start`, then played: player 1 one more game and a win, player 2 a game.
struct PlayedCard {
  explicit PlayedCard(const std::string& start) {
    r.files.Files["players.kst"] = start;
    LoadPlayersFile(r.run);
    for (const int i : {1, 2}) CountOneMore(r.run.roster[i].Games);
    CountOneMore(r.run.roster[1].Wins);
  }
  const std::string& Saved() {
    CardSave save(r.run);
    SavePlayersFile(r.run, save);
    save.Save();
    return r.files.Files.at("players.kst");
  }
  TestRun r;
};

TEST(SavePlayersFile, WithNoOtherWriterWritesExactlyThisCardsStatistics) {
  PlayedCard card("3 1 0 7\n" + Lines(49, "5  5 5 5", "\n"));
  EXPECT_EQ(card.Saved(), "4 1 0 8\r\n5 5 5 6\r\n" + Lines(48, "5 5 5 5", "\r\n"));
  EXPECT_TRUE(card.r.Only({"Warn"}).empty());
}

TEST(SavePlayersFile, AddsThisCardsCountsToTheFileAsAnotherCardLeftIt) {
  PlayedCard card(Lines(50, "0 0 0 0", "\r\n"));
  // Another card saved meanwhile: every player has 2 more games, player 2 stands at the top.
  card.r.files.OnUpdate = [](MemoryFiles& files) {
    files.Files["players.kst"] = "1 0 0 2\r\n32767 0 0 32767\r\n" + Lines(48, "0 1 0 2", "\r\n");
  };
  EXPECT_EQ(card.Saved(), "2 0 0 3\r\n32767 0 0 32767\r\n" + Lines(48, "0 1 0 2", "\r\n"));
  EXPECT_EQ(card.r.files.Updating, "");  // the update was given back
}

TEST(SavePlayersFile, AFileThatCanNoLongerBeReadIsReplacedWithThisCardAndSaysSo) {
  PlayedCard card(Lines(50, "1 1 1 1", "\r\n"));
  card.r.files.OnUpdate = [](MemoryFiles& files) { files.Files["players.kst"] = "1 x\r\n"; };
  EXPECT_EQ(card.Saved(), "2 1 1 2\r\n1 1 1 2\r\n" + Lines(48, "1 1 1 1", "\r\n"));
  const std::vector<std::string> warnings = card.r.Only({"Warn"});
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], testing::HasSubstr("Could not read players.kst again before saving "
                                              "(Runtime error 106: players.kst line 1"));
}

TEST(CareerCounts, StopAt32767InsteadOfWrapping) {
  std::int16_t count = 32766;
  CountOneMore(count);
  CountOneMore(count);
  EXPECT_EQ(count, 32767);
}

}  // namespace
}  // namespace kestora
