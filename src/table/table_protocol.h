#pragma once
// What a device says and hears at its table, whatever carries the messages: the hello on every
// connection (a new table's header, or the host's or the seat's token once the server gave it,
// with how much of the stream the device holds), the welcome, the host's records sent again as
// far as the server lacks them, a seat's last key sent again, and the stream's records taken once
// each by their offset. A transport tells it when a connection opens and closes and what
// arrived, and carries what it sends; it runs on one thread, the transport's.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "table/table_link.h"
#include "wire/table_messages.h"

namespace kestora {

class TableProtocol {
 public:
  // Where the protocol's results go, called from within its own calls.
  class Sink {
   public:
    // A message for the server on the open connection.
    virtual void Send(std::string message) = 0;
    // A message for the device's game, in order (never a welcome, a record or a header twice).
    virtual void Deliver(std::string message) = 0;
    virtual void Welcomed(const wire::Welcome& welcome) = 0;
    // The server refused the device, which does not connect again.
    virtual void Refused(std::string reason) = 0;
    // The connection missed part of the stream: it is dropped and made again, asking from there.
    virtual void Resync() = 0;

   protected:
    ~Sink() = default;
  };

  TableProtocol(TableLink::As as, const wire::TableId& table, Sink& sink)
      : as_(as), table_(table), sink_(sink) {}

  // Before the first connection: a new table's host gives the stream's header, a seat coming back
  // its token, the host coming back its token and its table. The host's records appended before
  // are kept all the same.
  void Begin(std::string header, std::optional<wire::Token> token,
             std::optional<wire::TableId> table);

  // A connection opened: the device says who it is.
  void Opened();
  // The connection is lost: nothing is sent until the next one is welcomed.
  void Closed() { welcomed_ = false; }
  void Arrived(std::string_view bytes);

  // Host: records appended to the stream, kept and sent again as far as the server lacks them.
  void Append(std::string_view records);
  void Finish();
  // Seat: a key typed when the stream held `at` record bytes, sent again on every connection and
  // whenever the host comes back, until the next key replaces it.
  void Key(std::uint8_t code, std::uint32_t at);

  bool IsWelcomed() const { return welcomed_; }
  bool IsRefused() const { return refused_; }

 private:
  std::string Hello() const;
  void Welcome(const wire::Welcome& welcome);
  // Records from `offset`: only what continues the stream is delivered.
  void Records(std::uint32_t offset, std::string_view records);
  void SendPendingKey();

  TableLink::As as_;
  wire::TableId table_;
  Sink& sink_;
  std::string header_;
  std::optional<wire::Token> token_;
  bool welcomed_ = false;
  bool refused_ = false;
  bool header_received_ = false;
  std::size_t records_held_ = 0;
  std::string sent_;  // the host's records
  bool finished_ = false;
  std::optional<std::string> pending_key_;  // a seat's last key
};

}  // namespace kestora
