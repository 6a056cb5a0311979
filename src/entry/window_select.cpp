#include "entry/window_select.h"

#include <cctype>
#include <memory>

#include "access/pcie_libs.h"
#include "base/text.h"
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
// standard error alone, with what a file or the command line brought in escaped.
[[noreturn]] void Refuse(const std::string& why) { plat::EndProgramFailed(ControlsEscaped(why)); }

// Where the switch starts, in any case; npos without it.
size_t FindSimSwitch(const std::string& cmd) {
  std::string upper = cmd;
  for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  return upper.find(kSimSwitch);
}

}  // namespace

std::string SimScenarioName(const std::string& cmd) {
  const size_t at = FindSimSwitch(cmd);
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
  const size_t at = FindSimSwitch(cmd);
  if (at == std::string::npos) {
    UseRealPcieLibraries();
    return false;
  }
  sim::Scenario scenario;
  const size_t after = at + std::string(kSimSwitch).size();
  if (after < cmd.size() && cmd[after] == '=') {
    std::string name = SimScenarioName(cmd);
    std::string error;
    if (name.empty()) Refuse("Scenario file not found: " + name);
    if (!sim::LoadScenarioFile(plat::ArgumentPath(name), name, scenario, error)) Refuse(error);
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
