// "TQ27Q EEPROM": the ID EEPROM of the host board's module and the MAC address of the
// host board's Ethernet switch.
#include "base/numtext.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/fpga_module_menus.h"
#include "fpga_module/i2c_dump.h"
#include "fpga_module/id_eepr_screen.h"
#include "fpga_module/id_eeprom_menus.h"
#include "access/tq27m_select.h"
#include "host_storage/vsc_switch.h"
#include "platform/io.h"

// What the screen keeps while it is open.
struct TQ27qIdEeprState {
  // The host module's selector, checked at open; no key of this screen changes it.
  int Sx = kSxPathHost;
  // Loaded at open, replaced by <P>, and drawn at rows 13 and 14.
  IdBatchInUse batch{"Tq27qID.dat"};
};

namespace {

// The switch's MAC allocation: product 4 of the allocation table.
constexpr int kVscProduct = 4;

// Draws the module's record at row 5, then the switch MAC at row 9, green when its serial equals
// the serial the record line gave and yellow otherwise.
void DrawTQ27qValues(TQ27qIdEeprState& st) {
  int serial = 0;
  ShowIdRecordLine(st.Sx, 5, 2, serial);
  std::string mac;
  int vscSerial = -1;
  VSC_ChkMacAdd(mac, vscSerial);
  PrintAt(9, 2, 15, "VSC MAC Address -> ");
  plat::Scr().SetFg(vscSerial == serial ? 10 : 14);
  plat::Scr().Print(mac + "  SN=" + StrZ(vscSerial, 5));
  PrintAt(13, 16, 10, st.batch.description);
  PrintAt(14, 1, 10, "               Serial numbers:" + st.batch.range);
  plat::Scr().SetFg(7);
}

void BurnTQ27qModule(TQ27qIdEeprState& st) { BurnBatchSerial(st.Sx, st.batch, AskIdSerial("Module Burn Info")); }

// The typed serial is range-checked in TQ27m_BurnVscMacAdd, not here.
void BurnVscSerial() { TQ27m_BurnVscMacAdd(AskIdSerial("Base Burn Info")); }

void TestTQ27qEeprom(TQ27qIdEeprState& st) {
  if (!StartIdEepromTest()) return;
  const bool failed = TestIdEepromArea(st.Sx, " Chk EEProm OK", " Clear EEprom");
  plat::Scr().SetFg(7);
  plat::Scr().NewLine();
  // The result stays on screen 500 ms before the menu goes on; a failure also waits for a key.
  plat::SleepFixed(500);
  if (failed) PressAnyKey();
}

void DumpTQ27qEeprom(TQ27qIdEeprState& st) {
  int bus = kIdEepromBus, device = kIdEepromDevice, size = kIdEepromSize;
  TQ27m_I2cEprDump(st.Sx, bus, device, size, "TQ27q");
}

void QuitTQ27q(TQ27qIdEeprState& st) {
  // Leaves when the record is sound or the quit is confirmed.
  if (IdRecordSound(st.Sx) || IdConfirm(" EEPROM not init - Sure you want to Quit [N] ", true)) LeaveMenu();
}

constexpr MenuRow kTQ27qRows[] = {
    {1, 1, "TQ27Q EEPROM", "", 7},
    {3, 2, kIdRecordHeader, "", 15},
    {13, 2, "File info ->  ", "", 15},
    {17, 1, " <P> Production Batch Nbr                 <M> Burn Info Module",
     " <P>                                      <M>", 7},
    {18, 1, " <U> Dump EEPROM for selected Mod         <N> Burn SN Base",
     " <U>                                      <N>", 7},
    {19, 1, " <T> Test EEPROM", " <T>", 7},
};

// N burns the switch MAC and M the module's EEPROM; both ask for the serial.
constexpr MenuKey<TQ27qIdEeprState> kTQ27qKeys[] = {
    {{"p", "P"}, MENU_CALL(AskBatchInUse, st.batch)},
    {{"m", "M"}, MENU_CALL(BurnTQ27qModule, st)},
    {{"n", "N"}, MENU_CALL(BurnVscSerial)},
    {{"t", "T"}, MENU_CALL(TestTQ27qEeprom, st)},
    {{"u", "U"}, MENU_CALL(DumpTQ27qEeprom, st)},
    {{"q", "Q"}, MENU_CALL(QuitTQ27q, st)},
};

// Every key is handled from row 24, column 2; every drawing reads the EEPROM again.
constexpr Menu<TQ27qIdEeprState> kTQ27qMenu{
    .rows = kTQ27qRows,
    .keys = kTQ27qKeys,
    .tail = DrawTQ27qValues,
    .cursorRow = 22,
    .keyBg = -1,
    .afterKey = [](TQ27qIdEeprState&) { plat::Scr().Locate(24, 2); },
};

}  // namespace

// Six hexadecimal digits of the prefix, then six of base + serial - first kept to 24 bits, in
// pairs joined by '-': prefix 0x123456, base 0x100, first 1000 and serial 1005 give
// "12-34-56-00-01-05". The serial is not range-checked here.
std::string VscMacText(int serial) {
  int first = 0, last = 0, macs = 0;
  int32_t prefix = 0, base = 0;
  TQ27m_GenMacAdd(kVscProduct, first, last, macs, prefix, base);
  const std::string digits = Hex(uint32_t(prefix), 6) + Hex(uint32_t(base + serial - first) & 0xFFFFFF, 6);
  std::string text;
  for (size_t i = 0; i < digits.size(); i += 2) text += (i ? "-" : "") + digits.substr(i, 2);
  return text;
}

// Only serials from first to last, both included, are written; any other shows an error and writes
// nothing.
void TQ27m_BurnVscMacAdd(int serial) {
  int first = 0, last = 0, macs = 0;
  int32_t prefix = 0, base = 0;
  TQ27m_GenMacAdd(kVscProduct, first, last, macs, prefix, base);
  if (serial < first || serial > last) {
    ErrMsg("TQ27m_BurnVscMacAdd Error - Invalid Serial Number: " + StrT(serial));
    return;
  }
  VSC_WrMacAdd(VscMacText(serial));
}

// The batch is loaded before RunMenu so the first drawing shows it; ok is not used.
void TQ27q_IdEeprMenu() {
  TQ27qIdEeprState st;
  int ok = 0;
  TQ27m_ChkSelx(st.Sx, ok);
  LoadBatchInUse(st.batch, true);
  RunMenu(kTQ27qMenu, st);
}

std::span<const MenuKey<TQ27qIdEeprState>> TQ27qIdEeprMenuKeys() { return kTQ27qKeys; }
