// Whole 14-game cards headless on virtual time: the time a card takes, the rally frames played
// per second, and the heap allocations a card makes after start-up (all run state is fixed in
// size, so the goal is none).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "alloc_count.h"
#include "app/card.h"
#include "auto_player.h"
#include "platform/headless/headless_screen.h"
#include "platform/shared/folder_files.h"
#include "run/random.h"
#include "run/run.h"

namespace kestora::bench {
namespace {

constexpr int kGames = 14;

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

    StartCountingAllocations();
    const int code = RunCard(*run);
    allocations += StopCountingAllocations();

    if (code != 0 || run->card.GameNumber != kGames + 1) {
      state.SkipWithError("the card did not play 14 games");
      break;
    }
    frames += screen.Frames();
  }
  state.counters["rally_frames_per_s"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["allocations_per_card"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(WholeCard)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kestora::bench

BENCHMARK_MAIN();
