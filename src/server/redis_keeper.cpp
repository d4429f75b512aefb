#include "server/redis_keeper.h"

#include <sys/socket.h>

#include <boost/asio/post.hpp>
#include <charconv>
#include <cstring>

#include "server/disk_keeper.h"

namespace kestora::server {
namespace {

constexpr std::string_view kChannel = "kestora:tables";

std::string StreamKey(const wire::TableId& table) {
  return "kestora:table:" + wire::ToHex(table);
}

std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> ParseEntryId(std::string_view id) {
  const std::size_t dash = id.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  std::uint64_t ms = 0, seq = 0;
  const auto [a, e1] = std::from_chars(id.data(), id.data() + dash, ms);
  const auto [b, e2] = std::from_chars(id.data() + dash + 1, id.data() + id.size(), seq);
  if (e1 != std::errc() || e2 != std::errc() || a != id.data() + dash ||
      b != id.data() + id.size()) {
    return std::nullopt;
  }
  return std::make_pair(ms, seq);
}

struct ReplyFree {
  void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using Reply = std::unique_ptr<redisReply, ReplyFree>;

}  // namespace

std::optional<RedisAddress> ParseRedisUrl(std::string_view url) {
  constexpr std::string_view kScheme = "redis://";
  if (url.substr(0, kScheme.size()) != kScheme) return std::nullopt;
  url.remove_prefix(kScheme.size());
  url = url.substr(0, url.find('/'));
  RedisAddress address;
  const std::size_t colon = url.rfind(':');
  address.Host = std::string(url.substr(0, colon));
  if (address.Host.empty()) return std::nullopt;
  if (colon != std::string_view::npos) {
    const std::string_view port = url.substr(colon + 1);
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), address.Port);
    if (error != std::errc() || end != port.data() + port.size() || address.Port < 1 ||
        address.Port > 65535) {
      return std::nullopt;
    }
  }
  return address;
}

std::unique_ptr<RedisKeeper> RedisKeeper::Connect(const RedisAddress& address,
                                                  const wire::Token& mark, Complain complain) {
  redisContext* writer = redisConnect(address.Host.c_str(), address.Port);
  redisContext* listener = redisConnect(address.Host.c_str(), address.Port);
  for (redisContext* c : {writer, listener}) {
    if (c == nullptr || c->err != 0) {
      complain("Redis at " + address.Host + ":" + std::to_string(address.Port) +
               " cannot be reached (" + (c != nullptr ? c->errstr : "no memory") + ")");
      if (writer != nullptr) redisFree(writer);
      if (listener != nullptr) redisFree(listener);
      return nullptr;
    }
  }
  return std::unique_ptr<RedisKeeper>(new RedisKeeper(writer, listener, mark, std::move(complain)));
}

RedisKeeper::RedisKeeper(redisContext* writer, redisContext* listener, const wire::Token& mark,
                         Complain complain)
    : writer_(writer), listener_(listener), mark_(mark), complain_(std::move(complain)) {}

RedisKeeper::~RedisKeeper() {
  stopping_ = true;
  if (listening_.joinable()) {
    ::shutdown(listener_->fd, SHUT_RDWR);  // wakes the listening thread
    listening_.join();
  }
  redisFree(listener_);
  redisFree(writer_);
}

void RedisKeeper::Listen(TableHall& hall, boost::asio::io_context& io) {
  hall_ = &hall;
  io_ = &io;
  Reply subscribed(static_cast<redisReply*>(
      redisCommand(listener_, "SUBSCRIBE %b", kChannel.data(), kChannel.size())));
  if (!subscribed) return Lost("SUBSCRIBE");
  listening_ = std::thread([this] {
    for (;;) {
      void* raw = nullptr;
      if (redisGetReply(listener_, &raw) != REDIS_OK) break;
      Reply reply(static_cast<redisReply*>(raw));
      const bool message = reply->type == REDIS_REPLY_ARRAY && reply->elements == 3 &&
                           reply->element[2]->type == REDIS_REPLY_STRING;
      if (!message) continue;
      std::string bytes(reply->element[2]->str, reply->element[2]->len);
      boost::asio::post(*io_, [this, bytes = std::move(bytes)] { Heard(bytes); });
    }
    if (!stopping_) boost::asio::post(*io_, [this] { Lost("the subscription"); });
  });
}

void RedisKeeper::Lost(const std::string& what) {
  complain_("the connection to Redis is lost (" + what + "): this server stops");
  if (io_ != nullptr) io_->stop();
}

// Published: table (16), mark (16), length of the entry id (1), entry id, the entry.
void RedisKeeper::Publish(const wire::TableId& table, std::string_view entry_id,
                          std::string_view entry) {
  std::string message(Bytes(table.data(), table.size()));
  message.append(Bytes(mark_.data(), mark_.size()));
  message.push_back(static_cast<char>(entry_id.size()));
  message.append(entry_id).append(entry);
  Reply reply(static_cast<redisReply*>(redisCommand(
      writer_, "PUBLISH %b %b", kChannel.data(), kChannel.size(), message.data(), message.size())));
  if (!reply) Lost("PUBLISH");
}

void RedisKeeper::Add(const wire::TableId& table, char tag, std::string_view bytes) {
  const std::string key = StreamKey(table);
  const std::string entry = TableEntry(tag, bytes);
  Reply reply(static_cast<redisReply*>(redisCommand(writer_, "XADD %b * e %b p %b", key.data(),
                                                    key.size(), entry.data(), entry.size(),
                                                    mark_.data(), mark_.size())));
  if (!reply || reply->type != REDIS_REPLY_STRING) return Lost("XADD");
  const std::string_view id(reply->str, reply->len);
  if (const auto parsed = ParseEntryId(id)) applied_[table] = *parsed;
  Publish(table, id, entry);
}

void RedisKeeper::Created(const TableRecordSet& table) {
  Add(table.Id, 'C', CreatedEntryBytes(table));
}

void RedisKeeper::SeatTaken(const wire::TableId& table, int seat, const TokenHash& token) {
  Add(table, 'T', SeatTakenEntryBytes(seat, token));
}

void RedisKeeper::Appended(const wire::TableId& table, std::string_view records) {
  Add(table, 'A', records);
}

void RedisKeeper::Finished(const wire::TableId& table) {
  Add(table, 'F', {});
}

void RedisKeeper::SeatKey(const wire::TableId& table, int seat, std::uint8_t key,
                          std::uint32_t at) {
  std::string bytes{static_cast<char>(seat), static_cast<char>(key)};
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((at >> (8 * i)) & 0xFF));
  Publish(table, {}, TableEntry('K', bytes));
}

void RedisKeeper::HostPresent(const wire::TableId& table, bool present) {
  Publish(table, {}, TableEntry('P', std::string(1, present ? 1 : 0)));
}

std::optional<TableRecordSet> RedisKeeper::Load(const wire::TableId& id) {
  const std::string key = StreamKey(id);
  Reply reply(
      static_cast<redisReply*>(redisCommand(writer_, "XRANGE %b - +", key.data(), key.size())));
  if (!reply) {
    Lost("XRANGE");
    return std::nullopt;
  }
  if (reply->type != REDIS_REPLY_ARRAY || reply->elements == 0) return std::nullopt;
  TableRecordSet table;
  table.Id = id;
  EntryId last{};
  for (std::size_t i = 0; i < reply->elements; ++i) {
    const redisReply* item = reply->element[i];
    if (item->type != REDIS_REPLY_ARRAY || item->elements != 2) return std::nullopt;
    const auto entry_id = ParseEntryId({item->element[0]->str, item->element[0]->len});
    const redisReply* fields = item->element[1];
    if (!entry_id || fields->type != REDIS_REPLY_ARRAY || fields->elements < 2) return std::nullopt;
    const std::string_view entry(fields->element[1]->str, fields->element[1]->len);
    if (entry.size() < 5 || !ApplyTableEntry(table, entry[0], entry.substr(5), i == 0)) {
      complain_(key + ": an entry that is no table's; the table is not served");
      return std::nullopt;
    }
    last = *entry_id;
  }
  applied_[id] = last;
  return table;
}

void RedisKeeper::Heard(const std::string& message) {
  constexpr std::size_t kHead = 33;
  if (message.size() < kHead) return;
  wire::TableId table{};
  std::memcpy(table.data(), message.data(), table.size());
  if (std::memcmp(message.data() + 16, mark_.data(), mark_.size()) == 0) return;  // ours
  const std::size_t id_size = static_cast<std::uint8_t>(message[32]);
  if (message.size() < kHead + id_size + 5 || !hall_->Holds(table)) return;
  const std::string_view entry_id = std::string_view(message).substr(kHead, id_size);
  const std::string_view entry = std::string_view(message).substr(kHead + id_size);
  const char tag = entry[0];
  const std::string_view bytes = entry.substr(5);
  if (entry_id.empty()) {
    if (tag == 'K' && bytes.size() == 6) {
      std::uint32_t at = 0;
      for (std::size_t i = 0; i < 4; ++i)
        at |= std::uint32_t{static_cast<std::uint8_t>(bytes[2 + i])} << (8 * i);
      hall_->RemoteSeatKey(table, static_cast<std::uint8_t>(bytes[0]),
                           static_cast<std::uint8_t>(bytes[1]), at);
    }
    if (tag == 'P' && bytes.size() == 1) hall_->RemoteHostPresent(table, bytes[0] != 0);
    return;
  }
  const auto parsed = ParseEntryId(entry_id);
  if (!parsed || *parsed <= applied_[table]) return;  // already read with the table
  applied_[table] = *parsed;
  switch (tag) {
    case 'T': {
      TokenHash hash{};
      if (bytes.size() == 1 + hash.size()) {
        std::memcpy(hash.data(), bytes.data() + 1, hash.size());
        hall_->RemoteSeatTaken(table, static_cast<std::uint8_t>(bytes[0]), hash);
      }
      break;
    }
    case 'A':
      hall_->RemoteAppended(table, bytes);
      break;
    case 'F':
      hall_->RemoteFinished(table);
      break;
    default:
      break;
  }
}

}  // namespace kestora::server
