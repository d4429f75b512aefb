// The rules of a table, played by devices that are only message queues.
#include "server/table_hall.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/storage/journal_format.h"

namespace kestora::server {
namespace {

using wire::ServerKind;

// Close just notes the reason, so a closed device can go on sending and a test can see what the
// hall makes of it. The tests read an empty Closed as still connected.
struct FakeDevice : Device {
  void Send(std::string message) override { Got.push_back(std::move(message)); }
  void Close(std::string_view reason) override { Closed = std::string(reason); }

  std::vector<wire::ServerMessage> Messages() const {
    std::vector<wire::ServerMessage> out;
    // The result is dereferenced unchecked, so these tests count on the hall sending messages that
    // ReadServerMessage can read.
    for (const std::string& m : Got) out.push_back(*wire::ReadServerMessage(m));
    return out;
  }
  std::vector<ServerKind> Kinds() const {
    std::vector<ServerKind> out;
    for (const auto& m : Messages()) out.push_back(m.Kind);
    return out;
  }
  // The welcome is the first message a device gets; at() throws if nothing has been sent.
  wire::Welcome Hello() const { return Messages().at(0).Hello; }
  // The stream's records as this device received them.
  std::string Records() const {
    std::string out;
    for (const auto& m : Messages()) {
      if (m.Kind == ServerKind::Stream) out.append(m.Bytes);
    }
    return out;
  }

  std::vector<std::string> Got;
  std::string Closed;
};

// The id is ignored and each change goes to the table created last, so a test using this keeper
// should open one table. Created has to come first, because back() on an empty vector is
// undefined.
struct CountingKeeper : TableKeeper {
  void Created(const TableRecordSet& table) override { Tables.push_back(table); }
  void SeatTaken(const wire::TableId&, int seat, const TokenHash& token) override {
    Tables.back().SeatTokenHashes[wire::SeatIndex(seat)] = token;
  }
  void Appended(const wire::TableId&, std::string_view records) override {
    Tables.back().Records.append(records);
  }
  void Finished(const wire::TableId&) override { Tables.back().Finished = true; }
  std::vector<TableRecordSet> Tables;
};

// One record is six bytes, so the stream offsets in these tests go 0, 6, 12, 18.
std::string Key(std::uint8_t code) {
  const JournalRecord r = EncodeRecord(kKeyRecord, code, 0, 0, 0);
  return std::string(r.begin(), r.end());
}

class TableHallTest : public ::testing::Test {
 protected:
  // The hall's random bytes are a count, 1, 2, 3 and so on, so tokens drawn one after another
  // differ and a run repeats exactly. The values start over after 256 bytes.
  TableHallTest()
      : hall(keeper, [this](std::uint8_t* bytes, std::size_t size) {
          for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(++counter);
        }) {}

  wire::TableId OpenTable() {
    hall.Receive(host, wire::NewTableMessage("HEADER"));
    return host.Hello().Table;
  }
  void Append(std::uint32_t offset, const std::string& records) {
    hall.Receive(host, wire::AppendMessage(offset, records));
  }

  // keeper and counter stand before hall because members are built in this order and the hall is
  // constructed with the keeper and a source that reads the counter.
  CountingKeeper keeper;
  int counter = 0;
  TableHall hall;
  FakeDevice host;
};

TEST_F(TableHallTest, SeatKeysReachOnlyTheHostAndTheHostsRecordsReachEveryone) {
  const wire::TableId table = OpenTable();
  EXPECT_EQ(host.Hello().Who, wire::Role::Host);
  FakeDevice seat, watcher;
  // Joining with no token asks for a new seat; the last argument is how many bytes of the stream
  // the device already holds.
  hall.Receive(seat, wire::JoinMessage(table, std::nullopt, 0));
  hall.Receive(watcher, wire::WatchMessage(table, 0));
  EXPECT_EQ(seat.Hello().Who, wire::Role::Seat);
  EXPECT_EQ(seat.Hello().Seat, 1);
  EXPECT_NE(seat.Hello().Secret, host.Hello().Secret);
  EXPECT_EQ(watcher.Hello().Secret, wire::Token{});
  EXPECT_EQ(seat.Messages().at(1).Bytes, "HEADER");

  // The key goes to the host and leaves the stream untouched; the seat and the watcher see a
  // record once the host appends one, as below.
  hall.Receive(seat, wire::KeyMessage('a', 0));
  const wire::ServerMessage forwarded = host.Messages().back();
  EXPECT_EQ(forwarded.Kind, ServerKind::SeatKey);
  EXPECT_EQ(forwarded.Seat, 1);
  EXPECT_EQ(forwarded.KeyCode, 'a');
  EXPECT_EQ(watcher.Kinds().back(), ServerKind::HostPresent);  // no key reached the watcher

  Append(0, Key('a') + Key('b'));
  EXPECT_EQ(seat.Records(), Key('a') + Key('b'));
  EXPECT_EQ(watcher.Records(), Key('a') + Key('b'));
  EXPECT_EQ(keeper.Tables.at(0).Records, Key('a') + Key('b'));
  EXPECT_TRUE(host.Closed.empty() && seat.Closed.empty() && watcher.Closed.empty());
}

TEST_F(TableHallTest, ADeviceBreakingARuleIsClosedAloneAndChangesNothing) {
  const wire::TableId table = OpenTable();
  FakeDevice seat, watcher, stranger;
  hall.Receive(seat, wire::JoinMessage(table, std::nullopt, 0));
  hall.Receive(watcher, wire::WatchMessage(table, 0));
  struct Case {
    const char* What;
    FakeDevice* From;
    std::string Message;
  };
  const std::vector<Case> cases = {
      {"a seat appends", &seat, wire::AppendMessage(0, Key('x'))},
      {"a watcher types", &watcher, wire::KeyMessage('x', 0)},
      {"a seat ends the card", &seat, wire::FinishMessage()},
      {"a second hello", &seat, wire::WatchMessage(table, 0)},
      {"a key before any hello", &stranger, wire::KeyMessage('x', 0)},
      {"an unknown table", &stranger, wire::WatchMessage(wire::TableId{}, 0)},
      {"more held than the stream has", &stranger, wire::WatchMessage(table, 6)},
      {"a record failing its check", &host, "A" + std::string(4, '\0') + "K\1\0\0\0\0"},
      {"an unknown kind", &stranger, "Z"},
  };
  for (const Case& c : cases) {
    // seat and stranger come up in several cases, so the reason left by an earlier close would
    // make a later check pass by itself.
    c.From->Closed.clear();
    hall.Receive(*c.From, c.Message);
    EXPECT_FALSE(c.From->Closed.empty()) << c.What;
  }
  EXPECT_TRUE(keeper.Tables.at(0).Records.empty());
  EXPECT_EQ(seat.Records(), "");
}

// The first append fills bytes 0 to 11. The second covers 6 to 11 with the same bytes, so it is
// accepted and not sent on again; 'z' differs from what stands there and is refused. The stream
// still ends at 12, so an append at 18 would leave six bytes missing.
TEST_F(TableHallTest, TheStreamOnlyGrowsAtItsEndAndAResentTailIsTakenOnce) {
  OpenTable();
  FakeDevice watcher;
  hall.Receive(watcher, wire::WatchMessage(host.Hello().Table, 0));
  Append(0, Key('a') + Key('b'));
  Append(6, Key('b'));  // resent after a lost connection: already there
  EXPECT_TRUE(host.Closed.empty());
  EXPECT_EQ(watcher.Records(), Key('a') + Key('b'));
  Append(6, Key('z'));
  EXPECT_FALSE(host.Closed.empty()) << "a record already there cannot change";
  host.Closed.clear();
  Append(18, Key('c'));
  EXPECT_FALSE(host.Closed.empty()) << "no gaps";
  EXPECT_EQ(keeper.Tables.at(0).Records, Key('a') + Key('b'));
}

TEST_F(TableHallTest, LateDevicesCatchUpFromWhereTheyStandAndLearnTheCardEnded) {
  const wire::TableId table = OpenTable();
  Append(0, Key('a') + Key('b') + Key('c'));
  hall.Receive(host, wire::FinishMessage());
  FakeDevice late, reloaded;
  hall.Receive(late, wire::WatchMessage(table, 0));
  // Bytes 0 to 11 are held already, so what gets sent is the third record, bytes 12 to 17.
  hall.Receive(reloaded, wire::WatchMessage(table, 12));
  EXPECT_EQ(late.Records(), Key('a') + Key('b') + Key('c'));
  EXPECT_EQ(late.Kinds().at(1), ServerKind::Header);
  EXPECT_EQ(reloaded.Records(), Key('c'));
  EXPECT_EQ(reloaded.Kinds().at(1), ServerKind::Stream)
      << "a device holding records has the header";
  EXPECT_EQ(late.Kinds().back(), ServerKind::HostPresent);
  EXPECT_NE(std::find(late.Kinds().begin(), late.Kinds().end(), ServerKind::End),
            late.Kinds().end());
  // Three records end at 18, so the offset is right and gives no cause for the refusal.
  Append(18, Key('d'));
  EXPECT_FALSE(host.Closed.empty()) << "an ended card takes no more records";
}

TEST_F(TableHallTest, ASeatIsItsTokensAloneAndFourSeatsFillTheTable) {
  const wire::TableId table = OpenTable();
  FakeDevice seats[4];
  for (FakeDevice& seat : seats) hall.Receive(seat, wire::JoinMessage(table, std::nullopt, 0));
  const wire::ServerMessage taken = host.Messages().back();
  EXPECT_EQ(taken.Kind, ServerKind::Seats);
  EXPECT_EQ(taken.Taken, (std::array<bool, 4>{true, true, true, true}));
  FakeDevice fifth;
  hall.Receive(fifth, wire::JoinMessage(table, std::nullopt, 0));
  EXPECT_FALSE(fifth.Closed.empty());

  FakeDevice impostor;
  hall.Receive(impostor, wire::JoinMessage(table, host.Hello().Secret, 0));
  EXPECT_FALSE(impostor.Closed.empty()) << "the host's token holds no seat";

  FakeDevice back;
  // The third device to join holds seat 3. Its token moves that seat to a new connection, and from
  // then on a key from the old one does not reach the host.
  hall.Receive(back, wire::JoinMessage(table, seats[2].Hello().Secret, 0));
  EXPECT_EQ(back.Hello().Seat, 3);
  EXPECT_FALSE(seats[2].Closed.empty()) << "the seat's old connection is let go";
  hall.Receive(back, wire::KeyMessage('q', 0));
  EXPECT_EQ(host.Messages().back().Seat, 3);
  hall.Receive(seats[2], wire::KeyMessage('r', 0));  // the old connection, still sending
  EXPECT_EQ(host.Messages().back().KeyCode, 'q');
}

TEST_F(TableHallTest, TheHostLeavingPausesTheTableAndOnlyItsTokenBringsItBack) {
  const wire::TableId table = OpenTable();
  Append(0, Key('a'));
  FakeDevice seat;
  hall.Receive(seat, wire::JoinMessage(table, std::nullopt, 0));
  hall.Leave(host);
  EXPECT_EQ(seat.Messages().back().Kind, ServerKind::HostPresent);
  EXPECT_FALSE(seat.Messages().back().Present);

  FakeDevice thief;
  // A seat's token is a real one of this table but not the host's, so it cannot take the host's
  // place.
  hall.Receive(thief, wire::HostAgainMessage(table, seat.Hello().Secret));
  EXPECT_FALSE(thief.Closed.empty());
  FakeDevice again;
  // The token is read from the old host device, which keeps its messages after Leave. Records
  // counts bytes: one record makes 6, the offset the returning host appends at next.
  hall.Receive(again, wire::HostAgainMessage(table, host.Hello().Secret));
  EXPECT_EQ(again.Hello().Who, wire::Role::Host);
  EXPECT_EQ(again.Hello().Records, 6u) << "the host is told how much of its stream is here";
  EXPECT_TRUE(seat.Messages().back().Present);
  hall.Receive(again, wire::AppendMessage(6, Key('b')));
  EXPECT_EQ(seat.Records(), Key('a') + Key('b'));
}

// The keeper's copy holds hashes of the seats' and host's tokens, so this also shows that tokens
// handed out by the first hall are recognised by the second.
TEST_F(TableHallTest, RestoredTablesServeTheirDevicesAsBefore) {
  const wire::TableId table = OpenTable();
  FakeDevice seat;
  hall.Receive(seat, wire::JoinMessage(table, std::nullopt, 0));
  Append(0, Key('a'));
  // Returning devices bring tokens they already have, so a constant can stand in for random bytes
  // here.
  TableHall restarted(keeper,
                      [](std::uint8_t* bytes, std::size_t size) { std::fill_n(bytes, size, 7); });
  restarted.Restore(keeper.Tables.at(0));
  FakeDevice seat_again, host_again;
  restarted.Receive(seat_again, wire::JoinMessage(table, seat.Hello().Secret, 6));
  restarted.Receive(host_again, wire::HostAgainMessage(table, host.Hello().Secret));
  EXPECT_EQ(seat_again.Hello().Seat, 1);
  EXPECT_EQ(host_again.Hello().Records, 6u);
  restarted.Receive(host_again, wire::AppendMessage(6, Key('b')));
  // The device said it held 6 bytes, so 'a' is not sent again.
  EXPECT_EQ(seat_again.Records(), Key('b'));
}

}  // namespace
}  // namespace kestora::server
