/*
 * Resets all registered state, then installs ResetQmm as the host-reset hook.
 */
#include "entry/program_state.h"

#include "access/host_mailbox.h"
#include "app/reset_qmm.h"
#include "platform/state_reset.h"

void ResetProgramState() {
  plat::ResetAllState();
  SetHostResetHook(&ResetQmm);
}
