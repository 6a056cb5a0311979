// "L4M PIC": the storage board module's power and run modes and its PIC screens.
#include "console/menu_kit.h"
#include "host_storage/host_board_screens.h"
#include "host_storage/q4m_regs.h"
#include "pic/host_pic_menu.h"

struct L4mPicMenuState {};

namespace {

// The power commands of the voltage monitor start at 33 on every opening.
constexpr int kL4mPowerBase = 33;

constexpr MenuRow kL4mPicRows[] = {
    {1, 1, "L4M PIC          "},
    {0, 1, "--------"},
    {0, 1, ""},
    {0, 1, " <0> Power down"},
    {0, 1, " <1> Power up if needed"},
    {0, 1, " <2> Power up if needed else reset HPS"},
    {0, 1, " <3> Power up if needed & keep in reset"},
    {0, 1, " <4> Power up if needed & releae reset"},
    {0, 1, " <P> L4M PIC Menu"},
    {0, 1, " <M> L4M Voltage Menu"},
    {0, 1, ""},
};

// The run mode of the digit typed; mode 2 on a module that is not fully on becomes 1.
void L4mRunModeOfKey() {
  int mode = MenuKeyPressed()[0] - '0';
  TQ27L_RunMode(mode);
}

void L4mVoltMonitor() {
  int powerBase = kL4mPowerBase;
  TQ27l_VoltMonitor(powerBase);
}

constexpr MenuKey<L4mPicMenuState> kL4mPicKeys[] = {
    {{"0", "1", "2", "3", "4"}, "TQ27L_RunMode", [](L4mPicMenuState&) { L4mRunModeOfKey(); }},
    {{"p", "P"}, MENU_CALL(TQ27l_PicMenu)},
    {{"m", "M"}, "TQ27l_VoltMonitor", [](L4mPicMenuState&) { L4mVoltMonitor(); }},
    {{"q", "Q"}, MENU_QUIT},
};

constexpr Menu<L4mPicMenuState> kL4mPicMenu{.rows = kL4mPicRows, .keys = kL4mPicKeys, .cursorRow = 22};

}  // namespace

void ShowL4mPicMenu() {
  L4mPicMenuState st;
  RunMenu(kL4mPicMenu, st);
}

std::span<const MenuKey<L4mPicMenuState>> ShowL4mPicMenuKeys() { return kL4mPicKeys; }
