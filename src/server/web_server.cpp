#include "server/web_server.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <utility>

#include "qr/qr_code.h"
#include "server/qr_request.h"
#include "server/rate_limit.h"
#include "server/site.h"

namespace kestora::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// A device that stops reading gets this much queued before it is cut off.
constexpr std::size_t kMaxQueuedBytes = 8 * 1024 * 1024;
constexpr auto kHttpTimeout = std::chrono::seconds(30);
constexpr std::size_t kMaxRequestHeader = 8 * 1024;

std::int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The whole of a plain file, or nullopt.
std::optional<std::string> ReadSiteFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat status {};
  std::optional<std::string> bytes;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    bytes.emplace();
    char buffer[65536];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
      bytes->append(buffer, static_cast<std::size_t>(got));
    if (got < 0) bytes.reset();
  }
  ::close(fd);
  return bytes;
}

std::string_view Target(const http::request<http::string_body>& request) {
  const auto target = request.target();
  return {target.data(), target.size()};
}

class TableSession : public Device, public std::enable_shared_from_this<TableSession> {
 public:
  TableSession(tcp::socket socket, TableHall& hall, const WebServerOptions& options)
      : ws_(std::move(socket)),
        hall_(hall),
        limit_(options.MessagesPerSecond, options.MessageBurst) {}

  void Start(http::request<http::string_body> request) {
    ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
    ws_.read_message_max(wire::kMaxMessageSize);
    ws_.binary(true);
    ws_.async_accept(request, [self = shared_from_this()](beast::error_code error) {
      if (!error) self->ReadNext();
    });
  }

  void Send(std::string message) override {
    if (closing_) return;
    queued_bytes_ += message.size();
    if (queued_bytes_ > kMaxQueuedBytes) return Close("the device does not read its messages");
    queue_.push_back(std::move(message));
    if (queue_.size() == 1) WriteNext();
  }

  void Close(std::string_view reason) override {
    if (closing_) return;
    queue_.push_back(wire::RefusalMessage(reason));
    closing_ = true;
    if (queue_.size() == 1) WriteNext();
  }

 private:
  void ReadNext() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      self->Read(error);
    });
  }

  void Read(beast::error_code error) {
    if (error) return hall_.Leave(*this);
    if (!closing_) {
      if (!ws_.got_binary()) {
        Close("messages are binary");
      } else if (!limit_.Take(SteadyMs())) {
        Close("too many messages");
      } else {
        const auto data = buffer_.cdata();
        hall_.Receive(*this, std::string_view(static_cast<const char*>(data.data()), data.size()));
      }
    }
    buffer_.consume(buffer_.size());
    ReadNext();
  }

  void WriteNext() {
    ws_.async_write(asio::buffer(queue_.front()),
                    [self = shared_from_this()](beast::error_code error, std::size_t) {
                      self->Written(error);
                    });
  }

  void Written(beast::error_code error) {
    if (error) return;
    queued_bytes_ -= std::min(queued_bytes_, queue_.front().size());
    queue_.pop_front();
    if (!queue_.empty()) return WriteNext();
    if (closing_) {
      ws_.async_close(websocket::close_code::policy_error,
                      [self = shared_from_this()](beast::error_code) {});
    }
  }

  websocket::stream<beast::tcp_stream> ws_;
  TableHall& hall_;
  RateLimit limit_;
  beast::flat_buffer buffer_;
  std::deque<std::string> queue_;
  std::size_t queued_bytes_ = 0;
  bool closing_ = false;
};

class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket socket, TableHall& hall, const WebServerOptions& options)
      : stream_(std::move(socket)), hall_(hall), options_(options) {}

  void ReadNext() {
    parser_.emplace();
    parser_->header_limit(kMaxRequestHeader);
    parser_->body_limit(0);
    stream_.expires_after(kHttpTimeout);
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code error, std::size_t) { self->Read(error); });
  }

 private:
  void Read(beast::error_code error) {
    if (error) return;
    http::request<http::string_body> request = parser_->release();
    if (websocket::is_upgrade(request)) {
      if (Target(request) != kTablePath) return;
      stream_.expires_never();
      std::make_shared<TableSession>(stream_.release_socket(), hall_, options_)
          ->Start(std::move(request));
      return;
    }
    Respond(request);
  }

  void Respond(const http::request<http::string_body>& request) {
    auto response = std::make_shared<http::response<http::string_body>>();
    response->version(request.version());
    response->keep_alive(request.keep_alive());
    response->set(http::field::server, "kestora-server");
    response->set("X-Content-Type-Options", "nosniff");
    const bool head = request.method() == http::verb::head;
    if (request.method() != http::verb::get && !head) {
      response->result(http::status::method_not_allowed);
    } else if (AsksForQr(Target(request))) {
      DrawQr(Target(request), *response);
    } else if (const auto file = Lookup(Target(request))) {
      response->result(http::status::ok);
      response->set(http::field::content_type, std::string(ContentTypeOf(file->first)));
      response->set(http::field::cache_control, "no-cache");
      response->body() = std::move(file->second);
    } else {
      response->result(http::status::not_found);
      response->set(http::field::content_type, "text/plain; charset=utf-8");
      response->body() = options_.SiteFolder.empty()
                             ? "The page is not built here (make web builds it).\n"
                             : "Not found.\n";
    }
    response->prepare_payload();
    if (head) response->body().clear();
    http::async_write(stream_, *response,
                      [self = shared_from_this(), response](beast::error_code error, std::size_t) {
                        if (error || !response->keep_alive()) {
                          beast::error_code ignored;
                          self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                          return;
                        }
                        self->ReadNext();
                      });
  }

  // The QR code of the table link asked for; 400 for anything that is not one. A link's code
  // never changes, so a browser or a proxy keeps it.
  static void DrawQr(std::string_view target, http::response<http::string_body>& response) {
    const std::optional<std::string> link = QrLinkOf(target);
    const std::optional<QrCode> code = link ? EncodeQr(*link) : std::nullopt;
    if (!code) {
      response.result(http::status::bad_request);
      response.set(http::field::content_type, "text/plain; charset=utf-8");
      response.body() = "Not a table's link: /qr.svg?link=http://HOST:PORT/%23t=<32 hex digits>\n";
      return;
    }
    response.result(http::status::ok);
    response.set(http::field::content_type, "image/svg+xml");
    response.set(http::field::cache_control, "public, max-age=31536000, immutable");
    // The picture is drawn here and holds no script; none may run in it either.
    response.set("Content-Security-Policy", "default-src 'none'");
    response.body() = QrSvg(*code);
  }

  std::optional<std::pair<std::string, std::string>> Lookup(std::string_view target) const {
    if (options_.SiteFolder.empty()) return std::nullopt;
    const std::optional<std::string> path = SiteFile(options_.SiteFolder, target);
    if (!path) return std::nullopt;
    std::optional<std::string> bytes = ReadSiteFile(*path);
    if (!bytes) return std::nullopt;
    return std::make_pair(*path, std::move(*bytes));
  }

  beast::tcp_stream stream_;
  TableHall& hall_;
  const WebServerOptions& options_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
};

}  // namespace

struct WebServer::Listener : std::enable_shared_from_this<WebServer::Listener> {
  Listener(asio::io_context& io, const tcp::endpoint& where, TableHall& hall,
           WebServerOptions options)
      : acceptor(io), hall(hall), options(std::move(options)) {
    acceptor.open(where.protocol());
    acceptor.set_option(tcp::acceptor::reuse_address(true));
    if (this->options.SharePort) {
      acceptor.set_option(asio::detail::socket_option::boolean<SOL_SOCKET, SO_REUSEPORT>(true));
    }
    acceptor.bind(where);
    acceptor.listen();
  }

  void AcceptNext() {
    acceptor.async_accept([self = shared_from_this()](beast::error_code error, tcp::socket socket) {
      if (error == asio::error::operation_aborted) return;
      if (!error) {
        socket.set_option(tcp::no_delay(true));
        std::make_shared<HttpSession>(std::move(socket), self->hall, self->options)->ReadNext();
      }
      self->AcceptNext();
    });
  }

  tcp::acceptor acceptor;
  TableHall& hall;
  WebServerOptions options;
};

WebServer::WebServer(asio::io_context& io, const tcp::endpoint& where, TableHall& hall,
                     WebServerOptions options)
    : listener_(std::make_shared<Listener>(io, where, hall, std::move(options))) {
  listener_->AcceptNext();
}

WebServer::~WebServer() {
  beast::error_code ignored;
  listener_->acceptor.close(ignored);
}

tcp::endpoint WebServer::Where() const {
  return listener_->acceptor.local_endpoint();
}

}  // namespace kestora::server
