/*
 * Returns the genlock tools and then the boot tool to their start state.
 */
#include "app/app_state.h"

#include "app/boot_tool.h"
#include "app/genlock_tools.h"

void ResetAppState() {
  ResetGenlockToolsState();
  ResetBootTool();
}
