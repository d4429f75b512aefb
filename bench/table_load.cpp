// The table server under load, on loopback: TABLES tables of four devices each (the host, two
// seats, a watcher), each table typing a key every INTERVAL ms for SECONDS seconds, a seat's key
// going to the host, which appends it to the stream, which reaches every device. It prints the
// time from a key's press to its arrival at each device (the host's taking it, the three others'
// reading its record, after which each draws locally), p50 and p99, and the server's CPU and
// resident memory per table, read from /proc of SERVER_PID. It stops by itself.
// Usage: kestora-table-load URL SERVER_PID [TABLES] [SECONDS] [INTERVAL_MS]
#include <unistd.h>

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/storage/journal_format.h"
#include "wire/table_messages.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using namespace kestora;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Table;

struct Load {
  asio::io_context io{1};
  tcp::endpoint server;
  std::string header;
  std::vector<std::unique_ptr<Table>> tables;
  std::vector<double> latencies_ms;
  int ready = 0;
  int failures = 0;
  bool keying = false;
};

class Device : public std::enable_shared_from_this<Device> {
 public:
  Device(Load& load, Table& table, int role)
      : load_(load), table_(table), role_(role), ws_(load.io) {}

  void Connect(std::string hello);
  void Send(std::string message) {
    queue_.push_back(std::move(message));
    if (queue_.size() == 1) WriteNext();
  }

 private:
  void WriteNext() {
    ws_.async_write(asio::buffer(queue_.front()),
                    [self = shared_from_this()](beast::error_code error, std::size_t) {
                      if (error) return self->Failed();
                      self->queue_.pop_front();
                      if (!self->queue_.empty()) self->WriteNext();
                    });
  }
  void ReadNext() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      if (error) return self->Failed();
      const auto data = self->buffer_.cdata();
      self->Arrived(std::string_view(static_cast<const char*>(data.data()), data.size()));
      self->buffer_.consume(self->buffer_.size());
      self->ReadNext();
    });
  }
  void Failed() {
    if (!failed_) ++load_.failures;
    failed_ = true;
  }
  void Arrived(std::string_view bytes);

  Load& load_;
  Table& table_;
  int role_;  // 0 host, 1 and 2 seats, 3 watcher
  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  std::deque<std::string> queue_;
  std::string hello_;
  bool failed_ = false;
};

struct Table {
  std::shared_ptr<Device> devices[4];
  wire::TableId id{};
  std::uint32_t records = 0;               // the host's stream, in bytes
  std::vector<Clock::time_point> pressed;  // by key number
  int welcomed = 0;
};

void Device::Connect(std::string hello) {
  hello_ = std::move(hello);
  beast::get_lowest_layer(ws_).async_connect(
      load_.server, [self = shared_from_this()](beast::error_code error) {
        if (error) return self->Failed();
        beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true));
        self->ws_.async_handshake("127.0.0.1", "/table", [self](beast::error_code error) {
          if (error) return self->Failed();
          self->ws_.binary(true);
          self->ReadNext();
          self->Send(self->hello_);
        });
      });
}

void Device::Arrived(std::string_view bytes) {
  const std::optional<wire::ServerMessage> message = wire::ReadServerMessage(bytes);
  if (!message) return Failed();
  switch (message->Kind) {
    case wire::ServerKind::Welcome:
      if (role_ == 0) {
        table_.id = message->Hello.Table;
        table_.devices[1]->Connect(wire::JoinMessage(table_.id, std::nullopt, 0));
        table_.devices[2]->Connect(wire::JoinMessage(table_.id, std::nullopt, 0));
        table_.devices[3]->Connect(wire::WatchMessage(table_.id, 0));
      }
      if (++table_.welcomed == 4) ++load_.ready;
      break;
    case wire::ServerKind::SeatKey: {
      const std::size_t key = message->Offset / kJournalRecordSize;
      if (message->Offset != table_.records || key >= table_.pressed.size()) break;
      if (load_.keying) load_.latencies_ms.push_back(MsSince(table_.pressed[key]));
      const JournalRecord record = EncodeRecord(kKeyRecord, message->KeyCode, 0, 0, 0);
      Send(wire::AppendMessage(
          table_.records,
          std::string_view(reinterpret_cast<const char*>(record.data()), record.size())));
      table_.records += static_cast<std::uint32_t>(record.size());
      break;
    }
    case wire::ServerKind::Stream: {
      const std::size_t key = message->Offset / kJournalRecordSize;
      if (load_.keying && key < table_.pressed.size()) {
        load_.latencies_ms.push_back(MsSince(table_.pressed[key]));
      }
      break;
    }
    case wire::ServerKind::Refusal:
      Failed();
      break;
    default:
      break;
  }
}

struct ProcStats {
  double cpu_s = 0;
  double rss_kb = 0;
};

ProcStats ReadProc(int pid) {
  ProcStats stats;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stod(field);
    if (i == 15) stime = std::stod(field);
  }
  stats.cpu_s = (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) stats.rss_kb = std::stod(line.substr(6));
  }
  return stats;
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

// A journal header as a card of the fresh players file makes it.
std::string HeaderOf(const char* players_path) {
  std::ifstream in(players_path, std::ios::binary);
  JournalHeader header{};
  header[0].Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  header[1].OpenError = 2;
  return EncodeJournalHeader(header);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs(
        "usage: kestora-table-load PORT SERVER_PID PLAYERS_FILE [TABLES] [SECONDS] [INTERVAL_MS]\n",
        stderr);
    return 64;
  }
  Load load;
  load.server = tcp::endpoint(asio::ip::make_address("127.0.0.1"),
                              static_cast<unsigned short>(std::stoi(argv[1])));
  const int server_pid = std::stoi(argv[2]);
  load.header = HeaderOf(argv[3]);
  const int tables = argc > 4 ? std::stoi(argv[4]) : 1000;
  const int seconds = argc > 5 ? std::stoi(argv[5]) : 10;
  const int interval_ms = argc > 6 ? std::stoi(argv[6]) : 500;

  const ProcStats idle = ReadProc(server_pid);
  for (int t = 0; t < tables; ++t) {
    auto table = std::make_unique<Table>();
    for (int role = 0; role < 4; ++role) {
      table->devices[role] = std::make_shared<Device>(load, *table, role);
    }
    table->devices[0]->Connect(wire::NewTableMessage(load.header));
    load.tables.push_back(std::move(table));
  }
  // Every table ready, or a minute gone: the load stops by itself either way.
  const auto setup_until = Clock::now() + std::chrono::seconds(60);
  while (load.ready < tables && Clock::now() < setup_until && load.failures == 0) {
    load.io.run_for(std::chrono::milliseconds(50));
  }
  if (load.ready < tables) {
    std::fprintf(stderr, "table-load: %d of %d tables ready, %d failures\n", load.ready, tables,
                 load.failures);
    return 1;
  }
  const ProcStats set_up = ReadProc(server_pid);

  // Each table types at its own phase, alternating its two seats.
  std::mt19937 random(7);
  std::vector<asio::steady_timer> timers;
  timers.reserve(load.tables.size());
  const auto start = Clock::now();
  const auto keys_until = start + std::chrono::seconds(seconds);
  std::function<void(std::size_t)> type = [&](std::size_t t) {
    Table& table = *load.tables[t];
    if (Clock::now() >= keys_until) return;
    const auto key_number = table.pressed.size();
    table.pressed.push_back(Clock::now());
    const int seat = 1 + static_cast<int>(key_number % 2);
    table.devices[seat]->Send(
        wire::KeyMessage('a' + static_cast<std::uint8_t>(key_number % 26), table.records));
    timers[t].expires_after(std::chrono::milliseconds(interval_ms));
    timers[t].async_wait([&, t](beast::error_code error) {
      if (!error) type(t);
    });
  };
  load.keying = true;
  for (std::size_t t = 0; t < load.tables.size(); ++t) {
    timers.emplace_back(load.io);
    timers[t].expires_after(
        std::chrono::milliseconds(random() % static_cast<unsigned>(interval_ms)));
    timers[t].async_wait([&, t](beast::error_code error) {
      if (!error) type(t);
    });
  }
  const ProcStats before = ReadProc(server_pid);
  load.io.run_for(std::chrono::seconds(seconds) + std::chrono::seconds(1));
  const double wall_s = MsSince(start) / 1000.0;
  const ProcStats after = ReadProc(server_pid);

  std::size_t keys = 0;
  for (const auto& table : load.tables) keys += table->pressed.size();
  const double cpu_share = (after.cpu_s - before.cpu_s) / wall_s;
  std::printf("tables %d, devices %d, keys %zu in %.1f s, arrivals %zu (of %zu), failures %d\n",
              tables, 4 * tables, keys, wall_s, load.latencies_ms.size(), 4 * keys, load.failures);
  std::printf("key to device p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
              Percentile(load.latencies_ms, 0.50), Percentile(load.latencies_ms, 0.99),
              Percentile(load.latencies_ms, 1.0));
  std::printf("server CPU %.1f %% of a core (%.4f %% per table)\n", 100 * cpu_share,
              100 * cpu_share / tables);
  std::printf(
      "server memory %.1f KB per table (resident %.0f KB idle, %.0f KB set up, %.0f KB "
      "at the end)\n",
      (after.rss_kb - idle.rss_kb) / tables, idle.rss_kb, set_up.rss_kb, after.rss_kb);
  return load.failures == 0 ? 0 : 1;
}
