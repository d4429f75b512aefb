#include "table/beast_table_link.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <cctype>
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

// "connection refused", "the connection was lost: end of stream": the system's words, begun in
// lower case as a part of a line.
std::string FailureWords(const std::string& step, const beast::error_code& error) {
  std::string words = error ? error.message() : "";
  if (!words.empty())
    words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
  if (step.empty()) return words;
  return words.empty() ? step : step + ": " + words;
}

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
          if (error) return self->Retry("cannot find " + self->address.Host, error);
          self->Reach(found);
        });
  }

  void Reach(const tcp::resolver::results_type& found) {
    beast::get_lowest_layer(*ws).expires_after(std::chrono::seconds(10));
    beast::get_lowest_layer(*ws).async_connect(
        found, [self = shared_from_this()](beast::error_code error, const tcp::endpoint&) {
          if (error) return self->Retry("", error);
          beast::get_lowest_layer(*self->ws).socket().set_option(tcp::no_delay(true));
          self->Handshake();
        });
  }

  void Handshake() {
    ws->async_handshake(address.Host + ":" + address.Port, std::string(kTablePath),
                        [self = shared_from_this()](beast::error_code error) {
                          if (error)
                            return self->Retry("the server opened no table connection", error);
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
      if (error) return self->Retry("the connection was lost", error);
      const auto data = self->buffer.cdata();
      const std::string message(static_cast<const char*>(data.data()), data.size());
      self->buffer.consume(self->buffer.size());
      self->protocol.Arrived(message);
      self->ReadNext();
    });
  }

  void Welcomed(const wire::Welcome& welcome) override {
    Change([&](State& state) {
      if (!state.Welcome) state.Welcome = welcome;
      state.Welcomed = true;
      ++state.Welcomes;
    });
  }

  void Refused(std::string reason) override {
    stopping = true;
    Change([&](State& state) { state.Refusal = std::move(reason); });
  }

  // Changes the link's state under its mutex, and tells whoever waits for it.
  template <class Changing>
  void Change(Changing changing) {
    {
      std::lock_guard lock(link.mutex_);
      changing(link.state_);
      ++link.changes_;
    }
    link.changed_.notify_all();
    if (link.on_arrival_) link.on_arrival_();
  }

  void Deliver(std::string message) override {
    {
      std::lock_guard lock(link.mutex_);
      link.inbox_.push_back(std::move(message));
    }
    link.changed_.notify_all();
    if (link.on_arrival_) link.on_arrival_();
  }

  void Resync() override { Retry("the stream had a hole, asking again", {}); }

  void Send(std::string message) override {
    if (!ws || !ws->is_open()) return;
    outbox.push_back(std::move(message));
    if (!writing) WriteNext();
  }

  void WriteNext() {
    writing = true;
    ws->async_write(asio::buffer(outbox.front()),
                    [self = shared_from_this()](beast::error_code error, std::size_t) {
                      if (error) return self->Retry("the connection was lost", error);
                      self->outbox.pop_front();
                      self->writing = false;
                      if (!self->outbox.empty()) return self->WriteNext();
                      self->link.changed_.notify_all();
                    });
  }

  // The connection failed or was lost, `step` (when given) and `error` say why; another is made
  // after a pause.
  void Retry(const std::string& step, const beast::error_code& error) {
    if (stopping || retrying) return;
    retrying = true;
    protocol.Closed();
    Change([&](State& state) {
      state.Welcomed = false;
      state.Failure = FailureWords(step, error);
    });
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

TableLink::State BeastTableLink::Status() {
  std::lock_guard lock(mutex_);
  return state_;
}

void BeastTableLink::Await(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  const std::uint64_t seen = changes_;
  changed_.wait_for(lock, timeout, [&] { return !inbox_.empty() || changes_ != seen; });
}

bool BeastTableLink::HasMessage() {
  std::lock_guard lock(mutex_);
  return !inbox_.empty();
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
