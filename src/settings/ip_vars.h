// The IP streaming and 10GbE tests: their part of the shared settings (none of their own yet).
#pragma once
#include "settings/shared_vars.h"

struct IpVars {};

// The part back to its defaults.
void InitIpVars(IpVars& g);

struct IpView : virtual SubsystemVars, virtual IpVars {};

namespace ip_layer {
// This subsystem's view of the one settings record.
extern IpView& G;
}  // namespace ip_layer
