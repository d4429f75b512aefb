#include "table/table_protocol.h"

#include <utility>

#include "platform/storage/journal_format.h"

namespace kestora {

void TableProtocol::Begin(std::string header, std::optional<wire::Token> token,
                          std::optional<wire::TableId> table) {
  header_ = std::move(header);
  token_ = token;
  if (table) table_ = *table;
}

std::string TableProtocol::Hello() const {
  const auto held = static_cast<std::uint32_t>(records_held_);
  switch (as_) {
    case TableLink::As::NewHost:
      return token_ ? wire::HostAgainMessage(table_, *token_) : wire::NewTableMessage(header_);
    case TableLink::As::Seat:
      return wire::JoinMessage(table_, token_, held);
    case TableLink::As::Watcher:
      return wire::WatchMessage(table_, held);
  }
  return {};
}

void TableProtocol::Opened() {
  welcomed_ = false;
  sink_.Send(Hello());
}

void TableProtocol::Arrived(std::string_view bytes) {
  const std::optional<wire::ServerMessage> message = wire::ReadServerMessage(bytes);
  if (!message) return;
  switch (message->Kind) {
    case wire::ServerKind::Welcome:
      return Welcome(message->Hello);
    case wire::ServerKind::Header:
      if (header_received_) return;
      header_received_ = true;
      return sink_.Deliver(std::string(bytes));
    case wire::ServerKind::Stream:
      return Records(message->Offset, message->Bytes);
    case wire::ServerKind::Refusal:
      refused_ = true;
      sink_.Refused(std::string(message->Bytes));
      return sink_.Deliver(std::string(bytes));
    case wire::ServerKind::HostPresent:
      if (message->Present) SendPendingKey();
      return sink_.Deliver(std::string(bytes));
    default:
      return sink_.Deliver(std::string(bytes));
  }
}

void TableProtocol::Welcome(const wire::Welcome& welcome) {
  welcomed_ = true;
  token_ = welcome.Secret;
  table_ = welcome.Table;
  sink_.Welcomed(welcome);
  if (as_ == TableLink::As::NewHost) {
    // What the server lacks of the host's stream, then the end if the card has ended.
    constexpr std::size_t kChunk = wire::kMaxRecordsPerMessage * kJournalRecordSize;
    for (std::size_t at = welcome.Records; at < sent_.size(); at += kChunk) {
      sink_.Send(wire::AppendMessage(static_cast<std::uint32_t>(at),
                                     std::string_view(sent_).substr(at, kChunk)));
    }
    if (finished_) sink_.Send(wire::FinishMessage());
  }
  SendPendingKey();
}

void TableProtocol::Records(std::uint32_t offset, std::string_view records) {
  if (offset > records_held_) return sink_.Resync();
  const std::size_t skip = records_held_ - offset;
  if (skip >= records.size()) return;
  records.remove_prefix(skip);
  records_held_ += records.size();
  sink_.Deliver(
      wire::StreamMessage(static_cast<std::uint32_t>(records_held_ - records.size()), records));
}

void TableProtocol::SendPendingKey() {
  if (pending_key_) sink_.Send(*pending_key_);
}

void TableProtocol::Append(std::string_view records) {
  const auto offset = static_cast<std::uint32_t>(sent_.size());
  sent_.append(records);
  if (welcomed_) sink_.Send(wire::AppendMessage(offset, records));
}

void TableProtocol::Finish() {
  finished_ = true;
  if (welcomed_) sink_.Send(wire::FinishMessage());
}

void TableProtocol::Key(std::uint8_t code, std::uint32_t at) {
  pending_key_ = wire::KeyMessage(code, at);
  if (welcomed_) sink_.Send(*pending_key_);
}

}  // namespace kestora
