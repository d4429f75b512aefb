#include "platform/sdl/sdl_keys.h"

namespace kestora {
namespace {

DosKey Plain(KeyCode code) {
  return DosKey{false, code};
}
DosKey Extended(KeyCode scan) {
  return DosKey{true, scan};
}

// The keypad's cursor keys when Num Lock is off; with Num Lock on they type digits as text.
std::optional<DosKey> KeypadCursorKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_KP_7:
      return Extended(71);  // Home
    case SDLK_KP_8:
      return Extended(72);  // Up
    case SDLK_KP_9:
      return Extended(73);  // PgUp
    case SDLK_KP_4:
      return Extended(75);  // Left
    case SDLK_KP_6:
      return Extended(77);  // Right
    case SDLK_KP_1:
      return Extended(79);  // End
    case SDLK_KP_2:
      return Extended(80);  // Down
    case SDLK_KP_3:
      return Extended(81);  // PgDn
    case SDLK_KP_0:
      return Extended(82);  // Ins
    case SDLK_KP_PERIOD:
      return Extended(83);  // Del
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<DosKey> DosKeyOf(const SDL_Keysym& key) {
  const SDL_Keycode sym = key.sym;
  if (sym >= SDLK_F1 && sym <= SDLK_F10) return Extended(static_cast<KeyCode>(59 + sym - SDLK_F1));
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Plain(13);
    case SDLK_BACKSPACE:
      return Plain(8);
    case SDLK_TAB:
      return Plain(9);
    case SDLK_ESCAPE:
      return Plain(27);
    case SDLK_HOME:
      return Extended(71);
    case SDLK_UP:
      return Extended(72);
    case SDLK_PAGEUP:
      return Extended(73);
    case SDLK_LEFT:
      return Extended(75);
    case SDLK_RIGHT:
      return Extended(77);
    case SDLK_END:
      return Extended(79);
    case SDLK_DOWN:
      return Extended(80);
    case SDLK_PAGEDOWN:
      return Extended(81);
    case SDLK_INSERT:
      return Extended(82);
    case SDLK_DELETE:
      return Extended(83);
    default:
      break;
  }
  if (!(key.mod & KMOD_NUM)) return KeypadCursorKey(sym);
  return std::nullopt;
}

void KeyQueue::Push(DosKey key) {
  if (!Fits(key.Extended ? 2 : 1)) return;
  if (key.Extended) Put(0);
  Put(key.Code);
}

void KeyQueue::PushText(std::string_view utf8) {
  for (const char c : utf8) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code < 127 && Fits(1)) Put(code);
  }
}

KeyCode KeyQueue::Pop() {
  const KeyCode code = codes_[head_];
  head_ = (head_ + 1) % kCapacity;
  --size_;
  return code;
}

void KeyQueue::Put(KeyCode code) {
  codes_[(head_ + size_) % kCapacity] = code;
  ++size_;
}

}  // namespace kestora
