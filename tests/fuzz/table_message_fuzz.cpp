// Fuzzes the server's message reader and the table rules behind it: the input is a run of
// messages (a length byte, then that many bytes) sent by three devices in turn. Nothing may
// crash, a message the reader takes must read back the same, and a device's stream must be the
// host's records, in order.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/table_hall.h"

using namespace kestora;
using namespace kestora::server;

namespace {

struct Quiet : TableKeeper {
  void Created(const TableRecordSet&) override {}
  void SeatTaken(const wire::TableId&, int, const TokenHash&) override {}
  void Appended(const wire::TableId&, std::string_view) override {}
  void Finished(const wire::TableId&) override {}
};

struct Sink : Device {
  void Send(std::string message) override {
    const auto read = wire::ReadServerMessage(message);
    if (!read) std::abort();  // the server only sends what a device can read
    if (read->Kind == wire::ServerKind::Stream) {
      if (read->Offset != Records.size()) std::abort();
      Records.append(read->Bytes);
    }
    if (read->Kind == wire::ServerKind::Welcome) Table = read->Hello.Table;
  }
  void Close(std::string_view) override { Closed = true; }
  std::string Records;
  wire::TableId Table{};
  bool Closed = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (const auto message = wire::ReadClientMessage(input)) {
    if (message->Kind == wire::ClientKind::Append &&
        wire::AppendMessage(message->Offset, message->Bytes) != input) {
      std::abort();
    }
  }
  Quiet keeper;
  std::uint8_t next = 1;
  TableHall hall(keeper, [&](std::uint8_t* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) bytes[i] = next++;
  });
  Sink devices[3];
  hall.Receive(devices[0], wire::NewTableMessage("H"));
  std::size_t at = 0;
  for (int turn = 0; at < input.size(); ++turn) {
    const std::size_t length = static_cast<std::uint8_t>(input[at++]);
    std::string message(input.substr(at, length));
    at += length;
    // A device that names table 0 means the fuzzed table, so joins can succeed.
    if (message.size() >= 17 && (message[0] == 'J' || message[0] == 'V' || message[0] == 'H') &&
        message.substr(1, 16) == std::string(16, '\0')) {
      message.replace(1, 16, reinterpret_cast<const char*>(devices[0].Table.data()), 16);
    }
    Sink& from = devices[turn % 3];
    if (from.Closed) continue;
    hall.Receive(from, message);
    if (from.Closed) hall.Leave(from);
  }
  return 0;
}
