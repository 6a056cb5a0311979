// The key codes that menus compare a pressed key with. Extended keys are chr(255)
// followed by the PC scan code; nobody may change them, so they are constants.
#pragma once
#include "platform/keys.h"

inline const plat::KeyCode KeyF1 = plat::ExtKey(0x3B);
inline const plat::KeyCode KeyF2 = plat::ExtKey(0x3C);
inline const plat::KeyCode KeyF3 = plat::ExtKey(0x3D);
inline const plat::KeyCode KeyF4 = plat::ExtKey(0x3E);
inline const plat::KeyCode KeyF5 = plat::ExtKey(0x3F);
inline const plat::KeyCode KeyF6 = plat::ExtKey(0x40);
inline const plat::KeyCode KeyF7 = plat::ExtKey(0x41);
inline const plat::KeyCode KeyF8 = plat::ExtKey(0x42);
inline const plat::KeyCode KeyF9 = plat::ExtKey(0x43);
inline const plat::KeyCode KeyF10 = plat::ExtKey(0x44);
inline const plat::KeyCode KeyF11 = plat::ExtKey(0x85);
inline const plat::KeyCode KeyF12 = plat::ExtKey(0x86);

inline const plat::KeyCode KeyShiftF1 = plat::ExtKey(0x54);
inline const plat::KeyCode KeyShiftF2 = plat::ExtKey(0x55);
inline const plat::KeyCode KeyShiftF3 = plat::ExtKey(0x56);
inline const plat::KeyCode KeyShiftF4 = plat::ExtKey(0x57);
inline const plat::KeyCode KeyShiftF5 = plat::ExtKey(0x58);
inline const plat::KeyCode KeyShiftF6 = plat::ExtKey(0x59);
inline const plat::KeyCode KeyShiftF7 = plat::ExtKey(0x5A);
inline const plat::KeyCode KeyShiftF8 = plat::ExtKey(0x5B);
inline const plat::KeyCode KeyShiftF9 = plat::ExtKey(0x5C);
inline const plat::KeyCode KeyShiftF10 = plat::ExtKey(0x5D);
inline const plat::KeyCode KeyShiftF11 = plat::ExtKey(0x87);
inline const plat::KeyCode KeyShiftF12 = plat::ExtKey(0x88);

inline const plat::KeyCode KeyCtrlF1 = plat::ExtKey(0x5E);
inline const plat::KeyCode KeyCtrlF2 = plat::ExtKey(0x5F);
inline const plat::KeyCode KeyCtrlF3 = plat::ExtKey(0x60);
inline const plat::KeyCode KeyCtrlF4 = plat::ExtKey(0x61);
inline const plat::KeyCode KeyCtrlF5 = plat::ExtKey(0x62);
inline const plat::KeyCode KeyCtrlF6 = plat::ExtKey(0x63);
inline const plat::KeyCode KeyCtrlF7 = plat::ExtKey(0x64);
inline const plat::KeyCode KeyCtrlF8 = plat::ExtKey(0x65);
inline const plat::KeyCode KeyCtrlF9 = plat::ExtKey(0x66);
inline const plat::KeyCode KeyCtrlF10 = plat::ExtKey(0x67);
inline const plat::KeyCode KeyCtrlF11 = plat::ExtKey(0x89);
inline const plat::KeyCode KeyCtrlF12 = plat::ExtKey(0x8A);

inline const plat::KeyCode KeyUp = plat::ExtKey(0x48);
inline const plat::KeyCode KeyDown = plat::ExtKey(0x50);
inline const plat::KeyCode KeyLeft = plat::ExtKey(0x4B);
inline const plat::KeyCode KeyRight = plat::ExtKey(0x4D);
inline const plat::KeyCode KeyPgUp = plat::ExtKey(0x49);
inline const plat::KeyCode KeyPgDn = plat::ExtKey(0x51);
inline const plat::KeyCode KeyHome = plat::ExtKey(0x47);
inline const plat::KeyCode KeyEnd = plat::ExtKey(0x4F);
inline const plat::KeyCode KeyIns = plat::ExtKey(0x52);
inline const plat::KeyCode KeyDel = plat::ExtKey(0x53);
inline const plat::KeyCode KeyShiftTab = plat::ExtKey(0x0F);

inline const plat::KeyCode KeyCtrlLeft = plat::ExtKey(0x73);
inline const plat::KeyCode KeyCtrlRight = plat::ExtKey(0x74);
inline const plat::KeyCode KeyCtrlUp = plat::ExtKey(0x8D);
inline const plat::KeyCode KeyCtrlDown = plat::ExtKey(0x91);
inline const plat::KeyCode KeyCtrlPgUp = plat::ExtKey(0x84);
inline const plat::KeyCode KeyCtrlPgDn = plat::ExtKey(0x76);
inline const plat::KeyCode KeyCtrlHome = plat::ExtKey(0x77);
inline const plat::KeyCode KeyCtrlEnd = plat::ExtKey(0x75);
inline const plat::KeyCode KeyCtrlIns = plat::ExtKey(0x92);
inline const plat::KeyCode KeyCtrlDel = plat::ExtKey(0x93);

inline const plat::KeyCode KeyAltG = plat::ExtKey(0x22);

// The Ctrl keys as they read after UCase, for menus that upper-case the key before
// comparing. The scan codes of these five are lower-case letters, so upper-casing turns
// them into Del and Shift-F1 to Shift-F4: such a menu cannot tell those pairs apart.
inline const plat::KeyCode KeyCtrlLeftU = plat::ExtKey(0x53);   // = KeyDel
inline const plat::KeyCode KeyCtrlRightU = plat::ExtKey(0x54);  // = KeyShiftF1
inline const plat::KeyCode KeyCtrlEndU = plat::ExtKey(0x55);    // = KeyShiftF2
inline const plat::KeyCode KeyCtrlPgDnU = plat::ExtKey(0x56);   // = KeyShiftF3
inline const plat::KeyCode KeyCtrlHomeU = plat::ExtKey(0x57);   // = KeyShiftF4

inline const plat::KeyCode KeyCtrlA = "\x01";
inline const plat::KeyCode KeyCtrlB = "\x02";
inline const plat::KeyCode KeyCtrlR = "\x12";
inline const plat::KeyCode KeyTab = "\t";
inline const plat::KeyCode KeyEnter = "\r";
inline const plat::KeyCode KeyEsc = "\x1b";
inline const plat::KeyCode KeyCrLf = "\r\n";  // a line end, not a key

// PC scan codes of the keys whose held-down state tools read (plat::KeyHeld).
inline constexpr int ScanEsc = 0x01;
inline constexpr int ScanO = 0x18;
inline constexpr int ScanCtrl = 0x1D;
inline constexpr int ScanL = 0x26;
inline constexpr int ScanLeftShift = 0x2A;
inline constexpr int ScanAlt = 0x38;
inline constexpr int ScanHome = 0x47;
inline constexpr int ScanUp = 0x48;
inline constexpr int ScanLeft = 0x4B;
inline constexpr int ScanRight = 0x4D;
inline constexpr int ScanDown = 0x50;
