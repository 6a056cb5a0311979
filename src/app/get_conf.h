// Hardware detection: what is fitted and running, into the shared settings.
#pragma once
#include <span>

#include "console/menu_kit.h"

// The host board (GetQmmVersion, or not managed in operating mode 1), the host FPGA
// addresses, the storage board's module, the N4M codec base boards and modules
// (N4m_Detect; with detectN4m 1 the modules are also switched on and awaited, with a
// stop for debugging when they do not come up), the ZOVE FPGA revision and the active
// module range (SelModuleConf with gModCfgMode). Faults are shown and detection goes on.
// display > 0 shows the "Hardware detect:" screen at the end: 1 until a key, other
// values for 2 s.
void GetConf(int detectN4m, int display);

// The keys of the debug loop that a stop for modules that never boot opens (F9), for its
// tests.
std::span<const MenuKey<>> ModuleDebugLoopKeys();
