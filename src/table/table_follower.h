#pragma once
// A seat's or a watcher's side of a table: the device plays the host's card itself, from the
// table's stream — each key and time of day the host's card took, in order — and draws, sounds
// and speaks it as it would alone. A seat also types for its own bettor: at a read of that
// bettor's keys, once it holds the whole stream, it sends its key to the host and reads it back
// from the stream when the host has taken it. A device that joins late or connects again reads
// what it missed first, with the waits skipped, as a resumed card does.
#include <functional>
#include <optional>
#include <string>

#include "platform/machine.h"
#include "platform/machine_decorator.h"
#include "table/table_link.h"
#include "table/table_wait.h"

namespace kestora {

// The exit code of a device whose table cannot go on: the server refused it, or the stream ended
// where this device's card did not.
constexpr int kTableLost = 69;

class TableFollower {
 public:
  // `seat` is 0 for a watcher. `own_keys` gives a seat's next key; with no more, it ends the run
  // (throws RunEnd).
  TableFollower(TableLink& link, int seat, std::function<int()> bettor_on,
                std::function<KeyCode()> own_keys, TableWait wait = WaitOnLink);

  // The stream's header, waiting for it; nullopt when the table refused this device.
  std::optional<std::string> AwaitHeader();

  KeyCode NextKey();
  TimeOfDay NextTime();
  // A key the card has not read yet has arrived: this device is behind the host.
  bool Behind() const;
  // Told whether the host is at the table, as the server says it comes and goes.
  void OnHostPresence(std::function<void(bool present)> told) { host_presence_ = std::move(told); }
  // Why the table cannot go on, for the device's last message.
  const std::string& Lost() const { return lost_; }

 private:
  // The payload of the next record, which must carry `tag`.
  const std::uint8_t* Next(std::uint8_t tag);
  void Take(const std::string& message);
  // Takes every message that has arrived.
  void TakeArrived();
  [[noreturn]] void Fail(std::string why);

  TableLink& link_;
  int seat_;
  std::function<int()> bettor_on_;
  std::function<KeyCode()> own_keys_;
  TableWait wait_;
  std::function<void(bool)> host_presence_;
  std::optional<std::string> header_;
  std::string records_;
  std::size_t next_ = 0;
  std::size_t keys_unread_ = 0;
  std::optional<std::size_t> typed_at_;  // where this seat's last key was typed
  bool ended_ = false;
  std::string lost_;
};

// The machine of a device that follows a table: the time of day comes from the stream, and while
// the device is behind, waits are skipped. Keys come through the backend's own key read, which a
// follower's backend takes from TableFollower::NextKey.
class TableFollowScreen : public MachineDecorator {
 public:
  TableFollowScreen(Machine& inner, TableFollower& follower)
      : MachineDecorator(inner), follower_(follower) {}
  TimeOfDay Now() override { return follower_.NextTime(); }
  void Wait(int ms) override;
  void StartTone(int hz) override;
  void StopTone() override;

 private:
  TableFollower& follower_;
};

}  // namespace kestora
