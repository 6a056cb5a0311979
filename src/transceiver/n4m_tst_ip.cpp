// "ZULP N4M Test IP" on the menu kit: each pass runs the bring-up a key asked for, then
// draws the menu.
#include "transceiver/n4m_tst_ip.h"

#include <optional>
#include <string>

#include "base/numtext.h"
#include "base/text.h"
#include "base/text_split.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/gx_db.h"
#include "fpga_module/i2c_dump.h"
#include "fpga_module/id_eeprom.h"
#include "fpga_module/id_eeprom_records.h"
#include "fpga_module/tq27m_indirect.h"
#include "ip/ip_cores.h"
#include "platform/io.h"
#include "platform/state_reset.h"
#include "transceiver/gx_link_lanes.h"
#include "transceiver/gx_preset_update.h"
#include "transceiver/settings.h"
#include "transceiver/sfp_status.h"
#include "transceiver/tst_ip_state.h"

namespace {

// (Made when the menu first needs it: the start of the program makes none of its tables.)
std::optional<TstIpKept> gTstIpKept;
// Dropping the kept tables means the next TstIpKeep call builds a fresh default-constructed
// TstIpKept, so lane masks, preset and data bases start over after a state reset.
void ResetTstIpKept() { gTstIpKept.reset(); }
Q3M_STATE_RESET(ResetTstIpKept);

// Foreground colours passed to PrintAt: key labels, values and the title.
constexpr int kTstMenuKeyFg = 14, kTstMenuValue = 10, kTstMenuTitle = 15;
// The column where TstIpTail prints each value, just right of the dotted labels of rows 4 to 8.
constexpr int kTstValueCol = 33;
constexpr int kTstModules = 8;
// The index in this array is the module number, so F1 selects module 0 and F8 module 7.
constexpr KeyConst kTstModuleKeys[] = {KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8};
constexpr int kTstStreams = 64;

// Replaces bits 8 to 11 of Sx with the module number and keeps the rest. Example: Sx 0x312 with
// module 5 gives 0x012 | 0x500 = 0x512.
int TstModuleSx(const TstIpState& st) { return (st.Sx & ~0xF00) | st.module << 8; }

// Each pass: the bring-up asked for, then the menu on a cleared screen.
void TstIpHead(TstIpState& st) {
  // The caller's mask is rewritten each pass as the union of both lane masks, so M and N edits
  // reach it. When a key has set a bring-up mode, the bring-up runs here before the screen is
  // cleared. The mode is then set back to the menu so it runs only once.
  TstIpKept& k = TstIpKeep();
  *st.mask = k.pat[0] | k.pat[1];
  if (*st.iniMode != kTstIpMenu) TstIpBringUp(st);
  *st.iniMode = kTstIpMenu;
  ClrScr();
}

// The values, the date and time, and every key label in angle brackets again in yellow.
void TstIpTail(TstIpState& st) {
  // Called after the rows are drawn: it reads rows 4 to 20 back from the screen and reprints every
  // "<...>" span in the key colour. Example: " <P>  EEPR..." finds '<' at index 1 and '>' at 3, so
  // "<P>" is printed from column 2, because PrintAt columns count from 1. A '<' with no '>' after
  // it ends the scan of that row.
  const TstIpKept& k = TstIpKeep();
  plat::Screen& s = plat::Scr();
  PrintAt(1, 1, kTstMenuTitle, "ZULP N4M Test IP - Tools Version:0x" + HexByte(st.toolsVersion));
  PrintAt(1, 58, kTstMenuValue, plat::DateText() + "  " + plat::TimeText());
  for (int row = 4; row <= 20; ++row) {
    const std::string text = s.RowText(row);
    for (size_t open = text.find('<'); open != std::string::npos; open = text.find('<', open + 1)) {
      const size_t close = text.find('>', open);
      if (close == std::string::npos) break;
      PrintAt(row, int(open) + 1, kTstMenuKeyFg, text.substr(open, close - open + 1));
    }
  }
  // The module is shown counting from 1, so module 0 prints as 1.
  PrintAt(4, kTstValueCol, kTstMenuValue, Hex(uint32_t(st.module + 1)));
  PrintAt(5, kTstValueCol, kTstMenuValue, Hex(uint32_t(k.preset)));
  PrintAt(6, kTstValueCol, kTstMenuValue, StrT(st.msg));
  // Both lane masks are printed as eight binary digits, to line up with the "[Mod8 ... Mod1]"
  // legend.
  PrintAt(7, kTstValueCol, kTstMenuValue, Bin8(k.pat[0]));
  PrintAt(8, kTstValueCol, kTstMenuValue, Bin8(k.pat[1]));
  // Only the low 12 bits of the pass-through value are shown, as three hex digits.
  PrintAt(10, 37, kTstMenuValue, Hex(uint32_t(G.gSfpTestLoop) & 0xFFF, 3));
  // Restores the default colour and parks the cursor below the menu.
  s.SetFg(7);
  s.Locate(22, 1);
}

// Home key: messages off, preset 1, and both lane masks set to all eight modules.
void TstDefaultMode(TstIpState& st) {
  TstIpKept& k = TstIpKeep();
  st.msg = 0;
  k.preset = 1;
  k.pat = {0xFF, 0xFF};
}

// The module comes from the position of the pressed key in kTstModuleKeys. Sx is then rebuilt so
// later calls address that module.
void TstSelectModule(TstIpState& st) {
  for (int m = 0; m < kTstModules; ++m)
    if (MenuKeyPressed() == kTstModuleKeys[m]) st.module = m;
  st.Sx = TstModuleSx(st);
}

// Any preset other than 1 becomes 1, so a bad value is repaired by one press.
void TstTogglePreset(TstIpState&) { TstIpKeep().preset = TstIpKeep().preset == 1 ? 2 : 1; }
// Any nonzero message flag becomes 0.
void TstToggleMessages(TstIpState& st) { st.msg = st.msg == 0 ? 1 : 0; }

// "M" (lane 17) and "N" (lane 19): "0" clears the mask, a list of modules from 1 sets it.
void TstAskLaneMask(TstIpState&) {
  // M edits pat[0] (LCH17) and N edits pat[1] (LCH19). The prompt overwrites that row's value
  // field.
  const int lane = UCase(MenuKeyPressed()) == "M" ? 0 : 1;
  PrintAt(7 + lane, kTstValueCol, kTstMenuKeyFg, "(Mod List)");
  std::string answer = Trim(plat::LineInput(""));
  plat::Scr().SetFg(7);
  int32_t& mask = TstIpKeep().pat[size_t(lane)];
  // "0" clears the mask and empty input keeps it. Other input is parsed by StrToBitMask counting
  // modules from 1. A nonzero error leaves the mask unchanged, and only the low eight bits are
  // kept.
  if (answer == "0") {
    mask = 0;
    return;
  }
  if (answer.empty()) return;
  int bits = 0, error = 0;
  StrToBitMask(answer, 1, bits, error);
  if (error == 0) mask = bits & 0xFF;
}

// "0" and "3": the SFP pass-through value, switched on every module of the mask.
void TstPassThrough(TstIpState& st) {
  ClrScr();
  // "0" stores 0 and "3" stores 3. The value is kept globally so TstIpTail shows it, and it is
  // applied to every module in the union mask.
  G.gSfpTestLoop = MenuKeyPressed() == "0" ? 0 : 3;
  TQ27m_IpCoreIniAll(st.Sx, *st.mask, G.gSfpTestLoop);
}

// Only the mode is set here. The next call of TstIpHead sees it and runs the 10G bring-up.
void TstAsk10G(TstIpState& st) {
  ClrScr();
  plat::Scr().PrintLine(" <1> Start 10G  SFP loop test");
  *st.iniMode = kTstIp10G;
}

// The selected preset picks mode 2 or 3, which TstIpHead then brings up.
void TstAsk12G5(TstIpState& st) {
  ClrScr();
  plat::Scr().PrintLine(" <2> Start 12G5 SFP loop test - DFE Manual Init from EEPR ");
  *st.iniMode = TstIpKeep().preset == 1 ? kTstIp12G5Pr1 : kTstIp12G5Pr2;
}

// "S" (write and verify) and "K" (verify only) of the selected preset.
void TstBurnPreset(TstIpState& st) {
  // K only verifies and S writes then verifies. The burn fills errSum, and zero prints "All OK"
  // while any other value prints "Fatal Error".
  TstIpKept& k = TstIpKeep();
  const bool check = UCase(MenuKeyPressed()) == "K";
  ClrScr();
  PrintAt(1, 1, kTstMenuTitle, check ? "Check GxDB in EEPR" : "Save GxDB in EEPR");
  plat::Scr().SetFg(7);
  plat::Scr().NewLine();
  plat::Scr().NewLine();
  if (check) plat::Scr().NewLine();
  int errSum = 0;
  TQ27m_BurnGxDbAll(st.Sx, k.pat, k.preset, check ? kEeprVerify : kEeprWriteVerify, k.work.GpDB, k.work.FdfeDB,
                    k.work.TulpDB, k.work.FpmaDB, 1, errSum);
  PrintAt(plat::Scr().CsrLin(), 1, errSum == 0 ? 10 : 12, errSum == 0 ? "All OK" : "Fatal Error");
  plat::Scr().SetFg(7);
  plat::Scr().NewLine();
  PressAnyKey();
}

// Loads the selected preset from the EEPROM into the working data base. Messages are off and
// errSum is not looked at.
void TstReadPreset(TstIpState& st) {
  TstIpKept& k = TstIpKeep();
  int errSum = 0;
  TQ27m_N4m1719_GxDB_RdEepr(st.Sx, k.preset, k.work.GpDB, k.work.FdfeDB, k.work.TulpDB, k.work.FpmaDB, 0, errSum);
}

// The selector given to TstIpLog is 0 for B (both presets), the selected preset for L, and -1 for
// X (the current data).
void TstLogKey(TstIpState& st) {
  const std::string key = UCase(MenuKeyPressed());
  ClrScr();
  int selector = -1;
  if (key == "B") {
    plat::Scr().PrintLine("<B> Save GXDB Log to file (Preset 1 & 2 from EEPR)");
    selector = 0;
  } else if (key == "L") {
    selector = TstIpKeep().preset;
    plat::Scr().PrintLine("<L> Save GXDB Log to file (Preset #" + Hex(uint32_t(selector)) + " from EEPR)");
  } else {
    plat::Scr().PrintLine("<X> Save GXDB Log to file (Current GXDB data)");
  }
  plat::Scr().NewLine();
  TstIpLog(st, selector);
}

// Passes mask 0xFF, not the menu's lane masks.
void TstIpIni(TstIpState& st) {
  ClrScr();
  TQ27m_N4m1719_IpIni(st.Sx, 0xFF);
}

// Retriggers the DFE from the working data base and the selected preset, with the message flag as
// set by Y.
void TstRetrigDfe(TstIpState& st) {
  TstIpKept& k = TstIpKeep();
  ClrScr();
  plat::Scr().PrintLine("Retrig FPGA DFE");
  TQ27m_N4m1719_DfeIni(st.Sx, k.pat, k.work.GpDB, k.work.FdfeDB, k.preset, st.toolsVersion, 1, 1, st.msg);
}

void TstEeprDump(TstIpState& st) {
  ClrScr();
  // The address is built from st.module with TstModuleSx, so the dump reads the selected module's
  // ID EEPROM.
  int sx = TstModuleSx(st), bus = kIdEepromBus, device = kIdEepromDevice, size = kIdEepromSize;
  TQ27m_I2cEprDump(sx, bus, device, size, "TQ27n");
}

void TstGxDbDump(TstIpState& st) {
  TstIpKept& k = TstIpKeep();
  int module = st.module, view = 1;
  TQ27m_GxDbDump(st.Sx, module, view, k.work.GpDB, k.work.FdfeDB, k.work.TulpDB, k.work.FpmaDB);
}

// Uses the lane masks, the preset and the working data base; errSum is not looked at.
void TstHwUpdate(TstIpState& st) {
  TstIpKept& k = TstIpKeep();
  int errSum = 0;
  Zulp_N4mIP_HUpd_GXDB(st.Sx, k.pat, k.preset, st.toolsVersion, k.work.GpDB, k.work.FdfeDB, k.work.TulpDB,
                       k.work.FpmaDB, errSum);
}

// "4": both cores as nodes 1 and 2 and every stream of each towards the other.
void TstAllStreams(TstIpState& st) {
  // Core 0 becomes node 1 and core 1 becomes node 2. Each of the 64 streams on one core is then
  // started towards the other node.
  TQ27m_IpCoreIni(st.Sx, G.GxIpCore0, 1);
  TQ27m_IpCoreIni(st.Sx, G.GxIpCore1, 2);
  for (int s = 0; s < kTstStreams; ++s) {
    Udp_StaStream(st.Sx, G.GxIpCore0, s, 2, 0, 0);
    Udp_StaStream(st.Sx, G.GxIpCore1, s, 1, 0, 0);
  }
}

// "5": the stream block's indirect registers of each module of the mask.
void TstIndirectRegs(TstIpState& st) {
  ClrScr();
  // Modules outside the union mask are skipped. Each line shows registers 0x3C to 0x3F as bytes
  // and 0x50 and 0x51 as eight-digit words.
  for (int m = 0; m <= LinkLastModule(); ++m) {
    if (!LinkModuleTaken(m, *st.mask)) continue;
    const int sx = LinkModSx(st.Sx, m);
    std::string line = "nMod:" + Hex(uint32_t(m)) + "  ";
    for (int reg = 0x3C; reg <= 0x3F; ++reg) line += Hex(uint32_t(reg), 3) + ":" + HexByte(TQ27m_RdInd(sx, reg)) + " ";
    for (int reg : {0x50, 0x51}) line += Hex(uint32_t(reg), 3) + ":" + Hex(uint32_t(TQ27m_RdInd(sx, reg)), 8) + " ";
    plat::Scr().PrintLine(line);
  }
  PressAnyKey();
}

// Each row is {row, column, text}. Any "<...>" in a text is recoloured by TstIpTail, so a label
// must keep its brackets.
constexpr MenuRow kTstIpRows[] = {
    {2, 1, "--------------------------------------"},
    {4, 1, " <Fx> Module..................:                          <F9>   ChkAll"},
    {5, 1, " <P>  EEPR Selected Preset Nbr:                          <Home> Default Mode"},
    {6, 1, " <Y>  Enable Message..........:"},
    {7, 1, " <M>  Mod Enbl Pattern LCH17..:                          [Mod8 Mod7 ... Mod1]"},
    {8, 1, " <N>  Mod Enbl Pattern LCH19..:                          [Mod8 Mod7 ... Mod1]"},
    {10, 1, " <03> Enb SFP Pass Through - Value:"},
    {11, 1, " <1>  Start 10G  SFP loop test"},
    {12, 1, " <2>  Start 12G5 SFP loop test - DFE Manual Init from EEPR"},
    {14, 1, " <F> Start 12G5 SFP loop test - Init from GXC File + DFE Trig"},
    {15, 1, " <A> Ini/Cal:12G5Pr1(HiR),12G5Pr2(HiG) SaveToEEPR SaveLOG Recall_12G5Pr1"},
    {17, 1, " <S> Save GXDB to EEPR      <K> Check GXDB - EEPR      <R> Read GXDB from EEPR "},
    {18, 1, " <B> EEPR GXDB Log Pr1&2    <L> EEPR GXDB log SelPr    <X> Cur GXDB Log        "},
    {19, 1, " <I> Ini2110 Streaming      <T> Retrig DFE             <E> Bin Dump EEPR       "},
    {20, 1, " <G> Display GXDB data      <U> Tuned Param to EEPR    <W> Swap PR1/PR2        "},
};

// Several actions tell their keys apart through MenuKeyPressed, so each entry's key list must
// match the letters its action tests. Q or Esc ends the menu.
constexpr MenuKey<TstIpState> kTstIpKeys[] = {
    {{KeyHome}, MENU_CALL(TstDefaultMode, st)},
    {{KeyF9}, MENU_CALL(N4m_SfpStatus, st.Sx, 0, 0xFF)},
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8}, MENU_CALL(TstSelectModule, st)},
    {{"p", "P"}, MENU_CALL(TstTogglePreset, st)},
    {{"y", "Y"}, MENU_CALL(TstToggleMessages, st)},
    {{"m", "M", "n", "N"}, MENU_CALL(TstAskLaneMask, st)},
    {{"0", "3"}, MENU_CALL(TstPassThrough, st)},
    {{"1"}, MENU_CALL(TstAsk10G, st)},
    {{"2"}, MENU_CALL(TstAsk12G5, st)},
    {{"f", "F"}, MENU_CALL(TstIpFileDfe, st)},
    {{"c", "C"}, MENU_CALL(TstIpFileTulp, st)},
    {{"a", "A"}, MENU_CALL(TstIpStdPresets, st)},
    {{"s", "S", "k", "K"}, MENU_CALL(TstBurnPreset, st)},
    {{"r", "R"}, MENU_CALL(TstReadPreset, st)},
    {{"b", "B", "l", "L", "x", "X"}, MENU_CALL(TstLogKey, st)},
    {{"i", "I"}, MENU_CALL(TstIpIni, st)},
    {{"t", "T"}, MENU_CALL(TstRetrigDfe, st)},
    {{"e", "E"}, MENU_CALL(TstEeprDump, st)},
    {{"g", "G"}, MENU_CALL(TstGxDbDump, st)},
    {{"u", "U"}, MENU_CALL(TstHwUpdate, st)},
    {{"4"}, MENU_CALL(TstAllStreams, st)},
    {{"5"}, MENU_CALL(TstIndirectRegs, st)},
    {{"w", "W"}, MENU_CALL(TstIpSwap, st)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

// No clearing by the kit, because TstIpHead clears the screen itself after any bring-up. TstIpTail
// relies on the rows already being on screen.
constexpr Menu<TstIpState> kTstIpMenuDef{
    .rows = kTstIpRows,
    .keys = kTstIpKeys,
    .clear = MenuClear::kNone,
    .head = TstIpHead,
    .tail = TstIpTail,
    .keyBg = -1,
};

}  // namespace

// Built on first use, and the reference stays valid until a state reset drops it.
TstIpKept& TstIpKeep() { return gTstIpKept ? *gTstIpKept : gTstIpKept.emplace(); }

// Both lane masks are seeded from moduleMask on every call, which replaces the masks left by an
// earlier run. st keeps pointers to the caller's mask and mode, so the menu's changes reach them.
void Zulp_N4m_TstIP(int Sx, int& moduleMask, int& IniMode) {
  TstIpKept& k = TstIpKeep();
  k.pat = {moduleMask, moduleMask};
  TstIpState st;
  st.Sx = Sx;
  st.mask = &moduleMask;
  st.iniMode = &IniMode;
  moduleMask = k.pat[0] | k.pat[1];
  if (IniMode != kTstIpMenu) {
    // Modes 1 to 3 bring up and return at once without drawing the menu.
    if (IniMode >= kTstIp10G && IniMode <= kTstIp12G5Pr2) {
      TstIpBringUp(st);
      IniMode = kTstIpMenu;
      return;
    }
    // An unknown mode is reported, reset to the menu, and the menu then opens.
    ErrMsg("Zulp_N4m_TstIP - Invalid IniMode: 0x" + Hex(uint32_t(IniMode)));
    IniMode = kTstIpMenu;
  }
  RunMenu(kTstIpMenuDef, st);
}

// Exposes the key table to callers outside this file.
std::span<const MenuKey<TstIpState>> TstIpMenuKeys() { return kTstIpKeys; }
