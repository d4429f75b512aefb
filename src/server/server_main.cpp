// kestora-server: the page's site and the tables of its devices on one port (HTTP and
// WebSocket). Tables are kept in memory, or with --data in a folder, so a restart loses none.
// The first line on standard output is the address to open: http://HOST:PORT/
#include <sys/random.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "server/disk_keeper.h"
#include "server/redis_keeper.h"
#include "server/table_hall.h"
#include "server/web_server.h"

namespace {

using namespace kestora::server;
namespace asio = boost::asio;

constexpr const char* kUsage =
    "usage: kestora-server [--port N] [--bind ADDRESS] [--site FOLDER] [--data FOLDER]\n"
    "  --port N        the port (default 8000; 0 picks a free one)\n"
    "  --bind ADDRESS  the address to listen on (default 127.0.0.1)\n"
    "  --site FOLDER   the page's site (make web builds build-web/site)\n"
    "  --data FOLDER   keep the tables there, so a restart loses none (default: in memory)\n"
    "  --redis URL     keep the tables in Redis (redis://HOST:PORT), shared by every server\n"
    "                  process given the same URL; those processes may share one --port\n";

struct Options {
  unsigned short Port = 8000;
  std::string Bind = "127.0.0.1";
  std::string Site;
  std::string Data;
  std::string Redis;
};

std::optional<Options> Parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return std::nullopt;
    const std::string value = argv[++i];
    if (arg == "--port") {
      unsigned port = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
      if (error != std::errc() || end != value.data() + value.size() || port > 65535) {
        return std::nullopt;
      }
      options.Port = static_cast<unsigned short>(port);
    } else if (arg == "--bind") {
      options.Bind = value;
    } else if (arg == "--site") {
      options.Site = value;
    } else if (arg == "--data") {
      options.Data = value;
    } else if (arg == "--redis") {
      options.Redis = value;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

// Fills `bytes` from the kernel's random source; the server cannot hand out ids without it.
void RandomBytes(std::uint8_t* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t got = ::getrandom(bytes, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) std::abort();
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
}

// Tables kept in memory only.
class NoKeeper : public TableKeeper {
 public:
  void Created(const TableRecordSet&) override {}
  void SeatTaken(const kestora::wire::TableId&, int, const kestora::server::TokenHash&) override {}
  void Appended(const kestora::wire::TableId&, std::string_view) override {}
  void Finished(const kestora::wire::TableId&) override {}
};

void Complain(const std::string& line) {
  std::fprintf(stderr, "kestora-server: %s\n", line.c_str());
}

int Serve(const Options& options) {
  if (!options.Data.empty() && !options.Redis.empty()) {
    Complain("--data and --redis exclude one another");
    return 64;
  }
  std::optional<DiskKeeper> disk;
  std::unique_ptr<RedisKeeper> redis;
  NoKeeper memory;
  if (!options.Data.empty()) disk.emplace(options.Data, Complain);
  if (!options.Redis.empty()) {
    const std::optional<RedisAddress> address = ParseRedisUrl(options.Redis);
    if (!address) {
      Complain("--redis " + options.Redis + ": not a redis://HOST:PORT address");
      return 64;
    }
    kestora::wire::Token mark{};
    RandomBytes(mark.data(), mark.size());
    redis = RedisKeeper::Connect(*address, mark, Complain);
    if (!redis) return 69;
  }
  TableKeeper& keeper = disk    ? static_cast<TableKeeper&>(*disk)
                        : redis ? static_cast<TableKeeper&>(*redis)
                                : memory;
  TableHall hall(keeper, RandomBytes);
  if (disk) {
    for (TableRecordSet& table : disk->LoadAll()) hall.Restore(std::move(table));
  }

  asio::io_context io(1);
  if (redis) redis->Listen(hall, io);
  boost::system::error_code error;
  const auto address = asio::ip::make_address(options.Bind, error);
  if (error) {
    Complain("--bind " + options.Bind + ": not an address");
    return 64;
  }
  std::optional<WebServer> server;
  try {
    server.emplace(io, asio::ip::tcp::endpoint(address, options.Port), hall,
                   WebServerOptions{options.Site, 200, 400, redis != nullptr});
  } catch (const boost::system::system_error& failure) {
    Complain("cannot listen on " + options.Bind + ":" + std::to_string(options.Port) + " (" +
             failure.code().message() + ")");
    return 69;
  }
  const auto where = server->Where();
  std::string host = where.address().to_string();
  if (where.address().is_v6()) host = "[" + host + "]";
  std::cout << "http://" << host << ":" << where.port() << "/" << std::endl;
  if (disk)
    std::cout << "tables kept in " << options.Data << " (" << hall.TableCount() << ")" << std::endl;

  asio::signal_set stop(io, SIGINT, SIGTERM);
  stop.async_wait([&](const boost::system::error_code&, int) { io.stop(); });
  std::signal(SIGPIPE, SIG_IGN);
  io.run();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Options> options = Parse(argc, argv);
  if (!options) {
    std::fputs(kUsage, stderr);
    return 64;
  }
  return Serve(*options);
}
