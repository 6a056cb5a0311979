/*
 * Brings each console module's kept state back to its start values, calling their resets one after
 * another.
 */
#include "console/console_state.h"

#include "console/file_selector.h"
#include "console/msgline.h"
#include "console/not_built_line.h"
#include "console/param_file.h"
#include "console/screen_draw.h"

void ResetConsoleState() {
  ResetMsgLines();
  ResetNotBuiltCalls();
  ScreenDrawStartup();
  ResetFileSelState();
  ResetParamFileState();
}
