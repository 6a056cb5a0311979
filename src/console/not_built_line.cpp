/*
 * Shows a timed "not built yet" notice on the error line and logs each name in call order, so
 * tests can read which routines were reached.
 */
#include "console/not_built_line.h"

#include "console/msgline.h"
#include "platform/io.h"
#include "platform/state_reset.h"

namespace {

constexpr int kNotBuiltMs = 1000;

std::vector<std::string>& NotBuiltLog() {
  static std::vector<std::string> log;
  return log;
}

}  // namespace

void NotBuilt(const std::string& name) {
  NotBuiltLog().push_back(name);
  // The colours of ErrMsg, but timed: nothing waits for the operator here.
  MsgLine(kMsgSaveShow, 24, 12, 15, name + " - not built yet");
  plat::SleepFixed(kNotBuiltMs);
  // The clear mode ignores the text and puts back the colours and cursor saved just above.
  MsgLine(kMsgClear, 24, 12, 15, "");
}

const std::vector<std::string>& NotBuiltCalls() { return NotBuiltLog(); }

void ResetNotBuiltCalls() { NotBuiltLog().clear(); }
Q3M_STATE_RESET(ResetNotBuiltCalls);
