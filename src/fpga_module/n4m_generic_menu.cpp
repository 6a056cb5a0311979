// "N4M Generic Test Menu": the production menu of the codec boards and their modules:
// serial numbers, the PTP link registers and the work flow of the temperature logs.
#include <string>

#include "access/codec_mbx.h"
#include "access/tq27m_select.h"
#include "app/n4m_modules.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/fpga_module_menus.h"
#include "fpga_module/n4m_test_menus.h"
#include "fpga_module/settings.h"
#include "fpga_module/temp_logs.h"
#include "platform/io.h"

// What the menu keeps while it is open.
struct N4mGenericState {
  // Starts on the codec path; TQ27m_ChkSelx receives it before the menu runs, and key 4 reads its
  // path.
  int Sx = kSxPathCodec;
};

namespace {

// A save returns without waiting for a key, unlike the other log routines, so this pause keeps its
// lines readable.
constexpr int kGenericSaveMs = 200;

void ShowFpgaTempHist() {
  N4m_ShowTempHistFpga(kSxPathCodec, kTempLevelAll);
  PressAnyKey();
}

void ShowTempRecords(int n) {
  N4m_ShowTempLogEepr(n);
  PressAnyKey();
}

void BurnTempRecords() {
  N4m_BurnTempHistEepr();
  PressAnyKey();
}

// Log 1 is the primary one; any other number is titled as the secondary log and passed on as it
// is.
void SaveTempRecords(int n) {
  ClrScr();
  plat::Scr().PrintLine(n == 1 ? "Save Primary Temperature Log data in file"
                               : "Save Secondary Temperature Log data in file");
  N4m_SaveTempLogInfo(n);
  plat::SleepFixed(kGenericSaveMs);
}

void BurnDummyTempRecords() {
  plat::Scr().PrintLine("Burn Dummy Temperature data in EEPR if missing");
  N4m_BurnDummyTempHist();
  PressAnyKey();
}

void PowerDownTq27n() {
  ClrScr();
  // Only "y" or "Y" powers down; an empty answer or anything else leaves the modules running.
  if (UCase(plat::Input("Power down all TQ27N Module - Sure [N]")) == "Y") N4mRunModeMod(0);
}

// On and running; the codec-board mailbox caches are forgotten, and the codec boards are
// selected from the PC only when the menu's road is the PC's own.
void PowerUpTq27n(N4mGenericState& st) {
  N4mRunModeMod(kModRunOn);
  G.gNmmPageCache = -1;
  G.gNmmBrdCache = -1;
  VSelCod(SxPath(st.Sx) == kSxPathPc ? 1 : 0);
}

// Keys 0 and 4 have no row here; power down and power up are reached only by pressing them.
constexpr MenuRow kGenericRows[] = {
    {1, 1, "N4M Generic Test Menu", "", 15},
    {2, 1, "----------------------", "", 15},
    {4, 1, " <N> Serial Number", " <N>", 7},
    {5, 1, " <P> Chk N4M-TQ27N PTP Link", " <P>", 7},
    {6, 1, " <T> Temperature all Board", " <T>", 7},
    {7, 1, " <F> Display Temperature Log Data from FPGA", " <F>", 7},
    {8, 1, " <E> Display Primary Temp Log data from EEPR", " <E>", 7},
    {9, 1, " <Y> Display Secondary Temp Log data from EEPR", " <Y>", 7},
    {10, 1, " <B> Burn Temperature Log Data in EEPR (Primary)", " <B>", 7},
    {11, 1, " <S> Save Primary Temp Log data from EEPR in File", " <S>", 7},
    {12, 1, " <2> Save Secondary Temp Log data from EEPR in File", " <2>", 7},
    {13, 1, " <D> Burn Dummy Temperature data in EEPR if missing", " <D>", 7},
    {14, 1, " <Q> Quit", " <Q>", 7},
};

// Lower and upper case reach the same action, and Esc quits as Q does; E and Y show logs 1 and 2,
// S and 2 save them, and only key 4 takes the menu state.
constexpr MenuKey<N4mGenericState> kGenericKeys[] = {
    {{"n", "N"}, MENU_CALL(TQ27n_IdEeprMenu)},
    {{"p", "P"}, MENU_CALL(TQ27n_PtpRegMenu)},
    {{"t", "T"}, MENU_CALL(TempMonitoring)},
    {{"f", "F"}, MENU_CALL(ShowFpgaTempHist)},
    {{"e", "E"}, MENU_CALL(ShowTempRecords, 1)},
    {{"y", "Y"}, MENU_CALL(ShowTempRecords, 2)},
    {{"b", "B"}, MENU_CALL(BurnTempRecords)},
    {{"s", "S"}, MENU_CALL(SaveTempRecords, 1)},
    {{"2"}, MENU_CALL(SaveTempRecords, 2)},
    {{"d", "D"}, MENU_CALL(BurnDummyTempRecords)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
    {{"0"}, MENU_CALL(PowerDownTq27n)},
    {{"4"}, MENU_CALL(PowerUpTq27n, st)},
};

// The cursor rests on row 20, below the last menu row at 14.
constexpr Menu<N4mGenericState> kGenericMenu{
    .rows = kGenericRows,
    .keys = kGenericKeys,
    .cursorRow = 20,
};

}  // namespace

// Each opening starts a fresh state, so a path chosen in an earlier visit is not kept.
void N4m_GenericTestMenu() {
  N4mGenericState st;
  int ok = 0;
  TQ27m_ChkSelx(st.Sx, ok);
  RunMenu(kGenericMenu, st);
}

// The key table as a span, so other screens can reach this menu's keys without the state type's
// definition.
std::span<const MenuKey<N4mGenericState>> N4mGenericTestMenuKeys() { return kGenericKeys; }
