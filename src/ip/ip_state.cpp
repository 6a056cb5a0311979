/*
 * Resets the IP module state by clearing the CRC and PVID totals.
 */
#include "ip/ip_state.h"

#include "ip/crc_pvid.h"

void ResetIpState() { ResetCrcPvidTotals(); }
