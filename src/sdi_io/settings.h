// The shared settings as this subsystem's own source files see them: G holds the
// console's and the access layer's parts, the part the subsystems share, and this
// subsystem's own. Only this folder's .cpp files include this header (a header names
// sdi_io_layer::G instead), so that no file sees two different G.
#pragma once
#include "settings/sdi_io_vars.h"

using sdi_io_layer::G;
