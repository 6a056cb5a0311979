// The codec boards' run-time configuration: the codec input and on-screen display
// selection word of the generation-3 codec, and the configuration menus of both codec
// board generations.
#pragma once
#include <array>
#include <span>

#include "console/menu_kit.h"

// The nine selection flags in the order J2 source, J3 source, J4 source, OSD of J2, J3,
// J4 off, J2 dual link, J4 dual link, J3 dual link: bits 0, 1, 2, 4, 5, 6, 3, 7, 8 of
// gCodJxSel. Each flag counts with bit 0 only.
int PackCodJxSel(int j2Src, int j3Src, int j4Src, int osdJ2, int osdJ3, int osdJ4, int j2Dual, int j4Dual,
                 int j3Dual);
// The word's nine flags, each 0 or 1, in the same order.
void UnpackCodJxSel(int word, int& j2Src, int& j3Src, int& j4Src, int& osdJ2, int& osdJ3, int& osdJ4, int& j2Dual,
                    int& j4Dual, int& j3Dual);

// Packs the nine flags into gCodJxSel, writes the word's low and high byte to
// module-DPRAM registers 2 and 3 of every module and channel (send mode 0) and sets the
// on-screen display up again with the N4M labels ("/T" when gNmmFwOpMode is 0, else
// "/T2").
void InitCodOsd(int& j2Src, int& j3Src, int& j4Src, int& osdJ2, int& osdJ3, int& osdJ4, int& j2Dual, int& j4Dual,
                int& j3Dual);

// The generation-3 codec configuration: the selection flags, the firmware operating
// mode, the channel initialisation modes, the standard extension and feature flags, the
// XDCAM switches and the low-resolution mask. After every key but Esc and Q the changed
// configuration is sent (when a key asked for it) and the selection word applied.
void N3m_ConfigMenu();
// The generation-4 codec configuration: operating mode, start features, module enable
// pattern and the on-screen display set-ups; a change goes to every active module.
void N4m_ConfigMenu();

// The menus' state and key tables, for their tests.
struct N3mConfigState {
  // J2, J3, J4 source, OSD of J2, J3, J4 off, J2, J4, J3 dual link.
  std::array<int, 9> flags{};
  char osdMode = 'Y';
  bool reinit = false;
  bool keyed = false;  // a key came since the last pass
};
struct N4mConfigState {
  bool reinit = false;
};
std::span<const MenuKey<N3mConfigState>> N3mConfigMenuKeys();
std::span<const MenuKey<N4mConfigState>> N4mConfigMenuKeys();
