// Keys typed in the graphics window, turned into the bytes xterm sends for them, so that
// they go through the same key decoder and queue as the keys typed at the terminal.
#pragma once
#include <string>

namespace plat {

// The bytes of a key press: sym is an SDL key code, mods SDL's modifier bits. Keys that
// type a character give "" (the window's text input brings them), except with Ctrl or
// Alt, which give the control character or Esc before the character.
std::string WindowKeyBytes(int sym, int mods);

}  // namespace plat
