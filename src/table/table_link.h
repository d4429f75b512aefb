#pragma once
// A device's connection to its table on the server, kept on a thread of its own: it connects,
// says who the device is, and connects again whenever the connection is lost (a server restart,
// a network change), saying who it is again with the token the server gave it and how much of
// the stream it holds, so nothing is received twice or missed. The game's thread only queues
// messages to send and takes what arrived, in order.
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "wire/table_messages.h"

namespace kestora {

// Where a table is: the server's host and port, and the table's id. A link reads
// http://HOST:PORT/#t=<32 hex digits>.
struct TableAddress {
  std::string Host;
  std::string Port;
  wire::TableId Table{};
};

std::optional<TableAddress> ParseTableLink(std::string_view link);
// A server's address alone: http://HOST:PORT/ (any path is ignored).
std::optional<TableAddress> ParseServerUrl(std::string_view url);
std::string TableLinkOf(const TableAddress& address);

class TableLink {
 public:
  // What the device is at the table; `Table` is ignored for a new table's host.
  enum class As { NewHost, Seat, Watcher };
  TableLink(TableAddress address, As as);
  // Connects; a new table's host gives the stream's header, a seat coming back its token, the
  // host coming back its token and its table.
  void Start(std::string header = {}, std::optional<wire::Token> token = {},
             std::optional<wire::TableId> table = {});
  ~TableLink();
  TableLink(const TableLink&) = delete;
  TableLink& operator=(const TableLink&) = delete;

  // The server's welcome, waiting for it as long as it takes; nullopt when the server refused
  // the device (Refusal() says why).
  std::optional<wire::Welcome> AwaitWelcome();
  std::string Refusal();

  // The next message that arrived (never a welcome, a record twice or a header twice), waiting
  // at most `timeout`; nullopt when none came.
  std::optional<std::string> Next(std::chrono::milliseconds timeout);

  // Host: records appended to the stream; kept, and sent again after a lost connection as far as
  // the server lacks them.
  void Append(std::string_view records);
  void Finish();
  // Seat: a key typed here when the stream held `at` record bytes. It is sent again on every new
  // connection and whenever the host comes back, until the next key replaces it.
  void Key(std::uint8_t code, std::uint32_t at);

  // Waits until everything queued has been sent, at most `timeout`.
  bool Drain(std::chrono::milliseconds timeout);

 private:
  struct Connection;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> inbox_;
  std::optional<wire::Welcome> welcome_;
  std::optional<std::string> refusal_;
  std::shared_ptr<Connection> connection_;
  std::thread thread_;
};

}  // namespace kestora
