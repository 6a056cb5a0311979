// "TQ27N PTP Registers": the PTP registers of the codec modules (through the module
// selector) and of the genlock board (its legacy port), and a read-write test of the
// registers the modules' processor systems keep.
#include <cstdint>
#include <random>
#include <string>

#include "access/tq27m_access.h"
#include "access/tq27m_select.h"
#include "access/window.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/fpga_module_menus.h"
#include "fpga_module/n4m_test_menus.h"
#include "fpga_module/settings.h"
#include "fpga_module/temp_logs.h"
#include "platform/io.h"

// What the menu keeps while it is open.
struct PtpRegState {
  int Sx = kSxPathCodec;
};

namespace {

constexpr int kPtpModules = 8;
constexpr int kPtpRegs = 16, kPtpPatternWords = 4, kPtpFixedRegs = 4;
// Genlock board registers.
constexpr int kPtpGlkMode = 6, kPtpGlkStd = 3, kPtpGlkGenlockMode = 18, kPtpGlkReg8 = 8, kPtpGlkReg9 = 9;
constexpr int kPtpGlkTestFirst = 10, kPtpGlkTestLast = 15;
constexpr KeyConst kPtpModuleKeys[] = {KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8};

int PtpModuleSx(int Sx, int m) { return (Sx & ~0xF00) | m << 8; }

void PtpGlkWr(int reg, int value) {
  PortIdxWr8(G.gGlkIoBase, uint8_t(reg));
  PortWr8(G.gGlkIoBase, uint8_t(value));
}

int PtpGlkRd(int reg) {
  PortIdxWr8(G.gGlkIoBase, uint8_t(reg));
  return PortRd8(G.gGlkIoBase);
}

// A typed hexadecimal value, as the console's hexadecimal input reads one: its
// hexadecimal digits, other characters skipped (so "0x1F" and "1F" agree; none: 0).
int32_t HexValue(const std::string& text) {
  uint32_t v = 0;
  for (char c : text)
    if (const int d = HexDigit(c); d >= 0) v = v << 4 | uint32_t(d);
  return int32_t(v);
}

// What the processor system of module m shows in register i (0 to 15): four fixed
// words, then the bytes of the pattern words marked with 0x100.
uint32_t PtpExpected(int m, int i, uint32_t patternByte) {
  static constexpr uint32_t kFixed[kPtpFixedRegs] = {0x180, 500, 426, 341};
  if (i == 0) return kFixed[0] + 16u * uint32_t(m);
  if (i < kPtpFixedRegs) return kFixed[i];
  return patternByte | 0x100;
}

// A random byte of the test: the draw (output / 2^32) x 256, rounded down.
uint32_t PtpRandomByte(std::mt19937& gen) { return gen() >> 24; }

void ClearHpsRegs(int Sx) {
  for (int i = 0; i < kPtpRegs; ++i) Tq27m_Wr(Sx, kPtpHpsRegs + 4 * i, 0);
}

void SelectPtpModule(PtpRegState& st) {
  for (int m = 0; m < kPtpModules; ++m)
    if (MenuKeyPressed() == kPtpModuleKeys[m]) st.Sx = PtpModuleSx(st.Sx, m);
}

void DumpPtpRegs(PtpRegState& st) {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine("TQ27N PTP Registers Dump");
  s.NewLine();
  for (int m = 0; m < kPtpModules; ++m) {
    if (!CodecModulePresent(m)) continue;
    st.Sx = PtpModuleSx(st.Sx, m);
    ClearHpsRegs(st.Sx);
    std::string line = "nMod=" + StrT(m) + " ";
    for (int i = 0; i < kPtpRegs; ++i) {
      int32_t v = 0;
      Tq27m_Rd32(st.Sx, kPtpHpsRegs + 4 * i, v);
      line += " " + Hex(uint32_t(v), 3);
    }
    s.PrintLine(line);
  }
  PressAnyKey();
}

void WrPtpMode() { PtpGlkWr(kPtpGlkMode, int(ValLng(plat::Input("PTP Mode register (dec)")))); }

void WrGlkStd() {
  const int v = int(ValLng(plat::Input("Std b50Hz (1=50Hz, 0=59.94Hz)")));
  PtpGlkWr(kPtpGlkStd, v);
  PtpGlkWr(kPtpGlkGenlockMode, v | 0xE2);
}

void WrGlkTestRegs() {
  for (int r = kPtpGlkTestFirst; r <= kPtpGlkTestLast; ++r) PtpGlkWr(r, r * 16 + r);
}

void RdPtpInfo() {
  plat::Scr().PrintLine("PTP Info register: 0x" + HexByte(PtpGlkRd(kPtpGlkMode)));
  PressAnyKey();
}

void RdGlkReg89() {
  plat::Screen& s = plat::Scr();
  s.PrintLine("Reg8: 0x" + HexByte(PtpGlkRd(kPtpGlkReg8)));
  s.PrintLine(" Reg9: 0x" + HexByte(PtpGlkRd(kPtpGlkReg9)));
  PressAnyKey();
}

// An empty answer writes nothing; a text that is no number writes 0.
void WrPtpHexReg(PtpRegState& st, const char* prompt, int reg) {
  const std::string typed = plat::Input(prompt);
  if (!typed.empty()) Tq27m_Wr32(st.Sx, reg, HexValue(typed));
}

void WrPtpDecReg(PtpRegState& st, const char* prompt, int reg) {
  const std::string typed = plat::Input(prompt);
  if (!typed.empty()) Tq27m_Wr32(st.Sx, reg, int32_t(ValLng(typed)));
}

// Passes until a key: each writes random pattern words to every present module, then
// checks the module's registers three times (the first and last after clearing them),
// every draw repeated by reseeding the generator.
void PtpRwTest(PtpRegState& st) {
  ClrScr();
  plat::Screen& s = plat::Scr();
  int pass = 0, errors = 0;
  uint32_t seed = 1;
  std::mt19937 gen;
  uint32_t last = 0;
  do {
    gen.seed(seed);
    for (int m = 0; m < kPtpModules; ++m) {
      if (!CodecModulePresent(m)) continue;
      st.Sx = PtpModuleSx(st.Sx, m);
      for (int w = 0; w < kPtpPatternWords; ++w) {
        uint32_t word = 0;
        for (int b = 0; b < 4; ++b) word |= PtpRandomByte(gen) << (8 * b);
        Tq27m_Wr32(st.Sx, kPtpPatternRegs + 4 * w, int32_t(word));
      }
    }
    for (int step = 1; step <= 3; ++step) {
      gen.seed(seed);
      for (int m = 0; m < kPtpModules; ++m) {
        if (!CodecModulePresent(m)) continue;
        st.Sx = PtpModuleSx(st.Sx, m);
        if (step != 2) ClearHpsRegs(st.Sx);
        for (int i = 0; i < kPtpRegs; ++i) {
          int32_t v = 0;
          Tq27m_Rd32(st.Sx, kPtpHpsRegs + 4 * i, v);
          last = uint32_t(v);
          const uint32_t expected = PtpExpected(m, i, PtpRandomByte(gen));
          if (last == expected) continue;
          ++errors;
          s.PrintLine(StrT(pass) + " " + StrT(errors) + " " + StrT(m) + " " + StrT(i) + " 0x" + Hex(expected, 2) +
                      " 0x" + Hex(last, 3));
        }
      }
    }
    s.PrintLine(StrT(pass) + " " + StrT(errors) + " " + Hex(last, 3));
    ++seed;
    ++pass;
  } while (plat::Inkey().empty());
  PressAnyKey();
}

constexpr MenuRow kPtpRows[] = {
    {1, 1, "TQ27N PTP Registers                    PC IO access:"},
    {3, 1, " <U> Dump HPS 0x7F80-0x7FBC             <M> PCIO Wr PTP Mode Reg"},
    {4, 1, " <T> RW Test Loop                       <S> PCIO Wr Std/GlkMode Reg"},
    {5, 1, "                                        <R> PCIO Wr Reg10-15"},
    {6, 1, " <L> Wr LED register                    <O> PCIO Rd PTP Info Reg"},
    {7, 1, " <F> Wr Flag register                   <8> PCIO Rd Reg8/Reg9"},
    {8, 1, " <I> Wr Info register"},
    {9, 1, " <D> Wr DAC register"},
    {10, 1, " <P> Wr Phase register"},
    {11, 1, " <G> Wr Rdidx register"},
};

constexpr MenuKey<PtpRegState> kPtpKeys[] = {
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8}, MENU_CALL(SelectPtpModule, st)},
    {{"u", "U"}, MENU_CALL(DumpPtpRegs, st)},
    {{"m", "M"}, MENU_CALL(WrPtpMode)},
    {{"s", "S"}, MENU_CALL(WrGlkStd)},
    {{"r", "R"}, MENU_CALL(WrGlkTestRegs)},
    {{"o", "O"}, MENU_CALL(RdPtpInfo)},
    {{"8"}, MENU_CALL(RdGlkReg89)},
    {{"l", "L"}, MENU_CALL(WrPtpHexReg, st, "LED register (hexa) ", kPtpLedReg)},
    {{"f", "F"}, MENU_CALL(WrPtpHexReg, st, "Flag register (hexa)", kPtpFlagReg)},
    {{"i", "I"}, MENU_CALL(WrPtpHexReg, st, "Info register (hexa)", kPtpInfoReg)},
    {{"d", "D"}, MENU_CALL(WrPtpDecReg, st, "DAC register ", kPtpDacReg)},
    {{"p", "P"}, MENU_CALL(WrPtpDecReg, st, "Phase register ", kPtpPhaseReg)},
    {{"g", "G"}, MENU_CALL(WrPtpHexReg, st, "Rd Idx register (hexa)", kPtpRdIdxReg)},
    {{"t", "T"}, MENU_CALL(PtpRwTest, st)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

constexpr Menu<PtpRegState> kPtpMenu{
    .rows = kPtpRows,
    .keys = kPtpKeys,
    .tail = [](PtpRegState& st) { PrintAt(1, 74, 10, StrT(SxModule(st.Sx) + 1)); },
    .afterKey = [](PtpRegState&) { plat::Scr().Locate(18, 2); },
};

}  // namespace

void TQ27n_PtpRegMenu() {
  PtpRegState st;
  int ok = 0;
  TQ27m_ChkSelx(st.Sx, ok);
  RunMenu(kPtpMenu, st);
}

std::span<const MenuKey<PtpRegState>> TQ27nPtpRegMenuKeys() { return kPtpKeys; }
