/*
 * Runs the interactive genlock test menu. Enter first programs the block from the output standard
 * it already holds. Each pass of the loop then redraws the static screen only after a command
 * changed it, refreshes the live status about every 20 ms, and handles at most one key. Commands
 * either write a register directly or set phaseWrite or dacWrite. The end of the pass applies
 * these: the phase is wrapped once into a frame of the detected reference and written, and the DAC
 * is clamped to 0 to 4095 and written, with both echoed on screen. GenlockMenuState carries these
 * values between passes.
 */
#include "app/genlock_menu.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "access/window.h"
#include "app/genlock_regs.h"
#include "app/genlock_setup.h"
#include "app/genlock_tools.h"
#include "app/settings.h"
#include "app/menu_input.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

constexpr int kRegModCtl = 0x1003;     // module register cleared at entry
constexpr int kRegModStatus = 0x1002;  // module register: genlock status bits
constexpr int kGenlockDacMax = 4095;
constexpr int kGenlockPassMs = 20;
// The block's frame constants count one field, so doubling gives an interlaced frame: 2 ×
// 2,700,000 = 5,400,000 ticks at 50 Hz and 4,504,500 at 59.94 Hz.
constexpr int kFrame50 = 2 * kGlkFrame50, kFrame5994 = 2 * kGlkFrame5994;  // interlaced frames

struct GenlockMenuState {
  int moduleFlag = 0;
  int stdReg = 0x40;
  int mode = 0;
  // 0x800 is 2048, the middle of 0 to 4095. Enter writes this value to the block before anything
  // is read back.
  int dac = 0x800;
  // Held in 64 bits so that steps of up to ±10000 and typed values can leave one frame before the
  // wrap at the end of the pass.
  int64_t phase = 0;
  int nsOffset = 0;  // offset of the last nanosecond phase entry
  int word = 0;      // output-standard word read at entry
};

void DrawGenlockMenu(const GenlockMenuState& m) {
  ClrScr();
  PrintAt(1, 1, 7, "Genlock Menu:");
  PrintAt(2, 1, 7, "--------------");
  PrintAt(4, 1, 7, " PGlk  Lock   En-VLK  En-GLK  VLOCK   HLOCK   D-PGlk  D-bprg  D-1125  D-50Hz");
  constexpr const char* kRows[] = {
      " <S> Std Reg    ",
      " <M> Glk Mode   ",
      " <D> Dac Value                           <Lf><Rg> <T><R>",
      " <P> Glk Phase                           <Home><+><-><Up><Dn><Pu><Pd>",
      " <I> Interrupt  ",
      " <C> Check Vcnt ",
      " <L> Line int val",
  };
  int row = 8;
  // The command rows fill screen rows 8 to 14. Row 16 labels the per-module status that ShowStatus
  // prints when moduleFlag is 1.
  for (const char* text : kRows) PrintAt(row++, 1, 7, text);
  PrintAt(16, 1, 7, " TQ27N Glk Stat ");
  PrintAt(8, 26, 14, Hex(uint32_t(m.stdReg) & 0xFF, 2));
  PrintAt(9, 26, 14, Hex(uint32_t(m.mode) & 0xFF, 2));
  PrintAt(10, 24, 14, StrZ(m.dac, 4));
  PrintAt(11, 21, 14, StrZ(int32_t(m.phase), 7));
}

void ShowStatus(const GenlockMenuState& m) {
  int present = 0, locked = 0, detected = 0, interrupts = 0, dac = 0;
  Glk_RdStat(present, locked, detected, interrupts);
  PrintAt(5, 2, 14, StrT(present));
  PrintAt(5, 8, 14, StrT(locked));
  // Bit 7 lands at column 15 and bit 0 at column 71, every 8 columns, so each digit sits under its
  // name in the row 4 heading, starting at En-VLK.
  for (int b = 7; b >= 0; --b) PrintAt(5, 71 - 8 * b, 14, StrT(detected >> b & 1));
  Glk_RdCurDac(dac);
  PrintAt(10, 32, 14, StrZ(dac, 4));
  PrintAt(12, 20, 14, Bin8(interrupts));
  if (m.moduleFlag == 1) {
    for (int module = 0; module < 2; ++module) {
      // The loop leaves module 1 selected.
      VSelMod(module);
      PrintAt(16 + module, 20, 14, Bin8(VRd8(kRegModStatus)));
    }
  }
}

// Phase steps of the keys (after upper-casing); 0 for a key that is none of them.
int PhaseStep(const plat::KeyCode& key) {
  struct Step {
    const plat::KeyCode& key;
    int step;
  };
  const Step steps[] = {
      {"+", 1},          {"-", -1},           {KeyUp, 10},         {KeyDown, -10},          {KeyPgUp, 100},
      {KeyPgDn, -100},   {KeyCtrlUp, 1000},   {KeyCtrlDown, -1000}, {KeyCtrlPgUp, 10000}, {KeyCtrlPgDnU, -10000},
  };
  // The first entry whose key matches wins. The key has already been upper-cased by the caller.
  for (const Step& s : steps)
    if (key == s.key) return s.step;
  return 0;
}

// The phase of a time in nanoseconds for the output standard: ticks of 135 MHz plus the
// offset of its kind (1080i, 720p, 1080p); for SD the previous offset, with a warning.
void NanosecondPhase(GenlockMenuState& m, double ns) {
  // Bits 1 and 2 of the word choose the kind. With both clear, nsOffset keeps whatever an earlier
  // entry set, which is 0 before any entry.
  switch (m.word & 6) {
    case 2:
      m.nsOffset = -47;
      break;
    case 4:
      m.nsOffset = 77;
      break;
    case 6:
      m.nsOffset = -31;
      break;
    default: {
      Beep2();
      plat::KeyCode key;
      MsgLineWait(24, 12, 15, "Phase Offset - Std Unknow", key, 0);
    }
  }
  // Bit 0 of the word picks 50 Hz. The frame is always the doubled, interlaced one, even for 720p
  // and 1080p.
  const int64_t frame = (m.word & 1) ? kFrame50 : kFrame5994;
  // Adding 0.5 before the floor rounds to the nearest tick. For example, 1000 ns gives 135 ticks,
  // and with the 1080p offset of -31 the result is 104.
  int64_t phase = int64_t(FloorToInt(ns * 0.135 + 0.5)) + m.nsOffset;
  phase %= frame;
  // A negative remainder keeps its sign, so one frame is added. For example, 0 ns on 1080i 59.94
  // gives -47, which becomes 4,504,453.
  if (phase < 0) phase += frame;
  m.phase = phase;
}

// Writes two DAC values in turn, the interval apart, until a key.
void DacToggle(GenlockMenuState& m) {
  int interval = 0, first = 0, other = 0;
  // Only a refused interval prompt ends the test before it starts. The two value prompts are taken
  // as they come back.
  if (!InputIntText(" DAC Toggle between 2 Value - Time between Dac Update in mS:", interval)) return;
  InputIntText(" Dac Value 0:", first);
  InputIntText(" Dac Value 1:", other);
  // Leaves m.dac at the first value. The menu then sets dacWrite, so after the key the DAC is
  // clamped and rewritten to that value.
  m.dac = first;
  while (plat::Inkey().empty()) {
    Glk_WrDac(m.dac);
    plat::SleepFixed(interval);
    Glk_WrDac(other);
    plat::SleepFixed(interval);
  }
}

// Ramps the DAC up and down between two values until a key, writing it n times a step.
void DacRamp(GenlockMenuState& m) {
  int writes = 0, step = 0, low = 0, high = 0;
  if (!InputIntText(" DAC Ramp Up/Dn - Step duration (1000=7mS):", writes)) return;
  InputIntText(" Dac Step:", step);
  InputIntText(" Dac Value 0:", low);
  InputIntText(" Dac Value 1:", high);
  // Kept in 64 bits so that repeated steps cannot overflow int.
  int64_t dac = low, s = step;
  while (plat::Inkey().empty()) {
    for (int i = 0; i < writes; ++i) Glk_WrDac(int(dac));
    dac += s;
    // An upward pass past `high` clamps to it and reverses. Any value below `low` also clamps and
    // reverses. For example, with low 100, high 110 and step 4 the values run 100, 104, 108, 110,
    // 106, 102, 100.
    if (s > 0 && dac > high) {
      s = -s;
      dac = high;
    } else if (dac < low) {
      s = -s;
      dac = low;
    }
    PrintAt(1, 70, 7, StrZ(int32_t(dac), 4));
  }
  // The last ramp value is kept. The menu clamps it and writes it again after the key.
  m.dac = int(dac);
}

// Acknowledges each line interrupt (bit 0 of the flags, written back) until a key.
void LineIntLoop() {
  Glk_WrReg13(1);
  // The index is set once to the flags register, so the loop touches only the data byte. Nothing
  // else accesses the port until the loop ends.
  PortIdxWr8(G.gGlkIoBase, kGlkRegIntFlags);
  ClrScr();
  plat::Scr().PrintLine("Loop Line INT");
  while (plat::Inkey().empty()) {
    const uint8_t flags = PortRd8(G.gGlkIoBase);
    // Writing the flags back resets every bit that was set, so each interrupt is acknowledged
    // once.
    if (flags & 1) PortWr8(G.gGlkIoBase, flags);
  }
}

// Mirrors Glk_SetOutStd, except that it writes the menu's standard register 0x40 and the DAC 2048
// instead of keeping a locked DAC. It also rewrites the output standard with the values it just
// read.
void Enter(GenlockMenuState& m) {
  Glk_WrStdReg(m.stdReg);
  Glk_WrDac(m.dac);
  int valid = 0, delay = 0, sfp = 0;
  Glk_RdOutStd(valid, delay, sfp, m.word);
  int phase = 0;
  // With the delay bit set, the phase is one line period of standard code word & 0xF. Codes 8 to
  // 15 only warn, so the phase stays 0.
  N4m_GenGlkPh_Minus1L(delay, m.word & 0xF, phase);
  m.phase = phase;
  Glk_WrPhase(phase);
  Glk_WrOutStd(valid, delay, sfp, m.word);
  // Mode 0x33 is used when bit 0 of the word (50 Hz) is set, otherwise 0x32.
  m.mode = (m.word & 1) ? 0x33 : 0x32;
  Glk_WrMode(m.mode);
  Glk_WrLineInt(0x1FF);
  Glk_WrReg13(0);
  Glk_WrIntFlag(0xFF);
  if (m.moduleFlag == 1) {
    for (int module = 0; module < 2; ++module) {
      VSelMod(module);
      VWr8(kRegModCtl, 0);
    }
  }
}

}  // namespace

void N4mGlk_Menu(int moduleFlag) {
  GenlockMenuState m;
  m.moduleFlag = moduleFlag;
  Enter(m);
  plat::Screen& s = plat::Scr();
  // True for the first pass, so the static screen is drawn before the first status refresh.
  bool redraw = true;
  for (;;) {
    if (redraw) DrawGenlockMenu(m);
    redraw = false;
    ShowStatus(m);
    s.Locate(20, 1);
    s.SetFg(7);
    plat::SleepFixed(kGenlockPassMs);
    const plat::KeyCode raw = plat::Inkey();
    // Status and the 20 ms pause still run on passes without a key.
    if (raw.empty()) continue;
    // `raw` is kept because "P" (nanoseconds) and "p" (ticks) are told apart before upper-casing.
    // Every other letter is accepted in either case.
    const plat::KeyCode key = UCase(raw);

    bool phaseWrite = false, dacWrite = false;
    // A DAC step; the DAC typed in with "D" is written as typed, so it may lie far out.
    auto stepDac = [&](int by) {
      // The sum is clamped in 64 bits, so a typed DAC near the int limit cannot overflow. For
      // example, 5000 + 1 becomes 4095.
      m.dac = int(std::clamp<int64_t>(int64_t(m.dac) + by, 0, kGenlockDacMax));
      dacWrite = true;
    };
    // PhaseStep is tried first, so "+", "-" and the arrow and page keys always step the phase.
    if (int step = PhaseStep(key); step != 0) {
      m.phase += step;
      phaseWrite = true;
    } else if (key == KeyHome) {
      m.phase = 0;
      phaseWrite = true;
    } else if (raw == "P") {
      double ns = 0;
      InputDecText("Phase Value (in nS):", ns);
      NanosecondPhase(m, ns);
      phaseWrite = redraw = true;
    } else if (raw == "p") {
      int v = 0;
      InputIntText("Phase Value (Dec):", v);
      m.phase = v;
      phaseWrite = redraw = true;
    } else if (key == "S") {
      InputHexText("Glk Std (hexa):", m.stdReg);
      Glk_WrStdReg(m.stdReg);
      redraw = true;
    } else if (key == "M") {
      InputHexText("Glk Mode (hexa):", m.mode);
      Glk_WrMode(m.mode);
      redraw = true;
    } else if (key == "I") {
      int32_t flags = 0;
      InputHexText("Reset Int flag (hexa)", flags);
      Glk_WrIntFlag(flags);
      redraw = true;
    } else if (key == "L") {
      int line = 0;
      InputIntText("Line interrupt", line);
      Glk_WrLineInt(line);
      redraw = true;
    } else if (key == "O") {
      LineIntLoop();
      redraw = true;
    } else if (key == "Z") {
      int mode = 0;
      InputIntText("Mode", mode);
      N4mGlk_GlkMode(mode);
      redraw = true;
    } else if (key == "D") {
      // When the entry is refused, the DAC currently in the block is read back, so the following
      // write leaves it unchanged.
      if (!InputIntText("Dac Value (Dec):", m.dac)) Glk_RdCurDac(m.dac);
      Glk_WrDac(m.dac);
      redraw = true;
    } else if (key == "T") {
      DacToggle(m);
      dacWrite = redraw = true;
    } else if (key == "R") {
      DacRamp(m);
      dacWrite = redraw = true;
    } else if (key == "C") {
      N4mGlk_ChkVcnt();
      redraw = true;
    } else if (key == KeyLeft || key == KeyRight) {
      // Left raises the DAC by 1 and Right lowers it; the Ctrl versions step by 50.
      stepDac(key == KeyLeft ? 1 : -1);
    } else if (key == KeyCtrlLeftU || key == KeyCtrlRightU) {
      stepDac(key == KeyCtrlLeftU ? 50 : -50);
    } else if (key == "Q" || key == KeyEsc) {
      s.ShowCursor(true);
      return;
    }

    if (phaseWrite) {
      int present = 0, locked = 0, detected = 0, interrupts = 0;
      Glk_RdStat(present, locked, detected, interrupts);
      // The frame comes from the detected reference (bit 0, 50 Hz), not from the output word that
      // NanosecondPhase uses.
      const int frame = (detected & 1) ? kFrame50 : kFrame5994;
      // One frame is added or taken away only once. For example, -1 at 50 Hz becomes 5,399,999.
      if (m.phase < 0) m.phase += frame;
      else if (m.phase >= frame) m.phase -= frame;
      Glk_WrPhase(int(m.phase));
      PrintAt(11, 21, 14, StrZ(int32_t(m.phase), 7));
    }
    if (dacWrite) {
      // Needed after the toggle and ramp tests, whose values are not clamped.
      m.dac = std::clamp(m.dac, 0, kGenlockDacMax);
      Glk_WrDac(m.dac);
      PrintAt(10, 24, 14, StrZ(m.dac, 4));
    }
  }
}
