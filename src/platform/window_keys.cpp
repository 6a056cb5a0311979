/*
 * Maps an SDL key press to the bytes xterm sends. Function, cursor and editing keys carry the
 * modifier parameter; a few control keys get their usual bytes. Ctrl or Alt with letters or digits
 * give a control character or an Esc prefix. Every other key gives an empty string.
 */
#include "platform/window_keys.h"

#include <SDL2/SDL_keyboard.h>

namespace plat {

namespace {

// xterm's modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4.
int ModParam(int mods) {
  // Shift+Ctrl gives 1 + 1 + 4 = 6.
  return 1 + ((mods & KMOD_SHIFT) ? 1 : 0) + ((mods & KMOD_ALT) ? 2 : 0) + ((mods & KMOD_CTRL) ? 4 : 0);
}

// "ESC [ 1 ; m X" with modifiers, else "ESC <plain> X" (plain: '[' or 'O').
std::string Lettered(char plain, char final, int m) {
  if (m == 1) return std::string("\x1b") + plain + final;
  // Ctrl+Up gives ESC [1;5A; plain F1 gives ESC O P.
  return "\x1b[1;" + std::to_string(m) + final;
}

std::string NumberedWindowKey(int number, int m) {
  // Delete with Shift gives ESC [3;2~.
  return "\x1b[" + std::to_string(number) + (m == 1 ? "" : ";" + std::to_string(m)) + "~";
}

}  // namespace

std::string WindowKeyBytes(int sym, int mods) {
  const int m = ModParam(mods);
  if (sym >= SDLK_F1 && sym <= SDLK_F4) return Lettered('O', char('P' + (sym - SDLK_F1)), m);
  if (sym >= SDLK_F5 && sym <= SDLK_F12) {
    // xterm's numbers for F5 to F12, which skip 16 and 22.
    static constexpr int kNumbers[] = {15, 17, 18, 19, 20, 21, 23, 24};
    return NumberedWindowKey(kNumbers[sym - SDLK_F5], m);
  }
  switch (sym) {
    case SDLK_UP: return Lettered('[', 'A', m);
    case SDLK_DOWN: return Lettered('[', 'B', m);
    case SDLK_RIGHT: return Lettered('[', 'C', m);
    case SDLK_LEFT: return Lettered('[', 'D', m);
    case SDLK_HOME: return Lettered('[', 'H', m);
    case SDLK_END: return Lettered('[', 'F', m);
    case SDLK_INSERT: return NumberedWindowKey(2, m);
    case SDLK_DELETE: return NumberedWindowKey(3, m);
    case SDLK_PAGEUP: return NumberedWindowKey(5, m);
    case SDLK_PAGEDOWN: return NumberedWindowKey(6, m);
    case SDLK_TAB: return (mods & KMOD_SHIFT) ? "\x1b[Z" : "\t";
    case SDLK_RETURN: case SDLK_KP_ENTER: return "\r";
    case SDLK_BACKSPACE: return "\x7f";
    case SDLK_ESCAPE: return "\x1b";
    default: break;
  }
  const bool letter = sym >= SDLK_a && sym <= SDLK_z, digit = sym >= SDLK_0 && sym <= SDLK_9;
  if ((mods & KMOD_ALT) && (letter || digit)) {
    char c = char(sym);
    if (letter && (mods & KMOD_SHIFT)) c = char(c - 'a' + 'A');
    return std::string("\x1b") + c;
  }
  // Reached only without Alt with a letter: Ctrl+C gives byte 3, while Ctrl+Alt+c took the branch
  // above and gives Esc c.
  if ((mods & KMOD_CTRL) && letter) return std::string(1, char(sym - SDLK_a + 1));
  return "";
}

}  // namespace plat
