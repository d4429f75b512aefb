// The window binary: the card in an SDL window, data files and the card's journal in the working
// directory; a card cut off earlier is resumed where it stopped.
//   kestora [--speak] [--resume] [--host URL [--seats N] | --join LINK | --watch LINK]
//   kestora --help | --version
// With --speak the words of every screen are spoken (and speech stays on in the settings). At a
// table (docs/tables.md) the card is played with other devices through a kestora-server: the
// host prints the table's link first on standard output, puts it on the clipboard and shows it
// with its QR code; a seat's or a watcher's card reads no file of its folder. Other arguments are
// ignored: the game itself takes none.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string_view>

#include "app/card.h"
#include "app/machine_stack.h"
#include "app/table_play.h"
#include "platform/sdl/sdl_screen.h"
#include "platform/sdl/window_keys.h"
#include "platform/storage/folder_files.h"
#include "platform/storage/folder_journal.h"
#include "platform/table_options.h"
#include "run/random.h"
#include "run/run.h"
#include "table/beast_table_link.h"

namespace kestora {
namespace {

constexpr int kUsageError = 64;

struct WindowOptions {
  bool Help = false, Version = false, Speak = false;
  TableOptions Table;
  std::string Error;  // empty when the command line is valid
};

WindowOptions ParseWindowOptions(int argc, char** argv) {
  WindowOptions parsed;
  for (int i = 1; i < argc && parsed.Error.empty(); ++i) {
    const std::string_view option = argv[i];
    if (option == "--help" || option == "--version") {
      (option == "--help" ? parsed.Help : parsed.Version) = true;
      return parsed;
    }
    if (option == "--speak") {
      parsed.Speak = true;
    } else if (IsTableOption(option)) {
      if (i + 1 == argc) {
        parsed.Error = "missing value after " + std::string(option);
      } else {
        parsed.Error = TakeTableOption(parsed.Table, option, argv[++i]);
      }
    }
    // --resume is what the window always does; anything else is not the window's.
  }
  if (parsed.Error.empty()) parsed.Error = CheckTableOptions(parsed.Table);
  return parsed;
}

void PrintUsage(std::FILE* to) {
  std::fputs(
      "usage: kestora [--speak] [--resume] [--host URL [--seats N] | --join LINK | --watch LINK]\n"
      "       kestora --help | --version\n",
      to);
}

void PrintHelp() {
  PrintUsage(stdout);
  std::puts(
      "\n"
      "Kes-Tora: one to four players bet on a card of up to 14 games of Kes-Tora.\n"
      "The game runs in the current folder, which must hold players.kst; hiscore.kst\n"
      "is created there. The game's own keys are in its instructions and in kestora(6).\n"
      "A card cut off (window closed, process killed, power cut) is journaled in\n"
      "kestora.journal there and resumed at the next start (--resume says so, and\n"
      "changes nothing). With --speak the words of every screen are spoken\n"
      "(speech-dispatcher).\n"
      "\n"
      "Play at a table of several devices, through a kestora-server:");
  std::fputs(kTableOptionsUsage, stdout);
  std::puts(
      "  The host's link is also put on the clipboard and shown with its QR code\n"
      "  (Alt+T shows them again). Closing the host's window pauses the table; the\n"
      "  host started again in its folder goes back to the same table.\n"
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

void Complain(const std::string& problem) {
  std::fprintf(stderr, "kestora: %s\n", problem.c_str());
}

// The window's side of a table: links that wake the window as a message arrives, and waits for
// the table that keep the window alive.
TableHooks WindowTableHooks(SdlScreen& screen) {
  return {
      .MakeLink =
          [&screen](const TableAddress& address, TableLink::As as) {
            auto link = std::make_unique<BeastTableLink>(address, as);
            link->OnArrival([&screen] { screen.WakeForTable(); });
            return std::unique_ptr<TableLink>(std::move(link));
          },
      .Await =
          [&screen](TableLink& link) { screen.AwaitTable([&link] { return link.HasMessage(); }); },
      .DropKeys = [&screen] { screen.DropTypedKeys(); },
      .Connecting =
          [&screen](const ConnectionWatch::News& news) { screen.SetConnecting(news.Words); },
      .Complain = Complain,
      // The table's link is the first line on standard output, as the headless host's.
      .Opened =
          [&screen](const std::string& link) {
            std::cout << link << std::endl;
            screen.SetTableLink(link);
            screen.AnnounceTableLink();
          },
      .HostPresence = [&screen](bool present) { screen.SetHostAway(!present); }};
}

// Plays one card in a window of its own, alone or at a table; RunEnd kNewCardAsked when the user
// throws away the card resumed.
int PlayCard(const WindowOptions& options) {
  SdlScreen screen(SettingsFile::FromEnvironment());
  if (options.Speak) screen.SwitchSpeechOn();
  TablePlay table(TableRoleOf(options.Table), "", WindowTableHooks(screen));
  if (table.Hosting()) {
    if (!table.CheckServer()) return kUsageError;
    screen.SetTableRole({NoticeKind::Hosting});
    screen.TakeKeysFrom([&] {
      return *table.HostKey([&] { return std::optional<KeyCode>(screen.ReadKeyboard()); });
    });
  } else if (table.Following()) {
    try {
      if (!table.Follow([&screen] { return screen.ReadKeyboard(); })) return kTableLost;
    } catch (const RunEnd& end) {  // the window closed while it waited for the table
      return end.Code;
    }
    screen.SetTableRole(table.IsWatcher() ? Notice{NoticeKind::Watching}
                                          : Notice{NoticeKind::Seated, table.Seat()});
    screen.SetTableLink(options.Table.Join.empty() ? options.Table.Watch : options.Table.Join);
    screen.TakeKeysFrom([&] { return table.FollowerKey(); });
  }
  FolderFiles files("");
  FolderJournal journal_store("");
  MachineStack stack(
      table.Following() ? table.FollowScreen(screen) : screen, files, table.Store(journal_store),
      {.Speech = SpeechSink{[&](std::string_view words, Politeness) { screen.Speak(words); },
                            [&] { screen.SpeakCue(); },
                            [&](std::string_view view) { screen.SetScreenWords(view); }},
       .SpeechDetail = screen.SpeechDetail(),
       .OnGoingLive = [&](const ReplaySummary&) { screen.OfferNewCard(); },
       .JournalProblem = Complain});
  screen.OnSpeechAsk([&](const SpeechAsk& ask) { stack.Spoken()->Ask(ask); });
  Random random;
  if (table.Following()) return table.PlayFollowing(stack.Io(), random);
  Run run{stack.Io(), stack.Files(), random};
  const int code = table.PlayHosting(run, stack.Journal());
  if (code == kNewCardAsked) {
    journal_store.Remove();
    throw RunEnd{kNewCardAsked};
  }
  return code;
}

}  // namespace
}  // namespace kestora

int main(int argc, char** argv) {
  using namespace kestora;
  const WindowOptions options = ParseWindowOptions(argc, argv);
  if (options.Help) {
    PrintHelp();
    return 0;
  }
  if (options.Version) {
    std::puts("kestora " KESTORA_VERSION);
    return 0;
  }
  if (!options.Error.empty()) {
    Complain(options.Error);
    PrintUsage(stderr);
    return kUsageError;
  }
  for (;;) {
    try {
      return PlayCard(options);
    } catch (const RunEnd& end) {
      if (end.Code != kNewCardAsked) return end.Code;
    }
  }
}
