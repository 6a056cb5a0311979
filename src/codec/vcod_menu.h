// "Video Codec", the record and play workbench of the codec modules: two pages of key
// labels over a status block, the settings the record and play commands use, and the
// record and play loops. The menu keeps its state in one record, which the keys that
// open other screens or run single tools share.
#pragma once
#include <span>
#include <string>

#include "console/menu_kit.h"
#include "platform/keys.h"

struct VcodMenuState {
  explicit VcodMenuState(int& transfers) : fields(transfers) {}

  int& fields;  // fields of each record or play command: the caller's variable (key N)
  int page = 1;    // 1 or 2
  int freeze = 0;  // 1: the channel lines are shown once a key, not refreshed
  // With infoOn 1 the channel lines of infoModule stand at row 4 and follow the module.
  int infoOn = 0, infoModule = 0;
  int msgRow = 22;    // prompts and loop output
  int titleCol = 16;  // of the title text on row 1
  std::string title = std::string(38, ' ');  // the last record or play title
  int bufAddr = 0;                          // codec buffer address of the last loop
  int hPhase = 0, vPhase = 0;               // module-DPRAM registers 16 and 6
  int interp = 8;                           // the interpolator mode
  int chanOpMode = 4;                       // of the dual-channel commands
  int gop = 12;                             // GOP length: 15 in the 1080-line standard 8
  int firstModule = 0;                      // the first digit of G.gRecc at entry
  int rbfMask = 0;                          // key D's module selection, kept
  int loopModule = 0;  // the last module a record or play loop over the modules addressed
  // The last ParseRecPlyMods, GenN3MOpMode and ChanOpModeParams.
  std::string recList, plyList;
  int recMod = 0, plyMod = 0, recMask = 0, plyMask = 0;
  int subMode = 0, opWord = 0;
  int step = 0, limit = 0, firstCh = 0, linkCode = 0;
  // The key as read, and upper-cased (extended keys upper-cased too, as the menu
  // compares them).
  plat::KeyCode rawKey, key;
};

// The keys that open other screens or run single tools (F1 to F5, F7 to F9, Ctrl-F1 to
// Ctrl-F3, Shift-F3 to Shift-F8, D, G, T, Y, Z, J, K, ".", "!", "*", "#", "/"): one
// routine, which finds the menu's key in its own table (VcodToolKeys).
void VcodToolKey(VcodMenuState& st);
// The table of those keys (as the menu compares them) and the routine each reaches, for
// the tests.
std::span<const MenuKey<VcodMenuState>> VcodToolKeys();

// F8 on generation 3: asks for a module (Enter: every module of the range, on both
// channels) and writes a 16-bit codec FPGA register.
void WrN3mFpgaKey();

// The menu's key table, for its tests.
std::span<const MenuKey<VcodMenuState>> VcodMenuKeys();
