// kestora-headless: runs the card with keys from a script and a virtual clock, optionally
// recording a transcript of every platform call, the words of every screen and screenshots. It
// journals the card as the window does; --resume goes on with a card cut off earlier. Exit code:
// the run's own, 120 when the script runs out, 64 when the runner cannot start (a journal found
// without --resume included), 74 when its output cannot be written or a --shot-at-op call was
// never reached. At a table (--host, --join, --watch) the card is played with other devices
// through a kestora-server; a seat's or a watcher's card reads no file of its folder.
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/card.h"
#include "app/card_journal.h"
#include "app/machine_stack.h"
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
#include "table/seat_token.h"
#include "table/table_follower.h"
#include "table/table_header.h"
#include "table/table_host.h"
#include "table/table_link.h"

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

// A device at a table: the link to it, and the host's or the follower's side.
struct TableSide {
  std::optional<BeastTableLink> Link;
  std::optional<TableJournalStore> Stream;  // the host's
  std::optional<TableHost> Host;
  std::optional<TableFollower> Follower;
  std::optional<JournalHeader> Start;  // a follower's: what the host's card read at its start
  const Run* Playing = nullptr;

  int BettorOn() const { return Playing != nullptr ? Playing->card.BettorOn : 0; }
};

// Connects a seat or a watcher and reads the table's header; false (with one line) when the
// table cannot be followed.
bool Follow(TableSide& table, const RunnerOptions& options, std::function<KeyCode()> own_keys) {
  const std::string& link = options.TableJoin.empty() ? options.TableWatch : options.TableJoin;
  const std::optional<TableAddress> address = ParseTableLink(link);
  if (!address) {
    Complain(link + ": not a table's link (http://HOST:PORT/#t=...)");
    return false;
  }
  const bool seat = !options.TableJoin.empty();
  table.Link.emplace(*address, seat ? TableLink::As::Seat : TableLink::As::Watcher);
  std::optional<wire::Token> token;
  const std::optional<KeptPlace> kept = LoadPlace(options.Dir, kSeatTokenFile);
  if (seat && kept && kept->Table == address->Table) token = kept->Secret;
  table.Link->Start({}, token);
  const std::optional<wire::Welcome> welcome = table.Link->AwaitWelcome();
  if (!welcome) {
    Complain("the table refused this device: " + table.Link->Refusal());
    return false;
  }
  if (seat && !SavePlace(options.Dir, kSeatTokenFile, {welcome->Table, welcome->Secret})) {
    Complain("the seat's token cannot be kept in its folder: a restart will not find the seat");
  }
  table.Follower.emplace(
      *table.Link, welcome->Seat, [&table] { return table.BettorOn(); }, std::move(own_keys));
  const std::optional<std::string> header = table.Follower->AwaitHeader();
  if (header) table.Start = ReadTableHeader(*header);
  if (!table.Start) Complain("the table's stream does not start with a card's header");
  return table.Start.has_value();
}

int PlayFollowing(TableSide& table, Machine& screen, Random& random) {
  TableFiles files(*table.Start, kCardFileNames);
  Run run{screen, files, random};
  table.Playing = &run;
  return RunCardToExit(run);
}

// Opens the table with the card's header, or, for a resumed card, goes back to its table with the
// host's token kept in the folder; prints the table's link as the first line on standard output,
// then waits for `seats` seats.
bool HostTable(TableSide& table, TableAddress server, CardJournal& journal, int seats,
               const std::string& folder) {
  if (!journal.Journaled()) {
    Complain("a table's stream is its host's journal, and this card is not journaled");
    return false;
  }
  const std::optional<KeptPlace> kept =
      journal.Resumed() ? LoadPlace(folder, kHostTokenFile) : std::nullopt;
  if (kept) {
    table.Link->Start({}, kept->Secret, kept->Table);
  } else {
    table.Link->Start(EncodeJournalHeader(journal.Header()));
  }
  const std::optional<wire::Welcome> welcome = table.Link->AwaitWelcome();
  if (!welcome) {
    Complain("the server refused the table: " + table.Link->Refusal());
    return false;
  }
  if (!SavePlace(folder, kHostTokenFile, {welcome->Table, welcome->Secret})) {
    Complain("the host's token cannot be kept in its folder: a resumed card will open a new table");
  }
  server.Table = welcome->Table;
  std::cout << TableLinkOf(server) << std::endl;
  table.Host.emplace(*table.Link, *table.Stream, [&table] { return table.BettorOn(); });
  table.Host->AwaitSeats(seats);
  return true;
}

// Plays the card here, hosting a table when there is one; an ended card ends the table's stream.
int PlayHosting(TableSide& table, Run& run) {
  table.Playing = &run;
  const int code = RunCardToExit(run);
  if (!table.Link) return code;
  if (code != kScriptExhausted && code != 130) table.Link->Finish();
  table.Link->Drain(std::chrono::seconds(10));
  return code;
}

int RunHeadless(const RunnerOptions& options) {
  if (!OutputsAreNotGameFiles(options)) return kRunnerUsageError;
  const bool following = !options.TableJoin.empty() || !options.TableWatch.empty();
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
  TableSide table;
  std::optional<TableAddress> server;
  if (!options.TableHost.empty()) {
    server = ParseServerUrl(options.TableHost);
    if (!server) {
      Complain(options.TableHost + ": not a server's address (http://HOST:PORT/)");
      return kRunnerUsageError;
    }
  }
  if (following && !Follow(table, options, [&] {
        const std::optional<KeyCode> key = script_key();
        if (!key) throw RunEnd{kScriptExhausted};
        return *key;
      })) {
    return kTableLost;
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
  if (table.Follower) {
    headless_options.KeySource = [&] { return std::optional<KeyCode>(table.Follower->NextKey()); };
  } else if (server) {
    headless_options.KeySource = [&]() -> std::optional<KeyCode> {
      std::optional<KeyCode> key = table.Host->SeatKey();
      if (!key) key = script_key();
      if (key) table.Stream->KeyTaken(*key);
      return key;
    };
  }
  // At a table, the script's keys are taken through KeySource.
  const bool at_table = static_cast<bool>(headless_options.KeySource);
  HeadlessScreen headless(at_table ? std::vector<KeyCode>{} : std::move(*keys),
                          std::move(headless_options));
  // A follower's clock is the table's: it shows the host's times of day.
  std::optional<TableFollowScreen> follow_screen;
  if (table.Follower) follow_screen.emplace(headless, *table.Follower);
  Machine& backend = follow_screen ? static_cast<Machine&>(*follow_screen) : headless;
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
  if (server) {
    table.Link.emplace(*server, TableLink::As::NewHost);
    table.Stream.emplace(journal_store, *table.Link);
  }
  JournalStore* store = table.Follower ? nullptr
                        : table.Stream ? static_cast<JournalStore*>(&*table.Stream)
                                       : &journal_store;
  FolderFiles files(options.Dir);
  MachineStack stack(backend, files, store, std::move(layers));
  live = !stack.Replaying();
  Random random;
  const int code = table.Follower ? PlayFollowing(table, stack.Io(), random) : [&] {
    Run run{stack.Io(), stack.Files(), random};
    if (server && !HostTable(table, *server, stack.Journal(), options.Seats, options.Dir))
      return kTableLost;
    return PlayHosting(table, run);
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
    std::fputs(kestora::kRunnerUsage, stdout);
    return 0;
  }
  if (parsed.Version) {
    std::puts("kestora-headless " KESTORA_VERSION);
    return 0;
  }
  if (!parsed.Error.empty()) {
    kestora::Complain(parsed.Error);
    std::fputs(kestora::kRunnerUsage, stderr);
    return kestora::kRunnerUsageError;
  }
  return kestora::RunHeadless(parsed.Options);
}
