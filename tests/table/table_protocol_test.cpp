// What a device says and takes at its table across lost connections, with no transport: the
// hello, the host's records sent again as far as the server lacks them, a seat's key sent again,
// and the stream taken once by its offsets.
#include "table/table_protocol.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/storage/journal_format.h"

namespace kestora {
namespace {

struct RecordingSink : TableProtocol::Sink {
  void Send(std::string message) override { sent.push_back(std::move(message)); }
  void Deliver(std::string message) override { delivered.push_back(std::move(message)); }
  void Welcomed(const wire::Welcome& welcome) override { welcomes.push_back(welcome); }
  void Refused(std::string reason) override { refusal = std::move(reason); }
  void Resync() override { ++resyncs; }

  std::vector<std::string> sent;
  std::vector<std::string> delivered;
  std::vector<wire::Welcome> welcomes;
  std::string refusal;
  int resyncs = 0;
};

std::string Keys(std::string_view codes) {
  std::string records;
  for (const char code : codes) {
    const JournalRecord r = EncodeRecord(kKeyRecord, static_cast<std::uint8_t>(code), 0, 0, 0);
    records.append(reinterpret_cast<const char*>(r.data()), r.size());
  }
  return records;
}

wire::Welcome WelcomeOf(wire::Role who, std::uint32_t records, std::uint8_t token_byte) {
  wire::Welcome welcome{who, who == wire::Role::Seat ? 1 : 0, {}, {}, records};
  welcome.Table.fill(0x11);
  welcome.Secret.fill(token_byte);
  return welcome;
}

TEST(TableProtocol, HostSendsAgainWhatTheServerLacksAfterALostConnection) {
  RecordingSink sink;
  TableProtocol host(TableLink::As::NewHost, {}, sink);
  host.Append(Keys("a"));  // a resumed card's records, before the first connection
  host.Begin("header", std::nullopt, std::nullopt);
  host.Opened();
  ASSERT_EQ(sink.sent, std::vector<std::string>{wire::NewTableMessage("header")});
  host.Arrived(wire::WelcomeMessage(WelcomeOf(wire::Role::Host, 0, 0x22)));
  host.Append(Keys("b"));
  host.Finish();
  const std::string ab = Keys("ab");
  EXPECT_EQ(sink.sent,
            (std::vector<std::string>{
                wire::NewTableMessage("header"), wire::AppendMessage(0, Keys("a")),
                wire::AppendMessage(static_cast<std::uint32_t>(Keys("a").size()), Keys("b")),
                wire::FinishMessage()}));

  // The server kept only the first record: the host comes back with its token and sends the rest.
  sink.sent.clear();
  host.Closed();
  host.Append(Keys("c"));
  EXPECT_TRUE(sink.sent.empty());
  host.Opened();
  wire::Token token;
  token.fill(0x22);
  wire::TableId table;
  table.fill(0x11);
  const auto one = static_cast<std::uint32_t>(Keys("a").size());
  host.Arrived(wire::WelcomeMessage(WelcomeOf(wire::Role::Host, one, 0x22)));
  EXPECT_EQ(sink.sent, (std::vector<std::string>{wire::HostAgainMessage(table, token),
                                                 wire::AppendMessage(one, Keys("bc")),
                                                 wire::FinishMessage()}));
}

TEST(TableProtocol, StreamIsTakenOnceByItsOffsetsAndAGapAsksAgain) {
  RecordingSink sink;
  wire::TableId table;
  table.fill(0x11);
  TableProtocol watcher(TableLink::As::Watcher, table, sink);
  watcher.Opened();
  watcher.Arrived(wire::WelcomeMessage(WelcomeOf(wire::Role::Watcher, 0, 0)));
  watcher.Arrived(wire::HeaderMessage("header"));
  watcher.Arrived(wire::StreamMessage(0, Keys("ab")));
  const auto two = static_cast<std::uint32_t>(Keys("ab").size());
  // A reconnection sends the header again and the stream from an earlier place.
  watcher.Closed();
  watcher.Opened();
  EXPECT_EQ(sink.sent.back(), wire::WatchMessage(table, two));
  watcher.Arrived(wire::HeaderMessage("header"));
  watcher.Arrived(wire::StreamMessage(0, Keys("abc")));
  watcher.Arrived(wire::StreamMessage(0, Keys("ab")));
  EXPECT_EQ(sink.delivered, (std::vector<std::string>{wire::HeaderMessage("header"),
                                                      wire::StreamMessage(0, Keys("ab")),
                                                      wire::StreamMessage(two, Keys("c"))}));
  EXPECT_EQ(sink.resyncs, 0);
  // Records past what the device holds leave a hole: nothing is taken, the connection is made anew.
  watcher.Arrived(wire::StreamMessage(two * 4, Keys("z")));
  EXPECT_EQ(sink.resyncs, 1);
  EXPECT_EQ(sink.delivered.size(), 3U);
}

TEST(TableProtocol, SeatSendsItsLastKeyAgainOnEveryConnectionAndWhenTheHostReturns) {
  RecordingSink sink;
  wire::TableId table;
  table.fill(0x11);
  TableProtocol seat(TableLink::As::Seat, table, sink);
  seat.Opened();
  EXPECT_EQ(sink.sent.back(), wire::JoinMessage(table, std::nullopt, 0));
  seat.Arrived(wire::WelcomeMessage(WelcomeOf(wire::Role::Seat, 0, 0x33)));
  seat.Key('x', 6);
  seat.Key('y', 12);  // replaces the key before it
  EXPECT_EQ(sink.sent.back(), wire::KeyMessage('y', 12));
  sink.sent.clear();
  seat.Arrived(wire::HostPresentMessage(true));
  seat.Arrived(wire::HostPresentMessage(false));
  EXPECT_EQ(sink.sent, std::vector<std::string>{wire::KeyMessage('y', 12)});
  ASSERT_EQ(sink.delivered.size(), 2U);  // the game hears of the host either way

  sink.sent.clear();
  seat.Closed();
  seat.Opened();
  seat.Arrived(wire::WelcomeMessage(WelcomeOf(wire::Role::Seat, 0, 0x33)));
  wire::Token token;
  token.fill(0x33);
  EXPECT_EQ(sink.sent, (std::vector<std::string>{wire::JoinMessage(table, token, 0),
                                                 wire::KeyMessage('y', 12)}));
}

TEST(TableProtocol, RefusalIsToldAndDelivered) {
  RecordingSink sink;
  TableProtocol seat(TableLink::As::Seat, {}, sink);
  seat.Opened();
  seat.Arrived(wire::RefusalMessage("every seat is taken"));
  EXPECT_TRUE(seat.IsRefused());
  EXPECT_EQ(sink.refusal, "every seat is taken");
  EXPECT_EQ(sink.delivered, std::vector<std::string>{wire::RefusalMessage("every seat is taken")});
  EXPECT_TRUE(sink.welcomes.empty());
}

}  // namespace
}  // namespace kestora
