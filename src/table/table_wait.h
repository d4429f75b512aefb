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

// The next message, or nullopt when none came yet (the caller asks again).
using TableWait = std::function<std::optional<std::string>(TableLink& link)>;

inline std::optional<std::string> WaitOnLink(TableLink& link) {
  return link.Next(std::chrono::milliseconds(200));
}

}  // namespace kestora
