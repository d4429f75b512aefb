#include "platform/web/page_socket.h"

#include <emscripten.h>

#include "platform/machine.h"
#include "platform/web/web_screen.h"

namespace kestora {
namespace {

// clang-format off
EM_JS(void, page_table_begin, (), {
  if (Module.kestoraTable) Module.kestoraTable.begin();
});
// The size of the next happening's message (0 for an opening or a closing), or -1 for none.
EM_JS(int, page_table_next_size, (), {
  return Module.kestoraTable ? Module.kestoraTable.nextSize() : -1;
});
// Takes the next happening: its kind (0 opened, 1 a message, 2 closed), its bytes copied to `into`.
EM_JS(int, page_table_take, (char* into), {
  const next = Module.kestoraTable.take();
  if (next.bytes) HEAPU8.set(next.bytes, into);
  return next.kind;
});
EM_ASYNC_JS(void, page_table_await, (int ms), {
  await whenLoaded(() => Module.kestoraTable.await(ms));
});
EM_JS(void, page_table_send, (const char* bytes, int length), {
  if (Module.kestoraTable) Module.kestoraTable.send(HEAPU8.slice(bytes, bytes + length));
});
EM_JS(int, page_table_all_sent, (), {
  return !Module.kestoraTable || Module.kestoraTable.allSent() ? 1 : 0;
});
EM_JS(void, page_table_reconnect, (), {
  if (Module.kestoraTable) Module.kestoraTable.reconnect();
});
EM_JS(void, page_table_stop, (), {
  if (Module.kestoraTable) Module.kestoraTable.stop();
});
EM_JS(int, page_abandons_card, (), { return Module.kestoraAbandoned() ? 1 : 0; });
// clang-format on

}  // namespace

PageSocket::PageSocket() {
  page_table_begin();
}

std::optional<MessageSocket::Happening> PageSocket::Take() {
  const int size = page_table_next_size();
  if (size < 0) return std::nullopt;
  Happening next;
  next.Bytes.resize(static_cast<std::size_t>(size));
  next.What = static_cast<Event>(page_table_take(next.Bytes.data()));
  return next;
}

void PageSocket::Await(int ms) {
  page_table_await(ms);
  if (page_abandons_card() != 0) throw RunEnd{kCardAbandoned};
}

void PageSocket::Send(std::string_view message) {
  page_table_send(message.data(), static_cast<int>(message.size()));
}

bool PageSocket::AllSent() {
  return page_table_all_sent() != 0;
}

void PageSocket::Reconnect() {
  page_table_reconnect();
}

void PageSocket::Stop() {
  page_table_stop();
}

}  // namespace kestora
