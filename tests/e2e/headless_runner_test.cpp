// Whole runs of the kestora-headless binary, each in a fresh folder.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/transcript.h"
#include "support/scratch_folder.h"
#include "support/test_run.h"

// POSIX leaves the declaration of environ to the program. Run passes it on, so the child process
// gets the test's own environment.
extern char** environ;

namespace kestora {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = KESTORA_SOURCE_DIR;
const fs::path kKeys = kSource / "tests/e2e/keys";

// Reads in binary so that carriage returns and PNG bytes come through unchanged. A file that
// cannot be opened reads as an empty string.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Drops the newline but keeps a carriage return before it, which the players file check relies on.
// A newline at the end of the text adds no empty last line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What a file looked like: its bytes and its inode (a replaced file gets a new inode).
struct FileState {
  std::string Content;
  ino_t Inode = 0;
  // Compares both fields, so a file replaced by one with the same bytes still counts as changed.
  bool operator==(const FileState&) const = default;
};

// Gives each test a scratch folder with the card's folder, play_, inside it. Transcripts, shots
// and stderr go beside play_ and not into it, so Folder() lists just what the run itself left
// there.
class HeadlessRunner : public testing::Test {
 protected:
  // The players file is not copied here, because one test needs a folder without it.
  void SetUp() override { fs::create_directory(play_); }

  void CopyPlayersFile() { fs::copy_file(kSource / "data/players.kst", play_ / "players.kst"); }

  // Runs the binary with `args` and standard input from `stdin_path`; stderr is kept in
  // stderr_. Returns the exit code.
  int Run(std::vector<std::string> args, const fs::path& stdin_path = "/dev/null") {
    // The same file is truncated by each run, so stderr_ holds the messages of the last run alone.
    const fs::path err = scratch_ / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions are carried out in the child: descriptor 0 reads the given file and descriptor
    // 2 writes to stderr.txt. Standard output stays shared with the test.
    posix_spawn_file_actions_addopen(&actions, 0, stdin_path.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The program name must go in before the pointers are taken below. A later insert would move
    // the strings and leave argv pointing at the wrong places.
    args.insert(args.begin(), KESTORA_HEADLESS);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, KESTORA_HEADLESS, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number directly. The -1 returned here and below can equal no
    // exit code, since those run from 0 to 255, so a caller's comparison fails as well.
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << KESTORA_HEADLESS;
      return -1;
    }
    int status = 0;
    // Waiting comes before reading stderr, as the file is complete only once the child has ended.
    waitpid(pid, &status, 0);
    stderr_ = Slurp(err);
    if (!WIFEXITED(status)) {
      ADD_FAILURE() << "killed by signal " << WTERMSIG(status) << "\n" << stderr_;
      return -1;
    }
    return WEXITSTATUS(status);
  }

  // Runs a key script from tests/e2e/keys in the play folder with a transcript, and checks that
  // the transcript ends with the Exit line of the exit code.
  int RunScript(const std::string& script, const fs::path& transcript) {
    // The fixed clock makes two runs of one script comparable line by line.
    const int code = Run({"--keys", (kKeys / script).string(), "--dir", play_.string(), "--clock",
                          "09:30:15.25", "--transcript", transcript.string()});
    const std::vector<std::string> lines = Lines(Slurp(transcript));
    // This check does not stop the function, so the test of the last line is guarded: back() on an
    // empty vector is undefined.
    EXPECT_FALSE(lines.empty());
    if (!lines.empty()) {
      EXPECT_EQ(lines.back(), R"({"op":"Exit","code":)" + std::to_string(code) + "}");
    }
    return code;
  }

  FileState StateOf(const std::string& name) {
    struct stat info {};
    // A name that does not exist gives the default state, empty content and inode 0.
    if (stat((play_ / name).c_str(), &info) != 0) return {};
    return {Slurp(play_ / name), info.st_ino};
  }
  // Every file of the play folder by name.
  std::map<std::string, FileState> Folder() {
    // Directory entries come in no set order. The map sorts them by name, so two snapshots can be
    // compared with ==.
    std::map<std::string, FileState> files;
    for (const auto& entry : fs::directory_iterator(play_)) {
      const std::string name = entry.path().filename().string();
      files[name] = StateOf(name);
    }
    return files;
  }

  // Members are initialised in the order declared: scratch_ refers into folder_ and play_ is built
  // from scratch_, so these three must keep their order.
  const ScratchFolder folder_{"kestora-e2e"};
  const fs::path& scratch_ = folder_.Path();  // holds the play folder and the runner's outputs
  const fs::path play_ = scratch_ / "play";   // the run's working folder
  std::string stderr_;
};

TEST_F(HeadlessRunner, ACompletedCardExitsZeroAndRewritesThePlayersFile) {
  CopyPlayersFile();
  const FileState before = StateOf("players.kst");
  EXPECT_EQ(RunScript("complete_card.keys", scratch_ / "t.jsonl"), 0) << stderr_;
  const FileState after = StateOf("players.kst");
  EXPECT_NE(after.Inode, before.Inode) << "players.kst was not replaced";
  const std::vector<std::string> lines = Lines(after.Content);
  // A saved roster has 50 lines of four numbers, each ended by a carriage return and a newline.
  // Lines leaves the carriage return, and the pattern asks for it.
  ASSERT_EQ(lines.size(), 50u);
  for (const std::string& line : lines) {
    EXPECT_THAT(line, testing::MatchesRegex("-?[0-9]+ -?[0-9]+ -?[0-9]+ -?[0-9]+\r"));
  }
  EXPECT_NE(after.Content, before.Content) << "a game was played, so some player's Games rose";
  EXPECT_TRUE(fs::exists(play_ / "hiscore.kst"));
  // The two files are players.kst and hiscore.kst, so the count also shows that the finished
  // card's journal is gone.
  EXPECT_THAT(Folder(), testing::SizeIs(2)) << "a temporary file was left behind";
}

// The transcript ends with the run-time error report on a cleared text screen: the stderr line,
// then the advice naming the play folder, then EndRun and Exit.
void ExpectReportBeforeExit(const fs::path& transcript, const std::string& error_line,
                            const fs::path& folder) {
  const std::vector<std::string> lines = Lines(Slurp(transcript));
  // The search runs from the end to find the last clearing, as the card may have cleared the text
  // screen earlier. The base() of a reverse iterator points one past its element, so the report
  // starts on the line after the clearing.
  const auto clear = std::find(lines.rbegin(), lines.rend(), R"({"op":"ClearTextScreen"})");
  ASSERT_NE(clear, lines.rend()) << "the text screen was never cleared";
  const std::vector<std::string> report(clear.base(), lines.end());
  ASSERT_GE(report.size(), 4u);
  // The expected line is built with the transcript's own string writer, so quotes and backslashes
  // in the message are escaped alike on both sides.
  std::string first = R"({"op":"WriteTextLine","s":)";
  AppendJsonString(first, error_line);
  EXPECT_EQ(report[0], first + "}");
  std::string advice;
  for (std::size_t i = 1; i + 2 < report.size(); ++i) {
    EXPECT_THAT(report[i], testing::StartsWith(R"({"op":"WriteTextLine","s":")"));
    advice += report[i] + " ";
  }
  EXPECT_THAT(advice, testing::HasSubstr("the folder " + folder.string()));
  EXPECT_THAT(report[report.size() - 2], testing::StartsWith(R"({"op":"EndRun")"));
  EXPECT_THAT(report.back(), testing::StartsWith(R"({"op":"Exit")"));
}

TEST_F(HeadlessRunner, AMissingPlayersFileExitsTwoAndWritesNothing) {
  EXPECT_EQ(RunScript("complete_card.keys", scratch_ / "t.jsonl"), 2);
  EXPECT_THAT(stderr_, testing::StartsWith("Runtime error 2: "));
  ASSERT_EQ(Lines(stderr_).size(), 1u) << stderr_;
  // The advice names the folder with symbolic links resolved, and a temporary folder may be
  // reached through one, hence the canonical path.
  ExpectReportBeforeExit(scratch_ / "t.jsonl", Lines(stderr_)[0], fs::canonical(play_));
  EXPECT_THAT(Folder(), testing::IsEmpty());
}

TEST_F(HeadlessRunner, AMalformedPlayersFileExitsOneHundredSixAndIsLeftAlone) {
  // Two good lines stand before the bad one, so the error is met after part of the roster has
  // already been read.
  std::ofstream(play_ / "players.kst", std::ios::binary) << "0 0 0 0\r\n1 2 3 4\r\n1x2 0 0 0\r\n";
  const std::map<std::string, FileState> before = Folder();
  EXPECT_EQ(RunScript("complete_card.keys", scratch_ / "t.jsonl"), 106);
  EXPECT_THAT(stderr_, testing::StartsWith("Runtime error 106: "));
  ASSERT_EQ(Lines(stderr_).size(), 1u) << stderr_;
  ExpectReportBeforeExit(scratch_ / "t.jsonl", Lines(stderr_)[0], fs::canonical(play_));
  // The snapshot includes the inode, so the bad file may not even be replaced by an equal one, and
  // no champions file or journal may appear beside it.
  EXPECT_EQ(Folder(), before);
}

TEST_F(HeadlessRunner, AnExhaustedScriptExits120AndLeavesBothFilesUntouched) {
  CopyPlayersFile();
  // A whole card is played first so that both data files exist with real content before the second
  // card is cut off.
  ASSERT_EQ(RunScript("complete_card.keys", scratch_ / "first.jsonl"), 0) << stderr_;
  const std::map<std::string, FileState> before = Folder();
  ASSERT_EQ(before.size(), 2u);
  EXPECT_EQ(RunScript("stops_in_betting.keys", scratch_ / "t.jsonl"), 120) << stderr_;
  std::map<std::string, FileState> after = Folder();
  // The erase both proves that the journal is there and takes it out, so the rest can be compared
  // with the earlier snapshot.
  EXPECT_EQ(after.erase("kestora.journal"), 1u) << "the card cut off is journaled";
  EXPECT_EQ(after, before);
}

TEST_F(HeadlessRunner, TheSameScriptAndClockGiveTheSameTranscript) {
  CopyPlayersFile();
  ASSERT_EQ(RunScript("complete_card.keys", scratch_ / "first.jsonl"), 0) << stderr_;
  // The first card saved its results, so both files go back to their starting state. Otherwise the
  // second card would start from other data and could draw other text.
  fs::remove(play_ / "hiscore.kst");
  fs::copy_file(kSource / "data/players.kst", play_ / "players.kst",
                fs::copy_options::overwrite_existing);
  ASSERT_EQ(RunScript("complete_card.keys", scratch_ / "second.jsonl"), 0) << stderr_;
  const std::string first = Slurp(scratch_ / "first.jsonl");
  // Rules out a match between two empty or nearly empty transcripts.
  EXPECT_GT(Lines(first).size(), 100u);
  // Comparing inside EXPECT_TRUE keeps a failure from printing both transcripts in full.
  EXPECT_TRUE(first == Slurp(scratch_ / "second.jsonl")) << "the transcripts differ";
}

TEST_F(HeadlessRunner, KeysFromStandardInputRunAsFromAFile) {
  CopyPlayersFile();
  const fs::path script = kKeys / "stops_in_betting.keys";
  ASSERT_EQ(RunScript("stops_in_betting.keys", scratch_ / "file.jsonl"), 120);
  fs::remove(play_ / "hiscore.kst");      // created empty by the first run
  fs::remove(play_ / "kestora.journal");  // the first run's card
  // The lone "-" makes the runner take its key script from standard input, which Run opens on the
  // script file.
  EXPECT_EQ(Run({"--keys", "-", "--dir", play_.string(), "--clock", "09:30:15.25", "--transcript",
                 (scratch_ / "stdin.jsonl").string()},
                script),
            120);
  EXPECT_TRUE(Slurp(scratch_ / "stdin.jsonl") == Slurp(scratch_ / "file.jsonl"))
      << "the transcripts differ";
}

TEST_F(HeadlessRunner, ShotsAreTakenAtEveryKeyReadAndAtTheEnd) {
  CopyPlayersFile();
  const fs::path shots = scratch_ / "shots";
  const fs::path final_shot = scratch_ / "final.png";
  const fs::path transcript = scratch_ / "t.jsonl";
  ASSERT_EQ(Run({"--keys", (kKeys / "stops_in_betting.keys").string(), "--dir", play_.string(),
                 "--transcript", transcript.string(), "--shots", shots.string(), "--final-shot",
                 final_shot.string()}),
            120)
      << stderr_;
  std::size_t key_lines = 0;
  for (const std::string& line : Lines(Slurp(transcript))) {
    if (line.starts_with(R"({"op":"ReadKeyCode")")) ++key_lines;
  }
  // One shot per key delivered, and one for the read that found the script used up.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(shots)) {
    names.push_back(entry.path().filename().string());
    EXPECT_EQ(Slurp(entry.path()).substr(0, 8), "\x89PNG\r\n\x1a\n") << names.back();
  }
  // The numbers are padded to six digits, so sorting by name is sorting by number.
  std::sort(names.begin(), names.end());
  // The count together with the first and last names shows there is no gap: for 12 delivered keys
  // there must be 13 files, from 000001.png to 000013.png.
  ASSERT_EQ(names.size(), key_lines + 1);
  EXPECT_EQ(names.front(), "000001.png");
  char last[16];
  std::snprintf(last, sizeof last, "%06zu.png", key_lines + 1);
  EXPECT_EQ(names.back(), last);
  EXPECT_EQ(Slurp(final_shot), Slurp(shots / last)) << "the final shot shows the last screen";
}

// A shot at call N shows the screen once call N has had its effect: the title's last text is
// on the shot of its own line but not on the shot of the call before it.
TEST_F(HeadlessRunner, ShotsAtOpsShowTheScreenAfterThatCall) {
  CopyPlayersFile();
  const fs::path keys = kKeys / "stops_in_betting.keys";
  const fs::path transcript = scratch_ / "t.jsonl";
  ASSERT_EQ(
      Run({"--keys", keys.string(), "--dir", play_.string(), "--transcript", transcript.string()}),
      120)
      << stderr_;
  const std::vector<std::string> lines = Lines(Slurp(transcript));
  const auto version = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find(R"("s":"Version 2.0")") != std::string::npos;
  });
  ASSERT_NE(version, lines.end());
  // Calls are numbered from 1 as lines of the transcript, so the index found is raised by one. The
  // Exit line comes last, which makes its number the line count.
  const std::size_t version_op = static_cast<std::size_t>(version - lines.begin()) + 1;
  const std::size_t exit_op = lines.size();

  // The second run must make the same calls as the first for the numbers to fit. It needs the same
  // starting files, and a journal left in place would make it refuse to start.
  fs::remove(play_ / "hiscore.kst");
  fs::remove(play_ / "kestora.journal");
  const fs::path shots = scratch_ / "shots";
  const fs::path final_shot = scratch_ / "final.png";
  const auto op = [](std::size_t n) { return std::to_string(n); };
  // The option is given three times and once with two numbers, so both ways of asking for several
  // shots are covered. The last number lies one past the end, which turns the script's usual 120
  // into 74, yet the shots that could be taken are still written.
  EXPECT_EQ(Run({"--keys", keys.string(), "--dir", play_.string(), "--shots", shots.string(),
                 "--final-shot", final_shot.string(), "--shot-at-op",
                 op(version_op) + "," + op(version_op - 1), "--shot-at-op", op(exit_op),
                 "--shot-at-op", op(exit_op + 1)}),
            74);
  EXPECT_THAT(stderr_, testing::HasSubstr("--shot-at-op " + op(exit_op + 1) +
                                          ": the transcript of this run has only " + op(exit_op) +
                                          " lines"));
  const auto op_shot = [&](std::size_t n) {
    char name[32];
    std::snprintf(name, sizeof name, "op-%06zu.png", n);
    return shots / name;
  };
  const std::string after_version = Slurp(op_shot(version_op));
  EXPECT_EQ(after_version.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_TRUE(after_version == Slurp(shots / "000001.png")) << "the title waits for its key";
  EXPECT_FALSE(Slurp(op_shot(version_op - 1)) == after_version)
      << "the shot was taken before its call";
  // Exit draws nothing new, so the shot at its line must equal the final one.
  EXPECT_TRUE(Slurp(op_shot(exit_op)) == Slurp(final_shot)) << "the Exit line shows the end";
  EXPECT_FALSE(fs::exists(op_shot(exit_op + 1)));
}

TEST_F(HeadlessRunner, BadCommandLinesExit64WithTheUsage) {
  const fs::path script = kKeys / "stops_in_betting.keys";
  const fs::path bad_script = scratch_ / "bad.keys";
  std::ofstream(bad_script) << "Enter\nF13\n";
  // In order: no options, a clock that is no time, an unknown option, a script that does not
  // exist, a script with an unknown key, and a transcript in a folder that does not exist. None of
  // them may reach a card, hence the usage code 64 instead of a run-time error.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--keys", script.string(), "--clock", "noon"},
      {"--keys", script.string(), "--frobnicate"},
      {"--keys", (scratch_ / "absent.keys").string()},
      {"--keys", bad_script.string()},
      {"--keys", script.string(), "--transcript", (scratch_ / "absent/t.jsonl").string()},
  };
  for (const std::vector<std::string>& args : cases) {
    EXPECT_EQ(Run(args), 64) << testing::PrintToString(args);
    EXPECT_THAT(stderr_, testing::StartsWith("kestora-headless: ")) << stderr_;
  }
  // The loop checks the code and the prefix. These two runs are repeated because stderr_ keeps
  // just the last one, and their wording is checked too.
  Run({"--keys", bad_script.string()});
  EXPECT_THAT(stderr_, testing::HasSubstr("line 2: unknown key \"F13\""));
  Run({});
  EXPECT_THAT(stderr_, testing::HasSubstr("usage: kestora-headless --keys FILE"));
}

// An output written over a file of the card's folder would spoil what the card reads or saves.
TEST_F(HeadlessRunner, AnOutputThatIsAFileOfTheCardsFolderIsRefused) {
  CopyPlayersFile();
  fs::create_symlink(play_ / "players.kst", scratch_ / "link");
  const std::string keys = (kKeys / "stops_in_betting.keys").string();
  // The champions file and the journal do not exist yet, so their names alone must be enough for a
  // refusal. The last two rows reach players.kst through a symbolic link and through a "." in the
  // path, so comparing the spelling of paths would not do.
  const std::vector<std::pair<std::string, fs::path>> cases = {
      {"--transcript", play_ / "players.kst"},     {"--speech", play_ / "hiscore.kst"},
      {"--final-shot", play_ / "kestora.journal"}, {"--shots", play_ / "players.kst"},
      {"--transcript", scratch_ / "link"},         {"--speech", play_ / "." / "players.kst"},
  };
  const std::map<std::string, FileState> before = Folder();
  for (const auto& [option, path] : cases) {
    EXPECT_EQ(Run({"--keys", keys, "--dir", play_.string(), option, path.string()}), 64) << path;
    EXPECT_THAT(stderr_, testing::HasSubstr(option + " " + path.string() + ": that is the game's "))
        << stderr_;
    // Checked inside the loop, so that a changed file is reported with the option that changed it.
    EXPECT_EQ(Folder(), before) << path;
  }
}

// One key read of the whole card, with what was drawn since the read before it.
struct KeyRead {
  // The code as the transcript gives it. RunPart writes it back as a "code:" line, so no key names
  // are needed to replay a card.
  int Code = 0;
  std::size_t Line = 0;  // of its ReadKeyCode line in the whole card's transcript
  std::vector<std::string> Texts;
  // Eight rows mean that all the posts are in play, fewer that a playoff is on. The cuts are found
  // by these counts.
  int ScoreRows = 0;  // rows of the scoreboard, when the court was drawn
};

// Cards cut into two key scripts: the first stops when its keys run out, the second goes on with
// --resume from the journal the first left behind.
class CutCard : public HeadlessRunner {
 protected:
  // Plays the whole card once, keeps its transcript and saved files in memory as the model to
  // compare with, and then empties the folder. Each test therefore starts with a fresh players
  // file, no champions file and no journal.
  void SetUp() override {
    HeadlessRunner::SetUp();
    CopyPlayersFile();
    original_players_ = Slurp(play_ / "players.kst");
    ASSERT_EQ(RunKeys({"--keys", (kKeys / "two_bettors_three_games.keys").string()},
                      scratch_ / "whole.jsonl"),
              0)
        << stderr_;
    whole_ = Lines(Slurp(scratch_ / "whole.jsonl"));
    whole_players_ = Slurp(play_ / "players.kst");
    whole_champions_ = Slurp(play_ / "hiscore.kst");
    // Works on whole_, so it must come after the transcript has been read.
    ReadKeyReads();
    fs::remove_all(play_);
    fs::create_directory(play_);
    CopyPlayersFile();
  }

  // Walks the transcript once, gathering drawn texts until a key read closes the screen. Entry k
  // of reads_ is thus the screen on which key k was awaited. Texts drawn after the last key read
  // belong to no entry.
  void ReadKeyReads() {
    KeyRead read;
    for (std::size_t i = 0; i < whole_.size(); ++i) {
      const Call call = ReadCall(whole_[i]);
      if (call.Op == "DrawText") {
        const std::string& text = call.S;
        read.Texts.push_back(text);
        // Matches a digit, a space and a capital, as in "3 Churruca". The size is tested first, so
        // the three characters exist.
        if (text.size() > 2 && std::isdigit(text[0]) && text[1] == ' ' && std::isupper(text[2])) {
          ++read.ScoreRows;  // "post Name"
        }
      } else if (call.Op == "ReadKeyCode") {
        read.Code = static_cast<int>(call.Int("code"));
        read.Line = i;
        reads_.push_back(read);
        read = KeyRead{};
      }
    }
  }

  // The number of keys read before the `nth` (from 1) read whose screen satisfies `is`.
  std::size_t KeysBefore(const std::function<bool(const KeyRead&)>& is, int nth) const {
    for (std::size_t k = 0; k < reads_.size(); ++k) {
      // The counter goes down only on screens that match. The index k equals the number of keys
      // before that read, so a script of the keys [0, k) runs out exactly on the screen wanted.
      if (is(reads_[k]) && --nth == 0) return k;
    }
    ADD_FAILURE() << "no such screen in the whole card";
    return 0;
  }

  // Runs the whole card's keys [from, to) (to = 0: to the end), with `extra` options.
  int RunPart(std::size_t from, std::size_t to, std::vector<std::string> extra,
              const fs::path& transcript) {
    std::ofstream keys(scratch_ / "part.keys");
    for (std::size_t k = from; k < (to == 0 ? reads_.size() : to); ++k) {
      keys << "code:" << reads_[k].Code << "\n";
    }
    // Closing writes out the buffered keys before the runner opens the file.
    keys.close();
    extra.insert(extra.begin(), {"--keys", (scratch_ / "part.keys").string()});
    return RunKeys(std::move(extra), transcript);
  }

  int RunKeys(std::vector<std::string> args, const fs::path& transcript) {
    // The whole card and both its parts get the same clock, so a difference between them cannot
    // come from the time of day they were given.
    args.insert(args.end(), {"--dir", play_.string(), "--clock", "09:14:15.25", "--transcript",
                             transcript.string()});
    return Run(args);
  }

  std::string Journal() { return Slurp(play_ / "kestora.journal"); }
  void WriteJournal(const std::string& bytes) {
    std::ofstream(play_ / "kestora.journal", std::ios::binary | std::ios::trunc) << bytes;
  }

  std::string original_players_;
  std::vector<std::string> whole_;
  std::string whole_players_, whole_champions_;
  std::vector<KeyRead> reads_;
};

// Matches the start of a text, so that amounts and numbers after a fixed heading do not matter.
bool Shows(const KeyRead& read, std::string_view prefix) {
  return std::any_of(read.Texts.begin(), read.Texts.end(),
                     [&](const std::string& text) { return text.starts_with(prefix); });
}

TEST_F(CutCard, ResumedAnywhereEndsWithTheFilesAndScreensOfTheUncutCard) {
  struct Cut {
    const char* where;
    std::function<bool(const KeyRead&)> is;
    int nth;
  };
  // The number is which matching screen to cut at, counted from 1 over the whole card. The second
  // row takes the third board screen, since a bettor's board comes up again after a bet.
  const Cut cuts[] = {
      {"sign-up", [](const KeyRead& r) { return Shows(r, "How many bettors?"); }, 1},
      {"second bettor's board", [](const KeyRead& r) { return Shows(r, "Esc - End betting"); }, 3},
      {"read-back", [](const KeyRead& r) { return Shows(r, "Is this bet correct?"); }, 1},
      {"before a point", [](const KeyRead& r) { return r.ScoreRows == 8; }, 4},
      {"between points of a playoff", [](const KeyRead& r) { return r.ScoreRows == 3; }, 2},
      {"results", [](const KeyRead& r) { return Shows(r, "Trifecta ("); }, 1},
      {"settlement", [](const KeyRead& r) { return Shows(r, "Payoff: $"); }, 2},
      {"continue question, before a new game's draw",
       [](const KeyRead& r) { return Shows(r, "Do you wish to continue"); }, 2},
      {"last continue question",
       [](const KeyRead& r) { return Shows(r, "Do you wish to continue"); }, 3},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.where);
    const std::size_t k = KeysBefore(cut.is, cut.nth);
    // The key before the cut is looked up below as reads_[k - 1], so a cut before the first key
    // would not do.
    ASSERT_GT(k, 0u);
    // The first part gets the keys up to the cut and ends with 120 for want of more. The card has
    // not reached its end, so the players file must still hold its first bytes.
    EXPECT_EQ(RunPart(0, k, {}, scratch_ / "first.jsonl"), 120) << stderr_;
    EXPECT_TRUE(fs::exists(play_ / "kestora.journal"));
    EXPECT_EQ(Slurp(play_ / "players.kst"), original_players_);

    // The second part gets the remaining keys and must end as if the card had never been cut: same
    // files, nothing on stderr, no journal.
    EXPECT_EQ(RunPart(k, 0, {"--resume"}, scratch_ / "second.jsonl"), 0) << stderr_;
    EXPECT_EQ(stderr_, "");
    EXPECT_TRUE(Slurp(play_ / "players.kst") == whole_players_);
    EXPECT_EQ(Slurp(play_ / "hiscore.kst"), whole_champions_);
    EXPECT_FALSE(fs::exists(play_ / "kestora.journal")) << "the saved card's journal is left";
    // The resumed transcript starts after the last call the journal held: the last key read
    // before the cut, or a time of day taken after it.
    std::size_t from = reads_[k - 1].Line + 1;
    for (std::size_t i = from; i < reads_[k].Line; ++i) {
      if (whole_[i].starts_with(R"({"op":"Now")")) from = i + 1;
    }
    const std::vector<std::string> resumed = Lines(Slurp(scratch_ / "second.jsonl"));
    // With both ends given, std::equal also compares the lengths, so a resumed transcript that
    // stops early or runs on fails.
    EXPECT_TRUE(std::equal(resumed.begin(), resumed.end(),
                           whole_.begin() + static_cast<std::ptrdiff_t>(from), whole_.end()))
        << "the resumed transcript is not the uncut card's from line " << from + 1;

    // The next cut needs the starting files again. The journal was already seen to be gone.
    fs::remove(play_ / "hiscore.kst");
    fs::copy_file(kSource / "data/players.kst", play_ / "players.kst",
                  fs::copy_options::overwrite_existing);
  }
}

// The card is saved before its final table: there is nothing left to resume.
TEST_F(CutCard, AtTheFinalTableTheCardIsSavedAndItsJournalGone) {
  // (A card in a new folder shows no table at sign-up.)
  const std::size_t k =
      KeysBefore([](const KeyRead& r) { return Shows(r, "Betting Champions"); }, 1);
  // The run still ends with 120, because the table waits for a key the script does not have, but
  // the files must already be those of the whole card.
  EXPECT_EQ(RunPart(0, k, {}, scratch_ / "first.jsonl"), 120) << stderr_;
  EXPECT_TRUE(Slurp(play_ / "players.kst") == whole_players_);
  EXPECT_EQ(Slurp(play_ / "hiscore.kst"), whole_champions_);
  EXPECT_FALSE(fs::exists(play_ / "kestora.journal"));
}

// A power cut while a record is written leaves part of it, or garbage in its place: the card
// goes on from the record before.
TEST_F(CutCard, ATornLastRecordIsDropped) {
  const std::size_t k = KeysBefore([](const KeyRead& r) { return Shows(r, "Trifecta ("); }, 1);
  // The first cuts four bytes off the last record, the second keeps its length and flips one bit
  // in its last byte.
  const std::vector<std::function<void(std::string&)>> tears = {
      [](std::string& bytes) { bytes.resize(bytes.size() - 4); },
      [](std::string& bytes) { bytes.back() ^= 0x40; },
  };
  for (const auto& tear : tears) {
    ASSERT_EQ(RunPart(0, k, {}, scratch_ / "first.jsonl"), 120) << stderr_;
    std::string journal = Journal();
    tear(journal);
    WriteJournal(journal);
    // The dropped record held the last key read, number k - 1, so the second script has to give
    // that key again. Starting from k would leave the card one key short.
    EXPECT_EQ(RunPart(k - 1, 0, {"--resume"}, scratch_ / "second.jsonl"), 0) << stderr_;
    EXPECT_EQ(stderr_, "");
    EXPECT_TRUE(Slurp(play_ / "players.kst") == whole_players_);
    EXPECT_EQ(Slurp(play_ / "hiscore.kst"), whole_champions_);
    fs::remove(play_ / "hiscore.kst");
    fs::copy_file(kSource / "data/players.kst", play_ / "players.kst",
                  fs::copy_options::overwrite_existing);
  }
}

TEST_F(CutCard, AJournalThatCannotBeResumedIsSetAsideAndANewCardStarts) {
  struct Case {
    const char* what;
    std::function<void(std::string& journal, const fs::path& folder)> spoil;
    const char* why;
  };
  // The first row changes the byte the format version is read from. The second flips a bit nine
  // bytes from the end, in front of the last record: unlike a torn end, such damage makes the
  // whole journal unusable. The last row empties the string, which the loop takes as the sign to
  // put a folder in the journal's place.
  const Case cases[] = {
      {"another format version", [](std::string& journal, const fs::path&) { journal[8] = 1; },
       "another version"},
      {"a bad record before the last",
       [](std::string& journal, const fs::path&) { journal[journal.size() - 9] ^= 1; },
       "is damaged"},
      {"not a journal at all",
       [](std::string& journal, const fs::path&) { journal = "players.kst\n"; }, "is damaged"},
      {"a folder in its place", [](std::string& journal, const fs::path&) { journal.clear(); },
       "cannot be read"},
  };
  const std::size_t k = KeysBefore([](const KeyRead& r) { return Shows(r, "Payoff: $"); }, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(play_);
    fs::create_directory(play_);
    CopyPlayersFile();
    ASSERT_EQ(RunPart(0, k, {}, scratch_ / "first.jsonl"), 120) << stderr_;
    std::string journal = Journal();
    c.spoil(journal, play_);
    if (journal.empty()) {
      fs::remove(play_ / "kestora.journal");
      fs::create_directory(play_ / "kestora.journal");
    } else {
      WriteJournal(journal);
    }
    // Taken after the cut card, because the files must be the same before and after the new start,
    // inode included.
    const FileState players = StateOf("players.kst"), champions = StateOf("hiscore.kst");

    // No keys: the new card shows its title and stops there.
    EXPECT_EQ(RunPart(0, 1, {"--resume"}, scratch_ / "second.jsonl"), 120) << stderr_;
    // ElementsAre with one matcher also demands that this is the sole line on stderr.
    EXPECT_THAT(Lines(stderr_), testing::ElementsAre(testing::AllOf(
                                    testing::StartsWith("kestora-headless: kestora.journal "),
                                    testing::HasSubstr(c.why),
                                    testing::EndsWith("set aside as kestora.journal.1, a new "
                                                      "card starts"))));
    EXPECT_THAT(Slurp(scratch_ / "second.jsonl"), testing::HasSubstr(R"("s":"Version 2.0")"));
    // The old journal is kept under its new name just as it was, whether a folder or the spoiled
    // bytes.
    if (journal.empty()) {
      EXPECT_TRUE(fs::is_directory(play_ / "kestora.journal.1"));
    } else {
      EXPECT_EQ(Slurp(play_ / "kestora.journal.1"), journal);
    }
    EXPECT_EQ(StateOf("players.kst"), players);
    EXPECT_EQ(StateOf("hiscore.kst"), champions);
  }
}

// Adds up the fourth number of each line. Reading with >> skips the carriage returns and stops at
// the end of the text.
int GamesIn(const std::string& players) {
  int games = 0;
  std::istringstream lines(players);
  for (int w, p, s, g; lines >> w >> p >> s >> g;) games += g;
  return games;
}

// The journal holds the files as the card read them, so a card resumes whatever has been saved
// since, and adds itself to that at its end.
TEST_F(CutCard, ACardResumesOverFilesAnotherCardSavedMeanwhile) {
  const std::size_t k = KeysBefore([](const KeyRead& r) { return Shows(r, "Payoff: $"); }, 1);
  ASSERT_EQ(RunPart(0, k, {}, scratch_ / "first.jsonl"), 120) << stderr_;
  std::string players = Slurp(play_ / "players.kst");
  // Replaces the first line up to its carriage return, so the line ending stays and 17 games are
  // added to a roster that had none.
  players.replace(0, players.find('\r'), "1 2 3 17");
  std::ofstream(play_ / "players.kst", std::ios::binary | std::ios::trunc) << players;
  // The name and 23 spaces fill 26 characters before the amount. The amount is high enough to keep
  // Zed on top of the table.
  const std::string zed = "Zed" + std::string(23, ' ') + "900000\r\n";
  std::ofstream(play_ / "hiscore.kst", std::ios::binary | std::ios::trunc) << zed;

  EXPECT_EQ(RunPart(k, 0, {"--resume"}, scratch_ / "second.jsonl"), 0) << stderr_;
  EXPECT_EQ(stderr_, "");
  // (The fresh players file holds no games.)
  EXPECT_EQ(GamesIn(Slurp(play_ / "players.kst")), GamesIn(whole_players_) + 17);
  EXPECT_THAT(Slurp(play_ / "hiscore.kst"), testing::StartsWith("Zed "));
  // The resumed card's best bettor comes second, below Zed, so the card was merged into the table
  // saved meanwhile and did not write over it.
  EXPECT_EQ(Lines(Slurp(play_ / "hiscore.kst"))[1], Lines(whole_champions_)[0]);
  EXPECT_FALSE(fs::exists(play_ / "kestora.journal.1"));
}

// Journals kept in the repository, written by this version of the game for the whole card of
// two_bettors_three_games.keys: a change of the journal's format must be seen, and either keep
// reading them or come with a new version number and new samples.
const fs::path kSampleJournals = kSource / "tests/e2e/journals";

TEST_F(CutCard, ASampleJournalCutAtTheFirstPayoffIsResumedToTheUncutCard) {
  fs::copy_file(kSampleJournals / "cut_at_first_payoff.journal", play_ / "kestora.journal");
  const std::size_t k = KeysBefore([](const KeyRead& r) { return Shows(r, "Payoff: $"); }, 1);
  // No first part is run here: the sample stands in for its journal, so the script starts at key
  // k. The sample fits only the keys and the clock used in SetUp.
  EXPECT_EQ(RunPart(k, 0, {"--resume"}, scratch_ / "second.jsonl"), 0) << stderr_;
  EXPECT_EQ(stderr_, "");
  EXPECT_TRUE(Slurp(play_ / "players.kst") == whole_players_);
  EXPECT_EQ(Slurp(play_ / "hiscore.kst"), whole_champions_);
  // The players and champions files remain, so the journal has been removed and nothing was set
  // aside.
  EXPECT_EQ(Folder().size(), 2u);
}

// A card killed while its end was saved: any start, with or without --resume, saves it first.
TEST_F(CutCard, ASampleJournalOfACardBeingSavedIsCompletedByAnyStart) {
  for (const bool resume : {false, true}) {
    SCOPED_TRACE(resume ? "--resume" : "no --resume");
    // There is no champions file in the first round. Removing a file that does not exist is no
    // error for fs::remove.
    fs::remove(play_ / "hiscore.kst");
    fs::copy_file(kSampleJournals / "saving_the_end.journal", play_ / "kestora.journal",
                  fs::copy_options::overwrite_existing);
    // The first key of the card that starts then, on its title.
    std::vector<std::string> options;
    if (resume) options.push_back("--resume");
    // Two things happen in this run: the journaled card's results are saved, then a new card
    // starts and stops when its one key is used up.
    EXPECT_EQ(RunPart(0, 1, options, scratch_ / "second.jsonl"), 120) << stderr_;
    EXPECT_EQ(stderr_, "");
    EXPECT_TRUE(Slurp(play_ / "players.kst") == whole_players_);
    EXPECT_EQ(Slurp(play_ / "hiscore.kst"), whole_champions_);
    // The journal now in the folder is the new card's own, so it must differ from the sample.
    EXPECT_NE(Slurp(play_ / "kestora.journal"), Slurp(kSampleJournals / "saving_the_end.journal"));
    EXPECT_FALSE(fs::exists(play_ / "kestora.journal.1"));
    fs::remove(play_ / "kestora.journal");
    fs::copy_file(kSource / "data/players.kst", play_ / "players.kst",
                  fs::copy_options::overwrite_existing);
  }
}

TEST_F(CutCard, AJournalWithoutResumeExits64AndTouchesNothing) {
  // Five keys are enough to leave a journal behind.
  ASSERT_EQ(RunPart(0, 5, {}, scratch_ / "first.jsonl"), 120) << stderr_;
  const std::map<std::string, FileState> before = Folder();
  // The remaining keys would fit the card, but without --resume the runner must neither go on with
  // it nor start another over its journal.
  EXPECT_EQ(RunPart(5, 0, {}, scratch_ / "second.jsonl"), 64);
  EXPECT_THAT(stderr_, testing::HasSubstr("kestora.journal: a card cut off earlier is journaled "
                                          "here; --resume goes on with it"));
  // The snapshot covers the journal too, so the refused start leaves the card ready to be resumed.
  EXPECT_EQ(Folder(), before);
}

}  // namespace
}  // namespace kestora
