#pragma once
// The page's WebSocket to its table on the server that serves it (web/table.js): binary messages
// in and out, its opening and closing told in order, and connecting again after a loss with a
// growing pause, as the native link does. The connection is made at the first wait for it, once
// the page's later scripts are loaded; a wait yields to the browser (ASYNCIFY).
#include "platform/message_socket.h"

namespace kestora {

class PageSocket : public MessageSocket {
 public:
  // A new link: nothing of the page's earlier one is kept.
  PageSocket();
  std::optional<Happening> Take() override;
  // Ends the run with kCardAbandoned when the page abandons the card meanwhile.
  void Await(int ms) override;
  void Send(std::string_view message) override;
  bool AllSent() override;
  void Reconnect() override;
  void Stop() override;
};

}  // namespace kestora
