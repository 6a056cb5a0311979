// Keys typed in the graphics window reach the program as the same key codes as keys
// typed at the terminal: their bytes go through the terminal's decoder.
#include "platform/window_keys.h"

#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

#include "platform/keys.h"
#include "platform/terminal_keys.h"

namespace {

// Decodes the bytes as the terminal's decoder would: feeds them all at time 0, then flushes at a
// later time so that bytes still held back are decoded as well. The expectation fails the test if
// the bytes held more than one key.
plat::KeyCode Decoded(const std::string& bytes) {
  plat::KeyDecoder d;
  d.Feed(bytes, 0);
  d.Flush(1000);
  plat::KeyCode k = d.Next();
  EXPECT_FALSE(d.Pending()) << "one key only";
  return k;
}

// Each case pairs an SDL key and its modifiers with a key name. The bytes made for it must decode
// to the same code that key has at the terminal. Left and right modifiers count alike, and keypad
// Enter decodes as Enter.
TEST(WindowKeys, DecodeAsTheKeysOfTheirNames) {
  struct Case {
    int sym, mods;
    const char* name;
  };
  const Case cases[] = {
      {SDLK_F1, 0, "F1"},           {SDLK_F4, KMOD_LSHIFT, "Shift-F4"}, {SDLK_F5, 0, "F5"},
      {SDLK_F9, KMOD_LCTRL, "Ctrl-F9"}, {SDLK_F10, KMOD_LALT, "Alt-F10"}, {SDLK_F12, 0, "F12"},
      {SDLK_F11, KMOD_RSHIFT, "Shift-F11"}, {SDLK_UP, 0, "Up"},       {SDLK_UP, KMOD_LCTRL, "Ctrl-Up"},
      {SDLK_LEFT, KMOD_RCTRL, "Ctrl-Left"}, {SDLK_HOME, 0, "Home"},   {SDLK_END, KMOD_LCTRL, "Ctrl-End"},
      {SDLK_PAGEDOWN, KMOD_LCTRL, "Ctrl-PgDn"}, {SDLK_PAGEUP, 0, "PgUp"}, {SDLK_INSERT, 0, "Ins"},
      {SDLK_DELETE, 0, "Del"},      {SDLK_TAB, 0, "Tab"},             {SDLK_TAB, KMOD_LSHIFT, "Shift-Tab"},
      {SDLK_RETURN, 0, "Enter"},    {SDLK_KP_ENTER, 0, "Enter"},      {SDLK_BACKSPACE, 0, "Backspace"},
      {SDLK_ESCAPE, 0, "Esc"},      {SDLK_r, KMOD_LCTRL, "Ctrl-R"},   {SDLK_g, KMOD_LALT, "Alt-G"},
      {SDLK_3, KMOD_LALT, "Alt-3"},
  };
  for (const Case& c : cases) {
    const std::string bytes = plat::WindowKeyBytes(c.sym, c.mods);
    EXPECT_EQ(Decoded(bytes), plat::KeyByName(c.name)) << c.name;
  }
}

// An empty string means that key press sends nothing as a key. This holds for letters (shifted or
// not), Space, and a modifier pressed on its own.
TEST(WindowKeys, CharactersComeAsTextNotAsKeys) {
  EXPECT_EQ(plat::WindowKeyBytes(SDLK_a, 0), "");
  EXPECT_EQ(plat::WindowKeyBytes(SDLK_a, KMOD_LSHIFT), "");
  EXPECT_EQ(plat::WindowKeyBytes(SDLK_SPACE, 0), "");
  EXPECT_EQ(plat::WindowKeyBytes(SDLK_LSHIFT, KMOD_LSHIFT), "") << "a modifier alone is no key";
}

}  // namespace
