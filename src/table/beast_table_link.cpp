#include "table/beast_table_link.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <future>
#include <utility>

#include "table/table_protocol.h"

namespace kestora {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

constexpr std::string_view kTablePath = "/table";
constexpr auto kFirstRetry = std::chrono::milliseconds(50);
constexpr auto kLastRetry = std::chrono::milliseconds(1000);

}  // namespace

// Everything on the link's own thread. The game's thread reaches it only through asio::post and
// the inbox under the link's mutex.
struct BeastTableLink::Connection : std::enable_shared_from_this<BeastTableLink::Connection>,
                                    TableProtocol::Sink {
  Connection(BeastTableLink& link, TableAddress address, As as)
      : link(link), address(std::move(address)), protocol(as, this->address.Table, *this) {}

  void Connect() {
    ws.emplace(io);
    writing = false;
    outbox.clear();
    protocol.Closed();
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
                          self->protocol.Opened();
                          self->ReadNext();
                        });
  }

  void ReadNext() {
    ws->async_read(buffer, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return self->Retry();
      const auto data = self->buffer.cdata();
      const std::string message(static_cast<const char*>(data.data()), data.size());
      self->buffer.consume(self->buffer.size());
      self->protocol.Arrived(message);
      self->ReadNext();
    });
  }

  void Welcomed(const wire::Welcome& welcome) override {
    {
      std::lock_guard lock(link.mutex_);
      if (!link.welcome_) link.welcome_ = welcome;
    }
    link.changed_.notify_all();
  }

  void Refused(std::string reason) override {
    stopping = true;
    std::lock_guard lock(link.mutex_);
    link.refusal_ = std::move(reason);
  }

  void Deliver(std::string message) override {
    {
      std::lock_guard lock(link.mutex_);
      link.inbox_.push_back(std::move(message));
    }
    link.changed_.notify_all();
    if (link.on_arrival_) link.on_arrival_();
  }

  void Resync() override { Retry(); }

  void Send(std::string message) override {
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
    protocol.Closed();
    beast::error_code ignored;
    if (ws) beast::get_lowest_layer(*ws).socket().close(ignored);
    timer.expires_after(retry_after);
    retry_after = std::min(retry_after * 2, kLastRetry);
    timer.async_wait([self = shared_from_this()](beast::error_code error) {
      self->retrying = false;
      if (!error && !self->stopping) self->Connect();
    });
  }

  bool Idle() const { return protocol.IsWelcomed() && outbox.empty() && !writing; }

  BeastTableLink& link;
  TableAddress address;
  TableProtocol protocol;
  asio::io_context io;
  tcp::resolver resolver{io};
  asio::steady_timer timer{io};
  std::optional<websocket::stream<beast::tcp_stream>> ws;
  beast::flat_buffer buffer;
  std::deque<std::string> outbox;
  bool writing = false;
  bool retrying = false;
  bool stopping = false;
  std::chrono::milliseconds retry_after = kFirstRetry;
};

BeastTableLink::BeastTableLink(TableAddress address, As as)
    : connection_(std::make_shared<Connection>(*this, std::move(address), as)) {}

void BeastTableLink::Start(std::string header, std::optional<wire::Token> token,
                           std::optional<wire::TableId> table) {
  connection_->protocol.Begin(std::move(header), token, table);
  if (table) connection_->address.Table = *table;
  connection_->Connect();
  thread_ = std::thread([connection = connection_] {
    auto work = asio::make_work_guard(connection->io);
    connection->io.run();
  });
}

BeastTableLink::~BeastTableLink() {
  asio::post(connection_->io, [connection = connection_] {
    connection->stopping = true;
    connection->timer.cancel();
    beast::error_code ignored;
    if (connection->ws) beast::get_lowest_layer(*connection->ws).socket().close(ignored);
    connection->io.stop();
  });
  if (thread_.joinable()) thread_.join();
}

std::optional<wire::Welcome> BeastTableLink::AwaitWelcome() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return welcome_.has_value() || refusal_.has_value(); });
  return welcome_;
}

std::string BeastTableLink::Refusal() {
  std::lock_guard lock(mutex_);
  return refusal_.value_or("");
}

std::optional<std::string> BeastTableLink::Next(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (!changed_.wait_for(lock, timeout, [&] { return !inbox_.empty(); })) return std::nullopt;
  std::string message = std::move(inbox_.front());
  inbox_.pop_front();
  return message;
}

void BeastTableLink::Append(std::string_view records) {
  asio::post(connection_->io, [connection = connection_, records = std::string(records)] {
    connection->protocol.Append(records);
  });
}

void BeastTableLink::Finish() {
  asio::post(connection_->io, [connection = connection_] { connection->protocol.Finish(); });
}

void BeastTableLink::Key(std::uint8_t code, std::uint32_t at) {
  asio::post(connection_->io,
             [connection = connection_, code, at] { connection->protocol.Key(code, at); });
}

bool BeastTableLink::Drain(std::chrono::milliseconds timeout) {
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
