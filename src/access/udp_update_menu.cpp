/*
 * Builds the "Update Utils Menu" on RunMenu: a row table drawn on a cleared screen and a key table
 * whose entries call small local actions. The load and single-file actions take their file from
 * the selector, run the update procedures and report the elapsed whole seconds. The version
 * actions show the peer's version text.
 */
#include <cmath>
#include <string>

#include "access/udp_access.h"
#include "access/udp_menus.h"
#include "access/udp_update.h"
#include "base/numtext.h"
#include "console/file_selector.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "platform/io.h"

namespace {

constexpr int kUpdateKind = 5;
constexpr int kWaitAttempts = 10;

constexpr MenuRow kUpdateUtilsRows[] = {
    {0, 1, "Update Utils Menu"},
    {0, 1, "-----------------"},
    {0, 1, ""},
    {0, 1, "<L> Load Update Script + Reboot"},
    {0, 1, "<M> Load Update Script + NoReboot"},
    {0, 1, "<U> Update File (upd l4m code)"},
    {0, 1, "<R> Reboot Card"},
    {0, 1, "<V> Version"},
    {0, 1, "<W> Wait Version"},
};

// A package or file chosen in the selector; "" when the choice did not end with Enter
// on a file.
std::string Choose(const std::string& title) {
  std::string file;
  plat::KeyCode key;
  // The selector is filtered on "tar.gz". key tells how it ended, and only Enter returns the
  // chosen file.
  FileSel(title, "", "", "tar.gz", file, 0, key, 1);
  return key == KeyEnter ? file : std::string();
}

void ShowElapsed(double start) {
  // Seconds are floored, so 2.9 s shows as 2.
  const int seconds = int(std::floor(plat::Timer() - start));
  plat::Scr().PrintLine("Time Elapsed: " + StrT(seconds) + " Second");
  PressAnyKey();
}

// A package chosen in the selector is loaded and its script run, with or without the
// reboot; nothing happens when none was chosen.
void LoadUpdateScript(int reboot) {
  const std::string file = Choose(reboot != 0 ? "Execute Script & Reboot - Select Script File"
                                              : "Execute Script & No Reboot - Select Script File");
  if (file.empty()) return;
  plat::Scr().Cls();
  const double start = plat::Timer();
  ULoadUpdScript(file, reboot);
  ShowElapsed(start);
}

void UpdateOneFile() {
  const std::string file = Choose("Update File Selection");
  if (file.empty()) return;
  const double start = plat::Timer();
  // The file lands under "data/app/qol/" with kind 5, and the reboot is requested whatever the
  // update returned.
  UUpdateFile(file, "data/app/qol/" + file, 0, kUpdateKind);
  UReboot();
  ShowElapsed(start);
}

void ShowPeerVersion() {
  std::string version;
  UGetVersion(version, 0);
  plat::Scr().PrintLine("<" + version + ">");
  PressAnyKey();
}

void WaitPeerVersion() {
  std::string version;
  int ok = 0;
  UWaitVersion(version, kWaitAttempts, ok);
  // Nothing is printed when the wait failed or was cancelled, since UWaitVersion has already shown
  // why.
  if (ok == 0) return;
  plat::Scr().PrintLine(version);
  PressAnyKey();
}

// Each letter is matched in both cases, and Q, q and Esc leave the menu.
constexpr MenuKey<> kUpdateUtilsKeys[] = {
    {{"l", "L"}, MENU_CALL(LoadUpdateScript, 1)},
    {{"m", "M"}, MENU_CALL(LoadUpdateScript, 0)},
    {{"u", "U"}, MENU_CALL(UpdateOneFile)},
    {{"r", "R"}, MENU_CALL(UReboot)},
    {{"v", "V"}, MENU_CALL(ShowPeerVersion)},
    {{"w", "W"}, MENU_CALL(WaitPeerVersion)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

// Cleared in the colours in use.
constexpr Menu<> kUpdateUtilsMenu{
    .rows = kUpdateUtilsRows, .keys = kUpdateUtilsKeys, .clear = MenuClear::kCls, .cursorRow = 16};

}  // namespace

void UUpdateUtilsMenu() { RunMenu(kUpdateUtilsMenu); }

std::span<const MenuKey<>> UUpdateUtilsMenuKeys() { return kUpdateUtilsKeys; }
