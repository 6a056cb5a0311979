// The "Video Codec" menu's keys that open other screens or run one tool: one table of
// keys and the routine each reaches, searched with the menu's (upper-cased) key.
#include <array>
#include <span>
#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "access/codec_regs.h"
#include "access/genlock_waits.h"
#include "access/host_buffer.h"
#include "access/host_play_rec.h"
#include "access/channel_cmds.h"
#include "access/codec_cmds.h"
#include "access/mdprv_queue.h"
#include "access/record_tables.h"
#include "access/window.h"
#include "app/genlock_regs.h"
#include "app/video_setup.h"
#include "base/numtext.h"
#include "base/text.h"
#include "buffers/cod_dpram_view.h"
#include "buffers/f3m_file.h"
#include "buffers/hbuf_view.h"
#include "buffers/n3m_codbuf.h"
#include "codec/auto_test_hd.h"
#include "codec/chan_tables.h"
#include "codec/cod_def_regs.h"
#include "codec/codec_config.h"
#include "codec/codec_info.h"
#include "codec/codec_rate.h"
#include "codec/lr_proxy_menu.h"
#include "codec/rbf_menu.h"
#include "codec/rec_ply_starts.h"
#include "codec/settings.h"
#include "codec/test_point.h"
#include "codec/vcod_menu.h"
#include "codec_base/codbuf.h"
#include "codec_base/dpr_tools.h"
#include "codec_base/n4m_stat_mon.h"
#include "console/file_selector.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "fpga_module/fpga_module_menus.h"
#include "platform/io.h"
#include "platform/screen.h"
#include "transceiver/link_menus.h"
#include "transceiver/n4m_tst_ip.h"

namespace {

constexpr int kToolAll = -1;       // every module, every channel
constexpr int kToolSendWait = 2;   // module-DPRAM queue: sent once the last is done
constexpr uint32_t kHbufDumpStart = 0x40000;
constexpr uint32_t kPicBase = 0x40000, kPicStep = 0x4000;
constexpr int kToolFillBursts = 8;     // 1 KB a copy
constexpr int kToolFillWords = 256;
constexpr uint32_t kPcDprTable = 0x7C00, kPcDprLastWord = 0x7FFC;
constexpr int kTableRows = 8;
constexpr int kLcLines = 24;
constexpr int kSamples = 26, kSamplesShown = 23;
constexpr uint32_t kSampleRegs[] = {0x2200, 0x2A00, 0x3200, 0x3A00};
constexpr uint32_t kInputSelReg = 0x101A;
constexpr int kLabelFg = 15, kLabelBg = 1;
constexpr int kShiftWaitMs = 1000;
constexpr int kReloadFrames = 4;

bool N4m() { return G.gEnN4M == 1; }

void ToolAt(int row, int col, const std::string& text) {
  plat::Scr().Locate(row, col);
  plat::Scr().Print(text);
}

// The 4 hexadecimal digits of a register address or value, as the write lines show them.
std::string Hex4(uint32_t v) {
  const std::string h = Hex(v, 4);
  return h.substr(h.size() - 4);
}

// F1.
void VcodConfMenu() {
  if (N4m())
    N4m_ConfigMenu();
  else
    N3m_ConfigMenu();
}

// F2: the PMA adjustment, or the XDCAM output toggle of generation 3.
void VcodPmaOrXdcam() {
  if (N4m()) {
    TQ27m_PmaAdjMenu(2, 0, 0, 1);
    return;
  }
  if (G.gXDCamEnable != 1) return;
  G.gSelMvpOut ^= 1;
  WrMDprvReg24(kToolSendWait, kToolAll, kToolAll, G.gMixEffect, G.gSelMvpOut);
}

// F3: fills picture memory with 0x55 from burst 0, 1 KB a copy; the first copy carries
// the data into the mailbox, the others repeat it from there.
void VcodClrHbuf(VcodMenuState& st) {
  plat::Screen& s = plat::Scr();
  s.Locate(st.msgRow, 1);
  s.PrintLine("Clear HBUF");
  const std::string answer = plat::Input("Number of MB (__=4MB)");
  const int64_t mb = Trim(answer).empty() ? 4 : ValLng(answer);
  const std::vector<int32_t> fill(kToolFillWords, 0x55555555);
  WrHbuf(0, kToolFillBursts, fill);
  for (int64_t i = 1; i <= mb * 1024 - 1; ++i) {
    ToolAt(1, 70, Hex(uint32_t(i), 8));
    WrHbufDpr(uint32_t(kToolFillBursts * i), kToolFillBursts);
    if (!plat::Inkey().empty()) break;
  }
}

// F4: the picture memory viewer until it is left with Q or Esc; the Q stays there.
void VcodDumpHbuf(VcodMenuState& st) {
  int32_t address = int32_t(kHbufDumpStart);
  plat::KeyCode key;
  do DumpHbuf("Dump HBUF:", address, key);
  while (key != "Q" && key != KeyEsc);
  st.key.clear();
}

// F5.
void VcodDumpCodBuf() {
  int module = G.gMod0;
  if (N4m()) {
    CodBuf_View(module);
    return;
  }
  int channel = 0, buffer = 0;
  N3m_CodBufView(module, channel, buffer);
}

// F7.
void VcodDprView() {
  int page = 0, writeAddress = 0;
  CodDpramView(page, writeAddress);
}

// F8 on generation 4: a 32-bit register of one module or of all.
void WrN4mFpgaKey() {
  plat::Screen& s = plat::Scr();
  const std::string which = plat::Input(" Write 32-bit N4m FPGA - nMod (0-7, 8=All Module):");
  if (Trim(which).empty()) return;
  const int n = int(ValLng(which));
  const int first = n == 8 ? G.gMod0 : (n & 7), last = n == 8 ? G.gMod1 : (n & 7);
  int32_t address = 0, data = 0;
  int empty = 0;
  InputHex(" Fpga address (hexa):", address, empty);
  if (empty) return;
  InputHex(" Fpga Data (hexa):", data, empty);
  if (empty) return;
  for (int m = first; m <= last; ++m) {
    WrCod32(uint32_t(address), data, m);
    s.PrintLine("nMod=" + Hex(uint32_t(m)) + "  Add=" + Hex4(uint32_t(address)) + " Write=" + Hex(uint32_t(data), 8));
  }
  s.Cls();
}

}  // namespace

// F8 on generation 3 (also the debug menu's W): a 16-bit register of one module, or of
// every module on both channels.
void WrN3mFpgaKey() {
  plat::Screen& s = plat::Scr();
  s.Print("Write N3m FPGA - nMod (0-7, Enter=All Module & Ch, ESC=abort)? ");
  const plat::KeyCode key = WaitKey();
  if (key == KeyEsc) return;
  const bool all = key == KeyEnter;
  int first = G.gMod0, last = G.gMod1;
  if (all) {
    s.PrintLine(Hex(uint32_t(first)) + "-" + Hex(uint32_t(last)));
  } else {
    first = last = key.size() == 1 ? int(ValLng(key)) : 0;
    s.PrintLine(Hex(uint32_t(first)));
  }
  const int32_t address = InputNum("Fpga address:");
  const int32_t data = InputNum("Fpga data:");
  auto write = [&](int m, int32_t at) {
    WrCod16W(uint32_t(at), data, m);
    s.PrintLine("nMod=" + Hex(uint32_t(m)) + "  Add=" + Hex4(uint32_t(at)) + " Write=" + Hex4(uint32_t(data)));
  };
  for (int m = first; m <= last; ++m) {
    write(m, address);
    if (all) write(m, address + 0x200);
  }
}

namespace {

void VcodFpgaWrite() {
  if (N4m())
    WrN4mFpgaKey();
  else
    WrN3mFpgaKey();
}

// F9 on generation 4: the host's table from window offset 0x7C00: a first word, then 8
// rows of a word, a count and twice count words. Words stop at the mailbox's last word.
void DumpPcDprTable() {
  plat::Screen& s = plat::Scr();
  s.Cls();
  uint32_t at = kPcDprTable;
  bool inside = true;
  auto next = [&](uint32_t& w) {
    if (at > kPcDprLastWord) return inside = false;
    w = WinRd32(at);
    at += 4;
    return true;
  };
  uint32_t w = 0;
  if (next(w)) s.PrintLine(Hex(w, 8));
  for (int row = 0; row < kTableRows && inside; ++row) {
    uint32_t head = 0, count = 0;
    if (!next(head)) break;
    s.Print(Hex(head, 8));
    s.NextZone();
    if (!next(count)) {
      s.NewLine();
      break;
    }
    s.PrintLine(Hex(count, 8));
    for (uint64_t i = 0; i < uint64_t(count) * 2 && next(w); ++i) s.Print(Hex(w, 8) + " ");
    s.NewLine();
  }
  PressAnyKey();
}

// F9 on generation 3: a recording of module 0 played back on module 1.
void CopyRecToModule1() {
  CodRecAllMod();
  CodRecEx(0, 5, kPicBase, 1, G.gCodLpMd, 11);
  Glk_WaitNFrmDot(180);
  std::vector<uint8_t> records(4096);
  for (int channel = 0; channel <= 1; ++channel) {
    RdRecTable(0, channel, 0, 10, records);
    WrRecTable(1, channel, 0, 10, records);
  }
  Full_Reinit_Ch();
  CodPlayEx(1, 1, 5, kPicBase, 1, G.gCodLpMd, 0, 8, 0, -1);
}

void VcodF9() {
  if (N4m())
    DumpPcDprTable();
  else
    CopyRecToModule1();
}

// G.
void VcodLowRes() { Nmm_LowResMenu(); }

// Y and y: the HD auto test, then the menu's rate and interpolator registers again.
void VcodAutoTestHd(VcodMenuState& st) {
  const bool automatic = st.rawKey == "y";
  int quit = 0;
  AutoTestHd(automatic ? 0 : 1, automatic ? 1 : 0, "Auto Test HD:", quit);
  WrTzRegs(kToolSendWait, kToolAll, kToolAll, G.gCodTzKb, G.gCodSfMin, G.gCodn64p);
  SetInterpMode(st.interp);
  st.title = std::string(40, ' ');
  plat::Scr().Cls();
}

// D: the FPGA image reload; after a reload the channels are set up again.
void VcodRbfReload(VcodMenuState& st) {
  int done = 0;
  SelRbfMenu(1, st.rbfMask, done);
  if (done != 1) return;
  Glk_WaitNFrm(kReloadFrames);
  Full_Reinit_Ch();
  SetInterpMode(st.interp);
  WrMDprvRegs2(kToolSendWait, kToolAll, kToolAll, st.hPhase, st.vPhase);
}

// Z then H: the entries of the first module's channel 0 whose TC rises, on 24 lines in
// turn, until Q or Esc (space pauses).
void LcSeqFromTable(VcodMenuState& st) {
  plat::Screen& s = plat::Scr();
  s.Cls();
  std::vector<int32_t> entries(512), companions(256);
  int64_t highest = -1;
  int line = 0;
  for (;;) {
    RdChTable(st.firstModule, 0, 0, entries, companions);
    // With no entry to show, the keys are looked at after each read: the loop must end.
    if (G.gCodLenSeq <= 0 && !FldWatchGoesOn()) return;
    for (int i = 0; i < G.gCodLenSeq; ++i) {
      uint32_t tc = 0;
      std::string text;
      FmtCodFldEntry(i, entries, companions, G.gCodTzKb, G.gCodSfMin, tc, text);
      if (int64_t(tc) > highest) {
        highest = tc;
        if (line > 0) ToolAt(line, 1, " ");
        line = line == kLcLines ? 1 : line + 1;
        ToolAt(line, 1, "> " + text);
      }
      if (!FldWatchGoesOn()) return;
    }
  }
}

// Z: the statistics choice.
void VcodStatInfo(VcodMenuState& st) {
  plat::Screen& s = plat::Scr();
  s.Cls();
  for (const char* l : {"Stat Info:", "-----------", "", " <H> Stat based on Q3M tbl",
                        " <C> Stat based on N4M Dpram info (with log file)",
                        " <N> Stat based on N4M Dpram info (without log file)", ""})
    s.PrintLine(l);
  const plat::KeyCode key = UCase(WaitKey());
  int log = 1;
  if (key == "H") {
    LcSeqFromTable(st);
  } else if (key == "C") {
    N4m_CodStatMon(log);
  } else if (key == "N") {
    log = 0;
    N4m_CodStatMon(log);
  }
}

// "#": the channel initialisation with the new standard's nibble alone.
void VcodReinitUpConv(VcodMenuState& st) {
  ToolAt(st.msgRow, 1, " Reinit for 1080p to 4K 2SI UpConv (Rec 1080p / Main Std must be 4K 2SI)");
  plat::SleepKey(kShiftWaitMs);
  WrCmdAllMod(G.gNmmFwOpMode, G.gOutNewStd & 0x0F, G.gOutNewStd);
}

// "/": the mailbox memory editor on the menu's module.
void VcodDprEdit(VcodMenuState& st) {
  VSelCod(1);
  int offset = 0;
  DprEdit_Qmm("Q3M", offset, st.loopModule);
  VSelCod(0);
}

// Ctrl-F1: picture dump files into consecutive entries of module 0, channel 0.
void VcodLoadF3m() {
  const std::string answer = plat::Input(" Select Field Nbr for restore");
  if (Trim(answer).empty()) return;
  int field = int(ValLng(answer));
  std::vector<int32_t> entries(512), companions(256);
  for (;;) {
    std::string file;
    plat::KeyCode key;
    FileSel("Restore picture @ Field Number:" + StrZ(field, 3), "", "", "f3m", file, 0, key, 1);
    if (key == KeyEsc) return;
    if ((key != KeyEnter && key != KeyIns) || file.empty()) continue;
    RdChTable(0, 0, field, entries, companions);
    uint32_t base = uint32_t(field) * kPicStep + kPicBase;
    int lc = 0, entry = 0;
    GetF3m_Sub(file, base, lc, entry, -1, entries);
    WrChTable(0, 0, field, entries);
    ++field;
  }
}

// Ctrl-F3: four codec registers of module 0, sampled at vertical count 4.
void VcodSampleRegs() {
  plat::Screen& s = plat::Scr();
  std::vector<std::array<int32_t, 4>> samples(kSamples);
  for (auto& sample : samples) {
    Glk_WaitVcntAny(4);
    for (size_t r = 0; r < 4; ++r) RdCod32(kSampleRegs[r], sample[r], 0);
  }
  s.Cls();
  for (int i = 0; i < kSamplesShown; ++i) {
    const auto& v = samples[size_t(i)];
    s.PrintLine(Hex(uint32_t(v[0]), 8) + " " + Hex(uint32_t(v[1]), 8) + " " + Hex(uint32_t(v[2]), 8) + " " +
                Hex(uint32_t(v[3]), 8));
  }
  WaitAnyKey();
}

// Shift-F3 to Shift-F8: the label in white on blue, the job, then a second (a key ends it).
void ShiftLabel(const std::string& label) {
  plat::Screen& s = plat::Scr();
  const int fg = s.Fg(), bg = s.Bg();
  s.SetColor(kLabelFg, kLabelBg);
  ToolAt(23, 2, label);
  s.SetColor(fg, bg);
}

void InitIpIn() {
  ShiftLabel(" Init nMod0 For IP IN ");
  WrCod32(kInputSelReg, 0, 0);
  plat::SleepKey(kShiftWaitMs);
}

void InitSdiIn() {
  ShiftLabel(" Init nMod0 For SDI IN ");
  int valid = 0, delay = 0, sfp = 0, word = 0;
  Glk_RdOutStd(valid, delay, sfp, word);
  WrCod32(kInputSelReg, ((word >> 4) & 3) == 0 ? 3 : 0x1F, 0);
  plat::SleepKey(kShiftWaitMs);
}

void InitLinkChannels(const std::string& label, int mode) {
  ShiftLabel(label);
  G.gSfpTestLoop = 0;
  int mask = 0xFF;
  Zulp_N4m_TstIP(2, mask, mode);
  plat::SleepKey(kShiftWaitMs);
}
void InitLch10G() { InitLinkChannels(" Init LCh 17/19 in 10G ", 1); }
void InitLch12G5HiR() { InitLinkChannels(" Init LCh 17/19 in 12G5 HiR ", 2); }
void InitLch12G5HiG() { InitLinkChannels(" Init LCh 17/19 in 12G5 HiG ", 3); }

void InitAllGx() {
  ShiftLabel(" Init All GX ");
  VSelCod(1);
  IniGx(G.gOutNewStd, 0xFF);
  VSelCod(0);
  plat::SleepKey(kShiftWaitMs);
}

#define TOOL_KEY(keys, routine, ...) {keys, MENU_CALL(routine, __VA_ARGS__)}
constexpr MenuKey<VcodMenuState> kToolKeys[] = {
    TOOL_KEY(MenuKeyList({KeyF1}), VcodConfMenu),
    TOOL_KEY(MenuKeyList({KeyF2}), VcodPmaOrXdcam),
    TOOL_KEY(MenuKeyList({KeyF3}), VcodClrHbuf, st),
    TOOL_KEY(MenuKeyList({KeyF4}), VcodDumpHbuf, st),
    TOOL_KEY(MenuKeyList({KeyF5}), VcodDumpCodBuf),
    TOOL_KEY(MenuKeyList({KeyF7}), VcodDprView),
    TOOL_KEY(MenuKeyList({KeyF8}), VcodFpgaWrite),
    TOOL_KEY(MenuKeyList({KeyF9}), VcodF9),
    TOOL_KEY(MenuKeyList({"G"}), VcodLowRes),
    TOOL_KEY(MenuKeyList({"T"}), ShowVcodDisTbl),
    TOOL_KEY(MenuKeyList({"Y"}), VcodAutoTestHd, st),
    TOOL_KEY(MenuKeyList({"D"}), VcodRbfReload, st),
    TOOL_KEY(MenuKeyList({"."}), Full_Reinit_Ch),
    TOOL_KEY(MenuKeyList({"!"}), N4m_TempMonMenu),
    TOOL_KEY(MenuKeyList({"*"}), SelTestPointMenu),
    TOOL_KEY(MenuKeyList({"J"}), ShowN4mCodecVersions),
    TOOL_KEY(MenuKeyList({"K"}), GetN4mCodecLog),
    TOOL_KEY(MenuKeyList({KeyCtrlF2}), TempMonitoring),
    TOOL_KEY(MenuKeyList({"Z"}), VcodStatInfo, st),
    TOOL_KEY(MenuKeyList({"#"}), VcodReinitUpConv, st),
    TOOL_KEY(MenuKeyList({"/"}), VcodDprEdit, st),
    TOOL_KEY(MenuKeyList({KeyCtrlF1}), VcodLoadF3m),
    TOOL_KEY(MenuKeyList({KeyCtrlF3}), VcodSampleRegs),
    // Ctrl-PgDn is Shift-F3 upper-cased, as the menu compares its keys.
    TOOL_KEY(MenuKeyList({KeyShiftF3, KeyCtrlPgDn}), InitIpIn),
    TOOL_KEY(MenuKeyList({KeyShiftF4}), InitSdiIn),
    TOOL_KEY(MenuKeyList({KeyShiftF5}), InitLch10G),
    TOOL_KEY(MenuKeyList({KeyShiftF6}), InitLch12G5HiR),
    TOOL_KEY(MenuKeyList({KeyShiftF7}), InitLch12G5HiG),
    TOOL_KEY(MenuKeyList({KeyShiftF8}), InitAllGx),
};
#undef TOOL_KEY

}  // namespace

void VcodToolKey(VcodMenuState& st) {
  for (const MenuKey<VcodMenuState>& k : kToolKeys) {
    if (!k.keys.Holds(st.key)) continue;
    k.run(st);
    return;
  }
}

std::span<const MenuKey<VcodMenuState>> VcodToolKeys() { return kToolKeys; }
