#include "sim_fixture.h"

#include <memory>
#include <stdexcept>
#include <string_view>

#include "access/pcie_libs.h"
#include "host_files.h"
#include "settings/access_vars.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

void (*SimTest::useUnit)(std::unique_ptr<sim::Unit> unit) = nullptr;

namespace {

// The unit as the access layer meets it: the window backend behind the PCI access
// library and the boot library's stand-in.
void UseUnitBelowTheProgram(std::unique_ptr<sim::Unit> unit) {
  sim::Install(std::move(unit));
  SetPcieLibraries([] { return sim::PciLibrary(); }, std::make_unique<sim::BootLibraryStandIn>());
}

[[maybe_unused]] const bool kRemovesUnits = (Q3mTest::removeUnit = &sim::Uninstall, true);

std::vector<std::string> ActiveUnitFaults(bool clear) {
  sim::Unit* unit = sim::Active();
  if (!unit) return {};
  std::vector<std::string> lines = unit->Faults().Lines();
  if (clear) unit->Faults().Clear();
  return lines;
}

[[maybe_unused]] const bool kReadsFaults = (Q3mTest::unitProtocolFaults = &ActiveUnitFaults, true);

}  // namespace

void SimTest::SetUp() {
  Q3mTest::SetUp();
  InstallSim();
}

void SimTest::TearDown() {
  CheckProtocolFaults();
  sim::Uninstall();
  Q3mTest::TearDown();
}

sim::Unit& SimTest::InstallSim(const std::string& scenarioText, bool map) {
  // The faults of the unit replaced count as the test's.
  CheckProtocolFaults();
  sim::Scenario scenario;
  std::string error;
  EXPECT_TRUE(scenario.ParseText(scenarioText, "test", error)) << error;
  (useUnit ? useUnit : &UseUnitBelowTheProgram)(std::make_unique<sim::Unit>(scenario));
  access_layer::G.gPcieBase = map ? sim::MapWindow() : nullptr;
  return Sim();
}

sim::Unit& SimTest::Sim() {
  if (!sim::Active()) throw std::logic_error("no simulated unit installed");
  return *sim::Active();
}

namespace {

// The lines of a trace file, without the event lines ("# ...") unless asked for. A trace
// of a polling loop has millions of lines: the file is read whole and each line made
// once, in a vector of its final size.
std::vector<std::string> ReadTrace(const std::string& path, bool events) {
  const std::string text = ReadRaw(path);
  std::vector<std::string_view> picked;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + at, end - at);
    if (events || !line.starts_with("# ")) picked.push_back(line);
    at = end + 1;
  }
  return std::vector<std::string>(picked.begin(), picked.end());
}

}  // namespace

std::vector<std::string> SimTest::TraceLines(const std::string& file) {
  if (sim::Active()) sim::Active()->Tracer().Flush();
  return ReadTrace(progDir_ + "/" + file, true);
}

std::vector<std::string> SimTest::TraceAccesses(const std::string& file) {
  if (sim::Active()) sim::Active()->Tracer().Flush();
  return ReadTrace(progDir_ + "/" + file, false);
}
