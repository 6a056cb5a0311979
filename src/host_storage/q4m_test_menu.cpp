/*
 * Runs the "Test Q4M" menu on the shared menu kit: a table of drawn rows, a key table, and a
 * Q4mTestMenuState that lives for one call of ShowQ4mTestMenu. After the rows are drawn,
 * ShowQ4mValues prints the stored reads of the two data ports and reads both index registers back
 * live. Handlers act on the ports directly, call the module power and PIC routines, or hand over
 * to other screens. The switch handlers send command lines to the Ethernet switch over UART 1, and
 * afterKey resets both stored reads to "--".
 */
#include "host_storage/q4m_test_menu.h"

#include <initializer_list>
#include <string>

#include "access/host_qmm.h"
#include "access/host_uart.h"
#include "access/window.h"
#include "base/numtext.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "host_storage/basic_term.h"
#include "host_storage/host_board_screens.h"
#include "host_storage/host_storage_menus.h"
#include "host_storage/q4m_cdl.h"
#include "host_storage/q4m_mem_tests.h"
#include "host_storage/q4m_regs.h"
#include "host_storage/q4m_update.h"
#include "host_storage/serial_log_menu.h"
#include "host_storage/settings.h"
#include "host_storage/vsc_switch.h"
#include "host_storage/vsc_update.h"
#include "pic/host_pic_menu.h"
#include "platform/io.h"

// The last values read from ports 0x350 and 0x352 ("--" until a read; a key resets them,
// so a value shows on the drawing after its read only), and the random CBI test's tables
// and counts.
struct Q4mTestMenuState {
  std::string read0 = "--", read2 = "--";
  CbiRandomRun cbi;
};

namespace {

// The test-point register's index on the first pair, written by SelectTestPoint.
constexpr int kTestPointIndex = 24;
constexpr uint32_t kSgmiiRouting = 0x100C;  // from gFpgaHbufBase
// SgmiiRoute writes 0 to the routing offset for the switch or 4 for SATA.
constexpr int kSgmiiSwitch = 0, kSgmiiSata = 4;
constexpr int kQ4mSwitchUart = 1, kQ4mSwitchBaud = 1;
constexpr int kQ4mSwitchTarget = 1;  // ResetVsc7420's number of the host board's switch
constexpr int kQ4mPsuBase = 33;
// CheckVlanConfig asks for up to 64 bytes per pass and waits 10 ms between passes.
constexpr int kCheckBytes = 64, kCheckPollMs = 10;
// Screen columns of the value fields on rows 6 and 7: 47 after the Read prompts, 72 after the Idx
// prompts.
constexpr int kQ4mValueCol = 47, kQ4mIndexCol = 72;

constexpr MenuRow kQ4mTestRows[] = {
    {1, 1, "Test Q4M     "},
    {0, 1, "---------"},
    {4, 1, " <T> Select Test point     <V> SGMII on VSC7420      <S> SGMII on SATA   "},
    {6, 1, " <W> Write IO 0x350        <R> Read IO 0x350:        <I> Idx IO 0x351:   "},
    {0, 1, " <X> Write IO 0x352        <Y> Read IO 0x352:        <J> Idx IO 0x353:   "},
    {9, 1, " <0> TQ27Q Power Off       <1> TQ27Q Power On        <2> TQ27Q Reset HPS "},
    {0, 1, " <P> TQ27Q PIC Menu        <M> TQ27Q PSU             <D> L4M PIC         "},
    {0, 1, " <A> Adj PLL               <C> CDL Menu                                  "},
    {13, 1, " <3> TestMem Cbi rnd       <4> TestMem Cbi cnt       <F> Fill & Chk PcDpr"},
    {0, 1, " <K> VSC7420 Term          <Z> Reset VSC7420         <+> Update VSC7420  "},
    {0, 1, " <B> VSC7420 Basic Mode    <*> VSC7420 VLAN OWB      <U> VSC7420 VLAN QY "},
    {17, 1, " <N> Audio NIOSII          <E> Sp1                   <O> Sp2"},
    {0, 1, " <?> Chk PC/HPS Dpr8K      <L> Save Serial Log       <G> RBF update"},
};

int Port0() { return G.gQ4mIoBase; }
// The second pair sits two ports above the first.
int Port2() { return G.gQ4mIoBase + 2; }

// The values after the rows: the reads, and the index registers read back now.
void ShowQ4mValues(const Q4mTestMenuState& m) {
  plat::Screen& s = plat::Scr();
  auto at = [&s](int row, int col, const std::string& text) {
    s.Locate(row, col);
    s.Print(text);
  };
  at(6, kQ4mValueCol, m.read0);
  at(7, kQ4mValueCol, m.read2);
  // The index registers are read at every drawing, so these show the hardware's current index, not
  // a stored copy.
  at(6, kQ4mIndexCol, Hex(PortIdxRd8(Port0()), 2));
  at(7, kQ4mIndexCol, Hex(PortIdxRd8(Port2()), 2));
}

// A hexadecimal prompt; false on an empty answer.
bool AskHex(const char* prompt, int32_t& value) {
  // InputHex sets empty when nothing was typed, and then no port is written.
  int empty = 0;
  InputHex(prompt, value, empty);
  return empty == 0;
}

void SelectTestPoint() {
  int32_t v = 0;
  if (!AskHex("Select test point (hexa)", v)) return;
  // The index is set to 24 before the data write and stays at 24 afterwards.
  PortIdxWr8(Port0(), kTestPointIndex);
  PortWr8(Port0(), uint8_t(v));
}

void WriteIo0() {
  int32_t v = 0;
  // Only the low byte of the typed value is written: 0x1234 goes out as 0x34.
  if (AskHex("Write IO 0x350 (hexa): ", v)) PortWr8(Port0(), uint8_t(v));
}

void IndexIo0() {
  int32_t v = 0;
  if (AskHex("Index for IO 0x350 (hexa): ", v)) PortIdxWr8(Port0(), uint8_t(v));
}

void WriteIo2() {
  int32_t v = 0;
  if (AskHex("Write IO 0x352 (hexa): ", v)) PortWr8(Port2(), uint8_t(v));
}

void IndexIo2() {
  int32_t v = 0;
  if (AskHex("Index for IO 0x352 (hexa): ", v)) PortIdxWr8(Port2(), uint8_t(v));
}

// The value is kept in the state for the tail to print; the next key resets it to "--".
void ReadIo0(Q4mTestMenuState& m) { m.read0 = Hex(PortRd8(Port0()), 2); }
void ReadIo2(Q4mTestMenuState& m) { m.read2 = Hex(PortRd8(Port2()), 2); }

void SgmiiRoute(int value) { WrQmm8(uint32_t(G.gFpgaHbufBase) + kSgmiiRouting, value); }

void RunModeOfKey() {
  // Only the 0, 1 and 2 keys reach here, giving run modes 0, 1 and 2. A mode 2 that comes back as
  // 1 is dropped.
  int mode = MenuKeyPressed()[0] - '0';
  TQ27Q_RunMode(mode);
}

void Q4mPsu() {
  int base = kQ4mPsuBase;
  TQ27q_VoltMonitor(base);
}

void SwitchTerm() {
  BasicTerm(kQ4mSwitchUart);
  PressAnyKey();
}

void SwitchReset() {
  ClrScr();
  plat::Scr().PrintLine("Reset VSC7420");
  ResetVsc7420(kQ4mSwitchTarget);
}

void SwitchUpdate() {
  UpdateVsc7xxx("q4m_man.bin", 0, kQ4mSwitchBaud, kQ4mSwitchUart);
  PressAnyKey();
}

// Each line goes out with a carriage return added, on the switch's UART, with timeoutMs passed on
// to SendVSC7XXXCmd.
void SwitchCmd(const std::string& line, int timeoutMs) { SendVSC7XXXCmd(line + "\r", kQ4mSwitchUart, timeoutMs, 0); }

void SwitchRestoreDefault() {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine("VSC7420 Restore Default");
  s.PrintLine("------------------------");
  s.NewLine();
  // "Up" goes first with 3000 ms, then the restore with 5000 ms.
  SwitchCmd("Up", 3000);
  SwitchCmd("System Restore Default", 5000);
}

// The switch's VLAN table as it now stands, then whatever else the switch says, until a
// key (which is taken).
void CheckVlanConfig() {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine("Done -> checking cfg ... (Any key to exit)");
  s.NewLine();
  SwitchCmd("VLAN Configuration", 1000);
  while (plat::Inkey().empty()) {
    std::string text;
    int n = kCheckBytes;
    // n goes in as the most bytes to take and comes back as the count received; only a positive
    // count is printed.
    SerSendRecv(kQ4mSwitchUart, kQ4mSwitchBaud, 0, n, text);
    if (n > 0) SerPrint(text);
    plat::SleepKey(kCheckPollMs);
  }
}

struct SwitchLine {
  const char* text;
  int timeoutMs;
};

void SendVlanSetup(std::initializer_list<SwitchLine> lines) {
  // Lines go out in the listed order, each with its own timeout, and the check screen follows
  // until a key.
  for (const SwitchLine& l : lines) SwitchCmd(l.text, l.timeoutMs);
  CheckVlanConfig();
}

void VlanOwb() {
  // Every VLAN is deleted first, with 15 s allowed. Ports 1 and 6 then form VLAN 1, and ports 2-5
  // and 7-9 form VLAN 10, which is also their port VLAN.
  SendVlanSetup({{"Up", 3000},
                 {"VLAN delete 1-4094", 15000},
                 {"VLAN add 1 1,6", 8000},
                 {"VLAN add 10 2-5,7-9", 8000},
                 {"VLAN pvid 2-5,7-9 10", 8000}});
}

void VlanQy() {
  // Ports 1-5 and 8-9 join VLANs 10 and 100, and ports 1 and 6-7 join VLAN 1. Ports 2, 8 and 9 get
  // no port VLAN, and ports 3-7 are set to VLAN-unaware.
  SendVlanSetup({{"Up", 3000},
                 {"VLAN delete 1-4094", 15000},
                 {"VLAN add 1 1,6-7", 8000},
                 {"VLAN add 10 1-5,8-9", 8000},
                 {"VLAN add 100 1-5,8-9", 8000},
                 {"VLAN pvid 1,6-7 1", 8000},
                 {"VLAN pvid 2,8-9 none", 8000},
                 {"VLAN pvid 3-5 10", 8000},
                 {"VLAN port type 3-7 unaware", 8000},
                 {"VLAN port type 1-2,8-9 c-port", 8000}});
}

// In the menu's order of comparison: L ? * U K Z B + V S A C 3 4 F I W R J X Y T 0 1 2 P
// M D G Q. N, E and O reach nothing: the menu is drawn again.
constexpr MenuKey<Q4mTestMenuState> kQ4mTestKeys[] = {
    {{"l", "L"}, MENU_CALL(ShowRxLogMenu)},
    {{"?"}, MENU_CALL(Q4mChkDpr8k)},
    {{"*"}, MENU_CALL(VlanOwb)},
    {{"u", "U"}, MENU_CALL(VlanQy)},
    {{"k", "K"}, "BasicTerm", [](Q4mTestMenuState&) { SwitchTerm(); }},
    {{"z", "Z"}, "ResetVsc7420", [](Q4mTestMenuState&) { SwitchReset(); }},
    {{"b", "B"}, MENU_CALL(SwitchRestoreDefault)},
    {{"+"}, "UpdateVsc7xxx", [](Q4mTestMenuState&) { SwitchUpdate(); }},
    {{"v", "V"}, MENU_CALL(SgmiiRoute, kSgmiiSwitch)},
    {{"s", "S"}, MENU_CALL(SgmiiRoute, kSgmiiSata)},
    {{"a", "A"}, MENU_CALL(AdjQ3mC4PllPhase)},
    {{"c", "C"}, MENU_CALL(ShowQ4mCdlMenu)},
    {{"3"}, MENU_CALL(Q4mCbiRndTest, st.cbi)},
    {{"4"}, MENU_CALL(Q4mCbiCntTest)},
    {{"f", "F"}, MENU_CALL(Q4mPcDprFillChk)},
    {{"i", "I"}, MENU_CALL(IndexIo0)},
    {{"w", "W"}, MENU_CALL(WriteIo0)},
    {{"r", "R"}, MENU_CALL(ReadIo0, st)},
    {{"j", "J"}, MENU_CALL(IndexIo2)},
    {{"x", "X"}, MENU_CALL(WriteIo2)},
    {{"y", "Y"}, MENU_CALL(ReadIo2, st)},
    {{"t", "T"}, MENU_CALL(SelectTestPoint)},
    {{"0", "1", "2"}, "TQ27Q_RunMode", [](Q4mTestMenuState&) { RunModeOfKey(); }},
    {{"p", "P"}, MENU_CALL(TQ27q_PicMenu)},
    {{"m", "M"}, "TQ27q_VoltMonitor", [](Q4mTestMenuState&) { Q4mPsu(); }},
    {{"d", "D"}, MENU_CALL(ShowL4mPicMenu)},
    {{"g", "G"}, MENU_CALL(ShowQ4mUpdateMenu)},
    {{"q", "Q"}, MENU_QUIT},
};

constexpr Menu<Q4mTestMenuState> kQ4mTestMenu{
    .rows = kQ4mTestRows,
    .keys = kQ4mTestKeys,
    .tail = [](Q4mTestMenuState& m) { ShowQ4mValues(m); },
    .cursorRow = 22,
    .afterKey = [](Q4mTestMenuState& m) { m.read0 = m.read2 = "--"; },
};

}  // namespace

// A fresh state on each call: the reads start at "--", and the CBI test's tables and counts last
// only while the menu is open.
void ShowQ4mTestMenu() {
  Q4mTestMenuState m;
  RunMenu(kQ4mTestMenu, m);
}

std::span<const MenuKey<Q4mTestMenuState>> Q4mTestMenuKeys() { return kQ4mTestKeys; }
