// kestora-headless: runs the card with keys from a script and a virtual clock, optionally
// recording a transcript of every platform call, the words of every screen and screenshots. It
// journals the card as the window does; --resume goes on with a card cut off earlier. Exit code:
// the run's own, 120 when the script runs out, 64 when the runner cannot start (a journal found
// without --resume included), 74 when its output cannot be written or a --shot-at-op call was
// never reached. At a table (--host, --join, --watch) the card is played with other devices
// through a kestora-server; a seat's or a watcher's card reads no file of its folder. A device at
// a table that cannot reach it says so on standard error, and ends with 69 when no connection has
// been welcomed for --connect-limit seconds.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/card.h"
#include "app/card_journal.h"
#include "app/machine_stack.h"
#include "app/table_play.h"
#include "platform/headless/headless_screen.h"
#include "platform/headless/op_shots.h"
#include "platform/headless/runner_files.h"
#include "platform/headless/runner_options.h"
#include "platform/headless/transcript.h"
#include "platform/raster/png_writer.h"
#include "platform/storage/folder_files.h"
#include "platform/storage/folder_journal.h"
#include "records/champions_file.h"
#include "records/players_file.h"
#include "run/random.h"
#include "run/run.h"
#include "table/beast_table_link.h"

namespace kestora {
namespace {

// Refuses an output path that is one of the game's files in the folder: writing it would spoil
// the file the card reads or saves. False with a message given.
bool OutputsAreNotGameFiles(const RunnerOptions& options) {
  constexpr std::string_view kGameFiles[] = {kPlayersFileName, kChampionsFileName, kJournalName};
  const std::pair<const char*, const std::string&> outputs[] = {
      {"--transcript", options.TranscriptPath},
      {"--speech", options.SpeechPath},
      {"--shots", options.ShotsDir},
      {"--final-shot", options.FinalShotPath}};
  for (const auto& [option, path] : outputs) {
    if (path.empty()) continue;
    const std::string_view file = GameFileAt(options.Dir, path, kGameFiles);
    if (file.empty()) continue;
    Complain(std::string(option) + " " + path + ": that is the game's " + std::string(file) +
             " in the folder of the card; write it elsewhere");
    return false;
  }
  return true;
}

int RunHeadless(const RunnerOptions& options) {
  if (!OutputsAreNotGameFiles(options)) return kRunnerUsageError;
  TablePlay table(
      TableRoleOf(options.Table), options.Dir,
      {.MakeLink = [](const TableAddress& address,
                      TableLink::As as) { return std::make_unique<BeastTableLink>(address, as); },
       // What it waits for, a line each time the reason changes, until it gives up.
       .Connecting =
           [](const ConnectionWatch::News& news) {
             if (news.Failed) Complain(news.Words);
           },
       .GiveUp = TableHooks::Patience{std::chrono::seconds(options.ConnectLimitS),
                                      std::chrono::steady_clock::now},
       .Complain = [](const std::string& problem) { Complain(problem); },
       // The table's link is the first line on standard output.
       .Opened = [](const std::string& link) { std::cout << link << std::endl; }});
  const bool following = table.Following();
  FolderJournal journal_store(options.Dir);
  // A card whose end was being saved is completed whether or not it is resumed.
  if (!following && !options.Resume && journal_store.Present() && !journal_store.InUse() &&
      !journal_store.Committed()) {
    Complain(journal_store.Path() +
             ": a card cut off earlier is journaled here; --resume goes on with it");
    return kRunnerUsageError;
  }
  std::optional<std::vector<KeyCode>> keys =
      options.KeysPath.empty() ? std::vector<KeyCode>{} : LoadKeys(options.KeysPath);
  if (!keys) return kRunnerUsageError;
  std::size_t next_key = 0;
  const auto script_key = [&]() -> std::optional<KeyCode> {
    if (next_key == keys->size()) return std::nullopt;
    return (*keys)[next_key++];
  };
  if (table.Hosting() && !table.CheckServer()) return kRunnerUsageError;
  try {
    if (following && !table.Follow([&] {
          const std::optional<KeyCode> key = script_key();
          if (!key) throw RunEnd{kScriptExhausted};
          return *key;
        })) {
      return kTableLost;
    }
  } catch (const RunEnd& end) {  // given up on the table
    return end.Code;
  }
  LineFile transcript_file;
  if (!options.TranscriptPath.empty() && !transcript_file.Open(options.TranscriptPath)) {
    return kRunnerUsageError;
  }
  LineFile speech_file;
  if (!options.SpeechPath.empty() && !speech_file.Open(options.SpeechPath)) {
    return kRunnerUsageError;
  }
  if (!options.ShotsDir.empty() && !MakeFolder(options.ShotsDir)) return kRunnerUsageError;

  bool output_failed = false;
  HeadlessOptions headless_options{options.Clock, options.KeyMs, options.RealTime, {}, {}};
  if (!options.ShotsDir.empty()) {
    headless_options.OnKeyRead = [&](const Frame& frame, std::size_t ordinal) {
      if (!WriteShot(options.ShotsDir, "", frame, ordinal)) output_failed = true;
    };
  }
  if (following) {
    headless_options.KeySource = [&] { return std::optional<KeyCode>(table.FollowerKey()); };
  } else if (table.Hosting()) {
    headless_options.KeySource = [&] { return table.HostKey(script_key); };
  }
  // At a table, the script's keys are taken through KeySource.
  const bool at_table = static_cast<bool>(headless_options.KeySource);
  HeadlessScreen headless(at_table ? std::vector<KeyCode>{} : std::move(*keys),
                          std::move(headless_options));
  // A follower's clock is the table's: it shows the host's times of day.
  Machine& backend = following ? table.FollowScreen(headless) : headless;
  OpShots op_shots(options.ShotOps, [&](std::size_t ordinal) {
    if (!WriteShot(options.ShotsDir, "op-", headless.Visible(), ordinal)) output_failed = true;
  });
  // The transcript also numbers the calls for --shot-at-op, so it runs for either. A resumed
  // card's replay is not recorded: its transcript starts where the card goes on.
  bool live = true;
  TranscriptScreen* transcript = nullptr;
  MachineLayers layers{
      .OnGoingLive =
          [&](const ReplaySummary& replayed) {
            headless.SkipAhead(replayed.WaitedMs +
                               static_cast<std::int64_t>(replayed.Keys) * options.KeyMs);
            live = true;
          },
      .JournalProblem = [](const std::string& problem) { Complain(problem); }};
  if (transcript_file.IsOpen() || !options.ShotOps.empty()) {
    layers.Recorder = [&](Machine& below) {
      auto recorder = std::make_unique<TranscriptScreen>(below, [&](std::string_view line) {
        if (!live) return;
        op_shots.OnLine();
        if (transcript_file.IsOpen()) transcript_file.Write(line);
      });
      transcript = recorder.get();
      return recorder;
    };
  }
  if (speech_file.IsOpen()) {
    layers.Speech =
        SpeechSink{[&](std::string_view words, Politeness) { speech_file.Write(words); }, {}, {}};
    layers.SpeechDetail = options.Speech;
  }
  // A follower's card is the host's: it keeps no journal of its own.
  JournalStore* store = table.Store(journal_store);
  FolderFiles files(options.Dir);
  MachineStack stack(backend, files, store, std::move(layers));
  live = !stack.Replaying();
  Random random;
  const int code = following ? table.PlayFollowing(stack.Io(), random) : [&] {
    Run run{stack.Io(), stack.Files(), random};
    return table.PlayHosting(run, stack.Journal());
  }();

  if (transcript) transcript->RecordExit(code);
  op_shots.OnEnd();
  for (const std::size_t ordinal : op_shots.Unreached()) {
    Complain("--shot-at-op " + std::to_string(ordinal) + ": the transcript of this run has only " +
             std::to_string(op_shots.Lines()) + " lines");
    output_failed = true;
  }
  if (transcript_file.IsOpen() && !transcript_file.Close()) {
    Complain(options.TranscriptPath + ": cannot be written");
    output_failed = true;
  }
  if (speech_file.IsOpen() && !speech_file.Close()) {
    Complain(options.SpeechPath + ": cannot be written");
    output_failed = true;
  }
  if (!options.FinalShotPath.empty() &&
      !WritePng(headless.Visible(), options.FinalShotPath.c_str())) {
    Complain(options.FinalShotPath + ": cannot be written");
    output_failed = true;
  }
  return output_failed ? kRunnerOutputError : code;
}

}  // namespace
}  // namespace kestora

int main(int argc, char** argv) {
  const kestora::ParsedRunnerOptions parsed = kestora::ParseRunnerOptions(argc, argv);
  if (parsed.Help) {
    kestora::PrintRunnerUsage(stdout);
    return 0;
  }
  if (parsed.Version) {
    std::puts("kestora-headless " KESTORA_VERSION);
    return 0;
  }
  if (!parsed.Error.empty()) {
    kestora::Complain(parsed.Error);
    kestora::PrintRunnerUsage(stderr);
    return kestora::kRunnerUsageError;
  }
  return kestora::RunHeadless(parsed.Options);
}
