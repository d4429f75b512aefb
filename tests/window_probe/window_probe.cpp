// The window as the window tests drive it: the card in the SDL window with the time of day fixed
// at noon, so that two runs given the same keys play the same games, and two logs written line
// by line as the run goes:
//   window-probe TRANSCRIPT KEY_TIMES
// TRANSCRIPT: every platform call, as the headless runner's --transcript writes it.
// KEY_TIMES: at every key read, the wall milliseconds since the previous key read returned.
// Settings come from XDG_CONFIG_HOME as in the game; exit code as the game's.
#include <chrono>
#include <cstdio>
#include <memory>

#include "app/card.h"
#include "platform/headless/transcript.h"
#include "platform/sdl/sdl_screen.h"
#include "platform/storage/folder_files.h"
#include "run/random.h"
#include "run/run.h"

namespace kestora {
namespace {

using SteadyClock = std::chrono::steady_clock;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void WriteLine(std::FILE* file, std::string_view line) {
  std::fprintf(file, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(file);
}

class ProbeScreen : public SdlScreen {
 public:
  explicit ProbeScreen(std::FILE* key_times)
      : SdlScreen(SettingsFile::FromEnvironment()), log_(key_times) {}

  TimeOfDay Now() override { return TimeOfDay{}; }

  KeyCode ReadKeyCode() override {
    const auto waited = std::chrono::duration<double, std::milli>(SteadyClock::now() - last_key_);
    std::fprintf(log_, "%.1f\n", waited.count());
    std::fflush(log_);
    const KeyCode key = SdlScreen::ReadKeyCode();
    last_key_ = SteadyClock::now();
    return key;
  }

 private:
  std::FILE* log_;
  SteadyClock::time_point last_key_ = SteadyClock::now();
};

int Probe(std::FILE* transcript_file, std::FILE* key_times) {
  ProbeScreen window(key_times);
  TranscriptScreen transcript(window,
                              [&](std::string_view line) { WriteLine(transcript_file, line); });
  FolderFiles files("");
  Random random;
  Run run{transcript, files, random};
  const int code = RunCardToExit(run);
  transcript.RecordExit(code);
  return code;
}

}  // namespace
}  // namespace kestora

int main(int argc, char** argv) {
  using kestora::File;
  if (argc != 3) {
    std::fputs("usage: window-probe TRANSCRIPT KEY_TIMES\n", stderr);
    return 64;
  }
  const File transcript(std::fopen(argv[1], "w")), key_times(std::fopen(argv[2], "w"));
  if (!transcript || !key_times) {
    std::perror("window-probe");
    return 64;
  }
  return kestora::Probe(transcript.get(), key_times.get());
}
