#include "platform/headless/runner_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestora {
namespace {

ParsedRunnerOptions Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "kestora-headless");
  return ParseRunnerOptions(static_cast<int>(args.size()), args.data());
}

TEST(RunnerOptions, EveryOptionReachesItsField) {
  const ParsedRunnerOptions parsed =
      Parse({"--keys", "k.txt", "--dir", "d", "--clock", "23:59:58.07", "--key-ms", "0",
             "--transcript", "t.jsonl", "--shots", "s", "--final-shot", "f.png", "--real-time"});
  ASSERT_EQ(parsed.Error, "");
  const RunnerOptions& o = parsed.Options;
  EXPECT_EQ(o.KeysPath, "k.txt");
  EXPECT_EQ(o.Dir, "d");
  EXPECT_EQ(o.Clock.Hour, 23);
  EXPECT_EQ(o.Clock.Minute, 59);
  EXPECT_EQ(o.Clock.Second, 58);
  EXPECT_EQ(o.Clock.Hundredths, 7);
  EXPECT_EQ(o.KeyMs, 0);
  EXPECT_EQ(o.TranscriptPath, "t.jsonl");
  EXPECT_EQ(o.ShotsDir, "s");
  EXPECT_EQ(o.FinalShotPath, "f.png");
  EXPECT_TRUE(o.RealTime);
}

TEST(RunnerOptions, DefaultsAreNoonAQuarterSecondPerKeyAndTheCurrentDirectory) {
  const ParsedRunnerOptions parsed = Parse({"--keys", "-"});
  ASSERT_EQ(parsed.Error, "");
  EXPECT_EQ(parsed.Options.KeysPath, "-");
  EXPECT_EQ(parsed.Options.Dir, "");
  EXPECT_EQ(parsed.Options.Clock.Hour, 12);
  EXPECT_EQ(parsed.Options.Clock.Minute, 0);
  EXPECT_EQ(parsed.Options.KeyMs, 250);
  EXPECT_FALSE(parsed.Options.RealTime);
}

TEST(RunnerOptions, BadCommandLinesAreRejectedWithAReason) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  };
  const Case cases[] = {
      {{}, "--keys FILE is required"},
      {{"--dir", "d"}, "--keys FILE is required"},
      {{"--keys"}, "missing value after --keys"},
      {{"--keys", "k", "--bogus"}, "unknown option \"--bogus\""},
      {{"keys.txt"}, "unknown option \"keys.txt\""},
      {{"--keys", "k", "--shot-at-op", "3"}, "--shot-at-op needs --shots DIR"},
      {{"--keys", "k", "--clock", "24:00:00.00"}, "--clock wants HH:MM:SS.hh, not \"24:00:00.00\""},
      {{"--keys", "k", "--clock", "12:60:00.00"}, "--clock wants HH:MM:SS.hh, not \"12:60:00.00\""},
      {{"--keys", "k", "--clock", "12:00:00"}, "--clock wants HH:MM:SS.hh, not \"12:00:00\""},
      {{"--keys", "k", "--clock", "1:00:00.00"}, "--clock wants HH:MM:SS.hh, not \"1:00:00.00\""},
      {{"--keys", "k", "--clock", "12-00-00.00"}, "--clock wants HH:MM:SS.hh, not \"12-00-00.00\""},
      {{"--keys", "k", "--key-ms", "-1"},
       "--key-ms wants a whole number from 0 to 86400000, not \"-1\""},
      {{"--keys", "k", "--key-ms", "86400001"},
       "--key-ms wants a whole number from 0 to 86400000, not \"86400001\""},
      {{"--keys", "k", "--key-ms", "5ms"},
       "--key-ms wants a whole number from 0 to 86400000, not \"5ms\""},
      {{"--keys", "k", "--key-ms", ""},
       "--key-ms wants a whole number from 0 to 86400000, not \"\""},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.args).Error, c.error) << c.error;
}

// --help and --version need no --keys and win over anything around them, bad options included;
// as a value they are only a value.
TEST(RunnerOptions, HelpAndVersionAskForNoRun) {
  struct Case {
    std::vector<const char*> args;
    bool help, version;
  };
  const Case cases[] = {
      {{"--help"}, true, false},
      {{"--version"}, false, true},
      {{"--keys", "k", "--help", "--bogus"}, true, false},
      {{"--bogus", "--version"}, false, false},  // the bad option is read first
      {{"--keys", "--help"}, false, false},
  };
  for (const Case& c : cases) {
    const ParsedRunnerOptions parsed = Parse(c.args);
    EXPECT_EQ(parsed.Help, c.help) << c.args.size();
    EXPECT_EQ(parsed.Version, c.version) << c.args.size();
    if (c.help || c.version) {
      EXPECT_EQ(parsed.Error, "");
    }
  }
  EXPECT_EQ(Parse({"--keys", "--help"}).Options.KeysPath, "--help");
}

TEST(RunnerOptions, ShotOpsAddUpInOrderWithoutRepeats) {
  const ParsedRunnerOptions parsed =
      Parse({"--shot-at-op", "30,7,30", "--keys", "k", "--shots", "s", "--shot-at-op", "1"});
  ASSERT_EQ(parsed.Error, "");
  EXPECT_EQ(parsed.Options.ShotOps, (std::vector<std::size_t>{1, 7, 30}));
}

TEST(RunnerOptions, ShotOpsWantWholeNumbersFromOne) {
  for (const char* bad :
       {"0", "", "1,,2", "2,", ",2", "-1", "+1", "x", "1.5", "3 ", "99999999999999999999999"}) {
    EXPECT_EQ(Parse({"--keys", "k", "--shots", "s", "--shot-at-op", bad}).Error,
              "--shot-at-op wants call numbers from 1 up, separated by commas, not \"" +
                  std::string(bad) + "\"");
  }
}

// The table's options, which the window takes too: each reaches its field, and the runner's own
// rules (a watcher types nothing) come on top of theirs.
TEST(RunnerOptions, TableOptionsAreTheSharedOnes) {
  const ParsedRunnerOptions host =
      Parse({"--keys", "k", "--host", "http://127.0.0.1:8000/", "--seats", "3"});
  ASSERT_EQ(host.Error, "");
  EXPECT_EQ(host.Options.Table.Host, "http://127.0.0.1:8000/");
  EXPECT_EQ(host.Options.Table.Seats, 3);
  EXPECT_EQ(Parse({"--watch", "L"}).Options.Table.Watch, "L");
  EXPECT_EQ(Parse({"--keys", "k", "--join", "L"}).Options.Table.Join, "L");
  const std::vector<std::vector<const char*>> bad = {
      {"--keys", "k", "--host", "u", "--join", "L"},
      {"--keys", "k", "--join", "L", "--watch", "L"},
      {"--keys", "k", "--host", "u", "--seats", "5"},
      {"--keys", "k", "--host", "u", "--seats", "-1"},
      {"--keys", "k", "--join", "L", "--seats", "1"},  // seats are the host's to wait for
      {"--keys", "k", "--watch", "L"},                 // a watcher types nothing
      {"--keys", "k", "--host"},
  };
  for (const auto& args : bad) EXPECT_NE(Parse(args).Error, "") << args.size();
}

}  // namespace
}  // namespace kestora
