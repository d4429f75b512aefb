#include "platform/sdl/window_keys.h"

namespace kestora {
namespace {

bool Matches(Modifiers with, Uint16 mod) {
  const bool alt = (mod & KMOD_ALT) != 0, shift = (mod & KMOD_SHIFT) != 0;
  switch (with) {
    case Modifiers::Any:
      return true;
    case Modifiers::Alt:
      return alt;
    case Modifiers::Shift:
      return shift && !alt;
  }
  return false;
}

}  // namespace

std::optional<WindowKey> WindowKeyOf(const SDL_Keysym& key) {
  for (const WindowKeyBinding& binding : kWindowKeyBindings) {
    if (binding.Sym == key.sym && Matches(binding.With, key.mod)) return binding.Key;
  }
  return std::nullopt;
}

bool IsModifierKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
    case SDLK_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

std::optional<WindowKeyEvent> KeyRouter::Route(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN: {
      const auto window_key = WindowKeyOf(event.key.keysym);
      // A window key that types a character (Alt+A) also sends that character as text input.
      drop_text_ = window_key.has_value();
      if (window_key) {
        const int post = *window_key == WindowKey::HearPost ? event.key.keysym.sym - SDLK_0 : 0;
        return WindowKeyEvent{*window_key, true, event.key.repeat != 0, post};
      }
      const auto dos = DosKeyOf(event.key.keysym);
      if (dos && !dropping_) keys_.Push(*dos);
      return std::nullopt;
    }
    case SDL_KEYUP:
      if (const auto window_key = WindowKeyOf(event.key.keysym)) {
        return WindowKeyEvent{*window_key, false, false};
      }
      return std::nullopt;
    case SDL_TEXTINPUT:
      if (drop_text_) {
        drop_text_ = false;
      } else if (!dropping_) {
        keys_.PushText(event.text.text);
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace kestora
