// The members of the shared settings that several subsystems use (a member used by one
// subsystem only lives in that subsystem's part). Every subsystem's view holds this part.
#pragma once
#include <cstdint>
#include <string>

#include "base/barray.h"
#include "settings/access_vars.h"

struct SharedVars {
  // Files and folders.
  std::string gPicListFin;  // PIC firmware list file name

  // Video mode.
  int gOutNewStd = 0;  // output standard word of the codec-board genlock
  // Codec channels.
  int gOutCtrlWord = 0;  // output control of every channel: mask in the high byte, data low

  // Host window, I/O ports and host addresses.
  int gQ4mIoBase = 0;     // legacy port of the Q4M host-board registers
  // The host FPGA in the host processor's space (set by the host board detection).
  int gFpgaHbufBase = 0;  // its host buffer and UART block
  int gPcDprBase = 0;     // its PC DPRAM
  int gCodVidBase = 0;    // its codec video block
  int gFpgaCtlReg = 0;    // its control register pair (data, then index)
  int gCodVidCtlBase = 0; // its codec video block's control bytes: the audio FPGA's window

  // SDI I/O boards: presence bits by position (0 to 7 the boards of codec modules 0 to 7).
  int gTulpPresence = 0;
  // 1: detection probes every position and keeps its presence bit; 0: only positions
  // whose bit is set are probed.
  int gTulpRescan = 0;
  // The link of the older SDI I/O board serial layer (0-3: the PGM and MON UARTs of the
  // selected codec module, the host board's SDTI and PCIe links), which the menus choose.
  int gTulpCh = 0;
  // 1 once the gen-4 codec-board detection found a codec module; never cleared (the SDI
  // I/O board walks take the codec modules' boards only then: gModAvail).
  int gN4mModFound = 0;
  // Trace of the GS chips' command words: 0 off, 1 every word, 2 only words whose answer
  // does not echo them (the GS menus set it).
  int gGsSpiTrace = 0;
  // The GS register sets (set 0 the reference list of the chips' component), loaded and
  // written by the serial layers and shown by the GS menus.
  BArr<std::string> gRegSetName;  // 0..63: name of each GS register set
  BArr<int> gRegCnt;              // 0..63: registers in each set
  BArr2<std::string> gRegName;    // 0..63, 0..255
  BArr2<int> gRegAdd;             // 0..63, 0..255
  BArr2<int> gRegData;            // 0..63, 0..255
  // The SDI I/O board menus' selector, which the SFP loop test also takes as its state
  // and the link test menu as the SFP pass-through value: 0 off, 1 to 3 on, -2 stop
  // request (gZulpSx).
  int gSfpTestLoop = 0;

  // Codec modules: the modules that commands sent to several at once may reach (bit n =
  // module n; modules 0 to 5 by default).
  int gModAllowMask = 0;

  // Storage board.
  double gL4mStartTime = 0;  // seconds timer at the storage board's power-up
  // Base of the storage board's register offsets in its direct UDP register accesses.
  uint32_t gUdpRegOffset = 0xFF200000u;
};

// What every subsystem's view holds: the parts below the subsystems and this one.
struct SubsystemVars : virtual AccessLayerVars, virtual SharedVars {};

// The part back to its defaults.
void InitSharedVars(SharedVars& g);
