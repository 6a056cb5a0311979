// The host boot tool as the simulated unit runs it: the command line is recorded in the
// active unit (bootToolRuns) and the tool's work is done on the unit's host board: the
// board is booted (an unbooted processor starts answering) and, unless "-nohreset" is
// among the arguments, its processor is restarted.
#pragma once
#include <string>
#include <vector>

namespace sim {

// The tool's exit status: 0, or -1 when no unit is installed.
int RunBootTool(const std::string& commandLine, const std::vector<std::string>& args);

}  // namespace sim
