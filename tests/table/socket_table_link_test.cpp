// The table's link over a socket on the game's own thread: what happened on the socket is taken
// in, in order, whenever the game asks, and the socket is told to connect again or to stop.
#include "table/socket_table_link.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace kestora {
namespace {

// A socket whose happenings the test gives; a wait lets the next scripted batch happen.
struct ScriptedSocket : MessageSocket {
  std::optional<Happening> Take() override {
    if (now.empty()) return std::nullopt;
    Happening next = std::move(now.front());
    now.pop_front();
    return next;
  }
  void Await(int) override {
    ++waits;
    if (later.empty()) return;
    now.insert(now.end(), later.front().begin(), later.front().end());
    later.pop_front();
  }
  void Send(std::string_view message) override { sent.emplace_back(message); }
  bool AllSent() override { return true; }
  void Reconnect() override { ++reconnects; }
  void Stop() override { stopped = true; }

  std::deque<Happening> now;
  std::deque<std::vector<Happening>> later;
  std::vector<std::string> sent;
  int waits = 0;
  int reconnects = 0;
  bool stopped = false;
};

MessageSocket::Happening Message(std::string bytes) {
  return {MessageSocket::Event::Message, std::move(bytes)};
}
const MessageSocket::Happening kOpened{MessageSocket::Event::Opened, {}};
const MessageSocket::Happening kClosed{MessageSocket::Event::Closed, {}};

// Waits on the link, as a device does, until the server has welcomed or refused it.
TableLink::State AwaitAnswer(TableLink& link) {
  for (int waits = 0; waits < 100; ++waits) {
    const TableLink::State state = link.Status();
    if (state.Welcome || state.Refusal) return state;
    link.Await(std::chrono::milliseconds(200));
  }
  ADD_FAILURE() << "no answer after 100 waits";
  return {};
}

TEST(SocketTableLink, WaitsOnTheSocketForItsWelcomeAndTakesMessagesInOrder) {
  ScriptedSocket socket;
  wire::Welcome welcome{wire::Role::Watcher, 0, {}, {}, 0};
  welcome.Table.fill(7);
  socket.later = {{kOpened}, {Message(wire::WelcomeMessage(welcome)), Message(wire::EndMessage())}};
  TableAddress address;
  address.Table.fill(7);
  SocketTableLink link(socket, address, TableLink::As::Watcher);
  link.Start();
  const std::optional<wire::Welcome> got = AwaitAnswer(link).Welcome;
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->Table, welcome.Table);
  EXPECT_EQ(socket.sent, std::vector<std::string>{wire::WatchMessage(address.Table, 0)});
  EXPECT_EQ(link.Next(std::chrono::milliseconds(0)), wire::EndMessage());
  EXPECT_EQ(link.Next(std::chrono::milliseconds(0)), std::nullopt);

  // A lost connection and a new one: the watcher says who it is again.
  socket.later = {{kClosed, kOpened}};
  EXPECT_EQ(link.Next(std::chrono::milliseconds(50)), std::nullopt);
  EXPECT_EQ(socket.sent.size(), 2U);
  // A stream with a hole asks the socket for a new connection.
  socket.now = {Message(wire::StreamMessage(60, std::string(6, 'K')))};
  link.Next(std::chrono::milliseconds(0));
  EXPECT_EQ(socket.reconnects, 1);
}

TEST(SocketTableLink, RefusedDeviceStopsItsSocketAndTakesNothingMore) {
  ScriptedSocket socket;
  socket.later = {{kOpened, Message(wire::RefusalMessage("no such table")), kClosed, kOpened}};
  SocketTableLink link(socket, {}, TableLink::As::Seat);
  link.Start();
  const TableLink::State state = AwaitAnswer(link);
  EXPECT_EQ(state.Welcome, std::nullopt);
  EXPECT_EQ(state.Refusal, "no such table");
  EXPECT_TRUE(socket.stopped);
  EXPECT_EQ(socket.sent.size(), 1U);  // the hello, not a second one after the refusal
  EXPECT_EQ(socket.now.size(), 2U);
}

TEST(SocketTableLink, StatusTellsWhyTheLastConnectionFailedAndCountsItsWelcomes) {
  ScriptedSocket socket;
  wire::Welcome welcome{wire::Role::Watcher, 0, {}, {}, 0};
  SocketTableLink link(socket, {}, TableLink::As::Watcher);
  link.Start();
  EXPECT_EQ(link.Status().Failure, "");
  EXPECT_FALSE(link.Status().Welcomed);

  const auto closed = [](std::string why) {
    return MessageSocket::Happening{MessageSocket::Event::Closed, std::move(why)};
  };
  socket.now = {closed("no answer from the server")};
  EXPECT_EQ(link.Status().Failure, "no answer from the server");
  socket.now = {kOpened, Message(wire::WelcomeMessage(welcome))};
  TableLink::State state = link.Status();
  EXPECT_TRUE(state.Welcomed);
  EXPECT_EQ(state.Welcomes, 1);
  // A loss the socket cannot explain is still a loss, and the next welcome is counted.
  socket.now = {kClosed};
  state = link.Status();
  EXPECT_FALSE(state.Welcomed);
  EXPECT_EQ(state.Failure, "the connection was lost");
  socket.now = {kOpened, Message(wire::WelcomeMessage(welcome))};
  EXPECT_EQ(link.Status().Welcomes, 2);
}

}  // namespace
}  // namespace kestora
