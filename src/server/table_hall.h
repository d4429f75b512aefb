#pragma once
// The tables a server holds and what their devices may do at them, apart from the network: a
// device is anything that can be sent a message and closed. Every rule of the table is here:
// - the host creates the table and is the only device that appends to its stream, at its end;
// - a seat is taken by the first device that asks and bound to a token only that device gets;
//   its keys go to the host, tagged with its seat, and nowhere else;
// - a watcher only receives;
// - every device receives the stream from where it stands, then every record as it is appended;
// - a message that breaks a rule closes the device that sent it, and nothing else changes.
// The server knows nothing of the game: whose turn it is, which key counts, is the host's.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "server/token_hash.h"
#include "wire/table_messages.h"

namespace kestora::server {

// One connected device, as the hall sees it.
class Device {
 public:
  virtual ~Device() = default;
  virtual void Send(std::string message) = 0;
  // Refuses the device's last message and drops the connection.
  virtual void Close(std::string_view reason) = 0;
};

// What a table is made of, as it is kept between runs of the server: of its tokens, only their
// hashes.
struct TableRecordSet {
  wire::TableId Id{};
  TokenHash HostTokenHash{};
  std::string Header;
  std::string Records;
  std::array<std::optional<TokenHash>, wire::kSeats> SeatTokenHashes{};
  bool Finished = false;
};

// Where tables are kept beyond the process (disk, Redis, or nothing). Each call is one change to
// keep. A keeper shared by several server processes also loads the tables others made and passes
// on what does not last: a seat's key for a host connected elsewhere, the host's coming and going.
class TableKeeper {
 public:
  virtual ~TableKeeper() = default;
  virtual void Created(const TableRecordSet& table) = 0;
  virtual void SeatTaken(const wire::TableId& table, int seat, const TokenHash& token) = 0;
  virtual void Appended(const wire::TableId& table, std::string_view records) = 0;
  virtual void Finished(const wire::TableId& table) = 0;
  virtual std::optional<TableRecordSet> Load(const wire::TableId&) { return std::nullopt; }
  virtual void SeatKey(const wire::TableId&, int /*seat*/, std::uint8_t /*key*/,
                       std::uint32_t /*at*/) {}
  virtual void HostPresent(const wire::TableId&, bool) {}
};

using RandomFill = std::function<void(std::uint8_t* bytes, std::size_t size)>;

class TableHall {
 public:
  TableHall(TableKeeper& keeper, RandomFill random);

  // Tables kept from an earlier run of the server.
  void Restore(TableRecordSet table);

  // One message from `device`, already read off the network.
  void Receive(Device& device, std::string_view message);
  // The device's connection is gone.
  void Leave(Device& device);

  std::size_t TableCount() const { return tables_.size(); }
  // Whether the table is held here (loaded or made by this process).
  bool Holds(const wire::TableId& id) const { return tables_.count(id) != 0; }

  // What another server process did at a table held here, as its keeper reports it.
  void RemoteSeatTaken(const wire::TableId& id, int seat, const TokenHash& token);
  void RemoteAppended(const wire::TableId& id, std::string_view records);
  void RemoteFinished(const wire::TableId& id);
  void RemoteSeatKey(const wire::TableId& id, int seat, std::uint8_t key, std::uint32_t at);
  void RemoteHostPresent(const wire::TableId& id, bool present);

 private:
  struct Table {
    TableRecordSet Kept;
    Device* Host = nullptr;
    std::array<Device*, wire::kSeats> Seats{};
    std::set<Device*> Watchers;
  };
  struct Place {
    Table* At = nullptr;
    wire::Role Who = wire::Role::Watcher;
    int Seat = 0;
  };

  // Takes the device from its place at once, then drops its connection.
  void Evict(Device& device, std::string_view reason);
  void Arrive(Device& device, const wire::ClientMessage& message);
  void NewTable(Device& device, std::string_view header);
  void HostAgain(Device& device, const wire::ClientMessage& message);
  void Join(Device& device, const wire::ClientMessage& message);
  void Watch(Device& device, const wire::ClientMessage& message);
  void Act(Device& device, const Place& place, const wire::ClientMessage& message);
  void Append(Device& device, Table& table, const wire::ClientMessage& message);
  void Finish(Table& table);

  Table* Find(const wire::TableId& id);
  void Seat(Device& device, Table& table, wire::Role who, int seat, const wire::Token& token,
            std::uint32_t held);
  void SendStream(Device& device, const Table& table, std::uint32_t held);
  void Broadcast(Table& table, const std::string& message, const Device* except = nullptr);
  void TellHostSeats(Table& table);
  wire::Token NewToken();

  TableKeeper& keeper_;
  RandomFill random_;
  std::map<wire::TableId, std::unique_ptr<Table>> tables_;
  std::map<Device*, Place> places_;
};

}  // namespace kestora::server
