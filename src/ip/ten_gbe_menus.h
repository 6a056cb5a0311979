// The 10GbE test menus of a codec module's two SFP ports, on the module selected last
// (VSelMod); each returns on Q, q or Esc, and the caller draws its own screen again.
#pragma once

// "Tst 10Gbe Menu1".
void Xcvr_10GbeMenu1();
// "Test 10Gbe Menu": the 10GbE tests with SMPTE 2022 receive and stream control.
void Xcvr_10Gbe2022Menu();
