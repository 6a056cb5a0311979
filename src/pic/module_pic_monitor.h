// The voltage monitors of the codec modules' PICs (TQ27N) and the rail check they colour
// their readings with.
#pragma once
#include <span>

#include "console/menu_kit.h"

// The full-screen monitor of one module until "Q" or Esc: rails, state flags, versions,
// the module number, the supply error byte and (temperature flag 1) the temperature
// history and sensor of the module's FPGA while its firmware answers. The keys of the
// PIC commands act on the module (the power-command base is the caller's, so "E" stays);
// F1 to F8 change to another module: module takes the one selected (an absent module
// selects the next present one).
void TQ27n_VoltMonitor(int& powerBase, int& module, int tempFlag);

// One table of every present module (rails, temperature, state flags) until any key;
// the module selection is given back afterwards.
void TQ27n_VoltMonitorShort();

// The check of a rail reading (rail 0 Vcore, 1 0V95, 2 VGX, 3 VDDR, 4 1V8, 5 3V0,
// 6 5V0; Vcore 0.95 V with the En0V95 flag, else 0.90 V): result 1 within, 0 outside.
// Mode 1 (or rail 6 in any mode): within 2.5 % of the nominal value, both bounds
// excluded; mode 0: rails 0 to 5 below 0.05 V (expected off); a negative mode checks
// nothing (result -1) except on rail 6. Another rail number gives -1.
void PicRailCheck(double volts, int rail, int mode, int en0v95, int& result);

// The full monitor's key table, for its tests.
struct ModPicMonitorState;
std::span<const MenuKey<ModPicMonitorState>> ModPicMonitorKeys();
