// q3m: the composition root. Brings the shared settings to their defaults and loads the
// transceiver tables; refuses, before it takes the terminal, a command line with an
// unknown switch, a standard input that is no terminal (no key wait could be answered)
// and a scenario the simulated unit cannot run; chooses what answers the PCIe window (the
// device, or the simulated unit with /SIM), prepares the console, maps the window and
// hands over to the program start. An exception that escapes ends the run as an
// internal error (exit code 2), the terminal given back.
#include <exception>
#include <string>

#include "access/pcie.h"
#include "access/tq27m_tables.h"
#include "entry/program_state.h"
#include "entry/switches.h"
#include "app/startup.h"
#include "entry/window_select.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "platform/program_end.h"
#include "platform/terminal_install.h"

namespace {

void Run(int argc, char** argv) {
  ResetProgramState();
  SetEntryValues();
  TQ27m_LoadOdiPhaseTab();
  TQ27m_LoadRateProfiles();
  TQ27m_SetGxRegMap(0);
  const std::string cmd = UpperCommandLine(argc, argv);
  if (const std::string wrong = UnknownSwitch(argc, argv); !wrong.empty())
    plat::EndProgramFailed("unknown switch " + wrong + " (the switches: " + kKnownSwitches + ")");
  if (!plat::StdinIsTerminal()) plat::EndProgramFailed(plat::kStdinNotTerminal);
  // A scenario file named with /SIM is looked for where the program was started, by the
  // name as typed.
  SelectWindowBackend(CommandLine(argc, argv));
  try {
    plat::InstallTerminal();
  } catch (const std::exception& e) {
    plat::EndProgramFailed(e.what());
  }
  ShowBackendTitle();
  plat::Screen& s = plat::Scr();
  s.SetColor(7, 0);
  s.Cls();
  s.Locate(1, 1);
  s.ShowCursor(false);
  // The program itself works from its own folder.
  plat::ChDir(plat::ExePath());
  Pcie_Init();
  StartUp(cmd);
}

}  // namespace

int main(int argc, char** argv) {
  // A fault of the program itself gives the terminal back and ends with its own code and
  // line on standard error, wherever the exception escapes.
  plat::EndEscapedExceptions();
  try {
    Run(argc, argv);
  } catch (...) {
    plat::EndForException(std::current_exception());
  }
  return 0;
}
