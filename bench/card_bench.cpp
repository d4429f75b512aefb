// Whole 14-game cards headless on virtual time: the time a card takes, the rally frames played
// per second, and the heap allocations a card makes after start-up (all run state is fixed in
// size, so the goal is none); the same card journaled, as every binary plays it; and the time to
// resume a four-bettor card of 400 bets cut at its last question.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "alloc_count.h"
#include "app/card.h"
#include "app/card_journal.h"
#include "auto_player.h"
#include "platform/headless/headless_screen.h"
#include "platform/storage/folder_files.h"
#include "platform/storage/folder_journal.h"
#include "platform/storage/journal_format.h"
#include "run/random.h"
#include "run/run.h"

namespace kestora::bench {
namespace {

constexpr int kGames = 14;

// The allocations a card made after start-up, on average over the benchmark's cards.
void ReportAllocations(benchmark::State& state, long allocations) {
  state.counters["allocations_per_card"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// Plays the card, adding its allocations to `allocations`; false, with the benchmark marked
// failed, when it did not play all its games.
bool PlayedWhole(Run& run, long& allocations, benchmark::State& state) {
  StartCountingAllocations();
  const int code = RunCard(run);
  allocations += StopCountingAllocations();
  if (code == 0 && run.card.GameNumber == kGames + 1) return true;
  state.SkipWithError("the card did not play 14 games");
  return false;
}

// Works in a scratch folder of its own, as `make play` does in play/.
class ScratchFolder {
 public:
  // Under $TMPDIR (default /tmp): on a tmpfs the card's two saves cost no disk flushes.
  ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    path_ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kestora-bench-XXXXXX";
    if (mkdtemp(path_.data()) == nullptr || chdir(path_.c_str()) != 0) std::abort();
  }
  ~ScratchFolder() {
    std::remove("players.kst");
    std::remove("hiscore.kst");
    std::remove(std::string(kJournalName).c_str());
    std::remove(path_.c_str());
  }
  // A fresh players file and no champions file, as before a first card.
  void Reset() const {
    std::FILE* players = std::fopen("players.kst", "wb");
    for (int i = 0; i < 50; ++i) std::fputs("0 0 0 0\r\n", players);
    std::fclose(players);
    std::remove("hiscore.kst");
  }

 private:
  std::string path_;
};

void WholeCard(benchmark::State& state) {
  const ScratchFolder folder;
  long long frames = 0;
  long allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    folder.Reset();
    AutoPlayer<HeadlessScreen> screen(kGames, std::vector<KeyCode>{}, HeadlessOptions{});
    FolderFiles files("");
    Random random;
    const auto run = std::make_unique<Run>(Run{screen, files, random});
    state.ResumeTiming();

    if (!PlayedWhole(*run, allocations, state)) break;
    frames += screen.Frames();
  }
  state.counters["rally_frames_per_s"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  ReportAllocations(state, allocations);
}
BENCHMARK(WholeCard)->Unit(benchmark::kMillisecond);

// The journal of a card, kept whole when the card is saved, so that the card can be resumed.
class KeptJournal : public FolderJournal {
 public:
  KeptJournal() : FolderJournal("") {}
  void Remove() override {}
};

// The whole card as the binaries play it, every key and time of day journaled and flushed.
void JournaledCard(benchmark::State& state) {
  const ScratchFolder folder;
  long allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    folder.Reset();
    AutoPlayer<HeadlessScreen> screen(kGames, std::vector<KeyCode>{}, HeadlessOptions{});
    FolderFiles files("");
    FolderJournal store("");
    CardJournal journal(screen, files, store, {});
    Random random;
    const auto run = std::make_unique<Run>(Run{journal.Io(), journal.Files(), random});
    state.ResumeTiming();

    if (!PlayedWhole(*run, allocations, state)) break;
  }
  ReportAllocations(state, allocations);
}
BENCHMARK(JournaledCard)->Unit(benchmark::kMillisecond);

constexpr int kResumedBettors = 4;
constexpr int kResumedBets = 400;

// The journal of a 14-game card of four bettors and 400 bets, cut before its last key: the "no"
// to the last continue question, which would save the card.
std::string CutCardJournal(const ScratchFolder& folder) {
  folder.Reset();
  AutoPlayer<HeadlessScreen> screen(kGames, std::vector<KeyCode>{}, HeadlessOptions{});
  screen.PlanBets(kResumedBettors, kResumedBets);
  FolderFiles files("");
  KeptJournal store;
  CardJournal journal(screen, files, store, {});
  Random random;
  const auto run = std::make_unique<Run>(Run{journal.Io(), journal.Files(), random});
  if (RunCard(*run) != 0 || screen.BetsPlaced() != kResumedBets) return {};
  std::ifstream in(std::string(kJournalName), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The records without the card's commit, cut before the last key.
  const ReadJournalResult read = ReadJournal(bytes);
  const std::size_t records_at = read.WholeLength - read.Records.size();
  std::size_t end = read.Records.size();
  while (end > 0 && read.Records[end - kJournalRecordSize] != kKeyRecord) {
    end -= kJournalRecordSize;
  }
  if (read.Verdict != JournalVerdict::kCommitted || end == 0) return {};
  bytes.resize(records_at + end - kJournalRecordSize);
  return bytes;
}

// From the start to the screen where the cut card stopped: the journal read and checked, and
// the card replayed with waits skipped, up to the first key it reads live.
void ResumeCard(benchmark::State& state) {
  const ScratchFolder folder;
  const std::string cut = CutCardJournal(folder);
  if (cut.empty()) {
    state.SkipWithError("the card to resume did not play out as planned");
    return;
  }
  std::size_t keys = 0;
  for (auto _ : state) {
    state.PauseTiming();
    folder.Reset();
    std::ofstream(std::string(kJournalName), std::ios::binary | std::ios::trunc) << cut;
    state.ResumeTiming();

    HeadlessScreen screen(std::vector<KeyCode>{}, HeadlessOptions{});
    FolderFiles files("");
    FolderJournal store("");
    CardJournal journal(screen, files, store,
                        [&](const ReplaySummary& replayed) { keys = replayed.Keys; });
    Random random;
    const auto run = std::make_unique<Run>(Run{journal.Io(), journal.Files(), random});
    const int code = RunCardToExit(*run);
    if (code != kScriptExhausted || run->card.GameNumber != kGames) {
      state.SkipWithError("the resumed card did not stop at its last question");
      break;
    }
  }
  state.counters["keys_replayed"] = static_cast<double>(keys);
  state.counters["journal_bytes"] = static_cast<double>(cut.size());
}
BENCHMARK(ResumeCard)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestora::bench

BENCHMARK_MAIN();
