#pragma once
// Tables kept in Redis, so that any server process serves any device of any table and a process
// can die mid-card while its devices connect to another. Each table is a Redis stream,
// kestora:table:<id in hex>, of the same entries as a table file on disk (field "e"), each added
// with the process's own mark (field "p"). Every change is also published on kestora:tables,
// with what does not last (a seat's key for a host connected to another process, the host's
// coming and going), and each process applies what the others did to the tables it holds.
#include <hiredis/hiredis.h>

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "server/table_hall.h"

namespace kestora::server {

struct RedisAddress {
  std::string Host;
  int Port = 6379;
};

// redis://HOST:PORT (the port may be left out); nullopt for anything else.
std::optional<RedisAddress> ParseRedisUrl(std::string_view url);

class RedisKeeper : public TableKeeper {
 public:
  using Complain = std::function<void(const std::string&)>;
  // Connects twice (one connection writes and reads, one listens); nullptr with a complaint when
  // Redis cannot be reached. `mark` tells this process's changes from the others'.
  static std::unique_ptr<RedisKeeper> Connect(const RedisAddress& address, const wire::Token& mark,
                                              Complain complain);
  ~RedisKeeper() override;

  // Starts listening to the other processes; what they did is applied to `hall` on `io`'s
  // thread. A lost connection to Redis stops `io`: this process can no longer share its tables.
  void Listen(TableHall& hall, boost::asio::io_context& io);

  void Created(const TableRecordSet& table) override;
  void SeatTaken(const wire::TableId& table, int seat, const TokenHash& token) override;
  void Appended(const wire::TableId& table, std::string_view records) override;
  void Finished(const wire::TableId& table) override;
  std::optional<TableRecordSet> Load(const wire::TableId& table) override;
  void SeatKey(const wire::TableId& table, int seat, std::uint8_t key, std::uint32_t at) override;
  void HostPresent(const wire::TableId& table, bool present) override;

 private:
  using EntryId = std::pair<std::uint64_t, std::uint64_t>;
  RedisKeeper(redisContext* writer, redisContext* listener, const wire::Token& mark,
              Complain complain);
  void Add(const wire::TableId& table, char tag, std::string_view bytes);
  void Publish(const wire::TableId& table, std::string_view entry_id, std::string_view entry);
  void Heard(const std::string& message);
  void Lost(const std::string& what);

  redisContext* writer_;
  redisContext* listener_;
  wire::Token mark_;
  Complain complain_;
  TableHall* hall_ = nullptr;
  boost::asio::io_context* io_ = nullptr;
  std::map<wire::TableId, EntryId> applied_;  // the last stream entry each held table has
  std::thread listening_;
  std::atomic<bool> stopping_{false};
};

}  // namespace kestora::server
