// What the link test menu (n4m_tst_ip.h) keeps and the routines its keys share.
#pragma once
#include "transceiver/gx_link_db.h"
#include "transceiver/n4m_tst_ip.h"

// Kept for the whole run: the working data base, the swap buffer, the lane masks and the
// selected preset (1 or 2).
struct TstIpKept {
  GxDB work, swap;
  ModEnPat pat{0xFF, 0xFF};
  int preset = 1;
};
TstIpKept& TstIpKeep();

struct TstIpState {
  int Sx = 0;
  int* mask = nullptr;     // the caller's module mask
  int* iniMode = nullptr;  // the caller's bring-up mode
  int msg = 0;             // the message flag: the lane routines' verbose flag
  int toolsVersion = 1;
  int module = 0;          // the module of the "<Fx>" line
};

// The bring-up of the state's mode (1 10G, 2 and 3 12.5G from the selected preset),
// with the data base in the working one.
void TstIpBringUp(TstIpState& st);
// The file routes: "F" the whole 12.5G set-up from a ".gxc" file with DFE training, "C"
// only the SDI I/O board channels.
void TstIpFileDfe(TstIpState& st);
void TstIpFileTulp(TstIpState& st);
// "A": both standard presets calibrated, saved and logged; preset 1 brought up next.
void TstIpStdPresets(TstIpState& st);
// "W": presets 1 and 2 exchanged in the EEPROMs of the selected lanes.
void TstIpSwap(TstIpState& st);
// A log of presets 1 and 2 (selector 0), of the selected one, or of the working data base
// (-1), followed by the pause: 1 s, or a key and then another.
void TstIpLog(TstIpState& st, int selector);
