#include "platform/sdl/sdl_keys.h"

#include "platform/key_codes.h"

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
      return Extended(key::Home);
    case SDLK_KP_8:
      return Extended(key::Up);
    case SDLK_KP_9:
      return Extended(key::PgUp);
    case SDLK_KP_4:
      return Extended(key::Left);
    case SDLK_KP_6:
      return Extended(key::Right);
    case SDLK_KP_1:
      return Extended(key::End);
    case SDLK_KP_2:
      return Extended(key::Down);
    case SDLK_KP_3:
      return Extended(key::PgDn);
    case SDLK_KP_0:
      return Extended(key::Ins);
    case SDLK_KP_PERIOD:
      return Extended(key::Del);
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<DosKey> DosKeyOf(const SDL_Keysym& key) {
  const SDL_Keycode sym = key.sym;
  if (sym >= SDLK_F1 && sym <= SDLK_F10)
    return Extended(static_cast<KeyCode>(key::F1 + sym - SDLK_F1));
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Plain(key::Enter);
    case SDLK_BACKSPACE:
      return Plain(key::Backspace);
    case SDLK_TAB:
      return Plain(key::Tab);
    case SDLK_ESCAPE:
      return Plain(key::Esc);
    case SDLK_HOME:
      return Extended(key::Home);
    case SDLK_UP:
      return Extended(key::Up);
    case SDLK_PAGEUP:
      return Extended(key::PgUp);
    case SDLK_LEFT:
      return Extended(key::Left);
    case SDLK_RIGHT:
      return Extended(key::Right);
    case SDLK_END:
      return Extended(key::End);
    case SDLK_DOWN:
      return Extended(key::Down);
    case SDLK_PAGEDOWN:
      return Extended(key::PgDn);
    case SDLK_INSERT:
      return Extended(key::Ins);
    case SDLK_DELETE:
      return Extended(key::Del);
    default:
      break;
  }
  if (!(key.mod & KMOD_NUM)) return KeypadCursorKey(sym);
  return std::nullopt;
}

void KeyQueue::Push(DosKey key) {
  if (!Fits(key.Extended ? 2 : 1)) return;
  if (key.Extended) Put(key::Extended);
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
