#include "table/table_host.h"

#include <utility>

#include "platform/storage/journal_format.h"

namespace kestora {
int TableJournalStore::Load(std::string& bytes) {
  const int error = inner_.Load(bytes);
  if (error == 0) loaded_ = bytes;
  return error;
}

int TableJournalStore::Truncate(std::size_t length) {
  const int error = inner_.Truncate(length);
  if (error != 0) return error;
  // A resumed card: the table gets the records it has so far.
  const ReadJournalResult read = ReadJournal(std::string_view(loaded_).substr(0, length));
  record_bytes_ = read.Records.size();
  link_.Append(read.Records);
  loaded_.clear();
  return 0;
}

int TableJournalStore::Append(std::span<const std::string_view> pieces) {
  const int error = inner_.Append(pieces);
  if (error != 0) return error;
  for (const std::string_view piece : pieces) {
    if (piece.size() != kJournalRecordSize) continue;
    const auto tag = static_cast<std::uint8_t>(piece[0]);
    if (tag == kCommitRecord) ended_ = true;
    if (ended_ || (tag != kKeyRecord && tag != kTimeRecord)) continue;
    record_bytes_ += piece.size();
    link_.Append(piece);
  }
  return 0;
}

void TableJournalStore::Remove() {
  inner_.Remove();
  ended_ = true;
}

void TableJournalStore::KeyTaken(KeyCode key) {
  if (!ended_) return;
  const JournalRecord record = EncodeRecord(kKeyRecord, key, 0, 0, 0);
  record_bytes_ += record.size();
  link_.Append(std::string_view(reinterpret_cast<const char*>(record.data()), record.size()));
}

TableHost::TableHost(TableLink& link, TableJournalStore& stream, std::function<int()> bettor_on,
                     TableWait wait)
    : link_(link), stream_(stream), bettor_on_(std::move(bettor_on)), wait_(std::move(wait)) {}

void TableHost::Take(const std::string& bytes, int bettor, std::optional<KeyCode>& key) {
  const std::optional<wire::ServerMessage> message = wire::ReadServerMessage(bytes);
  if (!message) return;
  if (message->Kind == wire::ServerKind::Seats) taken_ = message->Taken;
  const bool for_this_read = message->Kind == wire::ServerKind::SeatKey &&
                             message->Seat == bettor && message->Offset == stream_.RecordBytes();
  if (for_this_read) key = message->KeyCode;
}

std::optional<KeyCode> TableHost::SeatKey() {
  const int bettor = bettor_on_();
  std::optional<KeyCode> key;
  for (TakeArrived(bettor, key);; TakeArrived(bettor, key)) {
    if (bettor < 1 || bettor > wire::kSeats || !taken_[wire::SeatIndex(bettor)])
      return std::nullopt;
    if (key) return key;
    wait_(link_, false);
  }
}

void TableHost::TakeArrived(int bettor, std::optional<KeyCode>& key) {
  while (const std::optional<std::string> message = link_.Next(std::chrono::milliseconds(0))) {
    Take(*message, bettor, key);
  }
}

void TableHost::AwaitSeats(int count) {
  const auto seats_taken = [&] {
    int taken = 0;
    for (const bool t : taken_) taken += t ? 1 : 0;
    return taken;
  };
  std::optional<KeyCode> ignored;
  for (TakeArrived(0, ignored); seats_taken() < count; TakeArrived(0, ignored)) {
    wait_(link_, false);
  }
}

}  // namespace kestora
