// Chooses what answers the PCIe window, before Pcie_Init. The switch "/SIM" (in any
// case) in the command line selects the simulated unit, with the built-in healthy,
// fully fitted scenario or, with "/SIM=<file>", the scenario in that file (found without
// regard to letter case; a name with blanks is given in double quotes). Without the
// switch the real device is used: a missing device is reported by Pcie_Init, never
// replaced by the simulation.
#pragma once
#include <string>

// Runs before the program takes the terminal. Returns true when the simulated unit was
// selected. A scenario file that is missing or holds a mistake, or a trace file that
// cannot be written, is refused at once: nothing is drawn and no key awaited, the program
// ends as a failed run with the reason on standard error.
// The command line is taken as typed, so that messages name the scenario file as the
// operator wrote it.
bool SelectWindowBackend(const std::string& commandLine);

// Once the terminal is taken: its title names the simulated unit when that answers.
void ShowBackendTitle();

// The scenario file named after "/SIM=", as typed; "" when none.
std::string SimScenarioName(const std::string& commandLine);
