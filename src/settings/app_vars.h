// Start-up, detection and the main menu: their part of the shared settings (the detected
// base boards and module versions, module range and power settings, the boot tool, the
// host FPGA addresses, the UDP presets).
#pragma once
#include <string>

#include "base/barray.h"
#include "settings/shared_vars.h"

struct AppVars {
  // Files and folders.
  int gUcodeDbgBoot = 0;        // 1 = the host boot tool starts the microcode in debug mode
  int gDirSelTop = 0;           // folder chooser: first shown row of its list
  int gDirSelRow = 0;           // folder chooser: the cursor's entry

  // Detected configuration.
  int gPath0Avail = 0;    // codec-board modules found from the PC
  int gModCfgMode = 0;    // module configuration mode 0-3
  int gModPwrEn = 0;      // module power writes enabled
  int gModPicOkMask = 0;  // codec modules whose microcontroller answered the status query
  int gModValidMask = 0;  // codec modules both fitted and answering

  int gQmmMemBase = 0;     // base address of the host processor memory tests

  // UDP.
  int gUdpPreset1 = 0;  // the two peers the parameter menu offers
  int gUdpPreset2 = 0;

  // Work arrays.
  BArr<int> gBaseId, gBaseIde, gBaseRbf, gBasePcb;                // 1..2
  BArr2<std::string> gModPicVer;     // 1..2, 1..4
  BArr<int> gModPsuVer;              // 0..7
};

// The part back to its defaults, arrays allocated with all elements 0.
void InitAppVars(AppVars& g);

struct AppView : virtual SubsystemVars, virtual AppVars {};

namespace app_layer {
// This subsystem's view of the one settings record.
extern AppView& G;
}  // namespace app_layer
