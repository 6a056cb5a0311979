// "Q4M Generic Test Menu": the production tests of the gen-4 host board (serial number,
// DIMM and HBUF memory tests, the TGE1 PCIe link check, I2C) and of the storage board
// (its DIMM test and FPGA update), and the TGE1 link check itself.
#include <cstdint>
#include <string>

#include "access/tq27m_access.h"
#include "access/tq27m_select.h"
#include "access/udp_menus.h"
#include "access/udp_update.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/fpga_module_menus.h"
#include "fpga_module/id_eeprom.h"
#include "fpga_module/tq27m_indirect.h"
#include "host_storage/dimm_test_menu.h"
#include "host_storage/hbuf_soft_test.h"
#include "host_storage/host_storage_menus.h"
#include "host_storage/pcie_zez.h"
#include "host_storage/settings.h"
#include "platform/io.h"

// What the menu keeps while it is open: the two selectors, the build stamp read on entry
// and the serial number read at each drawing.
struct Q4mGenericState {
  // Both selectors are handed to TQ27m_ChkSelx on entry, before any key uses them; the storage one
  // only when path 3 is available.
  int hostSx = kSxPathHost;
  int storageSx = kSxPathUdp;
  // date and time are filled once, by TQ27m_RdBuildDate on entry; serial is rewritten by
  // ReadSerial before every drawing.
  std::string date, time;
  int serial = 0;
};

namespace {

// The size and the two mode values handed to Q4m_HbufSoftTest by the T and S keys.
constexpr int kHbufMB = 16384;
constexpr int kHbufFast = 0, kHbufSlow = 1;
// The number of tries given to UWaitVersion before the storage board's update menu.
constexpr int kGenericVersionTries = 10;
constexpr int kGenericCursorRow = 20;

// The TGE1 check's screen: labels from row 4, values at column 22.
constexpr int kTge1ValueCol = 22, kTge1FirstRow = 4;
constexpr int kTge1PauseMs = 1000;
// The expected fields of the TGE1 status value, and the two colours that mark a field as matching
// or not.
constexpr uint32_t kLtssmGood = 0x0F, kSpeedGen2 = 1, kWidthGood = 4;
constexpr int kTgeGood = 10, kTgeBad = 12;

// Storage keys act only when G.gPath3Avail is exactly 1; any other value makes them do nothing.
bool StoragePresent() { return G.gPath3Avail == 1; }

// Only the serial number is kept; the name, info, MAC, error text and ok flag are thrown away.
void ReadSerial(Q4mGenericState& st) {
  std::string name, info, mac, error;
  int ok = 0;
  TQ27m_ChkEeprInfo(st.hostSx, st.serial, name, info, mac, error, ok);
}

// Runs after the rows are drawn: the build stamp and serial at row 1, then three strings of key
// marks in colour 14, then the foreground is put back to 7.
void ShowStampAndKeys(Q4mGenericState& st) {
  PrintAt(1, 32, 15, "RBF:                       SN_TQ27Q:");
  PrintAt(1, 36, kTgeGood, st.date + " " + st.time);
  PrintAt(1, 68, kTgeGood, StrZ(st.serial, 5));
  PrintV(4, 2, "<<<<<< <<< <", 14, 0);
  PrintV(4, 3, "NKTSPI RXU Q", 14, 0);
  PrintV(4, 4, ">>>>>> >>> >", 14, 0);
  plat::Scr().SetFg(7);
}

// Mode 1 shows the check's screen; the ok it returns is not used by the menu.
void CheckTge1(Q4mGenericState& st) {
  int ok = 0;
  Q4m_ChkTge1Pcie(st.hostSx, 1, ok);
}

void StorageDimmTest(Q4mGenericState& st) {
  if (StoragePresent()) L4m_DimmTestMenu(st.storageSx);
}

// The storage board's Linux must answer before its update menu can talk with it.
void StorageUpdate() {
  // UUpdateUtilsMenu opens whatever UWaitVersion reports in ok.
  if (!StoragePresent()) return;
  std::string version;
  int ok = 0;
  UWaitVersion(version, kGenericVersionTries, ok);
  UUpdateUtilsMenu();
}

constexpr MenuRow kGenericRows[] = {
    {1, 1, "Q4M Generic Test Menu", "", 15},
    {2, 1, "----------------------", "", 15},
    {4, 1, " <N> Q4M Serial Number", "", 7},
    {0, 1, " <K> Q4M DDR HBUF Full Speed Test"},
    {0, 1, " <T> Q4M DDR HBUF Soft Test Fast"},
    {0, 1, " <S> Q4M DDR HBUF Soft Test Slow"},
    {0, 1, " <P> Q4M TGE1 PCIe Check"},
    {0, 1, " <I> Q4M I2C Menu"},
    {11, 1, " <R> L4M - DDR HBUF Full Speed Test"},
    {0, 1, " <X> L4M/Q4M -DDR HBUF Full Speed Test"},
    {0, 1, " <U> L4M - Update FPGA"},
    {15, 1, " <Q> Quit"},
};

// Each key works in both cases; q, Q and Esc all quit. MENU_CALL entries read st's selectors at
// the moment the key is pressed.
constexpr MenuKey<Q4mGenericState> kGenericKeys[] = {
    {{"n", "N"}, MENU_CALL(TQ27q_IdEeprMenu)},
    {{"k", "K"}, MENU_CALL(Q4m_DimmTestMenu, st.hostSx)},
    {{"t", "T"}, MENU_CALL(Q4m_HbufSoftTest, st.hostSx, kHbufMB, kHbufFast)},
    {{"s", "S"}, MENU_CALL(Q4m_HbufSoftTest, st.hostSx, kHbufMB, kHbufSlow)},
    {{"p", "P"}, "Q4m_ChkTge1Pcie", CheckTge1},
    {{"i", "I"}, MENU_CALL(Q4m_I2cTestMenu)},
    {{"r", "R"}, "L4m_DimmTestMenu", StorageDimmTest},
    {{"x", "X"}, MENU_CALL(Q4mL4m_DimmTestMenu, st.hostSx, st.storageSx)},
    {{"u", "U"}, "UUpdateUtilsMenu", [](Q4mGenericState&) { StorageUpdate(); }},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

// ReadSerial as head and ShowStampAndKeys as tail, so the tail always prints the number just read.
constexpr Menu<Q4mGenericState> kGenericMenu{
    .rows = kGenericRows,
    .keys = kGenericKeys,
    .head = ReadSerial,
    .tail = ShowStampAndKeys,
    .cursorRow = kGenericCursorRow,
};

// The TGE1 check's values of one pass.
void ShowTge1(uint32_t v, bool ok) {
  // Bits 8-15 give the LTSSM state, bit 16 the link, bits 17-18 the speed and bits 19-23 the
  // width; v = 0x00230F00 gives 0x0F, 1, 1 (Gen2) and 4, all four shown as matching.
  const uint32_t ltssm = v >> 8 & 0xFF, link = v >> 16 & 1, speed = v >> 17 & 3, width = v >> 19 & 0x1F;
  static constexpr const char* kSpeeds[] = {"Gen1", "Gen2", "Gen3"};
  // Speed code 3 has no name and is shown as "0x03".
  const std::string speedText = speed < 3 ? kSpeeds[speed] : "0x" + Hex(speed, 2);
  auto field = [](int row, bool good, const std::string& text) {
    // Rows 4 to 8 line up with the labels "Reg @1050" to "Link Width" printed by Q4m_ChkTge1Pcie.
    PrintAt(kTge1FirstRow + row, kTge1ValueCol, good ? kTgeGood : kTgeBad, text);
  };
  // The raw value is coloured by the overall verdict, not by one field.
  field(0, ok, "0x" + Hex(v, 8));
  field(1, ltssm == kLtssmGood, "0x" + Hex(ltssm, 2));
  field(2, link == 1, StrT(int32_t(link)));
  field(3, speed == kSpeedGen2, speedText);
  field(4, width == kWidthGood, Hex(width));
}

}  // namespace

// Mode 0 or below reads once and returns the verdict without drawing. Mode 1 stops after a good
// pass with no key. Mode 2 repeats without waiting while the passes stay good. Esc ends any mode.
void Q4m_ChkTge1Pcie(int Sx, int mode, int& ok) {
  plat::Screen& s = plat::Scr();
  int pass = 1;
  // Once a pass fails, repeat stays false, so every later pass in mode 2 waits for a key.
  bool repeat = mode == 2;
  if (mode > 0) {
    ClrScr();
    for (const char* line : {"Check Q4M TGE1 PCIe", "--------------------", "", " Reg @1050.........: ",
                             " Ltssm Value.......: ", " Link OK...........: ", " Link Speed........: ",
                             " Link Width........: "})
      s.PrintLine(line);
  }
  for (;;) {
    uint32_t v = 0;
    Tq27m_Rd32(Sx, kTge1StatusReg, v);
    // ok is set before the mode test, so a silent caller still gets the verdict of its one read.
    ok = v == kTge1Good ? 1 : 0;
    if (mode <= 0) return;
    PrintAt(1, kTge1ValueCol, 7, StrT(pass));
    ShowTge1(v, ok == 1);
    s.SetFg(7);
    plat::SleepKey(kTge1PauseMs);
    const plat::KeyCode key = plat::Inkey();
    if (key == KeyEsc) return;
    if (ok != 1) repeat = false;
    // A bad pass in mode 1 does not end the check; it waits for a key and reads again.
    if (mode == 1 && ok == 1 && key.empty()) return;
    // A key pressed during the pause is also followed by a WaitKey, which holds that pass on
    // screen.
    if (!(repeat && key.empty())) WaitKey();
    ++pass;
  }
}

void Q4m_GenericTestMenu() {
  Q4mGenericState st;
  int ok = 0;
  // The host selector is checked every time; the storage selector is checked and its board
  // selected only when path 3 is available.
  TQ27m_ChkSelx(st.hostSx, ok);
  if (StoragePresent()) {
    TQ27m_ChkSelx(st.storageSx, ok);
    TQ27m_SelIP_Brd(st.storageSx);
  }
  double stamp = 0;
  // The stamp value is read but not kept; only the date and time texts are shown.
  TQ27m_RdBuildDate(st.hostSx, st.date, st.time, stamp);
  RunMenu(kGenericMenu, st);
}

std::span<const MenuKey<Q4mGenericState>> Q4mGenericTestMenuKeys() { return kGenericKeys; }
