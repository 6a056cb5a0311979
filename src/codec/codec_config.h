// The codec boards' run-time configuration shared with other menus: the codec input and
// on-screen display selection word.
#pragma once

// Packs the nine source, display and dual-link flags into gCodJxSel, writes the word to
// module-DPRAM registers 2 and 3 of every module and initialises the on-screen display
// again.
void InitCodOsd(int& j2Src, int& j3Src, int& j4Src, int& osdJ2, int& osdJ3, int& osdJ4, int& j2Dual, int& j4Dual,
                int& j3Dual);
