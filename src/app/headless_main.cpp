// kestora-headless: runs the card with keys from a script and a virtual clock, optionally
// recording a transcript of every platform call, the words of every screen and screenshots. It
// journals the card as the window does; --resume goes on with a card cut off earlier. Exit code:
// the run's own, 120 when the script runs out, 64 when the runner cannot start (a journal found
// without --resume included), 74 when its output cannot be written or a --shot-at-op call was
// never reached.
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "app/card.h"
#include "app/card_journal.h"
#include "platform/headless/headless_screen.h"
#include "platform/headless/op_shots.h"
#include "platform/headless/runner_files.h"
#include "platform/headless/runner_options.h"
#include "platform/headless/transcript.h"
#include "platform/raster/png_writer.h"
#include "platform/speech/spoken_screen.h"
#include "platform/storage/folder_files.h"
#include "platform/storage/folder_journal.h"
#include "records/champions_file.h"
#include "records/players_file.h"
#include "run/random.h"
#include "run/run.h"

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
  FolderJournal journal_store(options.Dir);
  // A card whose end was being saved is completed whether or not it is resumed.
  if (!options.Resume && journal_store.Present() && !journal_store.InUse() &&
      !journal_store.Committed()) {
    Complain(journal_store.Path() +
             ": a card cut off earlier is journaled here; --resume goes on with it");
    return kRunnerUsageError;
  }
  std::optional<std::vector<KeyCode>> keys = LoadKeys(options.KeysPath);
  if (!keys) return kRunnerUsageError;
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
  HeadlessOptions headless_options{options.Clock, options.KeyMs, options.RealTime, {}};
  if (!options.ShotsDir.empty()) {
    headless_options.OnKeyRead = [&](const Frame& frame, std::size_t ordinal) {
      if (!WriteShot(options.ShotsDir, "", frame, ordinal)) output_failed = true;
    };
  }
  HeadlessScreen headless(std::move(*keys), std::move(headless_options));
  OpShots op_shots(options.ShotOps, [&](std::size_t ordinal) {
    if (!WriteShot(options.ShotsDir, "op-", headless.Visible(), ordinal)) output_failed = true;
  });
  // The transcript also numbers the calls for --shot-at-op, so it runs for either. A resumed
  // card's replay is not recorded: its transcript starts where the card goes on.
  bool live = true;
  std::optional<TranscriptScreen> transcript;
  if (transcript_file.IsOpen() || !options.ShotOps.empty()) {
    transcript.emplace(headless, [&](std::string_view line) {
      if (!live) return;
      op_shots.OnLine();
      if (transcript_file.IsOpen()) transcript_file.Write(line);
    });
  }
  FolderFiles files(options.Dir);
  Random random;
  Machine& recorded = transcript ? static_cast<Machine&>(*transcript) : headless;
  std::optional<SpokenScreen> spoken;
  if (speech_file.IsOpen()) {
    spoken.emplace(recorded,
                   SpeechSink{[&](std::string_view words) { speech_file.Write(words); }, {}, {}});
  }
  CardJournal journal(
      spoken ? static_cast<Machine&>(*spoken) : recorded, files, journal_store,
      [&](const ReplaySummary& replayed) {
        headless.SkipAhead(replayed.WaitedMs +
                           static_cast<std::int64_t>(replayed.Keys) * options.KeyMs);
        live = true;
      });
  if (!journal.Problem().empty()) Complain(journal.Problem());
  live = !journal.Replaying();
  Run run{journal.Io(), journal.Files(), random};

  const int code = RunCardToExit(run);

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
  if (!parsed.Error.empty()) {
    kestora::Complain(parsed.Error);
    std::fputs(kestora::kRunnerUsage, stderr);
    return kestora::kRunnerUsageError;
  }
  return kestora::RunHeadless(parsed.Options);
}
