/*
 * Records the command line and an event in the active unit, then boots its host processor,
 * restarting it unless an argument is exactly "-nohreset".
 */
#include "sim/boot_tool.h"

#include <algorithm>

#include "sim/host_cpu.h"
#include "sim/sim_libraries.h"

namespace sim {

int RunBootTool(const std::string& commandLine, const std::vector<std::string>& args) {
  Unit* u = Active();
  if (!u) return -1;
  u->bootToolRuns.push_back(commandLine);
  u->Event("BOOTTOOL " + commandLine);
  const bool reset = std::find(args.begin(), args.end(), "-nohreset") == args.end();
  if (HostCpu* cpu = u->Find<HostCpu>()) cpu->Boot(*u, reset);
  return 0;
}

}  // namespace sim
