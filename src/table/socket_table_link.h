#pragma once
// A device's link to its table over a MessageSocket, on the game's own thread: what arrived is
// taken in whenever the game asks for a message, and a wait for one waits on the socket. The
// browser's link (its socket is the page's WebSocket) and the tests' use it.
#include <deque>

#include "platform/message_socket.h"
#include "table/table_link.h"
#include "table/table_protocol.h"

namespace kestora {

class SocketTableLink : public TableLink, private TableProtocol::Sink {
 public:
  SocketTableLink(MessageSocket& socket, const TableAddress& address, As as)
      : socket_(socket), protocol_(as, address.Table, *this) {}
  SocketTableLink(const SocketTableLink&) = delete;
  SocketTableLink& operator=(const SocketTableLink&) = delete;
  ~SocketTableLink() override { socket_.Stop(); }

  void Start(std::string header = {}, std::optional<wire::Token> token = {},
             std::optional<wire::TableId> table = {}) override;
  State Status() override;
  void Await(std::chrono::milliseconds timeout) override;
  bool HasMessage() override;
  std::optional<std::string> Next(std::chrono::milliseconds timeout) override;
  void Append(std::string_view records) override;
  void Finish() override;
  void Key(std::uint8_t code, std::uint32_t at) override;
  bool Drain(std::chrono::milliseconds timeout) override;

 private:
  // Takes in everything that has happened on the socket.
  void Pump();

  void Send(std::string message) override { socket_.Send(message); }
  void Deliver(std::string message) override { inbox_.push_back(std::move(message)); }
  void Welcomed(const wire::Welcome& welcome) override;
  void Refused(std::string reason) override;
  void Resync() override { socket_.Reconnect(); }

  MessageSocket& socket_;
  TableProtocol protocol_;
  std::deque<std::string> inbox_;
  State state_;  // but for Welcomed, the protocol's
};

}  // namespace kestora
