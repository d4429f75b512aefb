#pragma once
// A device at a table, as every front end plays one (docs/tables.md): the host of a new table on
// a server, or a seat or a watcher at a table's link. The front end says how a link connects, how
// a device waits for its table, where a problem is told and what becomes of a new table's link;
// this unit does the rest: the link, the host's or the follower's side, the tokens kept in the
// folder, and which key a read takes.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/card_journal.h"
#include "platform/data_files.h"
#include "platform/machine.h"
#include "platform/storage/journal.h"
#include "platform/table_options.h"
#include "run/random.h"
#include "run/run.h"
#include "table/connection_watch.h"
#include "table/table_follower.h"
#include "table/table_header.h"
#include "table/table_host.h"
#include "table/table_link.h"

namespace kestora {

// What a device is at a table, as its command line says.
struct TableRole {
  enum class As { Alone, Host, Seat, Watcher };
  As Is = As::Alone;
  // The server's URL for a host (http://HOST:PORT/), the table's link for a seat or a watcher.
  std::string Address;
  int Seats = 0;  // a host waits for this many seats before its card starts
};

// The role its command line's table options give a device.
TableRole TableRoleOf(const TableOptions& options);

struct TableHooks {
  // Makes the link of a device to its table; it connects once started.
  std::function<std::unique_ptr<TableLink>(const TableAddress&, TableLink::As)> MakeLink;
  // How the device waits until the link has news; empty: on the link itself, a little at a time.
  std::function<void(TableLink& link)> Await{};
  // Drops the keys typed at the device so far: at a wait for the table they are no one's, but
  // while the device's own key is on its way (docs/tables.md, the keys typed meanwhile).
  std::function<void()> DropKeys{};
  // What the device waits for on its connection, told as it changes; empty words once connected.
  std::function<void(const ConnectionWatch::News& news)> Connecting{};
  // A device that gives up on its table when no connection has been welcomed for `After` of the
  // real time `Now` reads (ending with kTableLost); none: it waits as long as it takes.
  struct Patience {
    std::chrono::seconds After;
    std::function<ConnectionWatch::Clock::time_point()> Now;
  };
  std::optional<Patience> GiveUp{};
  // One line for the user.
  std::function<void(const std::string& problem)> Complain;
  // The host's table is open: its link, for the front end to show.
  std::function<void(const std::string& link)> Opened{};
  // A follower's: whether the host is at the table (the table waits while it is away).
  std::function<void(bool present)> HostPresence{};
};

class TablePlay {
 public:
  // `folder` is where the device keeps its place at the table (kestora.host, kestora.seat).
  TablePlay(TableRole role, std::string folder, TableHooks hooks);

  bool Hosting() const { return role_.Is == TableRole::As::Host; }
  bool Following() const { return role_.Is == TableRole::As::Seat || IsWatcher(); }
  bool IsWatcher() const { return role_.Is == TableRole::As::Watcher; }
  // A follower's seat once the table has taken it in: the bettor it types for, 0 for a watcher.
  int Seat() const { return seat_; }

  // A host's: false (told) when its address is no server's URL.
  bool CheckServer();
  // The store the card's journal goes to: a host's goes through the table, a follower keeps none
  // (nullptr: its card is the host's), a device alone keeps its own.
  JournalStore* Store(JournalStore& own);

  // A follower's: connects, and reads what the host's card read at its start. `own_keys` gives a
  // seat its bettor's next key. False (told) when the table cannot be followed.
  bool Follow(std::function<KeyCode()> own_keys);
  // A follower's machine: the table's times of day over `backend`, the waits skipped while behind.
  Machine& FollowScreen(Machine& backend);
  // A follower's key at a read: the next of the stream.
  KeyCode FollowerKey() { return follower_->NextKey(); }
  // Plays the host's card from the table's stream, on `screen` (built over FollowScreen's).
  int PlayFollowing(Machine& screen, Random& random);

  // A host's key at a read: a seat's at its bettor's own read, `own()` otherwise; the key goes
  // to the table. nullopt when `own` has none.
  std::optional<KeyCode> HostKey(const std::function<std::optional<KeyCode>()>& own);
  // Opens the table (or goes back to it for a resumed card), waits for the role's seats, then
  // plays the card; an ended card ends the table's stream. Without a table, plays it alone.
  int PlayHosting(Run& run, CardJournal& journal);

 private:
  bool OpenTable(CardJournal& journal);
  // Sends what the server lacks of the stream once the card has ended with `code`.
  int SendRest(int code, bool cut_off);
  // Makes the device's link to the table at `address`.
  void MakeLink(const TableAddress& address, TableLink::As as);
  std::optional<wire::Welcome> AwaitWelcome();
  // Every wait for the table: tells how the connection stands, drops the keys typed meanwhile
  // unless `typing`, and gives up when the front end's patience has run out.
  void Wait(TableLink& link, bool typing);
  void Watch(TableLink& link);
  TableWait Waiting() {
    return [this](TableLink& link, bool typing) { Wait(link, typing); };
  }
  void Tell(const std::string& problem) const;
  int BettorOn() const { return playing_ != nullptr ? playing_->card.BettorOn : 0; }

  TableRole role_;
  std::string folder_;
  TableHooks hooks_;
  std::optional<TableAddress> server_;
  std::unique_ptr<TableLink> link_;
  std::optional<ConnectionWatch> watch_;
  std::optional<TableJournalStore> stream_;  // the host's
  std::optional<TableHost> host_;
  std::optional<TableFollower> follower_;
  std::optional<TableFollowScreen> follow_screen_;
  std::optional<JournalHeader> start_;  // a follower's: what the host's card read at its start
  const Run* playing_ = nullptr;
  int seat_ = 0;
};

}  // namespace kestora
