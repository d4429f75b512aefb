#pragma once
// Where a table is, and the link a device keeps to it.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "wire/table_messages.h"

namespace kestora {

// Where a table is: the server's host and port, and the table's id. A seat's link reads
// http://HOST:PORT/#t=<32 hex digits>, a watcher's #w= in place of #t=; either leads to the table.
struct TableAddress {
  std::string Host;
  std::string Port;
  wire::TableId Table{};
};

std::optional<TableAddress> ParseTableLink(std::string_view link);
// A server's address alone: http://HOST:PORT/ (any path is ignored).
std::optional<TableAddress> ParseServerUrl(std::string_view url);
std::string TableLinkOf(const TableAddress& address, bool watch = false);

// A device's connection to its table on the server, whatever carries it: it connects, says who
// the device is, and connects again whenever the connection is lost (a server restart, a network
// change), saying who it is again with the token the server gave it and how much of the stream it
// holds, so nothing is received twice or missed (TableProtocol). The game only queues messages to
// send and takes what arrived, in order.
class TableLink {
 public:
  // What the device is at the table; `Table` is ignored for a new table's host.
  enum class As { NewHost, Seat, Watcher };
  virtual ~TableLink() = default;

  // Connects; a new table's host gives the stream's header, a seat coming back its token, the
  // host coming back its token and its table.
  virtual void Start(std::string header = {}, std::optional<wire::Token> token = {},
                     std::optional<wire::TableId> table = {}) = 0;

  // How the link stands, for a device that waits for it and says why.
  struct State {
    std::optional<wire::Welcome> Welcome;  // the server's first welcome
    std::optional<std::string> Refusal;    // the server refused the device: no more connections
    bool Welcomed = false;                 // the connection open now has been welcomed
    int Welcomes = 0;                      // how many connections have been welcomed so far
    std::string Failure;  // why the last connection failed or was lost; "" before any
  };
  virtual State Status() = 0;
  // Waits until a message arrives or the link's state changes, at most `timeout`.
  virtual void Await(std::chrono::milliseconds timeout) = 0;
  // Whether a message is there for Next to take.
  virtual bool HasMessage() = 0;

  // The next message that arrived (never a welcome, a record twice or a header twice), waiting
  // at most `timeout`; nullopt when none came.
  virtual std::optional<std::string> Next(std::chrono::milliseconds timeout) = 0;

  // Host: records appended to the stream; kept, and sent again after a lost connection as far as
  // the server lacks them.
  virtual void Append(std::string_view records) = 0;
  virtual void Finish() = 0;
  // Seat: a key typed here when the stream held `at` record bytes. It is sent again on every new
  // connection and whenever the host comes back, until the next key replaces it.
  virtual void Key(std::uint8_t code, std::uint32_t at) = 0;

  // Waits until everything queued has been sent, at most `timeout`.
  virtual bool Drain(std::chrono::milliseconds timeout) = 0;
};

}  // namespace kestora
