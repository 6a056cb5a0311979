// The key codes that menus compare a pressed key with. Extended keys are chr(255)
// followed by the PC scan code; nobody may change them, so they are constants.
#pragma once
#include <string_view>

#include "platform/keys.h"

// A fixed key code, made when the program is compiled: seventy texts built at every
// start would cost more than the rest of the key handling. It reads, converts and
// compares as the plat::KeyCode it stands for.
class KeyConst {
 public:
  constexpr explicit KeyConst(std::string_view code) : n_(code.size()) {
    for (size_t i = 0; i < n_ && i < sizeof b_; ++i) b_[i] = code[i];
  }
  constexpr std::string_view View() const { return {b_, n_}; }
  operator plat::KeyCode() const { return plat::KeyCode(View()); }
  constexpr operator std::string_view() const { return View(); }
  friend constexpr bool operator==(const KeyConst& a, const KeyConst& b) { return a.View() == b.View(); }
  friend bool operator==(const plat::KeyCode& k, const KeyConst& c) { return std::string_view(k) == c.View(); }

 private:
  char b_[2] = {};
  size_t n_;
};

// The extended key of a PC scan code: chr(255) and the code.
constexpr KeyConst ExtKeyConst(int scan) {
  const char code[2] = {char(0xFF), char(scan)};
  return KeyConst(std::string_view(code, 2));
}

inline constexpr KeyConst KeyF1 = ExtKeyConst(0x3B);
inline constexpr KeyConst KeyF2 = ExtKeyConst(0x3C);
inline constexpr KeyConst KeyF3 = ExtKeyConst(0x3D);
inline constexpr KeyConst KeyF4 = ExtKeyConst(0x3E);
inline constexpr KeyConst KeyF5 = ExtKeyConst(0x3F);
inline constexpr KeyConst KeyF6 = ExtKeyConst(0x40);
inline constexpr KeyConst KeyF7 = ExtKeyConst(0x41);
inline constexpr KeyConst KeyF8 = ExtKeyConst(0x42);
inline constexpr KeyConst KeyF9 = ExtKeyConst(0x43);
inline constexpr KeyConst KeyF10 = ExtKeyConst(0x44);
inline constexpr KeyConst KeyF11 = ExtKeyConst(0x85);
inline constexpr KeyConst KeyF12 = ExtKeyConst(0x86);

inline constexpr KeyConst KeyShiftF1 = ExtKeyConst(0x54);
inline constexpr KeyConst KeyShiftF2 = ExtKeyConst(0x55);
inline constexpr KeyConst KeyShiftF3 = ExtKeyConst(0x56);
inline constexpr KeyConst KeyShiftF4 = ExtKeyConst(0x57);
inline constexpr KeyConst KeyShiftF5 = ExtKeyConst(0x58);
inline constexpr KeyConst KeyShiftF6 = ExtKeyConst(0x59);
inline constexpr KeyConst KeyShiftF7 = ExtKeyConst(0x5A);
inline constexpr KeyConst KeyShiftF8 = ExtKeyConst(0x5B);
inline constexpr KeyConst KeyShiftF9 = ExtKeyConst(0x5C);
inline constexpr KeyConst KeyShiftF10 = ExtKeyConst(0x5D);
inline constexpr KeyConst KeyShiftF11 = ExtKeyConst(0x87);
inline constexpr KeyConst KeyShiftF12 = ExtKeyConst(0x88);

inline constexpr KeyConst KeyCtrlF1 = ExtKeyConst(0x5E);
inline constexpr KeyConst KeyCtrlF2 = ExtKeyConst(0x5F);
inline constexpr KeyConst KeyCtrlF3 = ExtKeyConst(0x60);
inline constexpr KeyConst KeyCtrlF4 = ExtKeyConst(0x61);
inline constexpr KeyConst KeyCtrlF5 = ExtKeyConst(0x62);
inline constexpr KeyConst KeyCtrlF6 = ExtKeyConst(0x63);
inline constexpr KeyConst KeyCtrlF7 = ExtKeyConst(0x64);
inline constexpr KeyConst KeyCtrlF8 = ExtKeyConst(0x65);
inline constexpr KeyConst KeyCtrlF9 = ExtKeyConst(0x66);
inline constexpr KeyConst KeyCtrlF10 = ExtKeyConst(0x67);
inline constexpr KeyConst KeyCtrlF11 = ExtKeyConst(0x89);
inline constexpr KeyConst KeyCtrlF12 = ExtKeyConst(0x8A);

inline constexpr KeyConst KeyUp = ExtKeyConst(0x48);
inline constexpr KeyConst KeyDown = ExtKeyConst(0x50);
inline constexpr KeyConst KeyLeft = ExtKeyConst(0x4B);
inline constexpr KeyConst KeyRight = ExtKeyConst(0x4D);
inline constexpr KeyConst KeyPgUp = ExtKeyConst(0x49);
inline constexpr KeyConst KeyPgDn = ExtKeyConst(0x51);
inline constexpr KeyConst KeyHome = ExtKeyConst(0x47);
inline constexpr KeyConst KeyEnd = ExtKeyConst(0x4F);
inline constexpr KeyConst KeyIns = ExtKeyConst(0x52);
inline constexpr KeyConst KeyDel = ExtKeyConst(0x53);
inline constexpr KeyConst KeyShiftTab = ExtKeyConst(0x0F);

inline constexpr KeyConst KeyCtrlLeft = ExtKeyConst(0x73);
inline constexpr KeyConst KeyCtrlRight = ExtKeyConst(0x74);
inline constexpr KeyConst KeyCtrlUp = ExtKeyConst(0x8D);
inline constexpr KeyConst KeyCtrlDown = ExtKeyConst(0x91);
inline constexpr KeyConst KeyCtrlPgUp = ExtKeyConst(0x84);
inline constexpr KeyConst KeyCtrlPgDn = ExtKeyConst(0x76);
inline constexpr KeyConst KeyCtrlHome = ExtKeyConst(0x77);
inline constexpr KeyConst KeyCtrlEnd = ExtKeyConst(0x75);
inline constexpr KeyConst KeyCtrlIns = ExtKeyConst(0x92);
inline constexpr KeyConst KeyCtrlDel = ExtKeyConst(0x93);

inline constexpr KeyConst KeyAltG = ExtKeyConst(0x22);

// The Ctrl keys as they read after UCase, for menus that upper-case the key before
// comparing. The scan codes of these five are lower-case letters, so upper-casing turns
// them into Del and Shift-F1 to Shift-F4: such a menu cannot tell those pairs apart.
inline constexpr KeyConst KeyCtrlLeftU = ExtKeyConst(0x53);   // = KeyDel
inline constexpr KeyConst KeyCtrlRightU = ExtKeyConst(0x54);  // = KeyShiftF1
inline constexpr KeyConst KeyCtrlEndU = ExtKeyConst(0x55);    // = KeyShiftF2
inline constexpr KeyConst KeyCtrlPgDnU = ExtKeyConst(0x56);   // = KeyShiftF3
inline constexpr KeyConst KeyCtrlHomeU = ExtKeyConst(0x57);   // = KeyShiftF4

inline constexpr KeyConst KeyCtrlA{"\x01"};
inline constexpr KeyConst KeyCtrlB{"\x02"};
inline constexpr KeyConst KeyCtrlR{"\x12"};
inline constexpr KeyConst KeyTab{"\t"};
inline constexpr KeyConst KeyEnter{"\r"};
inline constexpr KeyConst KeyEsc{"\x1b"};
inline constexpr KeyConst KeyCrLf{"\r\n"};  // a line end, not a key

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
