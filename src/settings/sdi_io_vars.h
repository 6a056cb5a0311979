// The SDI I/O board menus: their part of the shared settings.
#pragma once
#include "settings/shared_vars.h"

struct SdiIoVars {
  // The optional boards of the board list: the WOV SFP interface board (position 11,
  // selector 0x0014) and the KEx QSFP board (its ports 0 and 1 by selector group). The
  // program sets neither.
  int gWovAvail = 0;
  int gKexAvail = 0;
};

// The part back to its defaults.
void InitSdiIoVars(SdiIoVars& g);

struct SdiIoView : virtual SubsystemVars, virtual SdiIoVars {};

namespace sdi_io_layer {
// This subsystem's view of the one settings record.
extern SdiIoView& G;
}  // namespace sdi_io_layer
