// The test menu of an I2C EEPROM behind an SDI I/O board PIC: the size, a random pattern
// written and checked, every byte cleared.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "base/numtext.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "pic/sdi_eeprom.h"
#include "pic/sdi_epr_screens.h"
#include "platform/io.h"
#include "platform/random.h"

// size refers to the caller's variable, even in the copy RunEprTestMenu holds. The size keys and
// the 0-to-32 KB default therefore change the caller's value.
struct EprTestMenuState {
  SdiI2c i2c;
  int address;
  int& size;
};

namespace {

constexpr int kEprTestDefaultSize = 0x8000;
constexpr int kEprTestNoAckMs = 3000;
constexpr char kEprTestSizeRow[] = "    <0>  Size 256B            Current Size: ";

constexpr MenuRow kEprTestRows[] = {
    {1, 1, " TEST EEPROM       I2C Add:"},
    {1, 30, "   -> Content of EEPROM will be lost!"},
    {2, 1, " ------------"},
    {4, 1, kEprTestSizeRow},
    {0, 1, "    <1>  Size 8KB"},
    {0, 1, "    <2>  Size 16KB"},
    {0, 1, "    <3>  Size 32KB"},
    {0, 1, "    <4>  Size 64KB"},
    {10, 1, "    <T>  Check EEPROM"},
    {0, 1, "    <C>  Clear EEPROM"},
    {13, 1, " <ELSE>  Abort"},
};

void EprTestAt(int row, int col, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.Print(text);
}

void ShowEprTestValues(EprTestMenuState& t) {
  EprTestAt(1, 28, HexByte(t.address));
  // The column is the size of the row text including its terminating null, which puts the value
  // just after that text. A 256-byte size shows as 0 KB.
  EprTestAt(4, int(sizeof kEprTestSizeRow), StrZ(t.size / 1024, 2) + "KB");
}

void SetEprTestSize(EprTestMenuState& t, int size) { t.size = size; }

bool EprTestAnswers(const EprTestMenuState& t) {
  int present = 0;
  BridgeI2cProbe(t.i2c, t.address, present);
  if (present != 0) return true;
  Beep2();
  plat::KeyCode key;
  MsgLineWait(24, 12, 15, "I2C Device (Add=" + HexByte(t.address) + ") not responding!", key, kEprTestNoAckMs);
  return false;
}

// This gives 0 to 255 when Rnd returns values in [0, 1).
int EprTestByte() { return int(std::floor(plat::Rnd() * 256)); }

// Each block of 32 bytes written with a random pattern, then read back against the same
// pattern drawn again; the pattern stays in the EEPROM.
void CheckEprTest(EprTestMenuState& t) {
  // Only whole 32-byte blocks are tested, e.g. 8 blocks for 256 bytes; a remainder under 32 bytes
  // is never touched.
  const int blocks = t.size / kSdiEprChunk;
  EprTestAt(16, 1, " Fill EEPROM with random pattern");
  if (!EprTestAnswers(t)) return;
  // Reseeding with this same seed before the check replays the sequence, so the written pattern
  // need not be stored. The draws must come in the same order, 32 per block in block order.
  const int64_t seed = int64_t(std::floor(plat::Timer() * 10)) & 0x7FFF;
  std::array<int32_t, kSdiEprChunk> block{};
  plat::Randomize(seed);
  for (int b = 0; b < blocks; ++b) {
    for (int32_t& v : block) v = EprTestByte();
    LinkEprWr(t.i2c, t.address, t.size, b * kSdiEprChunk, kSdiEprChunk, block);
    // The block number at row 1, column 72 shows progress.
    EprTestAt(1, 72, StrZ(b, 4));
  }
  EprTestAt(18, 1, " Check EEPROM content");
  plat::Randomize(seed);
  int errors = 0;
  for (int b = 0; b < blocks; ++b) {
    LinkEprRd(t.i2c, t.address, t.size, b * kSdiEprChunk, kSdiEprChunk, block);
    for (int32_t v : block)
      if ((v & 0xFF) != EprTestByte()) ++errors;
    EprTestAt(1, 72, StrZ(b, 4));
  }
  if (errors == 0) {
    EprTestAt(20, 1, " EEPROM OK");
    return;
  }
  EprTestAt(20, 1, " Number of error:" + StrS(errors));
  Beep2();
  EprTestAt(21, 1, " Press any key to continue");
  // The wait happens only on errors; a clean check returns at once.
  WaitKey();
}

void ClearEprTest(EprTestMenuState& t) {
  EprTestAt(16, 1, " Clear EEPROM with FF");
  if (!EprTestAnswers(t)) return;
  std::array<int32_t, kSdiEprChunk> block;
  // The whole block is set to 0xFF once; every write then sends the same 32 bytes.
  block.fill(0xFF);
  for (int b = 0; b < t.size / kSdiEprChunk; ++b) {
    LinkEprWr(t.i2c, t.address, t.size, b * kSdiEprChunk, kSdiEprChunk, block);
    EprTestAt(1, 72, StrZ(b, 4));
  }
}

// Size keys set the caller's size in bytes, from 256 up to 64 KB. Letters are listed in both cases
// because keys reach the table as typed. q, Q and Esc clear the screen and leave the menu.
constexpr MenuKey<EprTestMenuState> kEprTestKeys[] = {
    {{"0"}, MENU_CALL(SetEprTestSize, st, 0x100)},
    {{"1"}, MENU_CALL(SetEprTestSize, st, 0x2000)},
    {{"2"}, MENU_CALL(SetEprTestSize, st, 0x4000)},
    {{"3"}, MENU_CALL(SetEprTestSize, st, 0x8000)},
    {{"4"}, MENU_CALL(SetEprTestSize, st, 0x10000)},
    {{"t", "T"}, MENU_CALL(CheckEprTest, st)},
    {{"c", "C"}, MENU_CALL(ClearEprTest, st)},
    {{"q", "Q", KeyEsc}, MENU_CALL(ClrScr), MenuNext::kLeave},
};

constexpr Menu<EprTestMenuState> kEprTestMenu{
    .rows = kEprTestRows,
    .keys = kEprTestKeys,
    .tail = ShowEprTestValues,
    .cursorRow = 16,
};

void RunEprTestMenu(EprTestMenuState t) {
  // A zero size would give no blocks to test, so it becomes 32 KB in the caller's variable too.
  if (t.size == 0) t.size = kEprTestDefaultSize;
  RunMenu(kEprTestMenu, t);
}

}  // namespace

void Zulp_EeprTestMenu(int Sx, int bus, int address, int& size) { RunEprTestMenu({ZulpI2c(Sx, bus), address, size}); }

void Tulp_EeprTestMenu(int address, int& size) { RunEprTestMenu({TulpI2c(), address, size}); }

std::span<const MenuKey<EprTestMenuState>> EeprTestMenuKeys() { return kEprTestKeys; }
