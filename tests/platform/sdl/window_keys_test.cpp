#include "platform/sdl/window_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace kestora {
namespace {

SDL_Event KeyEvent(Uint32 type, SDL_Keycode sym, Uint16 mod, bool repeat = false) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  event.key.repeat = repeat ? 1 : 0;
  return event;
}

SDL_Event TextEvent(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  std::strncpy(event.text.text, text, sizeof event.text.text - 1);
  return event;
}

// A key press as SDL delivers it: the key down, the text it types (if any), the key up. Returns
// the window keys routed.
std::vector<WindowKeyEvent> Press(KeyRouter& router, SDL_Keycode sym, Uint16 mod,
                                  const char* text) {
  std::vector<WindowKeyEvent> routed;
  for (const SDL_Event& event :
       {KeyEvent(SDL_KEYDOWN, sym, mod), TextEvent(text), KeyEvent(SDL_KEYUP, sym, mod)}) {
    if (event.type == SDL_TEXTINPUT && *text == '\0') continue;
    if (const auto key = router.Route(event)) routed.push_back(*key);
  }
  return routed;
}

std::vector<int> Queued(KeyRouter& router) {
  std::vector<int> codes;
  while (!router.Keys().Empty()) codes.push_back(router.Keys().Pop());
  return codes;
}

Uint16 ModifiersFor(Modifiers with) {
  switch (with) {
    case Modifiers::Alt:
      return KMOD_LALT;
    case Modifiers::Shift:
      return KMOD_RSHIFT;
    case Modifiers::Any:
      return KMOD_NONE;
  }
  return KMOD_NONE;
}

// What X11 sends as text with a key: its character for printable keys, nothing otherwise.
std::string TextOf(SDL_Keycode sym) {
  if (sym >= 32 && sym < 127) return std::string(1, static_cast<char>(sym));
  return "";
}

TEST(WindowKeys, EveryWindowKeyGoesToTheWindowAndNeverToTheGame) {
  for (const WindowKeyBinding& binding : kWindowKeyBindings) {
    KeyRouter router;
    const auto routed =
        Press(router, binding.Sym, ModifiersFor(binding.With), TextOf(binding.Sym).c_str());
    SCOPED_TRACE(SDL_GetKeyName(binding.Sym));
    ASSERT_EQ(routed.size(), 2u);
    EXPECT_EQ(routed[0].Key, binding.Key);
    EXPECT_TRUE(routed[0].Pressed);
    EXPECT_EQ(routed[1].Key, binding.Key);
    EXPECT_FALSE(routed[1].Pressed);
    EXPECT_EQ(Queued(router), std::vector<int>{});
  }
}

TEST(WindowKeys, ModifiersPickTheWindowKey) {
  const struct {
    SDL_Keycode Sym;
    Uint16 Mod;
    WindowKey Expected;
  } cases[] = {
      {SDLK_F12, KMOD_NONE, WindowKey::Screenshot},
      {SDLK_F12, KMOD_LSHIFT, WindowKey::RawScreenshot},
      {SDLK_F12, KMOD_LCTRL, WindowKey::Screenshot},
      {SDLK_F11, KMOD_LSHIFT, WindowKey::Hurry},
      {SDLK_F11, KMOD_RALT, WindowKey::Hurry},
      {SDLK_RETURN, KMOD_RALT, WindowKey::Fullscreen},
      {SDLK_PAUSE, KMOD_NONE, WindowKey::Pause},
  };
  for (const auto& c : cases) {
    SDL_Keysym key{};
    key.sym = c.Sym;
    key.mod = c.Mod;
    EXPECT_EQ(WindowKeyOf(key), c.Expected) << SDL_GetKeyName(c.Sym) << " mod " << c.Mod;
  }
}

TEST(WindowKeys, GameKeysReachTheGameWithTheirDosCodes) {
  const struct {
    SDL_Keycode Sym;
    Uint16 Mod;
    const char* Text;
    std::vector<int> Codes;
  } cases[] = {
      {SDLK_RETURN, KMOD_NONE, "", {13}},
      {SDLK_KP_ENTER, KMOD_NONE, "", {13}},
      {SDLK_ESCAPE, KMOD_NONE, "", {27}},
      {SDLK_TAB, KMOD_NONE, "", {9}},
      {SDLK_BACKSPACE, KMOD_NONE, "", {8}},
      {SDLK_F1, KMOD_NONE, "", {0, 59}},
      {SDLK_F6, KMOD_NONE, "", {0, 64}},
      {SDLK_F9, KMOD_NONE, "", {0, 67}},
      {SDLK_F10, KMOD_NONE, "", {0, 68}},
      {SDLK_UP, KMOD_NONE, "", {0, 72}},
      {SDLK_DOWN, KMOD_NONE, "", {0, 80}},
      {SDLK_DELETE, KMOD_NONE, "", {0, 83}},
      {SDLK_KP_8, KMOD_NONE, "", {0, 72}},
      {SDLK_KP_8, KMOD_NUM, "8", {'8'}},
      // The letters and signs of the window keys, typed without Alt, are the game's.
      {SDLK_a, KMOD_NONE, "a", {'a'}},
      {SDLK_p, KMOD_LSHIFT, "P", {'P'}},
      {SDLK_m, KMOD_NONE, "m", {'m'}},
      {SDLK_h, KMOD_NONE, "h", {'h'}},
      {SDLK_MINUS, KMOD_NONE, "-", {'-'}},
      {SDLK_EQUALS, KMOD_LSHIFT, "+", {'+'}},
      {SDLK_SPACE, KMOD_NONE, " ", {' '}},
  };
  for (const auto& c : cases) {
    KeyRouter router;
    SCOPED_TRACE(SDL_GetKeyName(c.Sym));
    EXPECT_TRUE(Press(router, c.Sym, c.Mod, c.Text).empty());
    EXPECT_EQ(Queued(router), c.Codes);
  }
}

TEST(WindowKeys, OnlyTheTextOfTheWindowKeyItselfIsDropped) {
  KeyRouter router;
  Press(router, SDLK_a, KMOD_LALT, "a");
  Press(router, SDLK_y, KMOD_NONE, "y");
  Press(router, SDLK_RETURN, KMOD_LALT, "");
  Press(router, SDLK_n, KMOD_NONE, "n");
  EXPECT_EQ(Queued(router), (std::vector<int>{'y', 'n'}));
}

TEST(WindowKeys, GameKeysAreDroppedWhileTheGameIsPausedAndWindowKeysStillWork) {
  KeyRouter router;
  router.DropGameKeys(true);
  EXPECT_TRUE(Press(router, SDLK_F1, KMOD_NONE, "").empty());
  EXPECT_TRUE(Press(router, SDLK_y, KMOD_NONE, "y").empty());
  const auto routed = Press(router, SDLK_PAUSE, KMOD_NONE, "");
  ASSERT_FALSE(routed.empty());
  EXPECT_EQ(routed[0].Key, WindowKey::Pause);
  EXPECT_EQ(Queued(router), std::vector<int>{});
  router.DropGameKeys(false);
  Press(router, SDLK_y, KMOD_NONE, "y");
  EXPECT_EQ(Queued(router), std::vector<int>{'y'});
}

TEST(WindowKeys, AHeldKeyRepeatsAsRepeatsAndEndsWithItsRelease) {
  KeyRouter router;
  const auto down = router.Route(KeyEvent(SDL_KEYDOWN, SDLK_F11, KMOD_NONE));
  const auto again = router.Route(KeyEvent(SDL_KEYDOWN, SDLK_F11, KMOD_NONE, true));
  const auto up = router.Route(KeyEvent(SDL_KEYUP, SDLK_F11, KMOD_NONE));
  ASSERT_TRUE(down && again && up);
  EXPECT_FALSE(down->Repeat);
  EXPECT_TRUE(again->Repeat && again->Pressed);
  EXPECT_FALSE(up->Pressed);
}

}  // namespace
}  // namespace kestora
