// The window binary: the card in an SDL window, data files and the card's journal in the working
// directory; a card cut off earlier is resumed where it stopped.
//   kestora [--help | --version | --speak]
// With --speak the words of every screen are spoken (and speech stays on in the settings); any
// other command line is ignored: the game itself takes none.
#include <cstdio>
#include <string_view>

#include "app/card.h"
#include "app/machine_stack.h"
#include "platform/sdl/sdl_screen.h"
#include "platform/sdl/window_keys.h"
#include "platform/storage/folder_files.h"
#include "platform/storage/folder_journal.h"
#include "run/random.h"
#include "run/run.h"

namespace kestora {
namespace {

void PrintHelp() {
  std::puts(
      "usage: kestora [--help | --version | --speak]\n"
      "\n"
      "Kes-Tora: one to four players bet on a card of up to 14 games of Kes-Tora.\n"
      "The game runs in the current folder, which must hold players.kst; hiscore.kst\n"
      "is created there. The game's own keys are in its instructions and in kestora(6).\n"
      "A card cut off (window closed, process killed, power cut) is journaled in\n"
      "kestora.journal there and resumed at the next start.\n"
      "With --speak the words of every screen are spoken (speech-dispatcher).\n"
      "\n"
      "Window keys (they never reach the game):");
  for (const KeyHelp& key : kWindowKeyHelp) {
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

// Plays one card in a window of its own; RunEnd kNewCardAsked when the user throws away the
// card resumed.
int PlayCard(bool speak) {
  SdlScreen screen(SettingsFile::FromEnvironment());
  if (speak) screen.SwitchSpeechOn();
  FolderFiles files("");
  FolderJournal journal_store("");
  MachineStack stack(
      screen, files, &journal_store,
      {.Speech = SpeechSink{[&](std::string_view words, Politeness) { screen.Speak(words); },
                            [&] { screen.SpeakCue(); },
                            [&](std::string_view view) { screen.SetScreenWords(view); }},
       .SpeechDetail = screen.SpeechDetail(),
       .OnGoingLive = [&](const ReplaySummary&) { screen.OfferNewCard(); },
       .JournalProblem =
           [](const std::string& problem) {
             std::fprintf(stderr, "kestora: %s\n", problem.c_str());
           }});
  screen.OnSpeechAsk([&](const SpeechAsk& ask) { stack.Spoken()->Ask(ask); });
  Random random;
  Run run{stack.Io(), stack.Files(), random};
  try {
    return RunCard(run);
  } catch (const RunEnd& end) {
    if (end.Code == kNewCardAsked) journal_store.Remove();
    throw;
  }
}

}  // namespace
}  // namespace kestora

int main(int argc, char** argv) {
  using namespace kestora;
  if (Asked(argc, argv, "--help")) {
    PrintHelp();
    return 0;
  }
  if (Asked(argc, argv, "--version")) {
    std::puts("kestora " KESTORA_VERSION);
    return 0;
  }
  const bool speak = Asked(argc, argv, "--speak");
  for (;;) {
    try {
      return PlayCard(speak);
    } catch (const RunEnd& end) {
      if (end.Code != kNewCardAsked) return end.Code;
    }
  }
}
