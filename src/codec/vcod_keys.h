// The actions of the "Video Codec" menu's keys: its settings keys and its record and
// play keys. Each works on the menu's state; prompts and loop output stand on its
// message row.
#pragma once
#include "codec/vcod_menu.h"

// Settings keys.
void VcodAskFields(VcodMenuState& st);      // N
void VcodAskTargetSize(VcodMenuState& st);  // C
void VcodAskSfMin(VcodMenuState& st);       // F
void VcodAskN64p(VcodMenuState& st);        // R
void VcodAskExtReg(VcodMenuState& st);      // U
void VcodAskMpgReg(VcodMenuState& st);      // M
void VcodAskInterp(VcodMenuState& st);      // I
void VcodAskOutCtrl(VcodMenuState& st);     // X
void VcodToggleVanc(VcodMenuState& st);     // E
void VcodToggleSlowDec(VcodMenuState& st);  // +
void VcodFwModeMenu(VcodMenuState& st);     // -
void VcodToggleInput(VcodMenuState& st);    // F6
void VcodToggleSyncMd(VcodMenuState& st);   // S
void VcodToggleLenSeq(VcodMenuState& st);   // L
void VcodToggleFreeze(VcodMenuState& st);   // space
void VcodPageUp(VcodMenuState& st);         // PgUp: page 1
void VcodPageDown(VcodMenuState& st);       // PgDn: page 2
void VcodHPhaseLoop(VcodMenuState& st);     // H
void VcodVPhaseLoop(VcodMenuState& st);     // V

// Record and play keys.
void VcodLoopRecPly(VcodMenuState& st);     // A, B: record one module, play on another
void VcodLoopRecOthers(VcodMenuState& st);  // P: record one module, play on the others
void VcodRecAll(VcodMenuState& st);         // 0: record on all modules
void VcodRecThenPlay(VcodMenuState& st);    // 1: record once, play on all
void VcodPlayAll(VcodMenuState& st);        // 2: play on all modules
void VcodSeqInf(VcodMenuState& st);         // 3, 4: record and play sequences in pairs
void VcodSeqEx(VcodMenuState& st);          // 5, 6: the same with the extended play
void VcodDebugRecPly(VcodMenuState& st);    // 7: play and record on all, pass after pass
