// The key tables of the "ZULP Top Menu" and of its variant "ZULP KEx Menu"
// (zulp_menus.h), and the actions the two share.
#pragma once
#include <span>
#include <string>

#include "console/menu_kit.h"

// What one opening of either menu works on: the caller's selector, changed in place, the
// update mode of the firmware walks (0 to 2, UpdModeName), and, in the KEx menu, the
// chosen QSFP port's two lane numbers, displayed-info code and label.
struct ZulpMenuState {
  int& Sx;
  int updMode = 0;
  int lane0 = 0, lane1 = 2, info = 5;
  std::string port = " QSFP0";
};

std::span<const MenuKey<ZulpMenuState>> ZulpTopMenuKeys();
std::span<const MenuKey<ZulpMenuState>> ZulpKExMenuKeys();

// The actions both menus reach by the same keys.
namespace zulp_menu {

// Each pass: the selector normalised, then the screen cleared.
void CheckSelectorAndClear(ZulpMenuState& st);
// The values of the rows both menus share: selector (4, 16), update mode (6, 16),
// presence (9, 30), rescan (10, 30), list file (17, 14), in colour 10; prompts from row 20.
void ShowCommonValues(ZulpMenuState& st);
void PromptRow(ZulpMenuState& st);

void SetSelector(ZulpMenuState& st);
void NextUpdMode(ZulpMenuState& st);
void SetPresencePattern();
void ToggleRescan();
void SwitchPicList();
void VerifyAllBoards(ZulpMenuState& st);
void CheckAllBoards(ZulpMenuState& st);
void UpdateAllBoards(ZulpMenuState& st);
// "C" (full 1) and "c"; with emptyCancels an empty rate answer configures nothing.
void ChConfBoard(ZulpMenuState& st, int full, bool emptyCancels);
// "H" (full 1) and "h": the host board's 4S port.
void ChConfHost4S(ZulpMenuState& st, int full);
// "A" (full 1), "a" (channels 4) and "2" (channels 2): every codec module.
void ChConfAllModules(ZulpMenuState& st, int full, int nbrCh);

}  // namespace zulp_menu
