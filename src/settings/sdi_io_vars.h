// The SDI I/O board menus: their part of the shared settings (none of their own yet).
#pragma once
#include "settings/shared_vars.h"

struct SdiIoVars {};

// The part back to its defaults.
void InitSdiIoVars(SdiIoVars& g);

struct SdiIoView : virtual SubsystemVars, virtual SdiIoVars {};

namespace sdi_io_layer {
// This subsystem's view of the one settings record.
extern SdiIoView& G;
}  // namespace sdi_io_layer
