#include "table/table_follower.h"

#include <cstdio>
#include <utility>

#include "platform/storage/journal_format.h"

namespace kestora {
TableFollower::TableFollower(TableLink& link, int seat, std::function<int()> bettor_on,
                             std::function<KeyCode()> own_keys, TableWait wait)
    : link_(link),
      seat_(seat),
      bettor_on_(std::move(bettor_on)),
      own_keys_(std::move(own_keys)),
      wait_(std::move(wait)) {}

void TableFollower::Fail(std::string why) {
  lost_ = std::move(why);
  std::fputs((lost_ + "\n").c_str(), stderr);
  throw RunEnd{kTableLost};
}

void TableFollower::Take(const std::string& bytes) {
  const std::optional<wire::ServerMessage> message = wire::ReadServerMessage(bytes);
  if (!message) return;
  switch (message->Kind) {
    case wire::ServerKind::Header:
      header_ = std::string(message->Bytes);
      break;
    case wire::ServerKind::Stream:
      records_.append(message->Bytes);
      for (std::size_t at = 0; at < message->Bytes.size(); at += kJournalRecordSize) {
        if (static_cast<std::uint8_t>(message->Bytes[at]) == kKeyRecord) ++keys_unread_;
      }
      break;
    case wire::ServerKind::End:
      ended_ = true;
      break;
    case wire::ServerKind::HostPresent:
      if (host_presence_) host_presence_(message->Present);
      break;
    case wire::ServerKind::Refusal:
      Fail("the table refused this device: " + std::string(message->Bytes));
    default:
      break;
  }
}

void TableFollower::TakeArrived() {
  while (const std::optional<std::string> message = link_.Next(std::chrono::milliseconds(0))) {
    Take(*message);
  }
}

std::optional<std::string> TableFollower::AwaitHeader() {
  try {
    for (TakeArrived(); !header_; TakeArrived()) wait_(link_, false);
  } catch (const RunEnd&) {  // refused
    return std::nullopt;
  }
  return header_;
}

const std::uint8_t* TableFollower::Next(std::uint8_t tag) {
  for (;;) {
    TakeArrived();
    if (next_ < records_.size()) {
      const auto* record = reinterpret_cast<const std::uint8_t*>(records_.data() + next_);
      if (record[0] != tag) Fail("the table's stream took another turn than this device's card");
      next_ += kJournalRecordSize;
      if (tag == kKeyRecord) --keys_unread_;
      return record + 1;
    }
    if (ended_) Fail("the table's card ended before this device's did");
    const bool my_read = tag == kKeyRecord && seat_ > 0 && bettor_on_() == seat_;
    if (my_read && typed_at_ != next_) {
      const KeyCode key = own_keys_();
      typed_at_ = next_;
      link_.Key(key, static_cast<std::uint32_t>(next_));
    }
    wait_(link_, my_read);
  }
}

KeyCode TableFollower::NextKey() {
  return Next(kKeyRecord)[0];
}

TimeOfDay TableFollower::NextTime() {
  const std::uint8_t* t = Next(kTimeRecord);
  return TimeOfDay{t[0], t[1], t[2], t[3]};
}

bool TableFollower::Behind() const {
  return keys_unread_ > 0;
}

void TableFollowScreen::Wait(int ms) {
  if (!follower_.Behind()) MachineDecorator::Wait(ms);
}

void TableFollowScreen::StartTone(int hz) {
  if (!follower_.Behind()) MachineDecorator::StartTone(hz);
}

void TableFollowScreen::StopTone() {
  MachineDecorator::StopTone();
}

}  // namespace kestora
