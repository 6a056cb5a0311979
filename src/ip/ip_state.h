// The IP subsystem's module state (the CRC and PVID totals) back to its start values.
#pragma once

void ResetIpState();
