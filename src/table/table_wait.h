#pragma once
// How a device waits for its table. The default waits on the link itself, a little at a time; a
// window waits on its own events as well, so that it stays responsive (its keys, a resize, its
// close) for as long as the table keeps it waiting.
#include <chrono>
#include <functional>

#include "table/table_link.h"

namespace kestora {

// Waits until the link has news (a message, a change of its state) or a while has passed; the
// caller then takes what arrived from the link. `typing`: this device's own key is on its way to
// the table, so keys typed meanwhile are its next ones; at any other wait a key typed here is no
// one's.
using TableWait = std::function<void(TableLink& link, bool typing)>;

inline void WaitOnLink(TableLink& link, bool /*typing*/) {
  link.Await(std::chrono::milliseconds(200));
}

}  // namespace kestora
