// q3m: sets up the shared settings and the transceiver tables, then the console, chooses
// what answers the PCIe window (the device, or the simulated unit with /SIM) and maps it.
// Until the rest of start-up and the menus are in place, the program then says so and
// waits for a key.
#include <cctype>
#include <cstdio>
#include <exception>
#include <string>

#include "access/pcie.h"
#include "access/tq27m_tables.h"
#include "app/reset.h"
#include "entry/window_select.h"
#include "platform/io.h"
#include "platform/program_end.h"
#include "platform/terminal_install.h"

int main(int argc, char** argv) {
  ResetProgramState();
  TQ27m_LoadOdiPhaseTab();
  TQ27m_LoadRateProfiles();
  TQ27m_SetGxRegMap(0);
  std::string cmd;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) cmd += ' ';
    cmd += argv[i];
  }
  for (char& c : cmd) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  try {
    plat::InstallTerminal();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "q3m: %s\n", e.what());
    return 1;
  }
  plat::Screen& s = plat::Scr();
  s.ShowCursor(false);
  s.SetColor(7, 0);
  s.Cls();
  SelectWindowBackend(cmd);
  Pcie_Init();
  s.PrintLine("q3m - PCIe window mapped. Start-up and menus are not built yet. Press any key.");
  while (plat::Inkey().empty()) plat::WaitForKey();
  Pcie_Close();
  plat::EndProgram(0);
}
