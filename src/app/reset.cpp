#include "app/reset.h"

#include "access/mdprv_queue.h"
#include "access/pcie.h"
#include "console/file_selector.h"
#include "console/globals.h"
#include "console/msgline.h"
#include "console/param_file.h"
#include "console/screen_draw.h"
#include "pic/hex_code.h"
#include "platform/random.h"

void ResetProgramState() {
  G = GlobalVars{};
  InitGlobalVars();
  ResetMsgLines();
  ScreenDrawStartup();
  ResetFileSelState();
  ResetPcieState();
  ResetParamFileState();
  ResetHexCodeState();
  ResetMDprvQueue();
  // Test patterns repeat from run to run unless a routine reseeds.
  plat::Randomize(0);
}
