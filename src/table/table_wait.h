#pragma once
// How a device waits for its table's next message. The default waits on the link itself, a
// little at a time; a window waits on its own events as well, so that it stays responsive (its
// keys, a resize, its close) for as long as the table keeps it waiting.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "table/table_link.h"

namespace kestora {

// The next message, or nullopt when none came yet (the caller asks again). `typing`: this
// device's own key is on its way to the table, so keys typed meanwhile are its next ones; at any
// other wait a key typed here is no one's.
using TableWait = std::function<std::optional<std::string>(TableLink& link, bool typing)>;

inline std::optional<std::string> WaitOnLink(TableLink& link, bool /*typing*/) {
  return link.Next(std::chrono::milliseconds(200));
}

}  // namespace kestora
