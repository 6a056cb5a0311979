// "I2C Test Menu": selector, bus, device and EEPROM size for the I2C tools of a module,
// the bus scan, the dump screens and the destructive EEPROM check and clear.
#include <algorithm>
#include <string>

#include "access/codec_mbx.h"
#include "access/tq27m_i2c_spi.h"
#include "access/tq27m_select.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "fpga_module/fpga_module_menus.h"
#include "fpga_module/i2c_dump.h"
#include "fpga_module/i2c_eeprom.h"
#include "fpga_module/tool_menus.h"
#include "platform/io.h"

// The caller's selector, bus, device and size, changed in place; the first block of the
// check and the clear lives for one opening.
struct I2cTestMenuState {
  int& Sx;
  int& bus;
  int& device;
  int& size;
  int firstBlock = 4;
};

namespace {

constexpr int kSelxBeepHz = 1000, kSelxBeepMs = 250;
constexpr int kI2cDumpCount = 0x100;
constexpr int kCheckOkMs = 500;

int DecimalAnswer(const char* prompt) {
  return int(std::clamp<int64_t>(ValLng(plat::Input(prompt)), INT32_MIN, INT32_MAX));
}

void DrawI2cTestValues(I2cTestMenuState& st) {
  PrintAt(4, 18, 7, Hex(uint32_t(st.Sx), 3));
  PrintAt(5, 18, 7, Hex(uint32_t(st.bus), 2));
  PrintAt(6, 18, 7, Hex(uint32_t(st.device), 2));
  PrintAt(11, 35, 7, StrT(st.size));
  PrintAt(12, 35, 7, StrT(int(std::clamp<int64_t>(int64_t(st.firstBlock) * kEprBlock, INT32_MIN, INT32_MAX))));
}

// A selector that had to be corrected sounds the beep.
void SetI2cTestSx(I2cTestMenuState& st) {
  st.Sx = InputHexV(" Sx value");
  int ok = 1;
  TQ27m_ChkSelx(st.Sx, ok);
  if (ok == 0) plat::Bell(kSelxBeepHz, kSelxBeepMs);
}

// An offset inside a block selects that block.
void SetI2cTestOffset(I2cTestMenuState& st) {
  const int offset = DecimalAnswer(" Select Offset address for EEpr Chk (multiple of 64):");
  st.firstBlock = offset >= 0 ? offset / kEprBlock : -((-int64_t(offset) + kEprBlock - 1) / kEprBlock);
}

// Every even address of the menu's bus and the next one; those that answer are listed.
void ScanI2cBuses(I2cTestMenuState& st) {
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine("Scan I2C Buses");
  s.PrintLine("---------------");
  s.NewLine();
  // The next bus number wraps in 32 bits: a typed bus may be the largest number.
  for (const int bus : {st.bus, int(uint32_t(st.bus) + 1)}) {
    s.SetFg(7);
    s.Print(" I2CBus " + Hex(uint32_t(bus)) + ": ");
    s.SetFg(14);
    for (int address = 0; address <= 0xFE; address += 2) {
      int status = 1;
      int32_t none[1] = {0};
      TQ27m_I2C(st.Sx, bus, address, 0, 0, status, none);
      if (status == 0) s.Print(HexByte(address) + " ");
    }
    s.NewLine();
    s.NewLine();
    s.SetFg(7);
  }
  PressAnyKey();
}

void DumpI2cTestDevice(I2cTestMenuState& st) {
  int count = kI2cDumpCount;
  TQ27m_I2cDump(st.Sx, st.bus, st.device, count);
}

void CheckI2cTestEeprom(I2cTestMenuState& st) {
  plat::Screen& s = plat::Scr();
  s.SetFg(14);
  s.Print(" Check EEPROM (Write + Verify)");
  s.SetFg(7);
  s.NewLine();
  int errors = 0;
  I2cEprChk(st.Sx, st.bus, st.device, st.firstBlock, st.size, errors);
  s.Locate(22, 1);
  if (errors != 0) {
    ErrMsg("EEProm Check Failure - Nbr_Error: " + StrT(errors));
    return;
  }
  s.SetFg(10);
  s.Print(" EEProm Check OK");
  s.SetFg(7);
  plat::SleepFixed(kCheckOkMs);
}

void ClearI2cTestEeprom(I2cTestMenuState& st) {
  plat::Screen& s = plat::Scr();
  s.SetFg(14);
  s.Print(" Clear EEPROM with FF");
  s.SetFg(7);
  s.NewLine();
  I2cEprClr(st.Sx, st.bus, st.device, st.firstBlock, st.size);
}

constexpr MenuRow kI2cTestRows[] = {
    {1, 1, "I2C Test Menu", "", 15},
    {2, 1, "--------------", "", 15},
    {4, 1, " <X> Sx value  0x", " <X>"},
    {5, 1, " <B> I2C Bus   0x", " <B>"},
    {6, 1, " <A> I2C Add   0x", " <A>"},
    {8, 1, " <S> Scan I2C", " <S>"},
    {9, 1, " <U> I2C Dump", " <U>"},
    {11, 1, " <Z> EEprom Size................. ", " <Z>"},
    {12, 1, " <O> Add Ofs for Epr Chk/Clr..... ", " <O>"},
    {14, 1, " <E> EEprom Dump", " <E>"},
    {15, 1, " <K> EEprom Check (All data lost)", " <K>"},
    {16, 1, " <C> EEprom Clear (All data lost)", " <C>"},
};

constexpr MenuKey<I2cTestMenuState> kI2cTestKeys[] = {
    {{"x", "X"}, MENU_CALL(SetI2cTestSx, st)},
    {{"b", "B"}, "InputHexV", [](I2cTestMenuState& st) { st.bus = InputHexV(" I2CBus"); }},
    {{"a", "A"}, "InputHexV", [](I2cTestMenuState& st) { st.device = InputHexV(" I2CAdd"); }},
    {{"z", "Z"}, "DecimalAnswer", [](I2cTestMenuState& st) { st.size = DecimalAnswer(" EEprom Size "); }},
    {{"o", "O"}, MENU_CALL(SetI2cTestOffset, st)},
    {{"s", "S"}, MENU_CALL(ScanI2cBuses, st)},
    {{"u", "U"}, MENU_CALL(DumpI2cTestDevice, st)},
    {{"e", "E"}, MENU_CALL(TQ27m_I2cEprDump, st.Sx, st.bus, st.device, st.size, "")},
    {{"k", "K"}, MENU_CALL(CheckI2cTestEeprom, st)},
    {{"c", "C"}, MENU_CALL(ClearI2cTestEeprom, st)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

constexpr Menu<I2cTestMenuState> kI2cTestMenu{
    .rows = kI2cTestRows,
    .keys = kI2cTestKeys,
    .tail = DrawI2cTestValues,
    .cursorRow = 19,
};

}  // namespace

void TQ27m_I2cTestMenu(int& Sx, int& bus, int& device, int& eepromSize) {
  // The codec boards stay selected for the PC when the menu returns.
  VSelCod(1);
  int ok = 1;
  TQ27m_ChkSelx(Sx, ok);
  I2cTestMenuState st{Sx, bus, device, eepromSize};
  RunMenu(kI2cTestMenu, st);
}

std::span<const MenuKey<I2cTestMenuState>> TQ27m_I2cTestMenuKeys() { return kI2cTestKeys; }
