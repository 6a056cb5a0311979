/*
 * Runs the "Test DUFR/N3M" screen by giving RunMenu a static row table, a key table and three
 * hooks. One N3mTestState is created per entry, so nMod, nCh, tcBit and the XDCAM table carry over
 * from key to key until Q. The head hook shows the selected module and channel, the tail hook
 * marks the key letters and the test bit, and afterKey blanks a status row. The handlers here
 * either loop over the active modules G.gMod0 to G.gMod1 or act on st.nMod. The looping ones run
 * until any key is pressed.
 */
#include "codec/n3m_test_menu.h"

#include <cstdint>
#include <string>
#include <vector>

#include "access/channel_cmds.h"
#include "access/codec_cmds.h"
#include "access/codec_mbx.h"
#include "access/codec_regs.h"
#include "access/genlock_waits.h"
#include "access/mdprv_queue.h"
#include "app/boot_unit.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/cod_dpram_view.h"
#include "buffers/codec_mem_cmds.h"
#include "buffers/codec_stat.h"
#include "buffers/hbuf_view.h"
#include "buffers/n3m_codbuf.h"
#include "buffers/torm_mvp.h"
#include "codec/codec_menus.h"
#include "codec/n3m_pll.h"
#include "codec/osd.h"
#include "codec/settings.h"
#include "codec/test_point.h"
#include "codec_base/gpo_menu.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "platform/process.h"

namespace {

constexpr int kN3tTempReg = 0x1068;
constexpr int kN3tTrackReg = 0x10A9;
constexpr int kN3tPllReset = 0x4003;
constexpr int kN3tDbgRegs[] = {0x101C, 0x16A7, 0x14A7};
constexpr const char* kN3tDbgNames[] = {"FPGA-G", "FPGA-M", "FPGA-E"};
constexpr int kN3tFldCnt0 = 0x1C04, kN3tFldCnt1 = 0x1C05, kN3tFldCntCtl = 0x1C06;
constexpr int kN3tE3Reg = 0x3E3, kN3tVitcPos = 0x3B0;
constexpr int kN3tBlankRow = 20, kN3tBlanks = 64;

// Each row gives its screen row, column and text.
constexpr MenuRow kN3tRows[] = {
    {1, 1, " Test DUFR/N3M ", "", 15, 8},
    {3, 1, " Z Reset all pll            E ATC loop Src-Dst           F1 J1_CVBS        "},
    {4, 1, " I Adj Vidbuf/Ckv PLL       P HD Analog VITC POS         F2 J1_SDI         "},
    {5, 1, " L Led/Test point           T Time code counter          F3 En Dpr FldCnt  "},
    {6, 1, " A Logic Analyzer           X Loop TC dpr dump           F4 Dump HBuf      "},
    {7, 1, "                            U Set VITC/LTC user bit      F5 Vbus Test      "},
    {8, 1, " G Tst 16-bit Deb Reg       V Set VITC/LTC TC bit        F6 Torm Log       "},
    {9, 1, " * En/Disbl Int module      + TC test bit:               F7 N3M Dgb Log    "},
    {10, 1, " / Debug Local RW           - TC test bit                F8 MVP Test Point "},
    {11, 1, " 5 Vitf Bufv/Bufc           ? N4M status                 F9 N4mBas S3 GPO  "},
    {13, 1, " C Dump CodBuf              3 smpte334 decoder            O Init OSD (T)   "},
    {14, 1, " 0 Clear CodBuf             4 smpte334 encoder            F Test Frame Buf "},
    {16, 1, " M Dump N3M Dsp Mem         Y Dump MVP DDR                W Write N3m FPGA "},
    {17, 1, " B Save XDCAM Tbl           K Dump MVP Reg                R Read  N3m FPGA "},
    {18, 1, " J Restore XDCAM Tbl        N LogAna MVP                  D Dump  N3m Dpram"},
    {19, 1, " S Save Cod Stat data       6 Dump Dpr N4m                H DumpOMSP       "},
};

void N3tAt(int row, int col, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.Print(text);
}

void N3tLine(const std::string& text) { plat::Scr().PrintLine(text); }

// The module and channel are shown in hex.
void N3tHead(N3mTestState& st) {
  N3tAt(1, 29, "<Lf/Rg> nMod (0-7): " + Hex(uint32_t(st.nMod)) + "   <Up/Dn> nCh (0-1): " + Hex(uint32_t(st.nCh)));
}

void N3tTail(N3mTestState& st) {
  // Each string has one character per row, starting at row 3, so its spaces fall on the blank rows
  // 7, 12 and 15. Column 58 supplies the "F" of F1 to F9, and column 59 supplies their digits.
  PrintV(3, 2, "ZILA G*/5 C0 MBJS", 14, 0);
  PrintV(3, 29, "EPTXUV+-  34 YKN6", 14, 0);
  PrintV(3, 58, "FFFFFFFFF", 14, 0);
  PrintV(3, 59, "123456789 OF WRDH", 14, 0);
  // Shows the test bit at row 10, column 44. It reads -1 until the first "+" or "-".
  N3tAt(10, 44, StrS(st.tcBit));
}

void N3tAfterKey(N3mTestState&) {
  // Blanks 64 columns of row 20 and leaves the cursor on row 21 for the next output.
  N3tAt(kN3tBlankRow, 1, std::string(kN3tBlanks, ' '));
  plat::Scr().Locate(kN3tBlankRow + 1, 1);
}

// "?": the temperature of every active module until a key.
void N3mModTemps() {
  ClrScr();
  N3tLine("N4M Module Temp");
  for (int loop = 0;; ++loop) {
    for (int m = G.gMod0; m <= G.gMod1; ++m) {
      int32_t v = 0;
      RdCod32(kN3tTempReg, v, m);
      // Uses 64 bits so large raw values cannot overflow. For example, a raw value of 416 gives
      // 416 * 704 >> 10 = 286, and 286 - 273 = 13.
      const int t = int((int64_t(uint32_t(v)) * 704) >> 10) - 273;
      // Each module prints on row m + 4 and is labelled m + 1 in hex.
      N3tAt(m + 4, 1, "Module " + Hex(uint32_t(m + 1)) + " -> " + StrS(t));
    }
    plat::SleepKey(200);
    if (!plat::Inkey().empty()) return;
  }
}

// "#": the track time-code register, once a field.
void N3mTrackLoop() {
  N3tLine("Loop track TC=00");
  do {
    Glk_WaitVcntAny(10);
    // Writes only to the first active module.
    WrCod16W(kN3tTrackReg, 0x80, G.gMod0);
  } while (plat::Inkey().empty());
}

void N3mModRight(N3mTestState& st) {
  // Stops at the ends of the active range instead of wrapping, unlike the module cycling in the
  // file selectors.
  if (st.nMod < G.gMod1) ++st.nMod;
}
void N3mModLeft(N3mTestState& st) {
  if (st.nMod > G.gMod0) --st.nMod;
}
void N3mChToggle(N3mTestState& st) { st.nCh ^= 1; }

void N3mCvbs() {
  // Bit 0 of the shadow byte is cleared for CVBS and set for SDI. The whole shadow byte is
  // written, so its other bits are kept.
  G.gCod3E3Reg &= 0xFE;
  WrMDprv8(0, -1, -1, kN3tE3Reg, G.gCod3E3Reg);
}
void N3mSdi() {
  G.gCod3E3Reg |= 1;
  WrMDprv8(0, -1, -1, kN3tE3Reg, G.gCod3E3Reg);
}

// F3: the field counter written into the channel data at 0x300 on every active module.
void N3mFldCnt() {
  N3tLine("Enable write Fld Cnt in dpr @0x300");
  for (int m = G.gMod0; m <= G.gMod1; ++m) {
    WrCod16W(kN3tFldCnt0, 0x1234, m);
    WrCod16W(kN3tFldCnt1, 0xF678, m);
    // The two values go out before the control word. The control register is then read back and
    // printed for each module. The 2-second pause leaves the lines on screen.
    WrCod16W(kN3tFldCntCtl, 0x80C0, m);
    std::string v;
    RdCod16Hex(kN3tFldCntCtl, v, m);
    N3tLine("nMod:" + Hex(uint32_t(m)) + " FldCnt Presence Register: " + v);
  }
  plat::SleepFixed(2000);
}

void N3mDumpHbuf() {
  int32_t address = 0x40000;
  plat::KeyCode key;
  // The address lives only in this loop, so each entry starts again at 0x40000.
  do DumpHbuf("Dump HBUF:", address, key);
  while (key != KeyEsc);
}

void N3mTormLog(N3mTestState& st) { TormLogMenu(st.nCh, st.nMod); }

// F7: the DSP log of one module, or its switch on every active module.
void N3mDspLogMenu() {
  ClrScr();
  N3tLine(" <0-7> Display and Save N3M DSP serial log for nModule");
  N3tLine(" <E>   Enbl N3M DSP serial log");
  N3tLine(" <D>   Disable N3M DSP serial log");
  const std::string key = UCase(WaitKey());
  // A single digit 0 to 5 saves that module's log. E or D sends 1 or 0 to every active module. Any
  // other key returns without doing anything.
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '5') {
    SaveN3mDspLog(key[0] - '0');
  } else if (key == "E" || key == "D") {
    for (int m = G.gMod0; m <= G.gMod1; ++m) N3MCmdEnblLog(m, key == "E" ? 1 : 0);
  }
}

void N3mMvpTestPoint() {
  const std::string in = Trim(plat::Input("Select MVP test Point"));
  if (in.empty()) return;
  // The input is read as hex and kept to 16 bits. It goes to register gN3mAMvp + 1, with no
  // channel offset, as a low and a high byte. For example, "1A3" gives 0xA3 and 0x01.
  const int v = ValHex(in) & 0xFFFF;
  for (int m = G.gMod0; m <= G.gMod1; ++m) WrCod16(uint32_t(G.gN3mAMvp + 1), v & 0xFF, v >> 8, m);
}

void N3mResetPll() {
  ClrScr();
  N3tLine("Reset all pll");
  for (int m = G.gMod0; m <= G.gMod1; ++m) {
    // Pulses the register 1 then 0 on each module, one module after another.
    WrCod(kN3tPllReset, 1, m);
    WrCod(kN3tPllReset, 0, m);
  }
  // Calls BootUnit(0) only when G.gHboot is 1, then waits 500 ms.
  if (G.gHboot == 1) BootUnit(0);
  plat::SleepFixed(500);
}

void N3mAnalyse(N3mTestState& st) {
  ClrScr();
  N3tLine("Analyse DUFR FPGA COD");
  N3tLine("");
  // Bn is read as a decimal number.
  const int bn = int(ValLng(plat::Input("Bn")));
  DumpCodTblToFile("AnaC.tbl", bn, st.nMod);
  plat::Scr().Locate(10, 1);
  WaitKey();
}

// "G": every bit of the three 16-bit debug registers of each active module, both ways.
void N3mDbgRegTest() {
  ClrScr();
  N3tLine("Test 16-bit debug register");
  N3tLine("---------------------------");
  N3tLine("");
  for (int m = G.gMod0; m <= G.gMod1; ++m)
    for (int r = 0; r < 3; ++r) {
      int errors = 0;
      for (int inv = 0; inv <= 1; ++inv)
        for (int b = 0; b <= 16; ++b) {
          // For inv = 0 the steps walk a one bit through 0x0001 to 0x8000, and for inv = 1 they
          // walk a zero through 0xFFFE to 0x7FFF. Step 16 writes 0x10000 or 0x1FFFF and expects
          // only the low 16 bits, 0x0000 or 0xFFFF, back. That makes 34 checks, so Ner runs from 0
          // to 34.
          const int v = (1 << b) ^ (inv ? 0xFFFF : 0);
          WrCod16W(uint32_t(kN3tDbgRegs[r]), v, m);
          std::string back;
          RdCod16Hex(uint32_t(kN3tDbgRegs[r]), back, m);
          if (ValHex(back) != (b == 16 ? v & 0xFFFF : v)) ++errors;
        }
      N3tLine("nMod:" + Hex(uint32_t(m)) + "  " + kN3tDbgNames[r] + "  Ner:" + StrS(errors));
      if (errors != 0) Beep2();
    }
  WaitKey();
}

void N3mEnitStatus(N3mTestState& st) {
  const int e = int(ValLng(plat::Input("Enit")));
  RdCodStatus(e, st.nMod);
}

// "/": record locally, play locally, play, until a key after a full cycle.
void N3mLocalLoop(N3mTestState& st) {
  ClrScr();
  N3tLine("Local Play/Rec          nMod:" + Hex(uint32_t(st.nMod)) + "    nCh:" + Hex(uint32_t(st.nCh)));
  N3tLine("---------------");
  N3tLine("");
  N3tLine("Loop:  Local REC - Local PLAY - PLAY");
  do {
    for (int value : {0x70, 0x50, 0x40}) {
      SetOutCtrl(0xFF, value);
      // Each output setting is held for four Glk_WaitVcntFld(0, 40) waits.
      for (int i = 0; i < 4; ++i) Glk_WaitVcntFld(0, 40);
    }
  } while (plat::Inkey().empty());
}

void N3mVitf(N3mTestState& st) {
  ClrScr();
  N3tLine("Vitf Sbufv/Sbufc        nMod:" + Hex(uint32_t(st.nMod)) + "    nCh:" + Hex(uint32_t(st.nCh)));
  N3tLine("-----------------");
  N3tAt(4, 1, "FSync Delay:");
  N3tAt(6, 1, "Sbufv-Sbufc:");
  // The labels are drawn once, and DisVitfSbuf redraws the values until a key is pressed.
  do DisVitfSbuf(st.nMod, st.nCh, 4);
  while (plat::Inkey().empty());
}

void N3mMvpDdr(N3mTestState& st) {
  int unit = 0;
  MvpDdrDump(unit, st.nMod);
}

void N3mTormRegs(N3mTestState& st) {
  int channel = 0;
  std::string title = "Dump MVP Torm Reg";
  TormCtlRegDump(channel, title, st.nMod);
}

void N3mVitcPos() {
  const int v = int(ValLng(plat::Input("HD analog VITC position:")));
  WrMDprv8(0, -1, -1, kN3tVitcPos, v);
}

// "F": the codec test program, started directly from the program folder.
void N3mDufrOvl() {
  // Starts DUFR_OVL from the executable's folder with no arguments. Only a negative result is
  // reported.
  if (plat::RunProgram(plat::ExePath() + "\\DUFR_OVL", {}) < 0) ErrMsg("DUFR_OVL could not be started");
}

// The module range of "W" and "R": Esc (false), Enter (the active range, both channels)
// or one digit.
bool N3tFpgaRange(const std::string& prompt, int& first, int& last, bool& both) {
  plat::Scr().Print(prompt);
  const plat::KeyCode key = WaitKey();
  if (key == KeyEsc) return false;
  both = key == KeyEnter;
  if (both) {
    first = G.gMod0;
    last = G.gMod1;
    N3tLine(Hex(uint32_t(first)) + "-" + Hex(uint32_t(last)));
  } else {
    // Any other key is parsed by ValLng as a module number. Without Enter, both is false, so only
    // the typed address is used.
    first = last = int(ValLng(std::string(key)));
    N3tLine(Hex(uint32_t(first)));
  }
  return true;
}

void N3mFpgaWrite() {
  int first = 0, last = 0;
  bool both = false;
  if (!N3tFpgaRange("Write N3m FPGA - nMod (0-7, Enter=All Module & Ch, ESC=abort)? ", first, last, both)) {
    // Esc skips the address prompts, pauses 1 second and returns.
    plat::SleepFixed(1000);
    return;
  }
  const int address = InputNum("Fpga address:"), data = InputNum("Fpga data:");
  for (int m = first; m <= last; ++m)
    for (int half = 0; half <= (both ? 1 : 0); ++half) {
      // With Enter, each module gets the address and the address + 0x200. For example, 0x1C04 is
      // written and then 0x1E04.
      const int a = address + half * 0x200;
      WrCod16W(uint32_t(a), data, m);
      N3tLine("nMod=" + Hex(uint32_t(m)) + "  Add=" + Hex(uint32_t(a), 4) + " Write=" + Hex(uint32_t(data), 4));
    }
  plat::SleepFixed(1000);
}

void N3mFpgaRead() {
  int first = 0, last = 0;
  bool both = false;
  if (N3tFpgaRange("Read N3m FPGA - nMod (0-7, Enter=All Module & Ch, ESC=abort)? ", first, last, both)) {
    const int address = InputNum("Fpga address:");
    for (int m = first; m <= last; ++m)
      for (int half = 0; half <= (both ? 1 : 0); ++half) {
        const int a = address + half * 0x200;
        std::string v;
        RdCod16Hex(uint32_t(a), v, m);
        N3tLine("nMod=" + Hex(uint32_t(m)) + "  Add=" + Hex(uint32_t(a), 4) + " Read=" + v);
      }
  }
  // Waits for a key even when Esc aborted the range prompt.
  PressAnyKey();
}

void N3mDpramView() {
  // The viewer opens at page 0x1F, address 0x3E0.
  int page = 0x1F, address = 0x3E0;
  CodDpramView(page, address);
}

// Each entry binds one or more key strings to a handler. Handlers given st work on this menu's
// shared state. Some keys, such as "#", "1" and "2", have no line in the row table.
constexpr MenuKey<N3mTestState> kN3tKeys[] = {
    {{"?"}, MENU_CALL(N3mModTemps)},
    {{"6"}, MENU_CALL(N3mDprEdit)},
    {{"#"}, MENU_CALL(N3mTrackLoop)},
    {{KeyRight}, MENU_CALL(N3mModRight, st)},
    {{KeyLeft}, MENU_CALL(N3mModLeft, st)},
    {{KeyUp, KeyDown}, MENU_CALL(N3mChToggle, st)},
    {{KeyF1}, MENU_CALL(N3mCvbs)},
    {{KeyF2}, MENU_CALL(N3mSdi)},
    {{KeyF3}, MENU_CALL(N3mFldCnt)},
    {{KeyF4}, MENU_CALL(N3mDumpHbuf)},
    {{KeyF5}, MENU_CALL(N3m_VbusTestMenu)},
    {{KeyF6}, MENU_CALL(N3mTormLog, st)},
    {{KeyF7}, MENU_CALL(N3mDspLogMenu)},
    {{KeyF8}, MENU_CALL(N3mMvpTestPoint)},
    {{KeyF9}, MENU_CALL(N4mBase_CfgGpoMenu)},
    {{"z", "Z"}, MENU_CALL(N3mResetPll)},
    {{"i", "I"}, MENU_CALL(N3m_PllAdjMenu)},
    {{"l", "L"}, MENU_CALL(SelTestPointMenu)},
    {{"a", "A"}, MENU_CALL(N3mAnalyse, st)},
    {{"g", "G"}, MENU_CALL(N3mDbgRegTest)},
    {{"*"}, MENU_CALL(N3mEnitStatus, st)},
    {{"/"}, MENU_CALL(N3mLocalLoop, st)},
    {{"5"}, MENU_CALL(N3mVitf, st)},
    {{"c", "C"}, MENU_CALL(Cod16AccessView)},
    {{"0"}, MENU_CALL(FillCodbuf, st.nMod, st.nCh, 0)},
    {{"1"}, MENU_CALL(WrCodbufPattern, st.nMod, st.nCh, 0)},
    {{"m", "M"}, MENU_CALL(CodDspMemDump)},
    {{"b", "B"}, MENU_CALL(N3mSaveXdcam, st)},
    {{"j", "J"}, MENU_CALL(N3mLoadXdcam, st)},
    {{"s", "S"}, MENU_CALL(N3mSaveStats, st)},
    {{"y", "Y"}, MENU_CALL(N3mMvpDdr, st)},
    {{"k", "K"}, MENU_CALL(N3mTormRegs, st)},
    {{"n", "N"}, MENU_CALL(N3mSaveLogAna, st)},
    {{"2"}, MENU_CALL(N3mShowLogAna, st)},
    {{"e", "E"}, MENU_CALL(N3mTcCopy, st)},
    {{"p", "P"}, MENU_CALL(N3mVitcPos)},
    {{"t", "T"}, MENU_CALL(N3mTcGenerator, st)},
    {{"x", "X"}, MENU_CALL(N3mTcDump, st)},
    {{"u", "U"}, MENU_CALL(N3mTcUserBits, st)},
    {{"v", "V"}, MENU_CALL(N3mTcSetTime, st)},
    {{"+", "-"}, MENU_CALL(N3mTcTestBit, st)},
    {{"3"}, MENU_CALL(N3mSmpteDecoder, st)},
    {{"4"}, MENU_CALL(N3mSmpteEncoder, st)},
    {{"o", "O"}, MENU_CALL(Osd_Init, "/T")},
    {{"f", "F"}, MENU_CALL(N3mDufrOvl)},
    {{"w", "W"}, MENU_CALL(N3mFpgaWrite)},
    {{"r", "R"}, MENU_CALL(N3mFpgaRead)},
    {{"d", "D"}, MENU_CALL(N3mDpramView)},
    {{"h", "H"}, MENU_CALL(OmspStatMenu, st.nMod, st.nCh)},
    {{"q", "Q"}, MENU_QUIT},
};

constexpr Menu<N3mTestState> kN3tMenu{.rows = kN3tRows,
                                      .keys = kN3tKeys,
                                      .head = N3tHead,
                                      .tail = N3tTail,
                                      .afterKey = N3tAfterKey};

}  // namespace

std::span<const MenuKey<N3mTestState>> N3mTestKeys() { return kN3tKeys; }

void N3m_TestMenu() {
  N3mTestState st;
  // nMod starts at the first active module. nCh, tcBit and the table keep their struct defaults.
  st.nMod = G.gMod0;
  RunMenu(kN3tMenu, st);
}
