// The browser's entry point: plays one card after another on the page. A card ends at its last
// screen, at a run-time error or when the page abandons it; between cards the page shows how the
// card ended and offers "Play again". The card in progress is journaled beside the data files, so
// a reloaded or reopened page resumes it where it stopped. The page's fragment may put the card at
// a table (docs/tables.md), which web_table.h plays.
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "app/card.h"
#include "app/web_table.h"
#include "platform/web/web_files.h"
#include "platform/web/web_journal.h"
#include "records/players_file.h"

namespace kestora {
namespace {

// Where the page puts an uploaded players file while it is checked.
constexpr std::string_view kUploadFolder = "/upload";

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
// The end of a card the table refused or could not go on with; the reason is among the warnings.
EM_JS(void, page_table_lost, (), { Module.kestoraShowEnd('This page cannot play at the table.'); });
// clang-format on

TableRole PageTableRole() {
  char address[256];
  const int as = page_table_role(address, static_cast<int>(sizeof address));
  constexpr TableRole::As kRoles[] = {TableRole::As::Alone, TableRole::As::Host,
                                      TableRole::As::Seat, TableRole::As::Watcher};
  return {kRoles[as & 3], address, 0};
}

// Plays one card, or goes on with the one the journal holds; returns its exit code. A card the
// page abandons is thrown away with its journal.
int PlayCard(WebOptions options, DataFiles& files, JournalStore& journal_store) {
  const TableRole role = PageTableRole();
  const bool following = role.Is == TableRole::As::Seat || role.Is == TableRole::As::Watcher;
  // A follower's page mounts no data folder: its card's files are the host's.
  if (following) options.AfterFirstFrame = nullptr;
  const auto screen = std::make_unique<WebScreen>(options);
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
  PageCard card{*screen, files, journal_store, std::move(layers)};
  if (role.Is != TableRole::As::Alone) return PlayAtTable(role, card);
  return PlayOnPage(card, *screen, &journal_store, [](MachineStack& stack, Random& random) {
    Run run{stack.Io(), stack.Files(), random};
    return RunCardToExit(run);
  });
}

}  // namespace

int PlayOnPage(PageCard& card, Machine& backend, JournalStore* store,
               const std::function<int(MachineStack&, Random&)>& play) {
  MachineStack stack(backend, card.Files, store, std::move(card.Layers));
  card.Screen.OnSpeechAsk([&](const SpeechAsk& ask) { stack.Spoken()->Ask(ask); });
  page_card_started();
  Random random;
  const int code = play(stack, random);
  if (code == kCardAbandoned && stack.JournalStarted()) card.OwnJournal.Remove();
  return code;
}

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
