// Scenario files of the simulated unit ("q3m /SIM=<file>"): read as the program reads
// them, and a scenario that is taken builds the unit, whose models read their values.
#include <memory>
#include <string>

#include "fuzz_console.h"
#include "sim/scenario.h"
#include "sim/unit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = fuzz::Console();
  fuzz::WriteFile("scenario.txt", data, size);
  sim::Scenario scenario;
  std::string error;
  if (!sim::LoadScenarioFile(folder + "/scenario.txt", "scenario.txt", scenario, error)) return 0;
  // A trace file the input names is not written: the fuzzer's files stay where they are.
  if (!scenario.Set("trace", "", error)) __builtin_trap();
  sim::Unit unit(scenario);
  return 0;
}
