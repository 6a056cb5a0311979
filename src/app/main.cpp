// q3m: until start-up and the menus are in place, the program sets up its console,
// says so and waits for a key.
#include <cstdio>
#include <exception>

#include "platform/io.h"
#include "platform/program_end.h"
#include "platform/terminal_install.h"

int main() {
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
  s.Locate(2, 3);
  s.Print("q3m - the start-up and menus are not built yet. Press any key.");
  while (plat::Inkey().empty()) plat::SleepKey(50);
  plat::EndProgram(0);
}
