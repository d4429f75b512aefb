// The page at a table (docs/tables.md), in the table's program: the host's card, journaled as
// alone and sent to the table, or a seat's or a watcher's, played from the table's stream with no
// file of the page's own.
#include "app/web_table.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <memory>

#include "platform/machine_decorator.h"
#include "platform/web/page_socket.h"
#include "platform/web/web_files.h"
#include "table/socket_table_link.h"

namespace kestora {
namespace {

// Where a seat's page puts the token its tab keeps (in memory, not among the data files).
constexpr std::string_view kSeatFolder = "/seat";
constexpr int kTablePollMs = 200;

// clang-format off
EM_JS(void, page_seat_place, (const char* path), { Module.kestoraSeatPlace(UTF8ToString(path)); });
EM_JS(void, page_table_key_read, (int waiting), { Module.kestoraTableKeyRead(waiting !== 0); });
EM_JS(void, page_table_key, (int code), { Module.kestoraTableKey(code); });
// Drops the keys typed on the page so far.
EM_JS(void, page_forget_keys, (), { Module.kestoraForgetKeys(); });
// What the page waits for on its table's connection, for its status line ("" once connected).
EM_JS(void, page_table_connecting, (const char* text, int length), {
  const words = UTF8ToString(text, length);
  whenLoaded(() => Module.kestoraTable.connecting(words));
});
// clang-format on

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
      // The page wakes the wait when the player asks the speech something, answered here.
      .Await =
          [&screen](TableLink& link) {
            screen.ShowFrame();
            link.Await(std::chrono::milliseconds(kTablePollMs));
            screen.AnswerSpeechAsks();
          },
      .DropKeys = page_forget_keys,
      .Connecting =
          [](const ConnectionWatch::News& news) {
            page_table_connecting(news.Words.data(), static_cast<int>(news.Words.size()));
          },
      .Complain = [&screen](const std::string& problem) { screen.Warn(problem); },
      // The host's token is in the data folder: it reaches IndexedDB at once.
      .Opened = [](const std::string&) { SyncFolder(kDataFolder); }};
}

// A seat's or a watcher's card: the host's, from the table's stream, with the page's keys its
// seat's own.
int PlayFollowing(TablePlay& table, PageCard& card) {
  WebScreen& screen = card.Screen;
  screen.ShowFrame();  // the page's later scripts, which hold its WebSocket, come after it
  ::mkdir(kSeatFolder.data(), 0700);
  page_seat_place((std::string(kSeatFolder) + "/kestora.seat").c_str());
  if (!table.Follow([&screen] { return screen.ReadKeyCode(); })) return kTableLost;
  TableKeys keys(table.FollowScreen(screen), screen,
                 [&table](bool&) { return table.FollowerKey(); });
  return PlayOnPage(card, keys, nullptr, [&table](MachineStack& stack, Random& random) {
    return table.PlayFollowing(stack.Io(), random);
  });
}

// The host's card: its keys a seat's at its bettor's own reads, the page's otherwise.
int PlayHosting(TablePlay& table, PageCard& card) {
  if (!table.CheckServer()) return kTableLost;
  WebScreen& screen = card.Screen;
  TableKeys keys(screen, screen, [&](bool& own) {
    return *table.HostKey([&] {
      own = true;
      return std::optional<KeyCode>(screen.ReadKeyCode());
    });
  });
  return PlayOnPage(card, keys, table.Store(card.OwnJournal),
                    [&table](MachineStack& stack, Random& random) {
                      Run run{stack.Io(), stack.Files(), random};
                      return table.PlayHosting(run, stack.Journal());
                    });
}

}  // namespace

int PlayAtTable(const TableRole& role, PageCard& card) {
  const bool hosting = role.Is == TableRole::As::Host;
  TablePlay table(role, std::string(hosting ? kDataFolder : kSeatFolder),
                  PageTableHooks(card.Screen));
  return hosting ? PlayHosting(table, card) : PlayFollowing(table, card);
}

}  // namespace kestora
