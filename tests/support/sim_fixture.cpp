#include "sim_fixture.h"

#include <fstream>
#include <memory>
#include <stdexcept>

#include "app/globals.h"
#include "entry/sim_unit.h"
#include "sim/scenario.h"
#include "sim/sim_libraries.h"

void SimTest::SetUp() {
  Q3mTest::SetUp();
  InstallSim();
}

void SimTest::TearDown() {
  sim::Uninstall();
  Q3mTest::TearDown();
}

sim::Unit& SimTest::InstallSim(const std::string& scenarioText, bool map) {
  sim::Scenario scenario;
  std::string error;
  EXPECT_TRUE(scenario.ParseText(scenarioText, "test", error)) << error;
  UseSimulatedUnit(std::make_unique<sim::Unit>(scenario));
  G.gPcieBase = map ? sim::MapWindow() : nullptr;
  return Sim();
}

sim::Unit& SimTest::Sim() {
  if (!sim::Active()) throw std::logic_error("no simulated unit installed");
  return *sim::Active();
}

std::vector<std::string> SimTest::TraceLines(const std::string& file) {
  if (sim::Active()) sim::Active()->Tracer().Flush();
  std::vector<std::string> lines;
  std::ifstream in(progDir_ + "/" + file);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> SimTest::TraceAccesses(const std::string& file) {
  std::vector<std::string> out;
  for (auto& l : TraceLines(file))
    if (l.rfind("# ", 0) != 0) out.push_back(l);
  return out;
}
