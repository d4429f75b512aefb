#pragma once
// A connection that carries whole binary messages to one server and connects again by itself
// after a loss, with a growing pause between tries, until it is stopped. It runs on the thread of
// whoever uses it: what happened (opened, a message, closed) is taken in order, and waiting for the
// next of it yields to the rest of the program.
#include <optional>
#include <string>
#include <string_view>

namespace kestora {

class MessageSocket {
 public:
  enum class Event { Opened, Message, Closed };
  struct Happening {
    Event What = Event::Closed;
    std::string Bytes;  // a message's, or why the connection closed ("" when unknown)
  };

  // What happened next, without waiting; nullopt when nothing has yet.
  virtual std::optional<Happening> Take() = 0;
  // Waits until something happens, at most `ms` milliseconds. It may end the run (RunEnd), as a
  // key read may.
  virtual void Await(int ms) = 0;
  // Sends on the open connection; a message sent while none is open is lost.
  virtual void Send(std::string_view message) = 0;
  // Whether everything sent has left.
  virtual bool AllSent() = 0;
  // Drops the connection and makes another.
  virtual void Reconnect() = 0;
  // Drops the connection for good.
  virtual void Stop() = 0;

 protected:
  ~MessageSocket() = default;
};

}  // namespace kestora
