#include "app/reset.h"

#include "access/access_state.h"
#include "access/host_mailbox.h"
#include "app/app_state.h"
#include "app/globals.h"
#include "app/reset_qmm.h"
#include "console/console_state.h"
#include "ip/ip_state.h"
#include "pic/pic_state.h"
#include "platform/random.h"
#include "transceiver/transceiver_state.h"

void ResetProgramState() {
  InitGlobalVars();
  ResetConsoleState();
  ResetAccessState();
  ResetPicState();
  ResetTransceiverState();
  ResetIpState();
  ResetAppState();
  // What the access layer asks of the layers above it.
  SetHostResetHook(&ResetQmm);
  // Test patterns repeat from run to run unless a routine reseeds.
  plat::Randomize(0);
}
