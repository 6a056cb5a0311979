// The "L4M Test HDD" menu and its disk write and read tests.
#include <cstdint>
#include <span>
#include <string>

#include "access/tq27m_access.h"
#include "access/tq27m_i2c_spi.h"
#include "access/udp_access.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/numinput.h"
#include "console/screen_draw.h"
#include "fpga_module/fpga_module_menus.h"
#include "fpga_module/mod_memory.h"
#include "host_storage/l4m_board.h"
#include "host_storage/l4m_disks.h"
#include "host_storage/l4m_hdd_menu.h"
#include "platform/io.h"

// Kept only while L4m_HddMenu runs; the seed carries from a write to a later read, so R checks the
// pattern of the last W or K.
struct HddMenuState {
  int Sx = 3, diskCode = 0;
  int n1KB = 64, seed = 0, mode = kHddFillCheck, sector = kSector512B;
};

namespace {

// The I2C bus used for the jumper expander and the I2C menu.
constexpr int kHddBus = 0;
constexpr int kJumperExpander = 0x4C;
// Port values drawn green when they match; any other value is drawn in colour 7 for port 0 and 12
// for port 1.
constexpr int kJumperPort0Good = 0x0F, kJumperPort1Good = 0x10;
// Fill modes passed to TQ27m_FillDDR_1KB: the seeded pattern, and a plain fill with kClearWord.
constexpr int kHddPatternMode = 3, kHddClearMode = 0;
constexpr int32_t kClearWord = 0x55555555;
// At most this many failing blocks are listed in full; the rest are only counted.
constexpr int kListedBlocks = 6;
// The read area starts n1KB blocks of this size into the DDR, right after the written area.
constexpr int kBlockBytes = 1024;
constexpr int kI2cMenuDevice = 0xA0, kI2cMenuSize = 0x8000;
constexpr int kTestPointSleepMs = 500;

// The count of a disk command for n1KB blocks.
int32_t DiskCount(int n1KB, int sector) { return sector == kSector512B ? n1KB * 8192 : n1KB * 1024; }

// Verbose 0 silences every step line.
void HddSay(int verbose, const std::string& text) {
  if (verbose != 0) plat::Scr().PrintLine(text);
}

void HddHead(HddMenuState&) {}

// Fills the placeholders of rows 1 and 8: the block count, the sector size and the mode text.
void HddTail(HddMenuState& st) {
  PrintAt(1, 25, 7, Hex(uint32_t(st.n1KB), 4));
  PrintAt(1, 48, 7, st.sector == kSector512B ? "512B" : "4KB ");
  PrintAt(8, 28, 7, st.mode == kHddFillCheck ? "HDD access + Fill/Check DDR data" : "HDD access only");
}

constexpr MenuRow kHddRows[] = {
    {1, 1, "L4M Test HDD     n1KB:0x....        <Z> Sector "},
    {2, 1, "-------------"},
    {4, 1, " <6> L4M Jumper   <W> HDD WrDsk     <T> Test Point      <P> Check Pk12"},
    {5, 1, " <7> Pk12 Debug   <R> HDD RdDsk     <N> Nbr of 1KB"},
    {6, 1, " <8> Pk12 Fan     <K> HDD Wr+Rd     <U> Dump L4M DDR"},
    {7, 1, " <S> Scan I2C"},
    {8, 1, " <I> I2C Menu     <M> Mode:"},
};

// Flips bit 0, so it alternates between two mode values; the sector toggle below does the same.
void HddToggleMode(HddMenuState& st) { st.mode ^= 1; }
void HddToggleSector(HddMenuState& st) { st.sector ^= 1; }
void HddAskCount(HddMenuState& st) { st.n1KB = InputNum("n1KB (decimal)"); }

// The seed is raised before each write, so each write carries a fresh pattern; a later read uses
// the same seed.
void HddWrite(HddMenuState& st) {
  ++st.seed;
  int error = 0;
  L4m_HddWrDsk(st.Sx, st.n1KB, st.seed, st.mode, st.sector, 1, error);
}

// No seed change: the data is checked against the pattern of the last write.
void HddRead(HddMenuState& st) {
  int error = 0;
  L4m_HddRdDsk(st.Sx, st.n1KB, st.seed, st.mode, st.sector, 1, error);
}

// The read starts by setting error back to 0, so only its own result is left in error.
void HddWriteRead(HddMenuState& st) {
  ++st.seed;
  int error = 0;
  L4m_HddWrDsk(st.Sx, st.n1KB, st.seed, st.mode, st.sector, 1, error);
  L4m_HddRdDsk(st.Sx, st.n1KB, st.seed, st.mode, st.sector, 1, error);
}

// position is kept across views, so each pass continues where the last one was left, until Esc.
void HddDdrDump(HddMenuState& st) {
  int position = 0;
  plat::KeyCode key;
  do TQ27m_DdrView(st.Sx, "L4M DDR Dump", position, key);
  while (key != KeyEsc);
}

// Fills blocks 0 to n1KB - 1 and checks them in place, with no disk access; each failing block's
// report is printed, then the seed moves on.
void HddFillVerify(HddMenuState& st) {
  plat::Screen& s = plat::Scr();
  s.PrintLine("DDR Fill & Verify");
  for (int i = 0; i < st.n1KB; ++i) TQ27m_FillDDR_1KB(st.Sx, i, kHddPatternMode, st.seed, i);
  int failures = 0;
  for (int i = 0; i < st.n1KB; ++i) {
    std::string report;
    int count = 0;
    TQ27m_ChkDDR_1KB(st.Sx, i, kHddPatternMode, st.seed, i, 1, report, count);
    if (count != 0) {
      ++failures;
      s.PrintLine(report);
    }
  }
  if (failures != 0) ErrMsg("Compare failure!");
  ++st.seed;
}

void HddTestPoint(HddMenuState& st) {
  plat::Screen& s = plat::Scr();
  const std::string line =
      Trim(plat::LineInput("TestPoint  HiByt=drr_ext (10xx=ECC_enc, 20xx=ECC_dec)  LoByt=sub_sel:"));
  // An empty line cancels before any register is written.
  if (line.empty()) return;
  const int32_t v = ValHex(line);
  // The hex value splits into bits 31-8 and the low byte: input 1003 gives high 0x10 and low 0x03.
  const int32_t high = (v >> 8) & 0xFFFFFF, low = v & 0xFF;
  // Four writes in a fixed order, each echoed, then a 500 ms pause.
  Tq27m_Wr32(st.Sx, 0x1004, 4);
  s.PrintLine("Wr 0x1004 04");
  Tq27m_Wr32(st.Sx, 0x2FFC, high);
  s.PrintLine("Wr 0x2FFC " + HexByte(high));
  Tq27m_Wr32(st.Sx, 0x27FC, low);
  s.PrintLine("Wr 0x27FC " + HexByte(low));
  Tq27m_Wr32(st.Sx, 0x23FC, low);
  s.PrintLine("Wr 0x23FC " + HexByte(low));
  plat::SleepFixed(kTestPointSleepMs);
}

void HddJumpers(HddMenuState& st) {
  plat::Screen& s = plat::Scr();
  static constexpr int32_t kSetUp[][3] = {{4, 0xFF, 0xFF}, {6, 0x49, 0x02}};
  // Each set-up row goes out as three data words in one I2C write to the expander.
  for (const auto& w : kSetUp) {
    int32_t data[3] = {w[0], w[1], w[2]};
    int status = 0;
    TQ27m_I2C(st.Sx, kHddBus, kJumperExpander, 3, 0, status, data);
  }
  plat::KeyCheck key;
  do {
    int32_t p[2] = {0, 0};
    // Reads two bytes from register 0 of the expander on each pass, until a key is pressed.
    TQ27m_I2cWrRd(st.Sx, kHddBus, kJumperExpander, 0, 2, p);
    s.SetFg(p[0] == kJumperPort0Good ? 10 : 7);
    s.Print(Bin8(p[0]));
    s.Print(" ");
    s.SetFg(p[1] == kJumperPort1Good ? 10 : 12);
    s.Print(Bin8(p[1]));
    s.NewLine();
  } while (!key.Hit());
  // Restores the default colour after the coloured lines.
  s.SetFg(7);
}

void HddScanI2c(HddMenuState& st) {
  // Only the pack and HDD disk codes scan; any other code returns at once.
  if (st.diskCode != kL4mDiskPack && st.diskCode != kL4mDiskHdd) return;
  ClrScr();
  int fail = 0;
  L4m_ScanI2C(st.Sx, st.diskCode, fail);
  PauseIfKey();
}

void HddI2cMenu(HddMenuState& st) {
  int bus = kHddBus, device = kI2cMenuDevice, size = kI2cMenuSize;
  TQ27m_I2cTestMenu(st.Sx, bus, device, size);
}

// The key is read with the cursor at row 16, where what the keys print starts.
constexpr MenuKey<HddMenuState> kHddKeys[] = {
    {{"q", "Q", KeyEsc}, MENU_QUIT},
    {{"m", "M"}, MENU_CALL(HddToggleMode, st)},
    {{"z", "Z"}, MENU_CALL(HddToggleSector, st)},
    {{"n", "N"}, MENU_CALL(HddAskCount, st)},
    {{"p", "P"}, MENU_CALL(L4m_ChkPk12, st.Sx, st.sector)},
    {{"w", "W"}, MENU_CALL(HddWrite, st)},
    {{"r", "R"}, MENU_CALL(HddRead, st)},
    {{"k", "K"}, MENU_CALL(HddWriteRead, st)},
    {{"u", "U"}, MENU_CALL(HddDdrDump, st)},
    {{"x", "X"}, MENU_CALL(HddFillVerify, st)},
    {{"t", "T"}, MENU_CALL(HddTestPoint, st)},
    {{"6"}, MENU_CALL(HddJumpers, st)},
    {{"7"}, MENU_CALL(L4m_Pac12DiskMenu, st.Sx)},
    {{"8"}, MENU_CALL(L4m_Pac12FanMenu, st.Sx)},
    {{"s", "S"}, MENU_CALL(HddScanI2c, st)},
    {{"i", "I"}, MENU_CALL(HddI2cMenu, st)},
};

// The cursor sits at row 16 while the key is read, so a key's output starts there.
constexpr Menu<HddMenuState> kHddMenu{
    .rows = kHddRows, .keys = kHddKeys, .head = HddHead, .tail = HddTail, .cursorRow = 16};

}  // namespace

std::span<const MenuKey<HddMenuState>> L4m_HddMenuKeys() { return kHddKeys; }

// A fresh state on each call: n1KB 64, seed 0, fill and check, 512-byte sectors.
void L4m_HddMenu(int Sx, int diskCode) {
  HddMenuState st;
  st.Sx = Sx;
  st.diskCode = diskCode;
  RunMenu(kHddMenu, st);
}

void L4m_HddWrDsk(int Sx, int n1KB, int seed, int mode, int sector, int verbose, int& error) {
  // error ends 0 on success and -1 when the disk command fails.
  error = 0;
  // Only fill and check mode writes a pattern; in the other mode the disk receives whatever the
  // DDR already holds.
  if (mode == kHddFillCheck) {
    HddSay(verbose, " Fill DDR with test pattern");
    for (int i = 0; i < n1KB; ++i) TQ27m_FillDDR_1KB(Sx, i, kHddPatternMode, seed, i);
  }
  HddSay(verbose, " UCmd_DbgSas1 - Write to HDD (Read from DDR)");
  // The count grows with n1KB: 64 blocks give 524288 for 512-byte sectors and 65536 for 4 KB ones.
  int32_t count = DiskCount(n1KB, sector);
  // DDR offset 0 and direction 1 for the write; any non-zero result counts as a failure.
  const int result = UCmd_DbgSas1(count, 0, 1);
  if (result == 0) return;
  error = -1;
  if (verbose != 0) ErrMsg("UCmd_DbgSas1 WrDsk Error: " + Hex(uint32_t(result)));
}

void L4m_HddRdDsk(int Sx, int n1KB, int seed, int mode, int sector, int verbose, int& error) {
  plat::Screen& s = plat::Scr();
  error = 0;
  if (mode == kHddFillCheck) {
    HddSay(verbose, " Clear DDR receive area");
    // Blocks n1KB to 2 x n1KB - 1 are cleared first, so data left there from before cannot pass
    // the check.
    for (int i = 0; i < n1KB; ++i) TQ27m_FillDDR_1KB(Sx, n1KB + i, kHddClearMode, kClearWord, 0);
  }
  HddSay(verbose, " UCmd_DbgSas1 - Read from HDD (Write in DDR)");
  int32_t count = DiskCount(n1KB, sector);
  // Read data lands at byte n1KB x 1024: 64 blocks put it at 0x10000, behind the written area.
  const int result = UCmd_DbgSas1(count, n1KB * kBlockBytes, 0);
  if (result != 0) {
    if (verbose != 0) ErrMsg("UCmd_DbgSas1 RdDsk Error: " + Hex(uint32_t(result)));
    error = -1;
    return;
  }
  if (mode != kHddFillCheck) return;
  HddSay(verbose, " Check DDR with test pattern");
  HddSay(verbose, "");
  for (int i = 0; i < n1KB; ++i) {
    std::string report;
    int count = 0;
    // Block n1KB + i is checked against the pattern that the write put in block i: same seed, same
    // index i.
    TQ27m_ChkDDR_1KB(Sx, n1KB + i, kHddPatternMode, seed, i, 1, report, count);
    if (count == 0) continue;
    // error counts failing blocks, not failing words.
    ++error;
    if (verbose == 0) continue;
    // Blocks one to six are listed, the seventh prints an ellipsis, and later ones are only
    // counted.
    if (error <= kListedBlocks) {
      // The report is cut to its first 62 characters here and its last 59 on the next line.
      s.PrintLine("> 0x" + Hex(uint32_t(i), 4) + " " + "Rd:  " + report.substr(0, 62));
      s.PrintLine("         " + (report.size() > 59 ? report.substr(report.size() - 59) : report));
      s.PrintLine("");
    } else if (error == kListedBlocks + 1) {
      s.PrintLine("....");
      s.PrintLine("");
      s.PrintLine("");
    }
  }
  // The total is shown once, after every block has been checked.
  if (error > 0 && verbose != 0) ErrMsg("Compare failure - Bad 1KB Buffer:" + std::to_string(error));
}
