// "TQ27L EEPROM": the production menu of the storage board module's ID EEPROM.
#include <string>

#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/i2c_dump.h"
#include "fpga_module/id_eepr_screen.h"
#include "fpga_module/id_eeprom.h"
#include "host_storage/host_storage_menus.h"
#include "host_storage/l4m_tool_keys.h"
#include "platform/io.h"

// What the menu keeps while it is open.
struct Tq27lEeprState {
  int Sx = 0;
  IdBatchInUse batch{"Tq27lID.dat"};
};

namespace {

// Row 14: the file information from this column to the end of the row.
constexpr int kTq27lInfoCol = 16;
constexpr size_t kTq27lInfoWidth = 80 - kTq27lInfoCol + 1;

// Row 14 after its label: the file's text, cut so that the serial numbers after it stay
// on the row.
std::string Tq27lFileInfo(const IdBatchInUse& b) {
  const std::string serials = "               Serial numbers:" + b.range;
  const size_t room = kTq27lInfoWidth > serials.size() ? kTq27lInfoWidth - serials.size() : 0;
  return (b.description.substr(0, room) + serials).substr(0, kTq27lInfoWidth);
}

void DrawTq27lValues(Tq27lEeprState& st) {
  int serial = 0;
  ShowIdRecordLine(st.Sx, 5, 2, serial);
  PrintAt(14, kTq27lInfoCol, 10, Tq27lFileInfo(st.batch));
  plat::Scr().SetFg(7);
}

// "N" typed upper-case only compares the record with the batch; "n" burns it.
void BurnTq27lInfo(Tq27lEeprState& st) {
  const bool checkOnly = MenuKeyPressed() == "N";
  const int serial = AskIdSerial(checkOnly ? "Burn Info - Check Only" : "Burn Info");
  BurnBatchSerial(st.Sx, st.batch, serial, checkOnly ? 1 : 0);
}

void TestTq27lEeprom(Tq27lEeprState& st) {
  if (!StartIdEepromTest()) return;
  const bool failed = TestIdEepromArea(st.Sx, " Chk EEProm OK", " Clear EEprom");
  plat::Scr().SetFg(7);
  plat::SleepFixed(500);
  if (failed) PressAnyKey();
}

void DumpTq27lEeprom(Tq27lEeprState& st) {
  int bus = kIdEepromBus, device = kIdEepromDevice, size = kIdEepromSize;
  TQ27m_I2cEprDump(st.Sx, bus, device, size, "TQ27l");
}

void QuitTq27l(Tq27lEeprState& st) {
  if (IdRecordSound(st.Sx) || IdConfirm(" EEPROM not init - Sure you want to Quit [N] ", true)) LeaveMenu();
}

constexpr MenuRow kTq27lRows[] = {
    {1, 1, "TQ27L EEPROM", "", 7},
    {3, 2, kIdRecordHeader, "", 15},
    {14, 1, " File info ->  ", "", 15},
    {17, 1, " <P> Production Batch Nbr       <N> Burn Info", " <P>                            <N>", 7},
    {18, 1, " <T> Test EEPROM                <U> Dump EEPROM", " <T>                            <U>", 7},
};

constexpr MenuKey<Tq27lEeprState> kTq27lKeys[] = {
    {{"p", "P"}, MENU_CALL(AskBatchInUse, st.batch)},
    {{"n", "N"}, MENU_CALL(BurnTq27lInfo, st)},
    {{"t", "T"}, MENU_CALL(TestTq27lEeprom, st)},
    {{"u", "U"}, MENU_CALL(DumpTq27lEeprom, st)},
    {{"q", "Q", KeyEsc}, MENU_CALL(QuitTq27l, st)},
};

// Every drawing reads the EEPROM again; keys are read, and answered, at row 24.
constexpr Menu<Tq27lEeprState> kTq27lMenu{
    .rows = kTq27lRows,
    .keys = kTq27lKeys,
    .tail = DrawTq27lValues,
    .cursorRow = 24,
    .cursorCol = 2,
    .keyBg = -1,
};

}  // namespace

void Tq27l_EepromMenu(int Sx) {
  Tq27lEeprState st;
  st.Sx = Sx;
  LoadBatchInUse(st.batch, true);
  RunMenu(kTq27lMenu, st);
}

std::span<const MenuKey<Tq27lEeprState>> Tq27lEepromMenuKeys() { return kTq27lKeys; }
