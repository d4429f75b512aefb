#pragma once
// What a device that waits for its table tells about its connection: what it waits for and the
// last reason a connection failed, told again only when that changes, and how long the device
// has gone without a welcomed connection (a headless device gives up after a while; a window
// waits as long as its user does).
#include <chrono>
#include <optional>
#include <string>

#include "table/table_link.h"

namespace kestora {

class ConnectionWatch {
 public:
  using Clock = std::chrono::steady_clock;

  // The words of a change: "Connecting to the table at HOST:PORT... (connection refused)", or ""
  // once a connection is welcomed again. `Failed`: they give a reason.
  struct News {
    std::string Words;
    bool Failed = false;
  };

  // `where` is the server's HOST:PORT.
  explicit ConnectionWatch(std::string where) : where_(std::move(where)) {}

  // Looks at the link's state at `now`: news when the words to show have changed.
  std::optional<News> Look(const TableLink::State& state, Clock::time_point now);
  // How long, as of the last look, no connection has been welcomed (zero while one is).
  Clock::duration Unwelcomed() const;
  const std::string& Where() const { return where_; }

 private:
  std::string where_;
  std::string shown_;
  int welcomes_ = 0;
  std::optional<Clock::time_point> unwelcomed_since_;
  Clock::time_point last_look_{};
};

}  // namespace kestora
