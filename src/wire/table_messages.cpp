/*
 * Builds and parses the binary messages exchanged between a table's clients and its server. A
 * message is a one-byte tag followed by fields in a fixed order, with numbers in four bytes, least
 * significant first, and ids as 16 raw bytes. The builders append the fields in the order in which
 * the two read functions take them, so a layout change has to be made on both sides. The read
 * functions run a Reader over the bytes and return either a complete message or nothing. The tag
 * 'K' is used in both directions with different fields, so the direction must be known before
 * parsing.
 */
#include "wire/table_messages.h"

#include <algorithm>
#include <cstring>

#include "platform/storage/journal_format.h"

namespace kestora::wire {
namespace {

constexpr std::size_t kIdSize = 16;

// Reads a message front to back; any read past its end makes the whole message bad.
class Reader {
 public:
  // Keeps a view and copies nothing, so the bytes must outlive the reader and whatever Rest
  // returns.
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool Ok() const { return ok_; }
  std::size_t Left() const { return bytes_.size() - at_; }
  // True when no read failed and no byte is left over, so this one test catches messages that are
  // too short and too long.
  bool AtEnd() const { return ok_ && at_ == bytes_.size(); }

  std::uint8_t Byte() {
    // A failed read yields 0 and the caller carries on; ok_ is not set back to true, so one check
    // after the last read is enough.
    if (Left() < 1) return Fail(), 0;
    return static_cast<std::uint8_t>(bytes_[at_++]);
  }
  std::uint32_t Number() {
    std::uint32_t n = 0;
    // The bytes 0x10 0x02 0x00 0x00 give 0x10 + (0x02 << 8) = 528.
    for (int i = 0; i < 4; ++i) n |= std::uint32_t{Byte()} << (8 * i);
    return n;
  }
  std::array<std::uint8_t, kIdSize> Id() {
    std::array<std::uint8_t, kIdSize> id{};
    if (Left() < kIdSize) {
      Fail();
      // Skips the partial id, so later reads fail too instead of taking its bytes for another
      // field.
      at_ = bytes_.size();
      return id;
    }
    std::memcpy(id.data(), bytes_.data() + at_, kIdSize);
    at_ += kIdSize;
    return id;
  }
  std::string_view Rest() {
    const std::string_view rest = bytes_.substr(at_);
    at_ = bytes_.size();
    return rest;
  }

 private:
  void Fail() { ok_ = false; }
  std::string_view bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

void PutNumber(std::string& out, std::uint32_t n) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
}

void PutId(std::string& out, const std::array<std::uint8_t, kIdSize>& id) {
  out.append(reinterpret_cast<const char*>(id.data()), id.size());
}

std::string Tagged(char tag) {
  return std::string(1, tag);
}

// A key or time record, as the journal's writer writes it.
bool GoodStreamRecord(const std::uint8_t* r) {
  if (r[0] != kKeyRecord && r[0] != kTimeRecord) return false;
  // Encodes the record again from its first five bytes and compares the whole of it, so any byte
  // the encoder derives from them must match as well. The pointer must have a full record behind
  // it, which GoodRecords ensures by checking the size first.
  const JournalRecord written = EncodeRecord(r[0], r[1], r[2], r[3], r[4]);
  return std::equal(written.begin(), written.end(), r);
}

// Whole records, each good, and not too many for one message.
bool GoodRecords(std::string_view records) {
  if (records.empty() || records.size() % kJournalRecordSize != 0) return false;
  if (records.size() / kJournalRecordSize > kMaxRecordsPerMessage) return false;
  for (std::size_t at = 0; at < records.size(); at += kJournalRecordSize) {
    if (!GoodStreamRecord(reinterpret_cast<const std::uint8_t*>(records.data() + at))) {
      return false;
    }
  }
  return true;
}

// For the kinds with a fixed layout: a field filled by a failed read does not get out, because the
// whole message is dropped.
std::optional<ClientMessage> Checked(const ClientMessage& message, const Reader& reader) {
  if (!reader.AtEnd()) return std::nullopt;
  return message;
}

}  // namespace

std::optional<ClientMessage> ReadClientMessage(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > kMaxMessageSize) return std::nullopt;
  Reader reader(bytes);
  ClientMessage message;
  // The byte may match no kind at all; it then falls through the switch to the final nullopt.
  message.Kind = static_cast<ClientKind>(reader.Byte());
  switch (message.Kind) {
    case ClientKind::NewTable:
      message.Bytes = reader.Rest();
      if (message.Bytes.empty() || message.Bytes.size() > kMaxHeaderSize) return std::nullopt;
      return message;
    case ClientKind::HostAgain:
      message.Table = reader.Id();
      message.Secret = reader.Id();
      return Checked(message, reader);
    case ClientKind::Join:
      message.Table = reader.Id();
      // The token is optional and has no flag of its own, so the length decides: 20 bytes left
      // mean token and number, 4 mean the number alone. Any other length fails in Number or leaves
      // bytes over, and Checked refuses it.
      if (reader.Left() == kIdSize + 4) message.Secret = reader.Id();
      message.Offset = reader.Number();
      return Checked(message, reader);
    case ClientKind::Watch:
      message.Table = reader.Id();
      message.Offset = reader.Number();
      return Checked(message, reader);
    case ClientKind::Append:
      message.Offset = reader.Number();
      message.Bytes = reader.Rest();
      // An append has to carry at least one record, since GoodRecords turns down an empty run.
      if (!reader.Ok() || !GoodRecords(message.Bytes)) return std::nullopt;
      return message;
    case ClientKind::Finish:
      return Checked(message, reader);
    case ClientKind::Key:
      message.KeyCode = reader.Byte();
      message.Offset = reader.Number();
      return Checked(message, reader);
  }
  return std::nullopt;
}

std::string NewTableMessage(std::string_view header) {
  return Tagged('N').append(header);
}

std::string HostAgainMessage(const TableId& table, const Token& token) {
  std::string out = Tagged('H');
  PutId(out, table);
  PutId(out, token);
  return out;
}

std::string JoinMessage(const TableId& table, const std::optional<Token>& token,
                        std::uint32_t held) {
  std::string out = Tagged('J');
  PutId(out, table);
  // Without a token the message is 1 + 16 + 4 = 21 bytes, with one 37; the reader tells the two
  // forms apart by that difference.
  if (token) PutId(out, *token);
  PutNumber(out, held);
  return out;
}

std::string WatchMessage(const TableId& table, std::uint32_t held) {
  std::string out = Tagged('V');
  PutId(out, table);
  PutNumber(out, held);
  return out;
}

std::string AppendMessage(std::uint32_t offset, std::string_view records) {
  std::string out = Tagged('A');
  PutNumber(out, offset);
  return out.append(records);
}

std::string FinishMessage() {
  return Tagged('F');
}

std::string KeyMessage(std::uint8_t key_code, std::uint32_t at) {
  // The braces make a string of these two characters. With round brackets the 'K' would be taken
  // as a count, giving 75 copies of the key code.
  std::string out{'K', static_cast<char>(key_code)};
  PutNumber(out, at);
  return out;
}

std::string WelcomeMessage(const Welcome& welcome) {
  std::string out = Tagged('W');
  // Role and seat take one byte each, so a welcome is 1 + 1 + 1 + 16 + 16 + 4 = 39 bytes long.
  out.push_back(static_cast<char>(welcome.Who));
  out.push_back(static_cast<char>(welcome.Seat));
  PutId(out, welcome.Table);
  PutId(out, welcome.Secret);
  PutNumber(out, welcome.Records);
  return out;
}

std::string HeaderMessage(std::string_view header) {
  return Tagged('D').append(header);
}

std::string StreamMessage(std::uint32_t offset, std::string_view records) {
  std::string out = Tagged('S');
  PutNumber(out, offset);
  return out.append(records);
}

std::string EndMessage() {
  return Tagged('E');
}

std::string SeatKeyMessage(int seat, std::uint8_t key_code, std::uint32_t at) {
  std::string out{'K', static_cast<char>(seat), static_cast<char>(key_code)};
  PutNumber(out, at);
  return out;
}

std::string SeatsMessage(const std::array<bool, kSeats>& taken) {
  std::string out = Tagged('O');
  // One byte per seat in seat order, with no count in front: both sides must be built with the
  // same kSeats.
  for (const bool t : taken) out.push_back(t ? 1 : 0);
  return out;
}

std::string HostPresentMessage(bool present) {
  return std::string{'P', static_cast<char>(present ? 1 : 0)};
}

std::string RefusalMessage(std::string_view reason) {
  return Tagged('X').append(reason);
}

std::optional<ServerMessage> ReadServerMessage(std::string_view bytes) {
  if (bytes.empty()) return std::nullopt;
  Reader reader(bytes);
  ServerMessage message;
  message.Kind = static_cast<ServerKind>(reader.Byte());
  switch (message.Kind) {
    case ServerKind::Welcome: {
      const std::uint8_t role = reader.Byte();
      // Tested on the raw byte, before the cast, so Who can hold just these three roles.
      if (role != 'h' && role != 's' && role != 'v') return std::nullopt;
      message.Hello.Who = static_cast<Role>(role);
      message.Hello.Seat = reader.Byte();
      message.Hello.Table = reader.Id();
      message.Hello.Secret = reader.Id();
      message.Hello.Records = reader.Number();
      // Seat 0 passes here, unlike in a seat key, where the seat must be from 1 to kSeats.
      if (message.Hello.Seat > kSeats) return std::nullopt;
      break;
    }
    case ServerKind::Header:
    case ServerKind::Refusal:
      message.Bytes = reader.Rest();
      break;
    case ServerKind::Stream:
      message.Offset = reader.Number();
      message.Bytes = reader.Rest();
      // Only whole records are accepted, but a run of none is valid here, unlike in a client's
      // append. The records' contents are not examined.
      if (!reader.Ok() || message.Bytes.size() % kJournalRecordSize != 0) return std::nullopt;
      break;
    case ServerKind::End:
      break;
    case ServerKind::SeatKey:
      message.Seat = reader.Byte();
      message.KeyCode = reader.Byte();
      message.Offset = reader.Number();
      if (message.Seat < 1 || message.Seat > kSeats) return std::nullopt;
      break;
    case ServerKind::Seats:
      for (bool& t : message.Taken) t = reader.Byte() != 0;
      break;
    case ServerKind::HostPresent:
      message.Present = reader.Byte() != 0;
      break;
    default:
      return std::nullopt;
  }
  // Shared by the kinds that leave the switch with break: a field cut short or a trailing byte
  // drops the message, even an end message with anything after its tag.
  if (!reader.AtEnd()) return std::nullopt;
  return message;
}

std::string ToHex(const std::array<std::uint8_t, 16>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const std::uint8_t b : bytes) {
    // High half first: 0x2f becomes "2f", and 16 bytes become 32 lower-case digits.
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 15]);
  }
  return out;
}

std::optional<std::array<std::uint8_t, 16>> FromHex(std::string_view text) {
  // Exactly two digits per byte, with no prefix or blanks. Upper case is read too, so text that
  // went through FromHex and ToHex may come back in another case.
  if (text.size() != 32) return std::nullopt;
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::array<std::uint8_t, 16> out{};
  for (std::size_t i = 0; i < out.size(); ++i) {
    const int high = digit(text[2 * i]), low = digit(text[2 * i + 1]);
    // Checked before the halves are combined, as -1 would otherwise blend into a plausible byte.
    // For "2f" the result is 2 * 16 + 15 = 47.
    if (high < 0 || low < 0) return std::nullopt;
    out[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return out;
}

}  // namespace kestora::wire
