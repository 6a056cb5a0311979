#include <cmath>
#include <string>

#include "access/udp_access.h"
#include "access/udp_menus.h"
#include "access/udp_update.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/file_selector.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "platform/io.h"

namespace {

constexpr int kUpdateKind = 5;
constexpr int kWaitAttempts = 10;

void DrawMenu() {
  plat::Screen& s = plat::Scr();
  s.Cls();
  s.PrintLine("Update Utils Menu");
  s.PrintLine("-----------------");
  s.NewLine();
  s.PrintLine("<L> Load Update Script + Reboot");
  s.PrintLine("<M> Load Update Script + NoReboot");
  s.PrintLine("<U> Update File (upd l4m code)");
  s.PrintLine("<R> Reboot Card");
  s.PrintLine("<V> Version");
  s.PrintLine("<W> Wait Version");
  s.Locate(16, 1);
}

// A package or file chosen in the selector; "" when the choice did not end with Enter
// on a file.
std::string Choose(const std::string& title) {
  std::string file;
  plat::KeyCode key;
  FileSel(title, "", "", "tar.gz", file, 0, key, 1);
  return key == KeyEnter ? file : std::string();
}

void ShowElapsed(double start) {
  const int seconds = int(std::floor(plat::Timer() - start));
  plat::Scr().PrintLine("Time Elapsed: " + StrT(seconds) + " Second");
  PressAnyKey();
}

}  // namespace

void UUpdateUtilsMenu() {
  plat::Screen& s = plat::Scr();
  for (;;) {
    DrawMenu();
    const plat::KeyCode key = UCase(WaitKey());
    if (key == "Q" || key == KeyEsc) return;
    if (key == "L" || key == "M") {
      const bool reboot = key == "L";
      const std::string file = Choose(reboot ? "Execute Script & Reboot - Select Script File"
                                             : "Execute Script & No Reboot - Select Script File");
      if (file.empty()) continue;
      s.Cls();
      const double start = plat::Timer();
      ULoadUpdScript(file, reboot ? 1 : 0);
      ShowElapsed(start);
    } else if (key == "U") {
      const std::string file = Choose("Update File Selection");
      if (file.empty()) continue;
      const double start = plat::Timer();
      UUpdateFile(file, "data/app/qol/" + file, 0, kUpdateKind);
      UReboot();
      ShowElapsed(start);
    } else if (key == "R") {
      UReboot();
    } else if (key == "V") {
      std::string version;
      UGetVersion(version, 0);
      s.PrintLine("<" + version + ">");
      PressAnyKey();
    } else if (key == "W") {
      std::string version;
      int ok = 0;
      UWaitVersion(version, kWaitAttempts, ok);
      if (ok != 0) {
        s.PrintLine(version);
        PressAnyKey();
      }
    }
  }
}
