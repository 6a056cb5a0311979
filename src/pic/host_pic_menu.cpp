/*
 * Runs the PIC menus and voltage monitors of two host-side boards, which differ only in the
 * HostPicBoard constant handed down. HostPicMenu sets the UART up (only on the board that owns it)
 * and runs kHostPicMenu with a state holding the board and a menu-local power-command base. Power
 * and reset keys go to the PIC through Picx_KeyCmd, while the other keys run bootloader actions
 * (verify, flash, read, erase, exit) or enter the monitor. The monitor draws its head once and
 * polls the PIC's status every 200 ms. It shares the power base by reference, so an "E" change
 * made there is still in force back in the menu.
 */
#include "pic/host_pic_menu.h"

#include <cstdint>
#include <string>

#include "pic/settings.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "pic/hex_code.h"
#include "pic/module_pic_boot.h"
#include "pic/module_pic_cmds.h"
#include "pic/module_pic_screens.h"
#include "pic/module_pic_uart.h"
#include "platform/io.h"
#include "platform/paths.h"

// What tells the two boards' menus and monitors apart.
struct HostPicBoard {
  int base;        // UART base in the host board's register port
  bool ownsUart;   // sets the UART up itself (else relies on the detection's set-up)
  // Texts the screens show: the menu title, the folder the hex file is read from, the verify and
  // version headings, and the column heading over the monitor's rails.
  const char* title;
  const char* sourceFolder;
  const char* hexFile;
  const char* verifyHeading;
  const char* versionHeading;
  const char* railNames;
};

namespace {

// The host board owns its UART, so both its menu and its monitor run Picx_UartInit on entry; the
// storage board below does not.
constexpr HostPicBoard kQ4m{kPicxBaseTq27q,
                            true,
                            "Menu Pic Q4m ",
                            "M:\\FOLBERN OWB UC\\TQ27Q\\PIC\\TQ27Q.X\\dist\\default\\production",
                            "TQ27Q.X.production.hex",
                            "Read TQ27Q HexCode",
                            "Q4m PIC version: ",
                            " Vcore    3V3      VGX      VDDR     1V8      3V0      5V0"};

constexpr HostPicBoard kL4m{kPicxBaseTq27l,
                            false,
                            "Menu Pic L4M ",
                            "M:\\FOLBERN OWB UC\\TQ27L\\PIC\\TQ27L.X\\dist\\default\\production",
                            "TQ27L.X.production.hex",
                            "Read TQ27L HexCode",
                            "L4m PIC version: ",
                            " Vcore    0V9      VGX      VDDR     1V8      3V0      5V0"};

// Row 5 leaves columns 58 onward blank after "<E> VCore:", and the menu's tail writes the current
// core voltage at column 59 there.
constexpr MenuRow kHostPicRows[] = {
    {2, 1, "-------------", "", 7},
    {4, 1, "<0> All OFF    <1> PSU ON    <2> PSU/DRR ON    <3> PSU/DDR/HPS ON    <4> All ON", "", 7},
    {5, 1, "<X> Cy Reset   <Y> Cy Run    <M> Brd Status    <E> VCore:            <R> Reboot", "", 7},
    {7, 1, "<T> Toggle 0-3", "", 7},
    {9, 1, "<V> Verify Flash", "", 7},
    {10, 1, "<F> Flash New Code", "", 7},
    {11, 1, "<G> Exit boot loader", "", 7},
    {12, 1, "<Z> Uc Version", "", 7},
    {14, 1, "<A> Debug Read code", "", 7},
    {15, 1, "<B> Debug GetHexcode", "", 7},
    {16, 1, "<C> Erase @add_word 0x200", "", 7},
    {17, 1, "<D> Erase @add_word 0xFE0", "", 7},
};

// Read on every call, so both boards reach their PIC through the same register port and differ
// only in the UART base.
int Port() { return G.gQ4mIoBase; }

}  // namespace

// The board of a host PIC menu or monitor, and the power-command base its keys change.
struct HostPicMenuState {
  // Both are references: the board is one of the static constants, and the power base belongs to
  // HostPicMenu or to the monitor's caller, so it must outlive the menu run.
  const HostPicBoard& b;
  int& powerBase;
};

namespace {

// Sends the status query and takes up to kModPicStatusLen bytes within kPicAnswerMs. It shows the
// rails at row 6, the flag byte 14 at row 12, and the version texts from bytes 15 and 17 side by
// side at row 18, then the PIC's error status.
void ShowHostPicStatus(const HostPicMenuState& m) {
  const int port = Port();
  plat::Screen& s = plat::Scr();
  s.SetFg(14);
  UartSendStr(port, m.b.base, PicCmd3(kPicStatusQuery));
  std::string answer;
  int error = 0;
  UartRcvStr(port, m.b.base, kModPicStatusLen, kPicAnswerMs, answer, 0, error);
  // No rail check here: the readings stand as they came, missing bytes as 0.
  ShowPicRails(6, 2, ModPicReadings(answer), false, 0);
  ShowPicFlags(12, 2, AnswerByte(answer, 14));
  PicPrintAt(18, 2, 14, ModPicVersionText(answer, 15));
  PicPrintAt(18, 20, 14, ModPicVersionText(answer, 17));
  s.NewLine();
  s.NewLine();
  s.SetFg(7);
  ShowPicErrStatus(HostPicLink(port, m.b.base));
  s.SetFg(7);
}

// The PIC command of the key, upper-cased as the PIC keys are; other keys send nothing.
void HostPicKeyCmd(HostPicMenuState& m) {
  // The power base goes along by reference, so a change made by "E" lands in the variable the
  // state points to.
  Picx_KeyCmd(Port(), m.b.base, PicMenuKey(MenuKeyPressed()), m.powerBase);
}

// The entry with no keys listed forwards a key to HostPicKeyCmd and stays in the monitor.
constexpr MenuKey<HostPicMenuState> kHostPicMonitorKeys[] = {
    {{"q", "Q", KeyEsc}, MENU_QUIT},
    {{}, MENU_CALL(HostPicKeyCmd, st), MenuNext::kStay},
};

// The head, drawn once, then the PIC's status every 200 ms.
constexpr Menu<HostPicMenuState> kHostPicMonitor{
    .keys = kHostPicMonitorKeys,
    .clear = MenuClear::kNone,
    .head =
        [](HostPicMenuState& m) {
          DrawPicMonitorHead("<0> <1> <2> <3> <4> <5> <E> <X> <Y> <Q>", m.b.railNames,
                             " BL_Version        uC_Version     ");
        },
    .refresh = [](HostPicMenuState& m) { ShowHostPicStatus(m); },
    .refreshMs = 200,
};

// The storage board's monitor only resets its UART, relying on the detection's set-up.
void MonitorHostPic(const HostPicBoard& b, int& powerBase) {
  if (b.ownsUart) Picx_UartInit(kPicUartClockHz, kPicUartBaud, Port(), b.base);
  else Picx_UartReset(Port(), b.base);
  HostPicMenuState m{b, powerBase};
  RunMenu(kHostPicMonitor, m);
}

void VerifyHostPic(const HostPicBoard& b) {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine(b.verifyHeading);
  s.NewLine();
  // The folder change is not undone, so the current folder stays the board's source folder after
  // this action.
  plat::ChDir(b.sourceFolder);
  // GetHexCode shows its own faults. Its result is not looked at here; the verify reports an image
  // it cannot compare by a count of -1.
  GetHexCode(b.hexFile, 0);
  s.Print("Start Verify");
  int errors = 0;
  Picx_Verify(Port(), b.base, errors);
  // A count of -1 (no image to compare) was shown as such by the verify itself.
  if (errors >= 0) {
    s.NewLine();
    s.NewLine();
    s.PrintLine("Number of error: " + StrS(errors));
  }
  PressAnyKey();
}

// Unlike verify, no key is awaited at the end, and the menu comes back straight after
// Picx_Program.
void FlashHostPic(const HostPicBoard& b) {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine("Flash New Code");
  s.NewLine();
  plat::ChDir(b.sourceFolder);
  GetHexCode(b.hexFile, 0);
  s.PrintLine("Start Write Flash");
  Picx_Program(Port(), b.base);
}

void HostPicVersions(const HostPicBoard& b) {
  ClrScr();
  std::string text;
  Picx_BlVersion(Port(), b.base, text);
  plat::Screen& s = plat::Scr();
  s.PrintLine(b.versionHeading);
  s.NewLine();
  s.PrintLine(text);
  s.NewLine();
  PressAnyKey();
}

void HostPicMonitor(HostPicMenuState& m) { MonitorHostPic(m.b, m.powerBase); }
// Sends the 3-byte restart command without waiting for an answer. The menu's "G" key is the way
// back out of the bootloader.
void HostPicToBootloader(HostPicMenuState& m) { UartSendStr(Port(), m.b.base, PicCmd3(kPicToBootloader)); }
void HostPicToggleLoop(HostPicMenuState& m) { PicToggleLoop(HostPicLink(Port(), m.b.base), m.powerBase); }

// Fills the shared 32-word page buffer from kPicAppFirstWord and shows it. The buffer keeps these
// words after the screen closes.
void HostPicReadCode(HostPicMenuState& m) {
  Picx_Read(Port(), m.b.base, kPicAppFirstWord, gPicPgWords);
  ShowCodePage("Read @" + Hex(uint32_t(kPicAppFirstWord)), gPicPgWords);
}

// Because the folder changes first, SaveHexCodeTxt's "Hexcode.txt" is written into the board's
// source folder.
void HostPicSaveHexText(HostPicMenuState& m) {
  plat::ChDir(m.b.sourceFolder);
  GetHexCode(m.b.hexFile, 0);
  SaveHexCodeTxt();
}

// "C" and "D" erase one bootloader page each: the one at kPicAppFirstWord and the one at
// kPicAppLastPage.
void HostPicEraseFirst(HostPicMenuState& m) { Picx_ErasePg(Port(), m.b.base, kPicAppFirstWord); }
void HostPicEraseLast(HostPicMenuState& m) { Picx_ErasePg(Port(), m.b.base, kPicAppLastPage); }
void HostPicExitBoot(HostPicMenuState& m) { Picx_ExitBoot(Port(), m.b.base); }

// Every key first clears the UART's error flags.
constexpr MenuKey<HostPicMenuState> kHostPicMenuKeys[] = {
    {{"0", "1", "2", "3", "4", "x", "X", "y", "Y", "e", "E"}, MENU_CALL(HostPicKeyCmd, st)},
    {{"r", "R"}, MENU_CALL(HostPicToBootloader, st)},
    {{"t", "T"}, MENU_CALL(HostPicToggleLoop, st)},
    {{"m", "M"}, MENU_CALL(HostPicMonitor, st)},
    {{"a", "A"}, MENU_CALL(HostPicReadCode, st)},
    {{"b", "B"}, MENU_CALL(HostPicSaveHexText, st)},
    {{"c", "C"}, MENU_CALL(HostPicEraseFirst, st)},
    {{"d", "D"}, MENU_CALL(HostPicEraseLast, st)},
    {{"v", "V"}, MENU_CALL(VerifyHostPic, st.b)},
    {{"f", "F"}, MENU_CALL(FlashHostPic, st.b)},
    {{"g", "G"}, MENU_CALL(HostPicExitBoot, st)},
    {{"z", "Z"}, MENU_CALL(HostPicVersions, st.b)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

// The tail shows "0V90" for power base 32 and "0V95" for any other value. The UART reset runs
// after every key.
constexpr Menu<HostPicMenuState> kHostPicMenu{
    .rows = kHostPicRows,
    .keys = kHostPicMenuKeys,
    .tail =
        [](HostPicMenuState& m) {
          PicPrintAt(1, 1, 7, m.b.title);
          PicPrintAt(5, 59, 7, m.powerBase == 32 ? "0V90" : "0V95");
        },
    .cursorRow = 20,
    .afterKey = [](HostPicMenuState& m) { Picx_UartReset(Port(), m.b.base); },
};

void HostPicMenu(const HostPicBoard& b) {
  // Each menu entry starts at 33, so the label reads "0V95". The value is local, so a change is
  // lost when the menu quits, unlike with the VoltMonitor entry points.
  int powerBase = 33;
  if (b.ownsUart) Picx_UartInit(kPicUartClockHz, kPicUartBaud, Port(), b.base);
  HostPicMenuState m{b, powerBase};
  RunMenu(kHostPicMenu, m);
}

}  // namespace

void TQ27q_PicMenu() { HostPicMenu(kQ4m); }
void TQ27l_PicMenu() { HostPicMenu(kL4m); }

void TQ27q_VoltMonitor(int& powerBase) { MonitorHostPic(kQ4m, powerBase); }
void TQ27l_VoltMonitor(int& powerBase) { MonitorHostPic(kL4m, powerBase); }

std::span<const MenuKey<HostPicMenuState>> HostPicMenuKeys() { return kHostPicMenuKeys; }
std::span<const MenuKey<HostPicMenuState>> HostPicMonitorKeys() { return kHostPicMonitorKeys; }
