// The browser's entry point: plays one card after another on the page. A card ends at its last
// screen, at a run-time error or when the page abandons it; between cards the page shows how the
// card ended and offers "Play again". The card in progress is journaled beside the data files, so
// a reloaded or reopened page resumes it where it stopped. The page's fragment may put the card at
// a table (docs/tables.md): its host's, journaled as alone and sent to the table, or a seat's or
// a watcher's, played from the table's stream with no file of the page's own.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "app/card.h"
#include "app/machine_stack.h"
#include "app/table_play.h"
#include "platform/machine_decorator.h"
#include "platform/web/page_socket.h"
#include "platform/web/web_files.h"
#include "platform/web/web_journal.h"
#include "platform/web/web_screen.h"
#include "records/players_file.h"
#include "run/run.h"
#include "table/socket_table_link.h"

namespace kestora {
namespace {

// Where the page puts an uploaded players file while it is checked.
constexpr std::string_view kUploadFolder = "/upload";
// Where a seat's page puts the token its tab keeps (in memory, not among the data files).
constexpr std::string_view kSeatFolder = "/seat";
constexpr int kTablePollMs = 200;

// clang-format off
EM_JS(void, page_card_started, (), { Module.kestoraCardStarted(); });
EM_JS(void, page_card_ended, (int code), { Module.kestoraCardEnded(code); });
EM_JS(void, page_card_resumed, (), { Module.kestoraCardResumed(); });
EM_ASYNC_JS(void, page_wait_for_play_again, (), { await Module.kestoraPlayAgain(); });
EM_JS(void, page_say, (const char* text, int length, int polite), {
  Module.kestoraSay(UTF8ToString(text, length), polite !== 0);
});
EM_JS(void, page_cue, (), { Module.kestoraCue(); });
EM_JS(void, page_screen_words, (const char* text, int length), {
  Module.kestoraScreenWords(UTF8ToString(text, length));
});
EM_JS(void, page_reject_upload, (const char* text, int length), {
  Module.kestoraRejectUpload(UTF8ToString(text, length));
});
// The card's part at a table (0 alone, 1 host, 2 seat, 3 watcher), its address copied to `into`.
EM_JS(int, page_table_role, (char* into, int capacity), {
  const role = Module.kestoraTableRole();
  const length = Math.min(role.address.length, capacity - 1);
  for (let i = 0; i < length; ++i) HEAPU8[into + i] = role.address.charCodeAt(i);
  HEAPU8[into + length] = 0;
  return role.as;
});
EM_JS(void, page_seat_place, (const char* path), { Module.kestoraSeatPlace(UTF8ToString(path)); });
EM_JS(void, page_table_key_read, (int waiting), { Module.kestoraTableKeyRead(waiting !== 0); });
EM_JS(void, page_table_key, (int code), { Module.kestoraTableKey(code); });
// The end of a card the table refused or could not go on with; the reason is among the warnings.
EM_JS(void, page_table_lost, (), { Module.kestoraShowEnd('This page cannot play at the table.'); });
// Keys typed on the page at a wait for the table are no one's: they are dropped.
EM_JS(void, page_forget_keys, (), { Module.kestoraForgetKeys(); });
// clang-format on

TableRole PageTableRole() {
  char address[256];
  const int as = page_table_role(address, static_cast<int>(sizeof address));
  constexpr TableRole::As kRoles[] = {TableRole::As::Alone, TableRole::As::Host,
                                      TableRole::As::Seat, TableRole::As::Watcher};
  return {kRoles[as & 3], address, 0};
}

// The page's link to its table: the table's protocol over the page's WebSocket.
struct PageTableLink : PageSocket, SocketTableLink {
  PageTableLink(const TableAddress& address, As as)
      : SocketTableLink(static_cast<PageSocket&>(*this), address, as) {}
};

// The key reads of a card at a table: each key comes from `next`, with the frame drawn so far on
// the page while the table is waited for; the page hears of every key the card takes that the
// page's own queue did not give.
class TableKeys : public MachineDecorator {
 public:
  TableKeys(Machine& below, WebScreen& screen, std::function<KeyCode(bool& own)> next)
      : MachineDecorator(below), screen_(screen), next_(std::move(next)) {}
  KeyCode ReadKeyCode() override {
    screen_.ShowFrame();
    page_table_key_read(1);
    bool own = false;
    const KeyCode key = next_(own);
    page_table_key_read(0);
    if (!own) {
      page_table_key(key);
      screen_.KeyReadElsewhere();
    }
    return key;
  }

 private:
  WebScreen& screen_;
  std::function<KeyCode(bool& own)> next_;
};

TableHooks PageTableHooks(WebScreen& screen) {
  return {
      .MakeLink = [](const TableAddress& address, TableLink::As as) -> std::unique_ptr<TableLink> {
        return std::make_unique<PageTableLink>(address, as);
      },
      .Await =
          [&screen](TableLink& link, bool typing) {
            screen.ShowFrame();
            if (!typing) page_forget_keys();
            return link.Next(std::chrono::milliseconds(kTablePollMs));
          },
      .Complain = [&screen](const std::string& problem) { screen.Warn(problem); },
      // The host's token is in the data folder: it reaches IndexedDB at once.
      .Opened = [](const std::string&) { SyncFolder(kDataFolder); }};
}

// A seat's or a watcher's card: the host's, from the table's stream, with the page's keys its
// seat's own.
int PlayFollowing(TablePlay& table, WebScreen& screen, DataFiles& files, MachineLayers layers) {
  screen.ShowFrame();  // the page's later scripts, which hold its WebSocket, come after it
  ::mkdir(kSeatFolder.data(), 0700);
  page_seat_place((std::string(kSeatFolder) + "/kestora.seat").c_str());
  if (!table.Follow([&screen] { return screen.ReadKeyCode(); })) return kTableLost;
  TableKeys keys(table.FollowScreen(screen), screen,
                 [&table](bool&) { return table.FollowerKey(); });
  MachineStack stack(keys, files, nullptr, std::move(layers));
  screen.OnSpeechAsk([&](const SpeechAsk& ask) { stack.Spoken()->Ask(ask); });
  page_card_started();
  Random random;
  return table.PlayFollowing(stack.Io(), random);
}

// Plays one card, or goes on with the one the journal holds; returns its exit code. A card the
// page abandons is thrown away with its journal.
int PlayCard(WebOptions options, DataFiles& files, JournalStore& journal_store) {
  const TableRole role = PageTableRole();
  const bool following = role.Is == TableRole::As::Seat || role.Is == TableRole::As::Watcher;
  // A follower's page mounts no data folder: its card's files are the host's.
  if (following) options.AfterFirstFrame = nullptr;
  const auto screen = std::make_unique<WebScreen>(options);
  TablePlay table(role, std::string(role.Is == TableRole::As::Host ? kDataFolder : kSeatFolder),
                  PageTableHooks(*screen));
  // Every screen's words go to the page, which puts them in its live region for screen readers;
  // a catch in the rally gives a short sound instead. The whole screen's words are kept there
  // for Alt+R. The journal starts once the frame drawn by then is on the page: the title is
  // painted before the journal reads the data files from IndexedDB.
  MachineLayers layers{
      .Speech = SpeechSink{[](std::string_view words, Politeness urgency) {
                             page_say(words.data(), static_cast<int>(words.size()),
                                      urgency == Politeness::Polite);
                           },
                           [] { page_cue(); },
                           [](std::string_view view) {
                             page_screen_words(view.data(), static_cast<int>(view.size()));
                           }},
      .OnGoingLive =
          [&](const ReplaySummary& replayed) {
            screen->SkipAhead(replayed.WaitedMs +
                              static_cast<std::int64_t>(replayed.Keys) * options.KeyMs);
            page_card_resumed();
          },
      .JournalProblem = [&](const std::string& problem) { screen->Warn(problem); },
      .StartJournalLater = [&] { screen->ShowFrame(); }};
  if (following) return PlayFollowing(table, *screen, files, std::move(layers));
  if (table.Hosting() && !table.CheckServer()) return kTableLost;
  // The host's keys: a seat's at its bettor's own reads, the page's otherwise.
  TableKeys host_keys(*screen, *screen, [&](bool& own) {
    return *table.HostKey([&] {
      own = true;
      return std::optional<KeyCode>(screen->ReadKeyCode());
    });
  });
  Machine& backend = table.Hosting() ? static_cast<Machine&>(host_keys) : *screen;
  MachineStack stack(backend, files, table.Store(journal_store), std::move(layers));
  screen->OnSpeechAsk([&](const SpeechAsk& ask) { stack.Spoken()->Ask(ask); });
  page_card_started();
  Random random;
  Run run{stack.Io(), stack.Files(), random};
  const int code = table.Hosting() ? table.PlayHosting(run, stack.Journal()) : RunCardToExit(run);
  if (code == kCardAbandoned && stack.JournalStarted()) journal_store.Remove();
  return code;
}

}  // namespace
}  // namespace kestora

// Checks the players file the page has put in the upload folder with the game's own reader.
// Returns 0 when it is well formed, otherwise the run-time error code, whose report the page
// shows.
extern "C" EMSCRIPTEN_KEEPALIVE int kestora_check_upload() {
  using namespace kestora;
  WebFiles upload(kUploadFolder, false);
  Roster roster;
  const PlayersFileResult result = ReadPlayersFile(upload, roster);
  if (result.Code != 0) {
    page_reject_upload(result.Message.View().data(), static_cast<int>(result.Message.size()));
  }
  return result.Code;
}

// Memory the page's program cannot get ends it at once, as the std::bad_alloc nothing catches
// would: the allocation then throws nothing, so the code that allocates needs no path to unwind
// through, which keeps the download smaller.
void* operator new(std::size_t size) {
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  std::abort();
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

int main() {
  using namespace kestora;
  WebOptions options = ReadPageOptions();
  options.AfterFirstFrame = BeginMountingDataFolder;
  WebFiles files(kDataFolder, true);
  WebJournal journal(kJournalFolder, files);
  for (;;) {
    const int code = PlayCard(options, files, journal);
    if (code == kCardAbandoned) continue;
    if (code == kTableLost) page_table_lost();
    page_card_ended(code);
    page_wait_for_play_again();
  }
}
