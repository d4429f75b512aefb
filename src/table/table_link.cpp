#include "table/table_link.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <future>
#include <utility>

#include "platform/storage/journal_format.h"

namespace kestora {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

constexpr std::string_view kTablePath = "/table";
constexpr std::string_view kLinkMark = "#t=";
constexpr auto kFirstRetry = std::chrono::milliseconds(50);
constexpr auto kLastRetry = std::chrono::milliseconds(1000);

}  // namespace

std::optional<TableAddress> ParseServerUrl(std::string_view url) {
  constexpr std::string_view kScheme = "http://";
  if (url.substr(0, kScheme.size()) != kScheme) return std::nullopt;
  url.remove_prefix(kScheme.size());
  const std::string_view authority = url.substr(0, url.find_first_of("/#?"));
  const std::size_t colon = authority.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == authority.size()) {
    return std::nullopt;
  }
  TableAddress address;
  address.Host = std::string(authority.substr(0, colon));
  if (address.Host.front() == '[' && address.Host.back() == ']') {
    address.Host = address.Host.substr(1, address.Host.size() - 2);
  }
  address.Port = std::string(authority.substr(colon + 1));
  for (const char c : address.Port) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return address;
}

std::optional<TableAddress> ParseTableLink(std::string_view link) {
  std::optional<TableAddress> address = ParseServerUrl(link);
  const std::size_t mark = link.find(kLinkMark);
  if (!address || mark == std::string_view::npos) return std::nullopt;
  const auto table = wire::FromHex(link.substr(mark + kLinkMark.size()));
  if (!table) return std::nullopt;
  address->Table = *table;
  return address;
}

std::string TableLinkOf(const TableAddress& address) {
  const bool v6 = address.Host.find(':') != std::string::npos;
  const std::string host = v6 ? "[" + address.Host + "]" : address.Host;
  return "http://" + host + ":" + address.Port + "/" + std::string(kLinkMark) +
         wire::ToHex(address.Table);
}

// Everything on the link's own thread. The game's thread reaches it only through asio::post and
// the inbox under the link's mutex.
struct TableLink::Connection : std::enable_shared_from_this<TableLink::Connection> {
  Connection(TableLink& link, TableAddress address, As as)
      : link(link), address(std::move(address)), as(as) {}

  void Connect() {
    ws.emplace(io);
    welcomed = false;
    writing = false;
    outbox.clear();
    resolver.async_resolve(
        address.Host, address.Port,
        [self = shared_from_this()](beast::error_code error, tcp::resolver::results_type found) {
          if (error) return self->Retry();
          self->Reach(found);
        });
  }

  void Reach(const tcp::resolver::results_type& found) {
    beast::get_lowest_layer(*ws).expires_after(std::chrono::seconds(10));
    beast::get_lowest_layer(*ws).async_connect(
        found, [self = shared_from_this()](beast::error_code error, const tcp::endpoint&) {
          if (error) return self->Retry();
          beast::get_lowest_layer(*self->ws).socket().set_option(tcp::no_delay(true));
          self->Handshake();
        });
  }

  void Handshake() {
    ws->async_handshake(address.Host + ":" + address.Port, std::string(kTablePath),
                        [self = shared_from_this()](beast::error_code error) {
                          if (error) return self->Retry();
                          beast::get_lowest_layer(*self->ws).expires_never();
                          self->ws->set_option(
                              websocket::stream_base::timeout::suggested(beast::role_type::client));
                          self->ws->binary(true);
                          self->ws->read_message_max(wire::kMaxMessageSize);
                          self->retry_after = kFirstRetry;
                          self->Send(self->Hello());
                          self->ReadNext();
                        });
  }

  std::string Hello() const {
    const auto held = static_cast<std::uint32_t>(records_held);
    switch (as) {
      case As::NewHost:
        return token ? wire::HostAgainMessage(address.Table, *token)
                     : wire::NewTableMessage(header);
      case As::Seat:
        return wire::JoinMessage(address.Table, token, held);
      case As::Watcher:
        return wire::WatchMessage(address.Table, held);
    }
    return {};
  }

  void ReadNext() {
    ws->async_read(buffer, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return self->Retry();
      const auto data = self->buffer.cdata();
      const std::string message(static_cast<const char*>(data.data()), data.size());
      self->buffer.consume(self->buffer.size());
      self->Arrived(message);
      self->ReadNext();
    });
  }

  void Arrived(const std::string& bytes) {
    const std::optional<wire::ServerMessage> message = wire::ReadServerMessage(bytes);
    if (!message) return;
    switch (message->Kind) {
      case wire::ServerKind::Welcome:
        return Welcomed(message->Hello);
      case wire::ServerKind::Header:
        if (header_received) return;
        header_received = true;
        return Deliver(bytes);
      case wire::ServerKind::Stream:
        return Records(message->Offset, message->Bytes);
      case wire::ServerKind::Refusal: {
        // A refused device does not ask again: it is told why, and stops.
        stopping = true;
        {
          std::lock_guard lock(link.mutex_);
          link.refusal_ = std::string(message->Bytes);
        }
        return Deliver(bytes);
      }
      case wire::ServerKind::HostPresent:
        if (message->Present) SendPendingKey();
        return Deliver(bytes);
      default:
        return Deliver(bytes);
    }
  }

  void Welcomed(const wire::Welcome& welcome) {
    welcomed = true;
    token = welcome.Secret;
    address.Table = welcome.Table;
    {
      std::lock_guard lock(link.mutex_);
      if (!link.welcome_) link.welcome_ = welcome;
    }
    link.changed_.notify_all();
    if (as == As::NewHost) {
      // What the server lacks of the host's stream, then the end if the card has ended.
      constexpr std::size_t kChunk = wire::kMaxRecordsPerMessage * kJournalRecordSize;
      for (std::size_t at = welcome.Records; at < sent.size(); at += kChunk) {
        Send(wire::AppendMessage(static_cast<std::uint32_t>(at),
                                 std::string_view(sent).substr(at, kChunk)));
      }
      if (finished) Send(wire::FinishMessage());
    }
    SendPendingKey();
  }

  // Records from `offset`: only what continues the stream is delivered.
  void Records(std::uint32_t offset, std::string_view records) {
    if (offset > records_held) return Retry();
    const std::size_t skip = records_held - offset;
    if (skip >= records.size()) return;
    records.remove_prefix(skip);
    records_held += records.size();
    Deliver(
        wire::StreamMessage(static_cast<std::uint32_t>(records_held - records.size()), records));
  }

  void Deliver(std::string message) {
    {
      std::lock_guard lock(link.mutex_);
      link.inbox_.push_back(std::move(message));
    }
    link.changed_.notify_all();
  }

  void SendPendingKey() {
    if (pending_key) Send(*pending_key);
  }

  void Send(std::string message) {
    if (!ws || !ws->is_open()) return;
    outbox.push_back(std::move(message));
    if (!writing) WriteNext();
  }

  void WriteNext() {
    writing = true;
    ws->async_write(asio::buffer(outbox.front()),
                    [self = shared_from_this()](beast::error_code error, std::size_t) {
                      if (error) return self->Retry();
                      self->outbox.pop_front();
                      self->writing = false;
                      if (!self->outbox.empty()) return self->WriteNext();
                      self->link.changed_.notify_all();
                    });
  }

  void Retry() {
    if (stopping || retrying) return;
    retrying = true;
    beast::error_code ignored;
    if (ws) beast::get_lowest_layer(*ws).socket().close(ignored);
    timer.expires_after(retry_after);
    retry_after = std::min(retry_after * 2, kLastRetry);
    timer.async_wait([self = shared_from_this()](beast::error_code error) {
      self->retrying = false;
      if (!error && !self->stopping) self->Connect();
    });
  }

  bool Idle() const { return welcomed && outbox.empty() && !writing; }

  TableLink& link;
  TableAddress address;
  As as;
  std::string header;
  asio::io_context io;
  tcp::resolver resolver{io};
  asio::steady_timer timer{io};
  std::optional<websocket::stream<beast::tcp_stream>> ws;
  beast::flat_buffer buffer;
  std::deque<std::string> outbox;
  bool writing = false;
  bool welcomed = false;
  bool retrying = false;
  bool stopping = false;
  std::chrono::milliseconds retry_after = kFirstRetry;
  std::optional<wire::Token> token;
  bool header_received = false;
  std::size_t records_held = 0;
  std::string sent;  // the host's records
  bool finished = false;
  std::optional<std::string> pending_key;  // a seat's last key, sent again on every connection
};

TableLink::TableLink(TableAddress address, As as)
    : connection_(std::make_shared<Connection>(*this, std::move(address), as)) {}

void TableLink::Start(std::string header, std::optional<wire::Token> token,
                      std::optional<wire::TableId> table) {
  connection_->header = std::move(header);
  connection_->token = token;
  if (table) connection_->address.Table = *table;
  connection_->Connect();
  thread_ = std::thread([connection = connection_] {
    auto work = asio::make_work_guard(connection->io);
    connection->io.run();
  });
}

TableLink::~TableLink() {
  asio::post(connection_->io, [connection = connection_] {
    connection->stopping = true;
    connection->timer.cancel();
    beast::error_code ignored;
    if (connection->ws) beast::get_lowest_layer(*connection->ws).socket().close(ignored);
    connection->io.stop();
  });
  if (thread_.joinable()) thread_.join();
}

std::optional<wire::Welcome> TableLink::AwaitWelcome() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return welcome_.has_value() || refusal_.has_value(); });
  return welcome_;
}

std::string TableLink::Refusal() {
  std::lock_guard lock(mutex_);
  return refusal_.value_or("");
}

std::optional<std::string> TableLink::Next(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!changed_.wait_for(lock, timeout, [&] { return !inbox_.empty(); })) return std::nullopt;
  std::string message = std::move(inbox_.front());
  inbox_.pop_front();
  return message;
}

void TableLink::Append(std::string_view records) {
  asio::post(connection_->io, [connection = connection_, records = std::string(records)] {
    const auto offset = static_cast<std::uint32_t>(connection->sent.size());
    connection->sent.append(records);
    if (connection->welcomed) connection->Send(wire::AppendMessage(offset, records));
  });
}

void TableLink::Finish() {
  asio::post(connection_->io, [connection = connection_] {
    connection->finished = true;
    if (connection->welcomed) connection->Send(wire::FinishMessage());
  });
}

void TableLink::Key(std::uint8_t code, std::uint32_t at) {
  asio::post(connection_->io, [connection = connection_, code, at] {
    connection->pending_key = wire::KeyMessage(code, at);
    if (connection->welcomed) connection->Send(*connection->pending_key);
  });
}

bool TableLink::Drain(std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < until) {
    std::promise<bool> idle;
    asio::post(connection_->io, [&] { idle.set_value(connection_->Idle()); });
    if (idle.get_future().get()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace kestora
