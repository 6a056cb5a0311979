// Compiled terminfo entries, which the terminal presenter reads straight from their files
// (the folder $TERMINFO names is looked in first), and the sequences made from them.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_console.h"
#include "platform/terminal_caps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = fuzz::Console();
  static const bool made = [&] {
    std::filesystem::create_directories(folder + "/terminfo/q");
    return setenv("TERMINFO", (folder + "/terminfo").c_str(), 1) == 0;
  }();
  (void)made;
  fuzz::WriteFile("terminfo/q/q3m-fuzz", data, size);
  plat::TerminalCaps caps;
  if (!caps.Load("q3m-fuzz")) return 0;
  caps.Cup(24, 79);
  for (int n : {0, 7, 15}) {
    caps.Fg(n);
    caps.Bg(n);
  }
  caps.InitColour(4, 0, 0, 666);
  return 0;
}
