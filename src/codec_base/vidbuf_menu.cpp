/*
 * Runs the video-buffer test menu of the selected codec module: RunMenu shows the rows with
 * VidBufHead and VidBufTail, and each key calls a small action through the key table. The actions
 * write the buffer's registers with VWr32 and read them with VRd32, so they act on the module
 * VSelMod last selected. Fills go through Tq27n_FillVidBuf, which addresses each macroblock in
 * kVbCtl and then streams its pixels to the data port. The analyser arms a capture and reads
 * blocks back from the same port. VidBufMenuState lives for one stay in the menu and carries the
 * flags from one action to the next.
 */
#include "codec_base/vidbuf_menu.h"

#include <array>
#include <cstdint>
#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "app/genlock_regs.h"
#include "app/genlock_std_menu.h"
#include "app/genlock_tools.h"
#include "app/n4m_base.h"
#include "app/video_setup.h"
#include "app/video_status.h"
#include "base/numtext.h"
#include "base/text.h"
#include "codec_base/settings.h"
#include "codec_base/tq27n_menus.h"
#include "codec_base/video_channel_regs.h"
#include "codec_base/video_status_monitor.h"
#include "codec_base/video_tools.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"

// freeze, intra and filter hold what this menu last wrote or chose, starting at 0 on each entry;
// they are never read back from the hardware.
struct VidBufMenuState {
  int freeze = 0, intra = 0, filter = 0;
  int mbx = 0, mby = 0;  // the hand fill's start
  // The fill mode, and the analyser's sample (0 upper, 1 lower): one variable.
  int mode = 0;
};

namespace {

// Registers of the video buffer.
constexpr int32_t kVbFilter = 0x11C0;
constexpr int32_t kVbControl = 0x1A00, kVbCapRow = 0x1A08, kVbIdReset = 0x1A38;
// FIFO channel n's control block is at kVbFifo + n x kVbFifoStep, so channel 2's block is at
// 0x2200 + 0x1000 = 0x3200.
constexpr uint32_t kVbFifo = 0x2200, kVbFifoStep = 0x800;
constexpr int32_t kVbCapBuf = 0x2204, kVbData = 0x2234, kVbCtl = 0x2238, kVbTestPoint = 0x223C;
constexpr uint32_t kVbTpSelect = 0x1004;
constexpr int kVbTpVidBuf = 0x0E;
// Control values: run, freeze, after the ID reset; FIFO stop and start; capture.
constexpr uint32_t kVbRun = 0, kVbFreeze = 2, kVbIdDone = 1;
constexpr uint32_t kVbFifoStop = 4, kVbFifoStart = 5;
constexpr uint32_t kVbSetupSeq = 0x110, kVbSetupHand = 0x100;
constexpr uint32_t kVbArm = 0xC0, kVbCapture = 0x40;
constexpr uint32_t kVbErrClear = 4;
constexpr int kVbAllFifos = 4;

// One macroblock is 256 pixel words, 16 lines of 16, and it goes out as 1024 bytes.
constexpr int kVbBlockWords = 256, kVbBlockBytes = 4 * kVbBlockWords;
constexpr int kVbLineWords = 16;
constexpr int kVbHandCols = 128;
constexpr int kVbAskFirstRow = 160;
constexpr int kVbLineOfsRow = 10;
constexpr int kVbLowColour = 14, kVbHighColour = 7;
// The analyser masks one 10-bit sample and draws values below 0x200 in kVbLowColour and the rest
// in kVbHighColour.
constexpr uint32_t kVbSampleMask = 0x3FF, kVbLowValues = 0x200;

constexpr const char* kVbMonitorTitle =
    "< >ResEr <Z>IniGX <X>SwPll <W>Wr32 <R>Res <M>Menu <ESC>Cont <A>Rpt_lst_Res";

// One pixel word (two 10-bit samples) of the block at column x, row y.
uint32_t VbPixel(int mode, int x, int y, int k) {
  // both repeats one value in the upper and lower 10-bit samples: both(259) = 259 x 1024 + 259 =
  // 0x40D03.
  const auto both = [](int v) { return uint32_t(v) * 1024 + uint32_t(v); };
  // Modes 1 and 2 put row + 256 in the upper sample and column + 256 in the lower, the same in all
  // 256 words.
  if (mode == 1 || mode == 2) return uint32_t(y + 256) * 1024 + uint32_t(x + 256);
  if (mode != 0) return 0;
  const int line = k / 16, pos = k & 15;
  // The first and last lines carry the column at positions 0 and 14 and the row at 1 and 15; every
  // other line carries them at positions 7 and 8.
  if (line == 0 || line == 15) {
    if (pos == 0 || pos == 14) return both(x + 256);
    if (pos == 1 || pos == 15) return both(y + 256);
  } else {
    if (pos == 7) return both(x + 256);
    if (pos == 8) return both(y + 256);
  }
  return both(k + 512);
}

}  // namespace

void Tq27n_FillVidBuf(int firstCol, int cols, int firstRow, int rows, int mode) {
  plat::Screen& s = plat::Scr();
  std::array<int32_t, kVbBlockBytes> bytes{};
  for (int y = firstRow; y < firstRow + rows; ++y) {
    s.Print(StrS(y));
    for (int x = firstCol; x < firstCol + cols; ++x) {
      // The block is addressed before its data goes out: column in bits 23-16 and row in bits
      // 15-8, so column 2, row 5 writes 0x020500.
      VWr32(kVbCtl, uint32_t(x) << 16 | uint32_t(y) << 8);
      for (int k = 0; k < kVbBlockWords; ++k) {
        const uint32_t w = VbPixel(mode, x, y, k);
        // Each word goes out low byte first, one byte per array element: 0x40D03 gives 03, 0D, 04,
        // 00.
        for (int i = 0; i < 4; ++i) bytes[size_t(4 * k + i)] = int32_t(w >> (8 * i) & 0xFF);
      }
      VWrBlkLong(uint32_t(kVbData), 2, kVbBlockBytes, 0, bytes);
    }
    if (!plat::Inkey().empty()) break;
  }
}

namespace {

constexpr MenuRow kVidBufMenuRows[] = {
    {2, 1, "-----------------"},
    {4, 1, " <F1-F8> Sel Module                  <W> Write FPGA"},
    {0, 1, "     <S> Set video standard          <F> Fill MB manual (Play mode)"},
    {0, 1, "     <?> Auto detect Status          <G> Fill MB sequence (Play mode)"},
    {0, 1, "     <P> Ini G Play                  <0> Reset ID FF"},
    {0, 1, "     <R> Ini G Rec                   <5> Err flag"},
    {0, 1, "     <*> Status                      <A> Analyze Bloc (Vid Frz, Rec mode)"},
    {0, 1, "     <I> TULP Reini All Mod          <V> Video run"},
    {0, 1, "     <1> Dwc Dis VertFil             <Z> Video frz"},
    {0, 1, "     <2> Debug2                      <7> Codec frz-run-cpu"},
    {0, 1, "     <3> Debug3                      <8> Codec frz-overrun-cpu"},
    {0, 1, "     <D> Delay in                    <9> MB_intra_fld"},
    {0, 1, "     <T> Test point                  "},
    {0, 1, "     <E> TP Ref Phase"},
};

void VidBufHead(VidBufMenuState& st) {
  ClrScr();
  plat::Scr().Print("Test Menu VidBuf          Video Frz=" + Hex(uint32_t(st.freeze), 1) +
                    "  MB_intra_fld=" + Hex(uint32_t(st.intra), 1));
}

// Drawn after the rows: the filter flag at row 11, column 30, and the module at row 4, column 21,
// shown as * when all are selected and otherwise as the 1-based module number in hex.
void VidBufTail(VidBufMenuState& st) {
  plat::Screen& s = plat::Scr();
  s.Locate(11, 30);
  s.Print(std::to_string(st.filter));
  s.Locate(4, 21);
  s.Print(G.nMod == kVSelAll ? "*" : Hex(uint32_t(G.nMod + 1)));
}

// A decimal answer; an empty one leaves the value alone.
void VbAskDec(const char* prompt, int& value) {
  const std::string answer = Trim(plat::Input(prompt));
  if (!answer.empty()) value = int(ValLng(answer));
}

// Freezes the buffer, waits, pulses the ID reset (3, then 0) and writes kVbIdDone to the control
// register; st.freeze is left as it was.
void VbResetId() {
  VWr32(kVbControl, kVbFreeze);
  plat::SleepFixed(10);
  VWr32(kVbIdReset, 3);
  VWr32(kVbIdReset, 0);
  VWr32(kVbControl, kVbIdDone);
}

// Flips the flag and writes it, so the register and the number that VidBufTail shows stay equal.
void VbToggleFilter(VidBufMenuState& st) {
  st.filter ^= 1;
  VWr32(kVbFilter, uint32_t(st.filter));
}

// Shows the low byte of kVbCtl. Del pulses the clear bit (4, then 0); any other key leaves the
// flag as it is.
void VbErrorFlag() {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine("Error Flag Status: " + Hex(VRd32(kVbCtl) & 0xFF, 2));
  s.PrintLine("<Del> to clear flag    <Other Keys> to exit>");
  if (WaitKey() == KeyDel) {
    VWr32(kVbCtl, kVbErrClear);
    VWr32(kVbCtl, 0);
  }
}

// Only the ID reset pulse, without the freeze and control writes that VbResetId adds.
void VbIdResetOnly() {
  VWr32(kVbIdReset, 3);
  VWr32(kVbIdReset, 0);
}

// "7" and "8": the codec's buffer mode, from the freeze state.
void VbCodecMode(VidBufMenuState& st, uint32_t frozen, uint32_t running) {
  // The first write sets run or freeze from st.freeze, and the second sets the codec mode; for key
  // 7 that is 7 when frozen and 5 when running.
  VWr32(kVbControl, st.freeze ? kVbFreeze : kVbRun);
  VWr32(kVbControl, st.freeze ? frozen : running);
}

void VbRun(VidBufMenuState& st) {
  VWr32(kVbControl, kVbRun);
  st.freeze = 0;
}

void VbFreeze(VidBufMenuState& st) {
  VWr32(kVbControl, kVbFreeze);
  st.freeze = 1;
}

void VbToggleIntra(VidBufMenuState& st) { st.intra ^= 1; }

// Stops a FIFO channel's control block, sets it up and starts it again.
void VbFifoStart(uint32_t block, uint32_t setup, int intra) {
  // Stop, setup word at +4, intra flag in bit 8 at +8, then start, so the setup is written while
  // the block is stopped.
  VWr32(int32_t(block), kVbFifoStop);
  VWr32(int32_t(block + 4), setup);
  VWr32(int32_t(block + 8), uint32_t(intra) << 8);
  VWr32(int32_t(block), kVbFifoStart);
}

struct VbStd {
  int code = 0, uhd = 0, g12 = 0;
};

// Splits the output standard word: code is bits 3-0 and uhd is the bits above, so 0x13 gives code
// 3 and uhd 1; g12 is the sfp value.
VbStd VbReadStd() {
  int valid = 0, delay = 0, sfp = 0, word = 0;
  Glk_RdOutStd(valid, delay, sfp, word);
  return {word & 0xF, word >> 4, sfp};
}

void VbShowStd(const VbStd& std) {
  plat::Screen& s = plat::Scr();
  s.Print("NewStd:" + StrS(std.code));
  s.NextZone();
  s.Print("UhdMode" + StrS(std.uhd));
  s.NextZone();
  s.PrintLine("b12G5" + StrS(std.g12));
}

// "G": the whole picture of the output standard, border pattern.
void VbFillPicture(VidBufMenuState& st) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  // st.mode is reset to 0 as well, so an empty mode answer on F afterwards keeps mode 0.
  st.mode = 0;
  VbFifoStart(kVbFifo, kVbSetupSeq, st.intra);
  const VbStd std = VbReadStd();
  VbShowStd(std);
  // Blocks across and down: 80 x 45 by default and 240 x 135 when uhd is set. Bit 1 of the code
  // gives 120 columns and 68 rows, or 34 rows when intra is set. Code 3, uhd 0, intra 1 gives 120
  // x 34 = 4080 blocks.
  int cols = 80, rows = 45;
  if (std.uhd > 0) {
    cols = 240, rows = 135;
  } else if (std.code & 2) {
    cols = 120, rows = st.intra == 1 ? 34 : 68;
  }
  s.Print("nmbx:" + StrS(cols));
  s.NextZone();
  s.PrintLine("nmby:" + StrS(rows));
  Tq27n_FillVidBuf(0, cols, 0, rows, 0);
}

// "H": a fill of the asked mode and rows.
void VbFillAsked(VidBufMenuState& st) {
  ClrScr();
  st.mode = 0;
  VbFifoStart(kVbFifo, kVbSetupSeq, st.intra);
  const VbStd std = VbReadStd();
  // Empty answers leave mode and rows at 0, and 0 rows fills nothing; the fill covers 128 columns
  // starting at row 160.
  int mode = 0, rows = 0;
  VbAskDec("Mode", mode);
  VbAskDec("nmby", rows);
  VbShowStd(std);
  Tq27n_FillVidBuf(0, kVbHandCols, kVbAskFirstRow, rows, mode);
}

// "F": one row by hand, on one FIFO channel or (4) the buffer's own control block.
void VbFillRow(VidBufMenuState& st) {
  // fifo starts at 0, so an empty answer picks channel 0. mbx, mby and mode keep their last
  // answers in st, and they are updated even when the channel check below fails.
  int fifo = 0;
  VbAskDec("FIFO Ch (0123 or 4=all)", fifo);
  VbAskDec("mbx", st.mbx);
  VbAskDec("mby", st.mby);
  VbAskDec("mode", st.mode);
  // Other channel numbers would name registers outside the buffer's control blocks.
  if (fifo < 0 || fifo > kVbAllFifos) {
    ErrMsg("Tq27n_VidBufMenu - FIFO Ch out of range (0-4): " + std::to_string(fifo));
    return;
  }
  // Channel 4 uses the buffer's control block at kVbControl, and the others use their FIFO block;
  // channel 3 gives 0x2200 + 0x1800 = 0x3A00.
  const uint32_t block = fifo == kVbAllFifos ? uint32_t(kVbControl) : kVbFifo + kVbFifoStep * uint32_t(fifo);
  ClrScr();
  VbFifoStart(block, kVbSetupHand, st.intra);
  // One row of 128 blocks, starting at column mbx in row mby.
  Tq27n_FillVidBuf(st.mbx, kVbHandCols, st.mby, 1, st.mode);
}

void VbArm(const VidBufMenuState& st, int mby, int buf) {
  // Sets the capture row, with the intra flag in bit 8 (intra 1 and mby 5 give 0x105), and the
  // buffer as buf + 0x100. It writes control with bit 0 clear, pulses arm (0xC0) and then capture
  // (0x40), and sets bit 0 of control above the freeze bit. The two reads of kVbCtl are discarded.
  VWr32(kVbCapRow, uint32_t(st.intra << 8) + uint32_t(mby));
  VWr32(kVbCapBuf, uint32_t(buf + 0x100));
  VWr32(kVbControl, uint32_t(st.freeze * 2));
  VWr32(kVbCtl, kVbArm);
  VWr32(kVbCtl, kVbCapture);
  VWr32(kVbControl, uint32_t(st.freeze * 2 + 1));
  VRd32(kVbCtl);
  VRd32(kVbCtl);
}

// "A": the captured blocks of a row, one sample of each pixel, block after block.
void VbAnalyse(VidBufMenuState& st) {
  plat::Screen& s = plat::Scr();
  ClrScr();
  // mby and buf are read once and stay fixed for the whole analysis; Z re-arms with the same
  // values.
  const int mby = int(ValLng(plat::Input("mby"))), buf = int(ValLng(plat::Input("buf")));
  st.mode = 0;
  VbArm(st, mby, buf);
  int block = 0;
  for (;;) {
    for (int line = 0; line < kVbLineWords; ++line) {
      for (int i = 0; i < kVbLineWords; ++i) {
        const uint32_t w = VRd32(kVbData);
        // Mode 0 shows the upper sample and mode 1 the lower. For a word of 0x80201 that is 200 in
        // the high colour, or 201.
        const uint32_t v = (st.mode == 0 ? w >> 10 : w) & kVbSampleMask;
        s.SetFg(v < kVbLowValues ? kVbLowColour : kVbHighColour);
        s.Print(Hex(v, 3) + " ");
      }
      s.SetFg(kVbHighColour);
      // Each block's first line also shows the block number in decimal and hex, and the buffer.
      if (line == 0) s.Print("  " + StrZ(block, 4) + " 0x" + Hex(uint32_t(block), 3) + " " + Hex(uint32_t(buf)));
      s.NewLine();
    }
    // Any key but Esc reads the next 256 words as the next block; a space also flips the shown
    // sample for it.
    const plat::KeyCode key = WaitKey();
    if (key == KeyEsc) break;
    if (key == " ") st.mode ^= 1;
    if (UCase(key) == "Z") {
      // Armed again: the next block is the row's first, counted from 0 again.
      VbArm(st, mby, buf);
      block = 0;
    } else {
      ++block;
    }
    s.NewLine();
  }
}

void VbTestPoint() {
  ClrScr();
  // Module 0 is selected first, so the test point goes to module 0 whatever module the menu had
  // selected. The select byte goes to 0x1004 before the asked value reaches the test-point
  // register.
  VSelMod(0);
  VWr8(kVbTpSelect, kVbTpVidBuf);
  int32_t tp = 0;
  VidAskHex("SelTP_VidBuf (hexa)", tp);
  VWr32(kVbTestPoint, uint32_t(tp));
}

// "D": the delay lines of every present module until a key.
void VbDelayLoop() {
  plat::Screen& s = plat::Scr();
  ClrScr();
  s.PrintLine("Vitf Status:");
  s.PrintLine("------------");
  // Each pass redraws from row 4, one line per channel of each module from 0 to gModMax that
  // VSelMod accepts; a key pressed during a pass ends the loop after that pass.
  do {
    s.Locate(4, 1);
    for (int m = 0; m <= G.gModMax; ++m)
      if (VSelMod(m) == 0)
        for (int c = 0; c < kVidChannels; ++c) s.PrintLine(VidDelayLine(m, c));
  } while (plat::Inkey().empty());
}

void VbInitPlay() {
  ClrScr();
  const VbStd std = VbReadStd();
  // Play init; the third argument is 0 when bit 2 of the standard code is set and -1 otherwise,
  // which is the value VbInitRec always passes.
  IniG_All(1, G.gOutNewStd, (std.code & 4) ? 0 : -1, 0, 0);
}

void VbInitRec() {
  ClrScr();
  IniG_All(0, G.gOutNewStd, -1, 0, 0);
}

// F1 to F8 select module 0 to 7; upper-cased, Ctrl-F4 and Ctrl-F5 read as F7 and F8.
void VbSelectModule() {
  const plat::KeyCode key = UCase(MenuKeyPressed());
  // The module number is the key's second byte less F1's, so F3 selects module 2 and Ctrl-F5, read
  // as F8, selects module 7.
  VSelMod(uint8_t(key[1]) - uint8_t(KeyF1.View()[1]));
}

void VbStatusMonitor() {
  // Compact mode, from the first entry, with no retries; the key the monitor hands back is not
  // used.
  int first = 0, mode = kVidMonCompact, retries = 0;
  plat::KeyCode key;
  Tq27n_VidStatMon(kVbMonitorTitle, first, mode, retries, key);
}

void VbLineOffset() {
  ClrScr();
  Glk_SelLineOfs(kVbLineOfsRow);
}

// The menu compares keys upper-cased.
constexpr MenuKey<VidBufMenuState> kVidBufMenuKeys[] = {
    {{"0"}, MENU_CALL(VbResetId)},
    {{"1"}, MENU_CALL(VbToggleFilter, st)},
    {{"5"}, MENU_CALL(VbErrorFlag)},
    {{"6"}, MENU_CALL(VbIdResetOnly)},
    {{"7"}, MENU_CALL(VbCodecMode, st, 7, 5)},
    {{"8"}, MENU_CALL(VbCodecMode, st, 0xF, 0xD)},
    {{"9"}, MENU_CALL(VbToggleIntra, st)},
    {{"v", "V"}, MENU_CALL(VbRun, st)},
    {{"z", "Z"}, MENU_CALL(VbFreeze, st)},
    {{"a", "A"}, MENU_CALL(VbAnalyse, st)},
    {{"g", "G"}, MENU_CALL(VbFillPicture, st)},
    {{"h", "H"}, MENU_CALL(VbFillAsked, st)},
    {{"f", "F"}, MENU_CALL(VbFillRow, st)},
    {{"w", "W"}, MENU_CALL(VidAskWr32)},
    {{"i", "I"}, MENU_CALL(N4m_TulpReiniAll, 1, 0)},
    {{"t", "T"}, MENU_CALL(VbTestPoint)},
    {{"d", "D"}, MENU_CALL(VbDelayLoop)},
    {{"s", "S"}, MENU_CALL(N4mGlk_StdMenu)},
    {{"?"}, MENU_CALL(DisVidGlkStat)},
    {{"p", "P"}, MENU_CALL(VbInitPlay)},
    {{"r", "R"}, MENU_CALL(VbInitRec)},
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyCtrlF4, KeyCtrlF5}, MENU_CALL(VbSelectModule)},
    {{"*"}, MENU_CALL(VbStatusMonitor)},
    {{"e", "E"}, MENU_CALL(VbLineOffset)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

// The menu kit leaves the screen as it is, and VidBufHead clears it itself.
constexpr Menu<VidBufMenuState> kVidBufMenu{.rows = kVidBufMenuRows,
                                            .keys = kVidBufMenuKeys,
                                            .clear = MenuClear::kNone,
                                            .head = VidBufHead,
                                            .tail = VidBufTail,
                                            .cursorRow = 22,
                                            .cursorCol = 1};

}  // namespace

void Tq27n_VidBufMenu() {
  VidBufMenuState st;
  // The filter register is cleared on entry to match st.filter, which starts at 0.
  VWr32(kVbFilter, 0);
  RunMenu(kVidBufMenu, st);
}

// Hands the key table to callers outside this file, which see the state type only as a
// declaration.
std::span<const MenuKey<VidBufMenuState>> VidBufMenuKeys() { return kVidBufMenuKeys; }
