#pragma once
// The host's side of a table. The host runs the card that counts: its folder's files are the
// card's files and its journal is the table's stream. The rule of the table:
// - at a read of a bettor's own keys (their name, their bets) whose seat a device has taken, the
//   key is that seat's: the host waits for it, and keys typed at the host are not taken;
// - every other read is the host's own: the shared moments (the bettor count, every "any key"
//   wait, the continue question) and the bettors no device sits for;
// - every key and time of day the card takes goes into the journal and from there to the table,
//   where every device plays the same card from it.
// A seat's key counts only at the place of the stream it was typed at, so a key sent again after
// a lost connection is taken once.
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/machine.h"
#include "platform/storage/journal.h"
#include "table/table_link.h"
#include "table/table_wait.h"

namespace kestora {

// Passes the journal on to the store it wraps and its records to the table.
class TableJournalStore : public JournalStore {
 public:
  TableJournalStore(JournalStore& inner, TableLink& link) : inner_(inner), link_(link) {}

  int Load(std::string& bytes) override;
  int SetAside(std::string& name) override { return inner_.SetAside(name); }
  int Truncate(std::size_t length) override;
  // The key and time records go on to the table; the header (the table's header holds it) and
  // the card's commit (every device makes its own) do not.
  int Append(std::span<const std::string_view> pieces) override;
  // The card's files are saved and its journal goes; the table's stream goes on to the end.
  void Remove() override;
  // A key the card took: once the journal has its commit (the last screen), the key goes to the
  // table from here.
  void KeyTaken(KeyCode key);

  // Record bytes of the stream so far.
  std::size_t RecordBytes() const { return record_bytes_; }

 private:
  JournalStore& inner_;
  TableLink& link_;
  std::string loaded_;
  bool ended_ = false;  // the commit is written, or the journal removed
  std::size_t record_bytes_ = 0;
};

class TableHost {
 public:
  // `bettor_on` tells the bettor whose own keys the card reads now, 0 at a shared moment.
  TableHost(TableLink& link, TableJournalStore& stream, std::function<int()> bettor_on,
            TableWait wait = WaitOnLink);

  // The key of this read when it is a seat's (waiting for it); nullopt when it is the host's.
  std::optional<KeyCode> SeatKey();
  // Waits until `count` seats are taken (a bot or a test starts its card with its seats there).
  void AwaitSeats(int count);

 private:
  // Takes in one message; a seat key for `bettor` at this place of the stream goes to `key`.
  void Take(const std::string& message, int bettor, std::optional<KeyCode>& key);
  // Takes every message that has arrived.
  void TakeArrived(int bettor, std::optional<KeyCode>& key);

  TableLink& link_;
  TableJournalStore& stream_;
  std::function<int()> bettor_on_;
  TableWait wait_;
  std::array<bool, wire::kSeats> taken_{};
};

}  // namespace kestora
