/*
 * Adjusts the clock PLL phases of the three FPGAs (G, M, E) on the N3M modules, and runs a video
 * bus stress test. A PllCtl holds one control byte per FPGA, and N3m_PllCtlSet writes all three to
 * each module of a range, first with the reset bits and then without them. The phase screens call
 * it after every step and on Z, which their screen labels as the error count reset. Phase steps go
 * out as pairs of writes to an FPGA's PLL register for each module of a PllRange, and the M key
 * walks that range. While waiting for a key, the G, M, E and video bus screens poll N3m_PllErrStat
 * every 20 ms and wrap its text over the rows below.
 */
#include "codec/n3m_pll.h"

#include <algorithm>
#include <string>

#include "access/codec_regs.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec/settings.h"
#include "codec/test_point.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

// Control bytes of FPGAs G, M and E without stress and with stress. PllCtl defaults to the first
// set, so PllCtl{} is the No Stress preset.
constexpr int kPllNoStressG = 0x03, kPllNoStressM = 0x30, kPllNoStressE = 0x30;
constexpr int kPllStressG = 0x07, kPllStressM = 0x34, kPllStressE = 0x34;
constexpr int kPllAllOutputs = 10;  // t in step mode 2: outputs 0 to 5 at once
// Number of outputs the "all" choice covers in step mode 2, namely outputs 0 to 5.
constexpr int kPllOutputs = 6;
// Wait before each key check in the polling loops. Each check that finds no key reads every
// module's error status.
constexpr int kPllStatusMs = 20;

struct PllCtl {
  int g = kPllNoStressG, m = kPllNoStressM, e = kPllNoStressE;
};

// Inclusive module range; from equals to when a single module is selected.
struct PllRange {
  int from, to;
};

void PllPrint(int row, int col, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.Print(text);
}

void PllLine(const std::string& text) { plat::Scr().PrintLine(text); }

// The error status from (row, 2), kept within the screen's width: the module values that
// do not fit go to the rows below, under the first module's value.
constexpr int kPllStatusRight = 79;  // the last column used, so a row never runs over
void PllStatusAt(int row, const std::string& text) {
  // Index just after the colon. Without a colon, find returns npos and npos plus one wraps to 0,
  // so head is 0 and later rows start at column 2.
  const size_t head = std::min(text.find(':') + 1, text.size());  // "Error G-M-E:"
  int col = 2;
  size_t from = 0;
  // Stops at the screen's last row, and whatever text remains is not printed.
  while (from < text.size() && row <= plat::Scr().Rows()) {
    // Columns left up to 79: 78 on the first row, and 66 on later rows when head is 12.
    const size_t width = size_t(kPllStatusRight - col + 1);
    size_t end = text.size();
    if (end - from > width) {
      // Break before the last module value that still fits (a value wider than the row
      // is cut).
      const size_t blank = text.rfind(' ', from + width);
      // The break blank starts the next piece, so later rows begin with it at column 2 + head.
      // With head 12 it lands in column 14, like the blank before the first value. When the only
      // blank is at from itself, the piece is cut at the width.
      end = blank != std::string::npos && blank > from ? blank : from + width;
    }
    PllPrint(row++, col, text.substr(from, end - from));
    from = end;
    col = head < size_t(kPllStatusRight) / 2 ? 2 + int(head) : 2;
  }
}

// The hexadecimal answer of a prompt: its leading hexadecimal digits (0 when none).
int PllHexAnswer(const std::string& prompt) {
  const std::string in = Trim(plat::Input(prompt));
  int value = 0;
  // Stops at the first character that is not a hexadecimal digit, so "1F x" gives 0x1F and "x1"
  // gives 0.
  for (char c : in) {
    const int d = HexDigit(c);
    if (d < 0) break;
    // Keeps only the last four digits read; for example "12345" gives 0x2345.
    value = (value << 4 | d) & 0xFFFF;
  }
  return value;
}

// all -> gMod0 -> gMod0 + 1 ... -> gMod1 -> all.
void PllStepRange(PllRange& r) {
  // Example with gMod0 0 and gMod1 2: the range goes 0-2, 0-0, 1-1, 2-2 and back to 0-2. When
  // gMod0 equals gMod1, the first branch always matches and the range stays on that module.
  if (r.from == G.gMod0 && r.to == G.gMod1) {
    r.to = r.from = G.gMod0;
  } else if (r.from == G.gMod1 && r.to == G.gMod1) {
    r.from = G.gMod0;
    r.to = G.gMod1;
  } else {
    r.to = r.from = r.from + 1;
  }
}

std::string PllRangeText(const PllRange& r) { return Hex(uint32_t(r.from)) + "-" + Hex(uint32_t(r.to)); }

void PllWriteRange(const PllRange& r, int reg, int first, int second) {
  // Modules are handled in increasing order, each receiving first and then second before the next
  // module.
  for (int m = r.from; m <= r.to; ++m) {
    WrCod(uint32_t(reg), first, m);
    WrCod(uint32_t(reg), second, m);
  }
}

// Step mode 1: the phase of register reg with sub-value s, polled without pause.
void PllStepMode1(PllRange& r, int reg, int s) {
  // p only counts steps for the display at row 1, column 70; nothing is read back from the
  // hardware.
  int p = 0;
  for (;;) {
    PllPrint(1, 11, PllRangeText(r));
    PllPrint(1, 70, std::to_string(p) + "   ");
    const plat::KeyCode key = plat::Inkey();
    if (key == KeyEsc) return;
    if (key == "M" || key == "m") {
      PllStepRange(r);
    } else if (key == "+") {
      ++p;
      // With s 2 (the V key), "+" writes 0x32 then 0x33 and "-" writes 0x22 then 0x23. A space
      // writes 0x80 then 0 and zeroes the count.
      PllWriteRange(r, reg, s + 0x30, s + 0x31);
    } else if (key == "-") {
      --p;
      PllWriteRange(r, reg, s + 0x20, s + 0x21);
    } else if (key == " ") {
      p = 0;
      PllWriteRange(r, reg, 0x80, 0);
    }
  }
}

// Step modes 2 (FPGA-G, outputs 0 to 5 or all) and 3 (FPGA-M and E, outputs 0 to 9).
void PllStepMode23(PllRange& r, int reg, int mode, int& t, const PllCtl& ctl) {
  PllPrint(3, 1, " Fpga Address...:  " + Hex(uint32_t(reg), 4));
  PllPrint(5, 1, " nModule........:             <M>");
  PllPrint(6, 1, mode == 2 ? " Pll Out .......:             <0>...<5><A>" : " Pll Out + 2 ...:             <0>...<9>");
  PllPrint(7, 1, " Phase value....:             <+><->< >");
  PllPrint(8, 1, " Error Cnt reset:             <Z>");
  int p = 0;
  // Highest output digit key: 5 on FPGA-G, 9 on FPGA-M and FPGA-E.
  const char maxDigit = mode == 2 ? '5' : '9';
  for (;;) {
    PllPrint(5, 20, PllRangeText(r));
    PllPrint(6, 20, Hex(uint32_t(t)));
    PllPrint(7, 19, StrZS(p, 3));
    plat::KeyCode key;
    for (;;) {
      plat::SleepKey(kPllStatusMs);
      key = plat::Inkey();
      if (!key.empty()) break;
      std::string status;
      // The status always covers gMod0 to gMod1, whatever range the M key has selected.
      N3m_PllErrStat(G.gMod0, G.gMod1, status);
      PllStatusAt(10, status);
    }
    bool reset = false;
    if (key == KeyEsc) return;
    if (key.size() == 1 && key[0] >= '0' && key[0] <= maxDigit) {
      // t belongs to the caller, so the chosen output carries over between the G, M and E screens.
      // Choosing an output zeroes the step count.
      t = key[0] - '0';
      p = 0;
    } else if (mode == 2 && (key == "A" || key == "a")) {
      t = kPllAllOutputs;
      p = 0;
    } else if (key == "M" || key == "m") {
      PllStepRange(r);
    } else if (key == "Z" || key == "z") {
      reset = true;
    } else if (key == "+" || key == "-" || key == " ") {
      const int dir = key == "+" ? 1 : key == "-" ? -1 : 0;
      p = dir == 0 ? 0 : p + dir;
      if (mode == 2) {
        // t 10 covers outputs 0 to 5; any other t covers only its own output.
        const int c0 = t == kPllAllOutputs ? 0 : t, c1 = t == kPllAllOutputs ? kPllOutputs - 1 : t;
        for (int m = r.from; m <= r.to; ++m)
          for (int c = c0; c <= c1; ++c) {
            // Example for output 3: "+" writes 0x36 then 0x34, "-" writes 0x32 then 0x30, and a
            // space writes 0x31 then 0x30.
            const int first = dir > 0 ? 6 : dir < 0 ? 2 : 1;
            WrCod(uint32_t(reg), c * 16 + first, m);
            WrCod(uint32_t(reg), c * 16 + (dir > 0 ? 4 : 0), m);
          }
      } else if (dir > 0) {
        PllWriteRange(r, reg, t + 0x30, t + 0x31);
      } else if (dir < 0) {
        PllWriteRange(r, reg, t + 0x20, t + 0x21);
      } else {
        PllWriteRange(r, reg, 0x80, 0);
      }
      reset = true;
    }
    // Writes the control bytes chosen on the main screen. In the adjust menu, this is the only
    // place where the C, 0 and 1 choices reach the modules.
    if (reset) N3m_PllCtlSet(r.from, r.to, ctl.g, ctl.m, ctl.e);
  }
}

void PllMainScreen(const PllCtl& ctl) {
  ClrScr();
  PllLine(" Adj N3M Pll VidBuf/ckv PLL");
  PllLine(" ---------------------------");
  PllLine("");
  PllLine(" <G> FPGA-G PllCkv74");
  PllLine(" <M> FPGA-M PllCkv74");
  PllLine(" <E> FPGA-E PllCkv74");
  PllLine(" <V> FPGA-E Ck1v/ck2v");
  PllLine(" <B> FPGA-E VidBuf");
  PllLine("");
  PllLine(" <C> Control Mode " + HexByte(ctl.g) + "-" + HexByte(ctl.m) + "-" + HexByte(ctl.e));
  PllLine(" <0> No Stress");
  PllLine(" <1> Stress");
  PllLine("");
}

void VbusScreen(const PllRange& r, int x, const PllCtl& ctl) {
  ClrScr();
  PllLine(" N3M Video bus test (148M)");
  PllLine(" --------------------------");
  PllLine("");
  PllLine("");
  PllLine("");
  PllLine(" <C> Channel " + HexByte(r.from) + "-" + HexByte(r.to));
  PllLine(" <S> Std-Ext " + HexByte(x));
  PllLine(" <G> FPGA-G  " + HexByte(ctl.g));
  PllLine(" <M> FPGA-M  " + HexByte(ctl.m));
  PllLine(" <E> FPGA-E  " + HexByte(ctl.e));
  PllLine("");
  PllLine(" <0> Stress Off");
  PllLine(" <1> Stress On");
  PllLine("");
}

}  // namespace

void N3m_PllCtlSet(int first, int last, int ctlG, int ctlM, int ctlE) {
  // r runs 1 then 0. Every module of the range first gets its three bytes with the reset bits, and
  // only then are the bytes rewritten without them, so no module leaves reset before all have
  // entered it.
  for (int r = 1; r >= 0; --r)
    for (int m = first; m <= last; ++m) {
      WrCod(kN3mCtlG, ctlG | r * kN3mResetG, m);
      WrCod(kN3mCtlM, ctlM | r * kN3mResetM, m);
      WrCod(kN3mCtlE, ctlE | r * kN3mResetE, m);
    }
}

void N3m_PllErrStat(int first, int last, std::string& text) {
  // The result holds one " m:G-M-E" group per module, with m in hexadecimal and each value taken
  // as text from RdCod.
  text = "Error G-M-E:";
  for (int m = first; m <= last; ++m) {
    std::string g, mm, e;
    RdCod(kN3mCtlG, g, m);
    RdCod(kN3mCtlM, mm, m);
    RdCod(kN3mCtlE, e, m);
    text += " " + Hex(uint32_t(m)) + ":" + g + "-" + mm + "-" + e;
  }
}

void N3m_PllAdjMenu() {
  PllCtl ctl;
  // r and t keep their choice across the sub-screens for as long as this menu runs.
  PllRange r{G.gMod0, G.gMod1};
  int t = 0;
  for (;;) {
    PllMainScreen(ctl);
    // Any key not handled below ends the menu.
    const std::string key = UCase(WaitKey());
    if (key == "V") {
      for (int m = r.from; m <= r.to; ++m) SetTestPoint(14, 0, m);
      ClrScr();
      PllLine(" nModule: " + PllRangeText(r) + ", ADJ Ckv PLL     <ESC> <+> <-> < > <M>");
      PllLine("");
      PllLine(" Tp6 -> NF0HR");
      // V and B both step FPGA-E's PLL register; only the sub-value differs, 2 here and 6 for B.
      PllStepMode1(r, kN3mPllE, 2);
    } else if (key == "B") {
      ClrScr();
      PllLine(" nModule: " + PllRangeText(r) + ", ADJ VidBuf PLL  <ESC> <+> <-> < > <M>");
      PllStepMode1(r, kN3mPllE, 6);
    } else if (key == "G") {
      ClrScr();
      PllLine(" Pll Ckv74 - FPGA-G");
      PllStepMode23(r, kN3mPllG, 2, t, ctl);
    } else if (key == "M") {
      ClrScr();
      PllLine(" Pll Ckv74 - FPGA-M");
      PllStepMode23(r, kN3mPllM, 3, t, ctl);
    } else if (key == "E") {
      ClrScr();
      PllLine(" Pll Ckv74 - FPGA-E");
      PllStepMode23(r, kN3mPllE, 3, t, ctl);
    } else if (key == "C") {
      ClrScr();
      PllLine("Select Control mode:");
      PllLine("");
      PllLine(" No stress: 03-30-30   Stess: 07-34-34");
      PllLine("");
      // C, 0 and 1 only change ctl. The modules receive it with the next step or Z in the G, M or
      // E screens.
      ctl.g = PllHexAnswer(" CtlG (hexa):");
      ctl.m = PllHexAnswer(" CtlM (hexa):");
      ctl.e = PllHexAnswer(" CtlE (hexa):");
    } else if (key == "0") {
      ctl = PllCtl{};
    } else if (key == "1") {
      ctl = PllCtl{kPllStressG, kPllStressM, kPllStressE};
    } else {
      return;
    }
  }
}

void N3m_VbusTestMenu() {
  // Always covers the whole module range. The test starts from no stress and standard extension 0
  // on every module.
  const PllRange r{G.gMod0, G.gMod1};
  PllCtl ctl;
  N3m_PllCtlSet(r.from, r.to, ctl.g, ctl.m, ctl.e);
  int x = 0;
  for (int m = r.from; m <= r.to; ++m) WrCod(kN3mStdExt, x, m);
  for (;;) {
    VbusScreen(r, x, ctl);
    plat::KeyCode raw;
    for (;;) {
      plat::SleepKey(kPllStatusMs);
      raw = plat::Inkey();
      if (!raw.empty()) break;
      std::string status;
      N3m_PllErrStat(r.from, r.to, status);
      PllStatusAt(4, status);
    }
    // Puts the prompts of the keys below on row 20.
    plat::Scr().Locate(20, 1);
    const std::string key = UCase(raw);
    if (key == "G" || key == "M" || key == "E") {
      // Only the chosen byte changes, yet all three bytes are rewritten with the reset pulse.
      int& v = key == "G" ? ctl.g : key == "M" ? ctl.m : ctl.e;
      v = PllHexAnswer("Ctl Reg " + key + " (hexa):");
      N3m_PllCtlSet(r.from, r.to, ctl.g, ctl.m, ctl.e);
    } else if (key == "S") {
      x = PllHexAnswer("Std Ext (hexa):");
      for (int m = r.from; m <= r.to; ++m) WrCod(kN3mStdExt, x, m);
    } else if (key == "0" || key == "1") {
      ctl = key == "0" ? PllCtl{} : PllCtl{kPllStressG, kPllStressM, kPllStressE};
      N3m_PllCtlSet(r.from, r.to, ctl.g, ctl.m, ctl.e);
    } else if (key == "Q" || key == KeyEsc) {
      return;
    }
  }
}
