/*
 * A small menu built from constant row and key tables and run by RunMenu until Q, q or Esc. Keys 1
 * and 2 both ask for a number with the same prompt, "Value 1".
 */
#include "app/multi_viewer_menu.h"

#include "console/keycodes.h"
#include "console/numinput.h"

namespace {

constexpr MenuRow kViewerMenuRows[] = {
    {0, 1, "Multi Viewer Menu  "},
    {0, 1, "-------------------"},
    {0, 1, ""},
    {0, 1, " <1>  Debug 1"},
    {0, 1, " <2>  Debug 2"},
};

// Both debug entries take a number that nothing uses yet.
constexpr MenuKey<> kViewerMenuKeys[] = {
    {{"1", "2"}, MENU_CALL(InputNum, "Value 1")},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

constexpr Menu<> kViewerMenu{.rows = kViewerMenuRows, .keys = kViewerMenuKeys, .cursorRow = 20};

}  // namespace

void ShowMultiViewerMenu() { RunMenu(kViewerMenu); }

// Exposes the key table so tests can check its keys without running the menu.
std::span<const MenuKey<>> MultiViewerMenuKeys() { return kViewerMenuKeys; }
