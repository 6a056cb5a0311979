// The host-to-codec link check: six link status words of a module shown live while one
// PMA parameter of a host board lane is toggled between two values, so that a marginal
// setting shows up in the words. A loop of its own: with toggling on it writes without
// pausing between the key polls.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "access/tq27m_access.h"
#include "access/tq27m_pma.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "transceiver/link_menus.h"

namespace {

// The module registers of the six status words ("A:" to "F:").
constexpr int32_t kLnkStatus = 0x1404, kLnkStatusStep = 64;
constexpr int kLnkWords = 6;
// The toggled lane is always the host board's module (path 1, module 0, target 0).
constexpr int kLnkToggleSx = 1;
// Val0 writes between looks at the keyboard: a pass of the prompt's cycle lengths (0 to
// 255) is never cut; a longer one ends at a key, which the screen then takes.
constexpr int kLnkWritesPerLook = 256;

struct LnkSettings {
  int lch = 6;
  int param = 2;  // PR1
  int val0 = -2, val1 = -3;
  int cycle = 10;
  int enable = 0;
};

int LnkAsk(const char* prompt) {
  const double v = std::clamp(Val(plat::Input(prompt)), -2147483648.0, 2147483647.0);
  return int(std::lround(v));
}

void LnkDrawSettings(const LnkSettings& st) {
  plat::Screen& s = plat::Scr();
  const std::pair<const char*, int> rows[] = {
      {"<L> Lch.........: ", st.lch},   {"<N> Param Nbr...: ", st.param}, {"<0> Val0........: ", st.val0},
      {"<1> Val1........: ", st.val1}, {"<D> Cycle Length: ", st.cycle}, {"<E> Enable......: ", st.enable},
  };
  int row = 10;
  for (const auto& [label, value] : rows) {
    s.Locate(row++, 2);
    s.Print(std::string(label) + StrS(value));
  }
}

// One pass of the live loop: the status words, the settings, then the toggling (or a
// pause when it is off).
void LnkPass(int Sx, const LnkSettings& st) {
  plat::Screen& s = plat::Scr();
  for (int k = 0; k < kLnkWords; ++k) {
    uint32_t word = 0;
    Tq27m_Rd32(Sx, kLnkStatus + kLnkStatusStep * k, word);
    s.Locate(3 + k, 2);
    s.Print(std::string(1, char('A' + k)) + ":" + Hex(word, 8));
  }
  LnkDrawSettings(st);
  if (!st.enable) {
    plat::SleepKey(10);
    return;
  }
  TQ27m_Wr_Emphasis(kLnkToggleSx, st.lch, st.param, st.val1);
  // Counted wide: a typed cycle length of the largest int would never end the loop.
  for (int64_t i = 0; i <= st.cycle; ++i) {
    if (i > 0 && i % kLnkWritesPerLook == 0 && plat::KeyPending()) return;
    TQ27m_Wr_Emphasis(kLnkToggleSx, st.lch, st.param, st.val0);
  }
}

}  // namespace

void TQ27m_Chk_Q4mN4m_Lnk(int Sx) {
  LnkSettings st;
  plat::Screen& s = plat::Scr();
  for (;;) {
    ClrScr();
    s.Locate(1, 1);
    s.Print("TQ27m_Chk_Q4mN4m_Lnk");
    plat::KeyCode key;
    while (key.empty()) {
      LnkPass(Sx, st);
      key = plat::Inkey();
    }
    s.Locate(23, 1);
    const std::string k = UCase(std::string(key));
    if (k == "Q" || k == "\x1b") return;
    if (k == "L") st.lch = LnkAsk("Lch");
    else if (k == "N") st.param = LnkAsk("Param Nbr 0=PO1 1=PO2 2=PR1 3=PR2 4=VOD 5=DCG 6=ACG 7=VGA ");
    else if (k == "0") st.val0 = LnkAsk("Val0");
    else if (k == "1") st.val1 = LnkAsk("Val1");
    else if (k == "D") st.cycle = LnkAsk("Duty Cycle (0-255)");
    else if (k == "E") st.enable ^= 1;
    else if (k == "Z")
      for (int w = 0; w < kLnkWords; ++w) Tq27m_Wr32(Sx, kLnkStatus + kLnkStatusStep * w, 0);
  }
}
