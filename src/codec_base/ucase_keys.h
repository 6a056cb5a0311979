// The extended keys whose scan code is a lower-case letter: a menu that upper-cases the
// pressed key before comparing reads them as the key of the upper-case code, so its key
// table takes them beside that key. (KeyCtrlLeftU and its kin in console/keycodes.h are
// the same pairs seen from the other side.)
#pragma once
#include "console/keycodes.h"

inline constexpr KeyConst kUpAsUCase = ExtKeyConst(0x68);     // Alt-F1 reads as Up
inline constexpr KeyConst kDownAsUCase = ExtKeyConst(0x70);   // Alt-F9 reads as Down
inline constexpr KeyConst kLeftAsUCase = ExtKeyConst(0x6B);   // Alt-F4 reads as Left
inline constexpr KeyConst kRightAsUCase = ExtKeyConst(0x6D);  // Alt-F6 reads as Right
inline constexpr KeyConst kHomeAsUCase = ExtKeyConst(0x67);   // Ctrl-F10 reads as Home
inline constexpr KeyConst kEndAsUCase = ExtKeyConst(0x6F);    // Alt-F8 reads as End
// Ctrl-F4 and Ctrl-F5 read as F7 and F8 (KeyCtrlF4, KeyCtrlF5).
