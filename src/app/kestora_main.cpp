// The window binary: the card in an SDL window, data files in the working directory.
//   kestora [--help | --version | --speak]
// With --speak the words of every screen are spoken (and speech stays on in the settings); any
// other command line is ignored: the game itself takes none.
#include <cstdio>
#include <string_view>

#include "app/card.h"
#include "platform/sdl/sdl_screen.h"
#include "platform/sdl/window_keys.h"
#include "platform/shared/folder_files.h"
#include "platform/shared/spoken_screen.h"
#include "run/random.h"
#include "run/run.h"

namespace {

void PrintHelp() {
  std::puts(
      "usage: kestora [--help | --version | --speak]\n"
      "\n"
      "Kes-Tora: one to four players bet on a card of up to 14 games of Kes-Tora.\n"
      "The game runs in the current folder, which must hold players.kst; hiscore.kst\n"
      "is created there. The game's own keys are in its instructions and in kestora(6).\n"
      "With --speak the words of every screen are spoken (speech-dispatcher).\n"
      "\n"
      "Window keys (they never reach the game):");
  for (const kestora::WindowKeyHelp& key : kestora::kWindowKeyHelp) {
    std::printf("  %-22.*s %.*s\n", static_cast<int>(key.Keys.size()), key.Keys.data(),
                static_cast<int>(key.Does.size()), key.Does.data());
  }
  std::puts(
      "\n"
      "Window settings are kept in $XDG_CONFIG_HOME/kestora/settings.conf\n"
      "(by default ~/.config/kestora/settings.conf).");
}

bool Asked(int argc, char** argv, std::string_view option) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == option) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (Asked(argc, argv, "--help")) {
    PrintHelp();
    return 0;
  }
  if (Asked(argc, argv, "--version")) {
    std::puts("kestora " KESTORA_VERSION);
    return 0;
  }
  kestora::SdlScreen screen(kestora::SettingsFile::FromEnvironment());
  if (Asked(argc, argv, "--speak")) screen.SwitchSpeechOn();
  kestora::SpokenScreen spoken(
      screen, {[&](std::string_view words) { screen.Speak(words); }, [&] { screen.SpeakCue(); }});
  kestora::FolderFiles files("");
  kestora::Random random;
  kestora::Run run{spoken, files, random};
  try {
    return kestora::RunCard(run);
  } catch (const kestora::RunEnd& end) {
    return end.Code;
  }
}
