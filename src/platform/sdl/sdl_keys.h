#pragma once
// SDL key events turned into the key codes the DOS keyboard reader gave, queued as the BIOS
// keyboard buffer held them until the game read them.
#include <SDL.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/machine.h"

namespace kestora {

// A key as the DOS reader delivers it: an extended key gives 0 and then `Code`.
struct DosKey {
  bool Extended;
  KeyCode Code;
};

// The DOS key of a key press that types no text (Enter, Esc, function and cursor keys, ...);
// nothing for keys with no DOS code and for printable keys, which arrive as text input.
std::optional<DosKey> DosKeyOf(const SDL_Keysym& key);

// Type-ahead: the codes waiting to be read, oldest first. Like the BIOS buffer it holds a fixed
// number of keys and drops a key that does not fit.
class KeyQueue {
 public:
  void Push(DosKey key);
  // Every printable ASCII character of `utf8` (text input); other characters have no DOS code
  // the game's font can show and are dropped.
  void PushText(std::string_view utf8);
  bool Empty() const { return size_ == 0; }
  KeyCode Pop();
  void Clear() { head_ = size_ = 0; }

 private:
  static constexpr std::size_t kCapacity = 32;  // codes: 16 extended keys, or 32 plain ones
  bool Fits(std::size_t n) const { return kCapacity - size_ >= n; }
  void Put(KeyCode code);

  std::array<KeyCode, kCapacity> codes_{};
  std::size_t head_ = 0, size_ = 0;
};

}  // namespace kestora
