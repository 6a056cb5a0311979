// The DIMM full-speed memory tests of the host board (Q4m: SODIMMs J1 and J5 on its
// module) and of the storage board (L4m: J6): the modules' own memory testers, started,
// watched and stopped through the module selector, run to a confirmed exit.
//
// Tester registers (module offsets): 0x1017 the control byte (0x00 then 0x80 request a
// calibration, 0xC1 then 0xC0 clear the counters and run, 0x80 stops) whose reads give
// the status byte; 0x1014 the status word (status byte, bit 16 lane counters not all 0,
// bits 15-0 the error count); 0x1020 (host) or 0x1024 (storage) the read/write offset
// (byte write); from 0x1020 the lane counters of the first DIMM, from 0x1030 those of
// the host's second. A calibrated, running tester reads 0x8A on the host, 0x82 on the
// storage board.
#pragma once
#include <span>
#include <string>

#include "console/menu_kit.h"

// Modes of Q4m_DimmTest and L4m_DimmTest.
enum DimmTestMode { kDimmStart = 0, kDimmResult = 1, kDimmStop = 2, kDimmScreen = 3 };

// One board's test by mode: 0 starts it (calibration, version, serial number and SPD
// identity, "Please wait", then the counters cleared and the test time started); 1 sets
// ok (1 pass, 0 fail: the status byte is the running value and the error count is 0);
// 2 stops it; 3 runs the live screen until a key it does not handle, returned upper-cased
// in key, with ok as after mode 1. Modes 1 and 3 on a test not started start it instead
// and return an empty key. The state of each board's test lasts the whole run.
void Q4m_DimmTest(int Sx, int mode, int& ok, std::string& key);
void L4m_DimmTest(int Sx, int mode, int& ok, std::string& key);

// One board's test from start to a confirmed exit, stopped before returning: S the codec
// boards' SFP status, Z a new start, Q or Esc asks (only "Y" leaves).
void Q4m_DimmTestMenu(int& sx);
void L4m_DimmTestMenu(int& sx);
// Both boards' tests at once (the storage board's only when it is present), one shown:
// R shows the storage board, H the host; a refused quit after a failure moves the view
// to a failing board.
void Q4mL4m_DimmTestMenu(int& hostSx, int& storageSx);

// The older host screen "V1.03" with its own key loop: space clears the counters, C
// calibrates, D sets the offset, Q or Esc leaves (asking only while errors show).
void Q4m_DimmTestV1(int Sx);

// The live screen's keys (mode 3), for its tests.
struct DimmScreen;
std::span<const MenuKey<DimmScreen>> DimmScreenKeys();
