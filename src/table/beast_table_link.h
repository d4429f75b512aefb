#pragma once
// The native devices' link to their table: a Boost.Beast WebSocket on a thread of its own, which
// connects again after a lost connection with a growing pause between tries. The game's thread
// only queues messages to send and takes what arrived, in order.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "table/table_link.h"

namespace kestora {

class BeastTableLink : public TableLink {
 public:
  BeastTableLink(TableAddress address, As as);
  ~BeastTableLink() override;
  BeastTableLink(const BeastTableLink&) = delete;
  BeastTableLink& operator=(const BeastTableLink&) = delete;

  void Start(std::string header = {}, std::optional<wire::Token> token = {},
             std::optional<wire::TableId> table = {}) override;
  State Status() override;
  void Await(std::chrono::milliseconds timeout) override;
  bool HasMessage() override;
  std::optional<std::string> Next(std::chrono::milliseconds timeout) override;
  void Append(std::string_view records) override;
  void Finish() override;
  void Key(std::uint8_t code, std::uint32_t at) override;
  bool Drain(std::chrono::milliseconds timeout) override;

  // Called on the link's own thread after each message that arrives and each change of its state,
  // so that a device waiting on something else as well (a window's events) can wake up for it.
  // Set before Start.
  void OnArrival(std::function<void()> wake) { on_arrival_ = std::move(wake); }

 private:
  struct Connection;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> inbox_;
  State state_;
  std::uint64_t changes_ = 0;  // of state_, for Await
  std::shared_ptr<Connection> connection_;
  std::function<void()> on_arrival_;
  std::thread thread_;
};

}  // namespace kestora
