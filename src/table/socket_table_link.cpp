#include "table/socket_table_link.h"

#include <utility>

namespace kestora {
namespace {

constexpr int kWelcomePollMs = 200;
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
        protocol_.Closed();
        break;
    }
  }
}

void SocketTableLink::Welcomed(const wire::Welcome& welcome) {
  if (!welcome_) welcome_ = welcome;
}

void SocketTableLink::Refused(std::string reason) {
  refusal_ = std::move(reason);
  socket_.Stop();
}

std::optional<wire::Welcome> SocketTableLink::AwaitWelcome() {
  for (Pump(); !welcome_ && !refusal_; Pump()) socket_.Await(kWelcomePollMs);
  return welcome_;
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
