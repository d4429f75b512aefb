#include "table/socket_table_link.h"

#include <utility>

namespace kestora {
namespace {

constexpr int kDrainPollMs = 10;

}  // namespace

void SocketTableLink::Start(std::string header, std::optional<wire::Token> token,
                            std::optional<wire::TableId> table) {
  protocol_.Begin(std::move(header), token, table);
  Pump();
}

void SocketTableLink::Pump() {
  while (!protocol_.IsRefused()) {
    std::optional<MessageSocket::Happening> next = socket_.Take();
    if (!next) return;
    switch (next->What) {
      case MessageSocket::Event::Opened:
        protocol_.Opened();
        break;
      case MessageSocket::Event::Message:
        protocol_.Arrived(next->Bytes);
        break;
      case MessageSocket::Event::Closed:
        // The socket says why, as far as it knows.
        state_.Failure = next->Bytes.empty() ? "the connection was lost" : next->Bytes;
        protocol_.Closed();
        break;
    }
  }
}

void SocketTableLink::Welcomed(const wire::Welcome& welcome) {
  if (!state_.Welcome) state_.Welcome = welcome;
  ++state_.Welcomes;
}

void SocketTableLink::Refused(std::string reason) {
  state_.Refusal = std::move(reason);
  socket_.Stop();
}

TableLink::State SocketTableLink::Status() {
  Pump();
  State state = state_;
  state.Welcomed = protocol_.IsWelcomed();
  return state;
}

void SocketTableLink::Await(std::chrono::milliseconds timeout) {
  Pump();
  if (!inbox_.empty()) return;
  socket_.Await(static_cast<int>(timeout.count()));
  Pump();
}

bool SocketTableLink::HasMessage() {
  Pump();
  return !inbox_.empty();
}

std::optional<std::string> SocketTableLink::Next(std::chrono::milliseconds timeout) {
  Pump();
  if (inbox_.empty() && timeout.count() > 0) {
    socket_.Await(static_cast<int>(timeout.count()));
    Pump();
  }
  if (inbox_.empty()) return std::nullopt;
  std::string message = std::move(inbox_.front());
  inbox_.pop_front();
  return message;
}

void SocketTableLink::Append(std::string_view records) {
  Pump();
  protocol_.Append(records);
}

void SocketTableLink::Finish() {
  Pump();
  protocol_.Finish();
}

void SocketTableLink::Key(std::uint8_t code, std::uint32_t at) {
  Pump();
  protocol_.Key(code, at);
}

bool SocketTableLink::Drain(std::chrono::milliseconds timeout) {
  // Each pause is at most kDrainPollMs, and shorter when something arrives: the link gives up
  // after that many pauses at the latest.
  for (auto polls = timeout.count() / kDrainPollMs; polls >= 0; --polls) {
    Pump();
    if (protocol_.IsWelcomed() && socket_.AllSent()) return true;
    socket_.Await(kDrainPollMs);
  }
  return false;
}

}  // namespace kestora
