// Start-up, detection and the main menu: their part of the shared settings (the detected
// base boards and module versions, module range and power settings, the boot tool).
#pragma once
#include <string>

#include "base/barray.h"

struct AppVars {
  // Files and folders.
  int gUcodeDbgBoot = 0;        // 1 = the host boot tool starts the microcode in debug mode
  int gDirSelTop = 0;           // folder chooser: first shown row of its list
  int gDirSelRow = 0;           // folder chooser: the cursor's entry

  // Video mode.
  int gOutNewStd = 0;     // output standard word of the codec-board genlock

  // Detected configuration.
  int gModAllowMask = 0;  // allowed-module mask
  int gModCfgMode = 0;    // module configuration mode 0-3
  int gModPwrEn = 0;      // module power writes enabled
  int gModPicOkMask = 0;  // codec modules whose microcontroller answered the status query
  int gModValidMask = 0;  // codec modules both fitted and answering
  int gN4mModFound = 0;   // 1 once the gen-4 codec-board detection found a codec module

  // Work arrays.
  BArr<int> gBaseId, gBaseIde, gBaseRbf, gBasePcb;                // 1..2
  BArr2<std::string> gModPicVer;     // 1..2, 1..4
  BArr<int> gModPsuVer;              // 0..7
  double gL4mStartTime = 0;          // seconds timer at the main menu's F7
};

// The defaults and the array allocations of a fresh record.
void InitAppVars(AppVars& g);
