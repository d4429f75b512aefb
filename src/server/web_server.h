#pragma once
// The server's one port: HTTP for the page's site, and WebSocket at /table for the tables' devices.
// One thread runs every connection; the hall is only ever touched from it.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <memory>
#include <string>

#include "server/table_hall.h"

namespace kestora::server {

constexpr std::string_view kTablePath = "/table";

struct WebServerOptions {
  std::string SiteFolder;  // "" when the page is not built: requests for it get 404
  double MessagesPerSecond = 200;
  double MessageBurst = 400;
  // Several server processes may listen on the port at once (SO_REUSEPORT): the kernel shares
  // the connections out, and when one process ends its devices connect again to another.
  bool SharePort = false;
};

class WebServer {
 public:
  WebServer(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& where,
            TableHall& hall, WebServerOptions options);
  ~WebServer();
  boost::asio::ip::tcp::endpoint Where() const;

 private:
  struct Listener;
  std::shared_ptr<Listener> listener_;
};

}  // namespace kestora::server
