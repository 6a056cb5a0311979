/*
 * Resets the PCIe, module-DPRAM queue and host UART state, then clears the host reset hook.
 */
#include "access/access_state.h"

#include "access/host_mailbox.h"
#include "access/host_uart.h"
#include "access/mdprv_queue.h"
#include "access/pcie.h"

void ResetAccessState() {
  ResetPcieState();
  ResetMDprvQueue();
  ResetHostUartState();
  SetHostResetHook(nullptr);
}
