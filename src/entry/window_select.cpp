#include "entry/window_select.h"

#include <memory>

#include "access/pcie_libs.h"
#include "entry/sim_unit.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "platform/program_end.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"
#include "sim/unit.h"

namespace {

constexpr const char* kSimSwitch = "/SIM";

// The terminal is not taken yet: nothing is drawn and no key awaited, the reason goes to
// standard error alone.
[[noreturn]] void Refuse(const std::string& why) { plat::EndProgramFailed(why); }

}  // namespace

std::string SimScenarioName(const std::string& cmd) {
  size_t at = cmd.find(kSimSwitch);
  if (at == std::string::npos) return "";
  size_t p = at + std::string(kSimSwitch).size();
  if (p >= cmd.size() || cmd[p] != '=') return "";
  ++p;
  if (p < cmd.size() && cmd[p] == '"') {
    size_t end = cmd.find('"', p + 1);
    return cmd.substr(p + 1, end == std::string::npos ? std::string::npos : end - p - 1);
  }
  size_t end = cmd.find_first_of(" \t", p);
  return cmd.substr(p, end == std::string::npos ? std::string::npos : end - p);
}

bool SelectWindowBackend(const std::string& cmd) {
  size_t at = cmd.find(kSimSwitch);
  if (at == std::string::npos) {
    UseRealPcieLibraries();
    return false;
  }
  sim::Scenario scenario;
  bool named = at + 4 < cmd.size() && cmd[at + 4] == '=';
  if (named) {
    std::string name = SimScenarioName(cmd);
    std::string error;
    if (name.empty()) Refuse("Scenario file not found: " + name);
    if (!sim::LoadScenarioFile(plat::HostPath(name), name, scenario, error)) Refuse(error);
  }
  auto unit = std::make_unique<sim::Unit>(scenario);
  if (unit->TraceFailed()) Refuse("Trace file cannot be written: " + scenario.Value("trace"));
  if (!unit->Refusal().empty()) Refuse(unit->Refusal());
  UseSimulatedUnit(std::move(unit));
  return true;
}

void ShowBackendTitle() {
  if (sim::Active()) plat::SetTitle("q3m - simulated unit");
}
