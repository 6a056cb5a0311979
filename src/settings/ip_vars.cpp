/*
 * Resets the IP part, which has no members, by assigning a fresh one.
 */
#include "settings/ip_vars.h"

void InitIpVars(IpVars& g) { g = IpVars{}; }
