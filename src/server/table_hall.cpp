#include "server/table_hall.h"

#include <utility>

#include "platform/storage/journal_format.h"

namespace kestora::server {
namespace {

// A stream this long is no card a person plays; it stops growing there.
constexpr std::size_t kMaxStreamBytes = 4 * 1024 * 1024;
constexpr std::size_t kMaxTables = 200000;

}  // namespace

TableHall::TableHall(TableKeeper& keeper, RandomFill random)
    : keeper_(keeper), random_(std::move(random)) {}

void TableHall::Restore(TableRecordSet table) {
  auto kept = std::make_unique<Table>();
  const wire::TableId id = table.Id;
  kept->Kept = std::move(table);
  tables_[id] = std::move(kept);
}

void TableHall::Receive(Device& device, std::string_view bytes) {
  const std::optional<wire::ClientMessage> message = wire::ReadClientMessage(bytes);
  if (!message) return device.Close("malformed message");
  const auto place = places_.find(&device);
  if (place == places_.end()) return Arrive(device, *message);
  Act(device, place->second, *message);
}

void TableHall::Leave(Device& device) {
  const auto place = places_.find(&device);
  if (place == places_.end()) return;
  Table& table = *place->second.At;
  switch (place->second.Who) {
    case wire::Role::Host:
      table.Host = nullptr;
      Broadcast(table, wire::HostPresentMessage(false));
      keeper_.HostPresent(table.Kept.Id, false);
      break;
    case wire::Role::Seat:
      table.Seats[wire::SeatIndex(place->second.Seat)] = nullptr;
      break;
    case wire::Role::Watcher:
      table.Watchers.erase(&device);
      break;
  }
  places_.erase(place);
}

void TableHall::Evict(Device& device, std::string_view reason) {
  Leave(device);
  device.Close(reason);
}

void TableHall::Arrive(Device& device, const wire::ClientMessage& message) {
  switch (message.Kind) {
    case wire::ClientKind::NewTable:
      return NewTable(device, message.Bytes);
    case wire::ClientKind::HostAgain:
      return HostAgain(device, message);
    case wire::ClientKind::Join:
      return Join(device, message);
    case wire::ClientKind::Watch:
      return Watch(device, message);
    default:
      return device.Close("a device says who it is at the table first");
  }
}

void TableHall::NewTable(Device& device, std::string_view header) {
  if (tables_.size() >= kMaxTables) return device.Close("this server holds all the tables it can");
  auto table = std::make_unique<Table>();
  do {
    random_(table->Kept.Id.data(), table->Kept.Id.size());
  } while (tables_.count(table->Kept.Id) != 0);
  const wire::Token token = NewToken();
  table->Kept.HostTokenHash = HashToken(token);
  table->Kept.Header = std::string(header);
  keeper_.Created(table->Kept);
  Table& made = *table;
  tables_[made.Kept.Id] = std::move(table);
  Seat(device, made, wire::Role::Host, 0, token, 0);
}

void TableHall::HostAgain(Device& device, const wire::ClientMessage& message) {
  Table* table = Find(message.Table);
  if (table == nullptr || !TokenMatches(table->Kept.HostTokenHash, *message.Secret)) {
    return device.Close("no such table, or not its host");
  }
  if (table->Host != nullptr) Evict(*table->Host, "the host has connected again elsewhere");
  // The host holds its own stream; it is told how much the server has, and appends the rest.
  Seat(device, *table, wire::Role::Host, 0, *message.Secret,
       static_cast<std::uint32_t>(table->Kept.Records.size()));
}

void TableHall::Join(Device& device, const wire::ClientMessage& message) {
  Table* table = Find(message.Table);
  if (table == nullptr) return device.Close("no such table");
  auto& hashes = table->Kept.SeatTokenHashes;
  if (message.Secret) {
    for (int seat = 1; seat <= wire::kSeats; ++seat) {
      const auto& hash = hashes[wire::SeatIndex(seat)];
      if (!hash || !TokenMatches(*hash, *message.Secret)) continue;
      Device* there = table->Seats[wire::SeatIndex(seat)];
      if (there != nullptr) Evict(*there, "this seat has connected again elsewhere");
      return Seat(device, *table, wire::Role::Seat, seat, *message.Secret, message.Offset);
    }
    return device.Close("that token holds no seat at this table");
  }
  for (int seat = 1; seat <= wire::kSeats; ++seat) {
    if (hashes[wire::SeatIndex(seat)]) continue;
    const wire::Token token = NewToken();
    hashes[wire::SeatIndex(seat)] = HashToken(token);
    keeper_.SeatTaken(table->Kept.Id, seat, *hashes[wire::SeatIndex(seat)]);
    Seat(device, *table, wire::Role::Seat, seat, token, message.Offset);
    return TellHostSeats(*table);
  }
  device.Close("every seat at this table is taken; watch instead");
}

void TableHall::Watch(Device& device, const wire::ClientMessage& message) {
  Table* table = Find(message.Table);
  if (table == nullptr) return device.Close("no such table");
  Seat(device, *table, wire::Role::Watcher, 0, wire::Token{}, message.Offset);
}

void TableHall::Seat(Device& device, Table& table, wire::Role who, int seat,
                     const wire::Token& token, std::uint32_t held) {
  if (who != wire::Role::Host &&
      (held > table.Kept.Records.size() || held % kJournalRecordSize != 0)) {
    return device.Close("the device holds more of the stream than there is");
  }
  places_[&device] = Place{&table, who, seat};
  if (who == wire::Role::Host) table.Host = &device;
  if (who == wire::Role::Seat) table.Seats[wire::SeatIndex(seat)] = &device;
  if (who == wire::Role::Watcher) table.Watchers.insert(&device);
  const auto records = static_cast<std::uint32_t>(table.Kept.Records.size());
  device.Send(wire::WelcomeMessage({who, seat, table.Kept.Id, token, records}));
  if (who == wire::Role::Host) {
    TellHostSeats(table);
    if (table.Kept.Finished) device.Send(wire::EndMessage());
    Broadcast(table, wire::HostPresentMessage(true), &device);
    keeper_.HostPresent(table.Kept.Id, true);
    return;
  }
  SendStream(device, table, held);
  device.Send(wire::HostPresentMessage(table.Host != nullptr));
}

void TableHall::SendStream(Device& device, const Table& table, std::uint32_t held) {
  if (held == 0) device.Send(wire::HeaderMessage(table.Kept.Header));
  const std::string_view records = table.Kept.Records;
  constexpr std::size_t kChunk = wire::kMaxRecordsPerMessage * kJournalRecordSize;
  for (std::size_t at = held; at < records.size(); at += kChunk) {
    device.Send(wire::StreamMessage(static_cast<std::uint32_t>(at), records.substr(at, kChunk)));
  }
  if (table.Kept.Finished) device.Send(wire::EndMessage());
}

void TableHall::Act(Device& device, const Place& place, const wire::ClientMessage& message) {
  Table& table = *place.At;
  switch (message.Kind) {
    case wire::ClientKind::Append:
      if (place.Who != wire::Role::Host) return device.Close("only the host appends");
      return Append(device, table, message);
    case wire::ClientKind::Finish:
      if (place.Who != wire::Role::Host) return device.Close("only the host ends the card");
      return Finish(table);
    case wire::ClientKind::Key:
      if (place.Who != wire::Role::Seat) return device.Close("only a seat types");
      if (table.Host == nullptr) {
        keeper_.SeatKey(table.Kept.Id, place.Seat, message.KeyCode, message.Offset);
        return;
      }
      return table.Host->Send(wire::SeatKeyMessage(place.Seat, message.KeyCode, message.Offset));
    default:
      return device.Close("a device says who it is once");
  }
}

void TableHall::Append(Device& device, Table& table, const wire::ClientMessage& message) {
  std::string& records = table.Kept.Records;
  if (table.Kept.Finished) return device.Close("the card has ended");
  const std::size_t end = std::size_t{message.Offset} + message.Bytes.size();
  if (message.Offset < records.size()) {
    // A host that lost its connection may send again what had arrived; it must be the same.
    const bool same =
        end <= records.size() &&
        std::string_view(records).substr(message.Offset, message.Bytes.size()) == message.Bytes;
    if (!same) return device.Close("the stream cannot be rewritten");
    return;
  }
  if (message.Offset > records.size()) return device.Close("the stream cannot have gaps");
  if (end > kMaxStreamBytes) return device.Close("the stream is too long");
  records.append(message.Bytes);
  keeper_.Appended(table.Kept.Id, message.Bytes);
  Broadcast(table, wire::StreamMessage(message.Offset, message.Bytes), table.Host);
}

void TableHall::Finish(Table& table) {
  if (table.Kept.Finished) return;
  table.Kept.Finished = true;
  keeper_.Finished(table.Kept.Id);
  Broadcast(table, wire::EndMessage(), table.Host);
}

TableHall::Table* TableHall::Find(const wire::TableId& id) {
  auto found = tables_.find(id);
  if (found == tables_.end()) {
    std::optional<TableRecordSet> kept = keeper_.Load(id);
    if (!kept) return nullptr;
    Restore(std::move(*kept));
    found = tables_.find(id);
  }
  return found->second.get();
}

void TableHall::RemoteSeatTaken(const wire::TableId& id, int seat, const TokenHash& token) {
  const auto found = tables_.find(id);
  if (found == tables_.end() || seat < 1 || seat > wire::kSeats) return;
  found->second->Kept.SeatTokenHashes[wire::SeatIndex(seat)] = token;
  TellHostSeats(*found->second);
}

void TableHall::RemoteAppended(const wire::TableId& id, std::string_view records) {
  const auto found = tables_.find(id);
  if (found == tables_.end()) return;
  Table& table = *found->second;
  const auto offset = static_cast<std::uint32_t>(table.Kept.Records.size());
  table.Kept.Records.append(records);
  Broadcast(table, wire::StreamMessage(offset, records), table.Host);
}

void TableHall::RemoteFinished(const wire::TableId& id) {
  const auto found = tables_.find(id);
  if (found == tables_.end() || found->second->Kept.Finished) return;
  found->second->Kept.Finished = true;
  Broadcast(*found->second, wire::EndMessage(), found->second->Host);
}

void TableHall::RemoteSeatKey(const wire::TableId& id, int seat, std::uint8_t key,
                              std::uint32_t at) {
  const auto found = tables_.find(id);
  if (found == tables_.end() || found->second->Host == nullptr) return;
  found->second->Host->Send(wire::SeatKeyMessage(seat, key, at));
}

void TableHall::RemoteHostPresent(const wire::TableId& id, bool present) {
  const auto found = tables_.find(id);
  if (found == tables_.end() || found->second->Host != nullptr) return;
  Broadcast(*found->second, wire::HostPresentMessage(present));
}

void TableHall::Broadcast(Table& table, const std::string& message, const Device* except) {
  const auto send = [&](Device* device) {
    if (device != nullptr && device != except) device->Send(message);
  };
  send(table.Host);
  for (Device* seat : table.Seats) send(seat);
  for (Device* watcher : table.Watchers) send(watcher);
}

void TableHall::TellHostSeats(Table& table) {
  if (table.Host == nullptr) return;
  std::array<bool, wire::kSeats> taken{};
  for (std::size_t i = 0; i < taken.size(); ++i)
    taken[i] = table.Kept.SeatTokenHashes[i].has_value();
  table.Host->Send(wire::SeatsMessage(taken));
}

wire::Token TableHall::NewToken() {
  wire::Token token{};
  random_(token.data(), token.size());
  return token;
}

}  // namespace kestora::server
