/*
 * Runs the parameter menu through the table-driven RunMenu: rows to draw, a key table of handlers,
 * and a tail that prints the current values. The handlers share a ParamMenuState that holds the
 * folder of entry and a reference to the caller's changed flag. ParamMenu records the current
 * folder, moves to the settings folder, clears the flag and runs the menu. Restore, save and quit
 * each change back to the recorded folder before the menu ends.
 */
#include "app/param_menu.h"

#include <string>

#include "app/settings.h"
#include "base/numtext.h"
#include "codec/cod_def_regs.h"
#include "console/file_selector.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/param_file.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "platform/program_end.h"

namespace {

const std::string kPicList = "N4mTulp_Pic.dat";
const std::string kPicListTest = "N4mTulp_Pic_Tst.dat";

constexpr MenuRow kParamMenuRows[] = {
    {1, 1, " Param Menu ", "", 15, 8},
    {4, 1, " <R> Restore Q3M Parameter from file", " <R>", 7, 0},
    {5, 1, " <S> Save Current Q3M Parameter in file", " <S>", 7, 0},
    {6, 1, " <E> Exit Program without saving Q3M parameter", " <E>", 7, 0},
    {7, 1, " <Q> Quit Menu", " <Q>", 7, 0},
    {9, 1, " <M> Operating mode:", " <M>", 7, 0},
    {10, 1, " <G> Enable GX Reconfig:", " <G>", 7, 0},
    {12, 1, " <D> Change UCode booting mode:", " <D>", 7, 0},
    {14, 1, " <U> Udp L4M IP address:", " <U>", 7, 0},
    {15, 1, " <L> Tulp_PIC_List File Name:", " <L>", 7, 0},
};

std::string OpModeText(int mode) {
  switch (mode) {
    case 0: return "Regular (0)";
    case 1: return "N4M w/o QMM (PC only mode) (1)";
    case 2: return "Q3M partial init (2)";
    default: return "Unknown (" + StrT(mode) + ")";
  }
}

std::string UdpPeerText(int ip) {
  const char* preset = ip == G.gUdpPreset1 ? " (QY)" : ip == G.gUdpPreset2 ? " (OWB)" : " (?\?\?)";
  return Ip32_to_dat(ip) + preset;
}

void ShowParamValues() {
  PrintAt(9, 22, 10, 0, OpModeText(G.gOpMode));
  PrintAt(10, 26, 10, 0, G.gEnGxRcfg == 0 ? "Off" : G.gEnGxRcfg == 1 ? "Auto" : "????");
  PrintAt(12, 33, 10, 0, G.gUcodeDbgBoot != 0 ? "From Debugger" : "Regular");
  PrintAt(14, 26, 10, 0, UdpPeerText(G.gUdp_TargetIp));
  PrintAt(15, 31, 10, 0, G.gPicListFin);
  plat::Scr().SetColor(7, 0);
}

// The selector's folder keys: F1 the settings folder, F2 the program folder, F3 the code
// sub-folder of the program folder. false for any other key.
bool ChangeToKeyFolder(const plat::KeyCode& key) {
  if (key == KeyF1) {
    plat::ChDir(G.gParamPth);
  } else if (key == KeyF2) {
    plat::ChDir(plat::ExePath());
  } else if (key == KeyF3) {
    plat::ChDir(plat::ExePath());
    plat::ChDir(G.gCodeSubDir);
  } else {
    return false;
  }
  return true;
}

// Asks for a parameter file until one is chosen (true, name set) or Esc (false).
bool ChooseParamFile(const std::string& title, int mode, std::string& name) {
  for (;;) {
    plat::KeyCode key;
    FileSel(title, "<F1> LocalPath      <F2> ExePath      <F3> RBFPath", std::string(), "prm", name,
            mode, key, 1);
    // A folder key reopens the selector in the new folder with the same title.
    if (ChangeToKeyFolder(key)) continue;
    if (key == KeyEsc) return false;
    // Enter or Ins with an empty name, and every other key, just ask again.
    if ((key == KeyEnter || key == KeyIns) && !name.empty()) return true;
  }
}

}  // namespace

// The folder of entry, where the menu goes back to, and the caller's changed flag.
struct ParamMenuState {
  std::string home;
  // This is a reference, so the state must not outlive the caller's int.
  int& changed;
};

namespace {

void RestoreParamFile(ParamMenuState& m) {
  std::string name;
  if (!ChooseParamFile("Restore Q3M parameter in file", 0, name)) return;
  m.changed = 1;
  // The file is read from the folder the selector left current, and only then does the menu go
  // back home.
  GetParam(plat::CurDir(), name);
  plat::ChDir(m.home);
  // The channels are reinitialised only after a boot (gHboot 1) with at least one codec module
  // counted.
  if (G.gHboot == 1 && G.gNCodV > 0) Full_Reinit_Ch();
  G.gPrmLastImport = name;
  LeaveMenu();
}

void SaveParamFile(ParamMenuState& m) {
  std::string name;
  if (!ChooseParamFile("Save Current Q3M parameter in file", 1, name)) return;
  // The name is kept only after writing: the file's first line holds the file last
  // restored or saved before it.
  SaveParam(plat::CurDir(), name, 0);
  G.gPrmLastImport = name;
  plat::ChDir(m.home);
  LeaveMenu();
}

// Any name other than the two becomes kPicList on the first press.
void TogglePicList() { G.gPicListFin = G.gPicListFin == kPicList ? kPicListTest : kPicList; }
// An address that matches neither preset becomes preset 1.
void ToggleUdpPeer() { G.gUdp_TargetIp = G.gUdp_TargetIp == G.gUdpPreset1 ? G.gUdpPreset2 : G.gUdpPreset1; }
// XOR flips only bit 0, so a stored 2 becomes 3 and still shows "From Debugger".
void ToggleUcodeBoot() { G.gUcodeDbgBoot ^= 1; }

void StepOpMode(ParamMenuState& m) {
  m.changed = 1;
  // Cycles 0, 1, 2, 0. An out-of-range value such as 5 becomes 6 and wraps to 0.
  if (++G.gOpMode > 2) G.gOpMode = 0;
}

void StepGxReconfig(ParamMenuState& m) {
  m.changed = 1;
  if (++G.gEnGxRcfg > 1) G.gEnGxRcfg = 0;
}

void LeaveParamMenu(ParamMenuState& m) {
  plat::ChDir(m.home);
  ClrScr();
}

constexpr MenuKey<ParamMenuState> kParamMenuKeys[] = {
    {{"l", "L"}, MENU_CALL(TogglePicList)},
    {{"u", "U"}, MENU_CALL(ToggleUdpPeer)},
    {{"r", "R"}, MENU_CALL(RestoreParamFile, st)},
    {{"s", "S"}, MENU_CALL(SaveParamFile, st)},
    {{"d", "D"}, MENU_CALL(ToggleUcodeBoot)},
    {{"m", "M"}, MENU_CALL(StepOpMode, st)},
    {{"g", "G"}, MENU_CALL(StepGxReconfig, st)},
    {{"e", "E"}, MENU_CALL(plat::EndProgram, 0)},
    {{"q", "Q", KeyEsc}, MENU_CALL(LeaveParamMenu, st), MenuNext::kLeave},
};

constexpr Menu<ParamMenuState> kParamMenu{
    .rows = kParamMenuRows,
    .keys = kParamMenuKeys,
    .tail = [](ParamMenuState&) { ShowParamValues(); },
    .cursorRow = 20,
};

}  // namespace

void ParamMenu(int& changed) {
  // The folder of entry is captured before the move to the settings folder.
  ParamMenuState m{plat::CurDir(), changed};
  plat::ChDir(G.gParamPth);
  changed = 0;
  RunMenu(kParamMenu, m);
}

// The key table is exposed so tests can reach the handlers without running the menu.
std::span<const MenuKey<ParamMenuState>> ParamMenuKeys() { return kParamMenuKeys; }
