// Tests against the simulated unit: a fresh program state with a unit installed as the
// window backend and as the two libraries, as "/SIM" sets it up at program start.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "fixture.h"
#include "sim/unit.h"

class SimTest : public Q3mTest {
 public:
  // How a unit is installed: as the access layer meets it, unless the whole program is
  // linked, whose support installs it as "/SIM" does (the boot tool's stand-in too).
  static void (*useUnit)(std::unique_ptr<sim::Unit> unit);

 protected:
  // A healthy, fully fitted unit with its window mapped into G.gPcieBase.
  void SetUp() override;
  // Removes the unit (closing its trace) before the test folders go.
  void TearDown() override;

  // Replaces the unit with one built from a scenario text (keys not given keep their
  // defaults; a mistake fails the test). With map the window is mapped into
  // G.gPcieBase as Pcie_Init leaves it; without, the program finds the unit unmapped.
  sim::Unit& InstallSim(const std::string& scenarioText = "", bool map = true);
  sim::Unit& Sim();

  // The lines of a trace file written so far (a name in the program folder).
  std::vector<std::string> TraceLines(const std::string& file);
  // Only the access lines of a trace (no event lines).
  std::vector<std::string> TraceAccesses(const std::string& file);
};
