/*
 * Runs the update menu of the codec modules: loading update scripts and files, moving compressed
 * FPGA configurations to the modules, and choosing, checking and clearing their configuration
 * slots. UpdMenu selects all modules, reads which kind of configuration folder G.gCodeSubDir
 * holds, runs the menu and restores the module selected at entry. Keys act on the module VSelMod
 * selected last, and the listing and check keys save G.nMod and select it again afterwards. The
 * folder is kept with a two-character ".\" prefix that the screen and CheckModules' folder check
 * strip.
 */
#include "fpga_module/upd_menu.h"

#include <cstdlib>
#include <string>

#include "access/codec_mbx.h"
#include "access/codec_mbx_files.h"
#include "app/select_dir.h"
#include "base/barray.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/file_selector.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/param_file.h"
#include "console/screen_draw.h"
#include "console/text_viewer.h"
#include "fpga_module/fpga_module_menus.h"
#include "fpga_module/module_files.h"
#include "fpga_module/rbf_config.h"
#include "fpga_module/settings.h"
#include "platform/io.h"
#include "platform/paths.h"

struct UpdMenuState {
  // Eight module bits, all enabled at first; set by <M>, drawn in binary at row 15, and passed to
  // the check and to the G and H keys.
  int enable = 0xFF;
  // Set by N4m_Check_DualRbf; only kRbfSingle and kRbfDual let CheckModules compare
  // configurations.
  int kind = kRbfNoFolder;
  // G.nMod at entry, selected again when the menu ends.
  int selection = 0;
};

namespace {

// Slots 0 to 31.
constexpr int kSlotCount = 32;
constexpr int kPauseMs = 1500;
// Prefix of the target path of the file <U> sends.
constexpr char kUpdTarget[] = "data/app/qol/";

constexpr MenuRow kUpdMenuRows[] = {
    {1, 1, "Update Menu     gCodeSubDir$="},
    {2, 1, "------------"},
    {4, 1, " <L> Load Update Script (One or All Mod)       <F1-F9> Select Module 1-8:",
     " <L>                                           <F1-F9>"},
    {0, 1, " <F> Tsf Fpga Config (RBF->uSD)", " <F>"},
    {0, 1, " <U> Update File (upd n4m code)                    < > Re-Detect Module",
     " <U>                                               < >"},
    {0, 1, " <A> Apply existing slot                           <Q> Quit",
     " <A>                                               <Q>"},
    {0, 1, " <S> GetCur FPGA name", " <S>"},
    {0, 1, " <I> List Slot Config", " <I>"},
    {0, 1, " <C> Select FPGA Config", " <C>"},
    {0, 1, " <D> Reset to Default FPGA Config", " <D>"},
    {0, 1, " <T> Full Reinit Slot Config (Clear All)", " <T>"},
    {0, 1, " <K> Check FPGA Config", " <K>"},
    {0, 1, " <*> Select RBF SubDir", " <*>"},
    {0, 1, " <M> Module Enabl Pattern for Upd RBF: ", " <M>"},
    {0, 1, " <E> Enc(1) Dec(0) Config for DualRbf: ", " <E>"},
    {0, 1, " <G> Chk FPGA, Tf & Reboot if needed", " <G>"},
    {0, 1, " <H> Chk FPGA, Tf & No Reboot", " <H>"},
    {0, 1, " <R> Reboot", " <R>"},
};

void UpdSay(const std::string& line) { plat::Scr().PrintLine(line); }

void PutAt(int row, int col, const std::string& text, int fg) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.SetFg(fg);
  s.Print(text);
}

// The values of the screen: folder, selected module, enable pattern and encoder choice.
void UpdMenuValues(UpdMenuState& st) {
  const std::string& dir = G.gCodeSubDir;
  // The folder is drawn without its first two characters, the ".\" prefix, and as nothing when it
  // has two or fewer.
  PutAt(1, 31, dir.size() > 2 ? dir.substr(2) : "", 10);
  // A negative G.nMod shows "*"; module n shows as n + 1 in one hexadecimal digit.
  PutAt(4, 75, G.nMod >= 0 ? Hex(uint32_t(G.nMod + 1), 1) : "*", 10);
  PutAt(15, 40, Bin8(st.enable), 10);
  PutAt(16, 40, Bin8(G.gFpgaRbfConf), 10);
  plat::Scr().SetFg(7);
}

// Prompts and outputs of the keys start at row 21.
void UpdMenuKeyRead(UpdMenuState&) { plat::Scr().Locate(21, 1); }

// The leading hexadecimal (or binary) digits of an answer, wrapping at 32 bits; no
// digit gives 0.
int32_t LeadingDigits(const std::string& text, int base) {
  // The text is trimmed first, so leading spaces are skipped; "1F2x" in base 16 gives 0x1F2, and
  // "10102" in base 2 stops at the 2 and gives 10.
  uint32_t v = 0;
  for (char c : Trim(text)) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (d < 0 || d >= base) break;
    v = v * uint32_t(base) + uint32_t(d);
  }
  return int32_t(v);
}

void SelectRbfSubDir(UpdMenuState& st) {
  // The current folder becomes the program's folder before the choice.
  plat::ChDir(plat::ExePath());
  std::string err, chosen;
  SelectDir("Select Codec", "", err, chosen);
  // A cancelled choice keeps the folder, but its kind is read again either way and the screen is
  // cleared for a full redraw.
  if (!chosen.empty()) {
    G.gCodeSubDir = ".\\" + Trim(chosen);
    SaveCodeSubDir(G.gParamPth, G.gQ3MCfgFin, 1);
  }
  int error = 0;
  N4m_Check_DualRbf(G.gCodeSubDir, st.kind, error);
  ClrScr();
}

// The module index is the distance of the pressed key's second byte from F1's, so F1 to F8 give 0
// to 7 only while those codes run consecutively.
void SelectModuleOfKey() { VSelMod(uint8_t(MenuKeyPressed()[1]) - uint8_t(plat::KeyCode(KeyF1)[1])); }

// A file chosen in the selector with Enter; "" otherwise.
std::string ChooseFile(const std::string& title, const std::string& ext) {
  std::string name;
  plat::KeyCode key;
  FileSel(title, "", "", ext, name, 0, key, 1);
  // Any key other than Enter cancels.
  return key == KeyEnter ? name : std::string();
}

void LoadUpdateScript() {
  const std::string name = ChooseFile("Update Script Selection", "tar.gz");
  if (name.empty()) return;
  const double start = plat::Timer();
  LdUpdScript(name, 1);
  ShowTimeElapsed(start);
}

void TransferFpgaConfig() {
  const std::string name = ChooseFile("Compressed Fpga File Selection", "gz");
  if (name.empty()) return;
  const double start = plat::Timer();
  TfFpgaRbf(name);
  ShowTimeElapsed(start);
}

void ApplySlot() {
  const std::string answer = Trim(plat::Input("Enter slot number"));
  if (answer.empty()) return;
  // A non-numeric answer reads as slot 0.
  const std::string name = VGetSlotCfg(int(std::strtol(answer.c_str(), nullptr, 10)));
  UpdSay("Selected config : " + name);
  // Only y or Y, after trimming, applies the config; the name goes with a trailing NUL.
  if (UCase(Trim(plat::Input("Apply this config (y or Y to confirm)"))) != "Y") return;
  VSelRbfCfg(name + '\0', 0);
  plat::SleepFixed(kPauseMs);
}

void EnterEncoderChoice() {
  G.gFpgaRbfConf = LeadingDigits(plat::Input("Select Enc(1) Dec(0) config for DuaRbf (hexa):"), 16);
}

void EnterEnablePattern(UpdMenuState& st) {
  // "101" gives 5, drawn as 00000101.
  st.enable = LeadingDigits(plat::Input("Select Module Enable Pattern (Binary) (1=enbl 0=dis):"), 2);
}

void UpdateOneFile() {
  const std::string name = ChooseFile("Update File Selection", "tar.gz");
  if (name.empty()) return;
  const double start = plat::Timer();
  // Only a result of 0 reboots; the time is shown either way.
  if (UpdFile(name, kUpdTarget + name, VFileHdr::kSingleFile) == 0) VReboot();
  ShowTimeElapsed(start);
}

void RebootModules() {
  ClrScr();
  UpdSay("Reboot");
  UpdSay("");
  VReboot();
  plat::SleepFixed(kPauseMs);
  // The pause comes between the reboot and the new detection.
  RedetectModules(0);
}

void ShowRunningConfigs() {
  const int selection = G.nMod;
  ClrScr();
  UpdSay("Current RBF Code");
  UpdSay("-----------------");
  UpdSay("");
  // Only modules VSelMod selects with 0 are listed; the selection at entry comes back after the
  // key.
  for (int n = 0; n < 8; ++n)
    if (VSelMod(n) == 0) UpdSay("nMod" + Hex(uint32_t(n), 1) + ": " + VGetFpgaName());
  PressAnyKey();
  VSelMod(selection);
}

void ListSlots() {
  BArr<std::string> lines;
  // BArr indexes from 1, so slot s is line s + 1.
  lines.Dim(1, kSlotCount);
  for (int slot = 0; slot < kSlotCount; ++slot) lines(slot + 1) = StrZ(slot, 2) + " : " + VGetSlotCfg(slot);
  ViewTxtArray("RBF Slot Configs", lines, kSlotCount);
}

// "C" and "K": the check of every enabled module against the configuration folder.
void CheckModules(UpdMenuState& st, const std::string& title, int request, int apply) {
  const int selection = G.nMod;
  ClrScr();
  UpdSay(title);
  UpdSay("----------------------------------");
  UpdSay("");
  const std::string& dir = G.gCodeSubDir;
  int error = 0;
  // The kind check gets the folder without its prefix and ChkFpgaRbfConf the full one; the counts
  // it returns are not used.
  N4m_Check_DualRbf(dir.size() > 2 ? dir.substr(2) : "", st.kind, error);
  if (st.kind == kRbfSingle || st.kind == kRbfDual) {
    int notPresent = 0, notDownloaded = 0, currentEnc = 0;
    ChkFpgaRbfConf(dir, st.kind, request, st.enable, 2, apply, notPresent, notDownloaded, currentEnc);
  }
  VSelMod(selection);
}

// Select applies the encoder choice; check passes -1 and applies nothing.
void SelectConfigs(UpdMenuState& st) { CheckModules(st, "Select RBF config for each module", G.gFpgaRbfConf, 1); }
void CheckConfigs(UpdMenuState& st) { CheckModules(st, "Check RBF config for each module", -1, 0); }

void ClearSlots() {
  ClrScr();
  Beep2();
  plat::Scr().SetFg(12);
  const std::string answer = plat::Input("Clear all RBF slot configs - Sure [N]");
  plat::Scr().SetFg(7);
  // Only an exact "Y" clears; unlike ApplySlot, "y" does not.
  if (answer != "Y") return;
  VClrSlotCfg();
  UpdSay("");
  UpdSay("Clear Done");
  WaitKey();
}

// G and H differ only in their first argument: 1 reboots when needed and 0 does not, as the row
// texts say.
constexpr MenuKey<UpdMenuState> kUpdMenuKeys[] = {
    {{"q", "Q", KeyEsc}, MENU_QUIT},
    {{"*"}, MENU_CALL(SelectRbfSubDir, st)},
    {{" "}, MENU_CALL(RedetectModules, 1)},
    {{KeyF9}, MENU_CALL(VSelMod, kVSelAll)},
    {{KeyF1, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8}, MENU_CALL(SelectModuleOfKey)},
    {{"l", "L"}, MENU_CALL(LoadUpdateScript)},
    {{"f", "F"}, MENU_CALL(TransferFpgaConfig)},
    {{"a", "A"}, MENU_CALL(ApplySlot)},
    {{"e", "E"}, MENU_CALL(EnterEncoderChoice)},
    {{"m", "M"}, MENU_CALL(EnterEnablePattern, st)},
    {{"u", "U"}, MENU_CALL(UpdateOneFile)},
    {{"r", "R"}, MENU_CALL(RebootModules)},
    {{"s", "S"}, MENU_CALL(ShowRunningConfigs)},
    {{"i", "I"}, MENU_CALL(ListSlots)},
    {{"c", "C"}, MENU_CALL(SelectConfigs, st)},
    {{"k", "K"}, MENU_CALL(CheckConfigs, st)},
    {{"g", "G"}, MENU_CALL(SelRbf_on_Modules_GH, 1, G.gCodeSubDir, G.gFpgaRbfConf, st.enable, 1)},
    {{"h", "H"}, MENU_CALL(SelRbf_on_Modules_GH, 0, G.gCodeSubDir, G.gFpgaRbfConf, st.enable, 1)},
    {{"d", "D"}, MENU_CALL(VSelRbfCfg, std::string("DEFAULT") + '\0', 0)},
    {{"t", "T"}, MENU_CALL(ClearSlots)},
};

constexpr Menu<UpdMenuState> kUpdMenu{.rows = kUpdMenuRows,
                                      .keys = kUpdMenuKeys,
                                      .tail = UpdMenuValues,
                                      .cursorRow = 25,
                                      .afterKey = UpdMenuKeyRead};

}  // namespace

void UpdMenu() {
  UpdMenuState st;
  st.selection = G.nMod;
  // All modules are selected before the folder check; the module selected at entry is kept in
  // st.selection.
  VSelMod(kVSelAll);
  int error = 0;
  N4m_Check_DualRbf(G.gCodeSubDir, st.kind, error);
  st.enable = 0xFF;
  RunMenu(kUpdMenu, st);
  VSelMod(st.selection);
}

std::span<const MenuKey<UpdMenuState>> UpdMenuKeys() { return kUpdMenuKeys; }
