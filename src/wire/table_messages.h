#pragma once
// The messages of a table between a device and the table server, one WebSocket binary message
// each. The first byte names the message; numbers are little-endian; a table's id and a token are
// 16 random bytes (shown in links as 32 hex digits).
//
// Device to server. The first message says who the device is at the table:
//   'N' header                        host a new table whose stream starts with `header`
//   'H' table, token                  the host again (after a lost connection or a restart)
//   'J' table, [token], held (u32)    a seat: a new one without a token, its own with it
//   'V' table, held (u32)             a watcher
//   (`held` is how many record bytes of the stream the device holds already: 0 on a first join)
// then, from the host:
//   'A' offset (u32), records         records appended at `offset` of the stream's records
//   'F'                               the card has ended: the stream is complete
// and from a seat:
//   'K' key code, at (u32)            a key typed at the seat when the stream held `at` record
//                                     bytes, for the host to take or leave (a key sent again
//                                     after a lost connection names the same place: the host
//                                     takes it once)
//
// Server to device:
//   'W' role ('h' 's' 'v'), seat (0-4), table, token, records (u32)   the welcome; the token is
//        the seat's or the host's own, zeros for a watcher; `records` is the stream's record bytes
//   'D' header                        the stream's header (sent when `held` was 0)
//   'S' offset (u32), records         the stream's records from `offset`
//   'E'                               the stream is complete: the card has ended
//   'K' seat (1-4), key code, at (u32)   to the host: a seat's key
//   'O' four bytes, 1 for a taken seat   to the host: which seats a device has taken
//   'P' 0 or 1                        whether the host is connected
//   'X' reason text                   the server refuses the message; the connection closes
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestora::wire {

using TableId = std::array<std::uint8_t, 16>;
using Token = std::array<std::uint8_t, 16>;

constexpr int kSeats = 4;
// Where seat 1-4 sits in an array of the seats.
constexpr std::size_t SeatIndex(int seat) {
  return static_cast<std::size_t>(seat - 1);
}
constexpr std::size_t kMaxHeaderSize = 16 * 1024;
constexpr std::size_t kMaxRecordsPerMessage = 256;
// No message, either way, is longer than a header's.
constexpr std::size_t kMaxMessageSize = kMaxHeaderSize + 64;

enum class ClientKind : char {
  NewTable = 'N',
  HostAgain = 'H',
  Join = 'J',
  Watch = 'V',
  Append = 'A',
  Finish = 'F',
  Key = 'K',
};

struct ClientMessage {
  ClientKind Kind = ClientKind::Finish;
  TableId Table{};
  std::optional<Token> Secret;  // the host's or the seat's token
  std::uint32_t Offset = 0;     // Append: where the records go; Join, Watch: bytes held; Key: at
  std::string_view Bytes;       // NewTable: the header; Append: whole, good records
  std::uint8_t KeyCode = 0;
};

// Reads one message from a device; nullopt for anything malformed (wrong size, unknown kind, a
// record that fails its check). `Bytes` points into `message`.
std::optional<ClientMessage> ReadClientMessage(std::string_view message);

enum class Role : char { Host = 'h', Seat = 's', Watcher = 'v' };

struct Welcome {
  Role Who = Role::Watcher;
  int Seat = 0;
  TableId Table{};
  Token Secret{};
  std::uint32_t Records = 0;
};

// Device-side messages.
std::string NewTableMessage(std::string_view header);
std::string HostAgainMessage(const TableId& table, const Token& token);
std::string JoinMessage(const TableId& table, const std::optional<Token>& token,
                        std::uint32_t held);
std::string WatchMessage(const TableId& table, std::uint32_t held);
std::string AppendMessage(std::uint32_t offset, std::string_view records);
std::string FinishMessage();
std::string KeyMessage(std::uint8_t key_code, std::uint32_t at);

// Server-side messages.
std::string WelcomeMessage(const Welcome& welcome);
std::string HeaderMessage(std::string_view header);
std::string StreamMessage(std::uint32_t offset, std::string_view records);
std::string EndMessage();
std::string SeatKeyMessage(int seat, std::uint8_t key_code, std::uint32_t at);
std::string SeatsMessage(const std::array<bool, kSeats>& taken);
std::string HostPresentMessage(bool present);
std::string RefusalMessage(std::string_view reason);

// What a device reads from the server.
enum class ServerKind : char {
  Welcome = 'W',
  Header = 'D',
  Stream = 'S',
  End = 'E',
  SeatKey = 'K',
  Seats = 'O',
  HostPresent = 'P',
  Refusal = 'X',
};

struct ServerMessage {
  ServerKind Kind = ServerKind::End;
  Welcome Hello{};
  std::uint32_t Offset = 0;  // Stream: where the records go; SeatKey: at
  std::string_view Bytes;    // Header, Stream (whole records), Refusal
  int Seat = 0;
  std::uint8_t KeyCode = 0;
  std::array<bool, kSeats> Taken{};
  bool Present = false;
};

std::optional<ServerMessage> ReadServerMessage(std::string_view message);

// 32 lower-case hex digits, and back (nullopt unless exactly 32 hex digits).
std::string ToHex(const std::array<std::uint8_t, 16>& bytes);
std::optional<std::array<std::uint8_t, 16>> FromHex(std::string_view text);

}  // namespace kestora::wire
