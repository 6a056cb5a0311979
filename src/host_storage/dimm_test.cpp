/*
 * Runs the memory testers of the host and storage modules through one routine, DimmTest, driven by
 * a constant DimmBoard that gives each board's running status byte, offset register, slot count,
 * SPD addresses, screen rows and live screen. A start writes the offset, calibrates, gathers
 * version, serial number and SPD identity into the board's DimmRun, waits and clears the counters.
 * The screen mode runs a menu whose refresh pass reads the status word every 50 ms, handles the
 * offset, restart and calibration keys itself and hands any other key back. The two DimmRun
 * records live at file scope, so a test started by one call is the one later calls read and stop.
 */
#include <array>
#include <cstdint>
#include <string>

#include "access/tq27m_access.h"
#include "access/tq27m_i2c_spi.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/menu_kit.h"
#include "console/screen_draw.h"
#include "fpga_module/i2c_eeprom.h"
#include "fpga_module/id_eeprom.h"
#include "fpga_module/tq27m_indirect.h"
#include "host_storage/dimm_test_menu.h"
#include "host_storage/dimm_test_parts.h"
#include "host_storage/settings.h"
#include "platform/io.h"
#include "platform/state_reset.h"

namespace {

constexpr int32_t kDimmStatusReg = 0x1014, kDimmControlReg = 0x1017;
constexpr int kDimmCalArm = 0x00, kDimmCalGo = 0x80, kDimmRunArm = 0xC1, kDimmRunGo = 0xC0, kDimmStopByte = 0x80;
constexpr int kDimmOffsetStart = 0x10;
constexpr uint32_t kDimmLaneFlag = 1u << 16;
constexpr int kDimmSpdBus = 1, kDimmSpdSize = 256;
// Delays in milliseconds: the wait after a start before the counters are cleared again, the
// refresh period of the live screen, and how long "<Cal Done>" stays.
constexpr int kDimmWaitMs = 2500, kDimmPassMs = 50, kDimmCalDoneMs = 500;
// Screen colours: kDimmGood for values as expected, kDimmBad for a wrong status byte or a non-zero
// count, kDimmField for SPD texts, kDimmLabel for the fixed rows.
constexpr int kDimmGood = 10, kDimmBad = 12, kDimmField = 14, kDimmLabel = 15;
constexpr int kSecondsPerDay = 86400;

// The SPD identity of one slot: four texts, all empty when its SPD device does not
// answer.
struct SpdIdentity {
  std::string maker, serial, part, component;
};

// What a board's test keeps for the whole run.
struct DimmRun {
  int started = 0;
  int64_t startSeconds = 0;  // local date and time, seconds since 1970
  std::string version;
  int serial = 0;
  std::array<SpdIdentity, 2> spd;
};

// One record per board, kept between calls so modes 1, 2 and 3 act on the test mode 0 started;
// ResetDimmRuns puts both back to their defaults, started 0, so the next mode 1 or 3 starts
// afresh.
DimmRun gDimmHostRun, gDimmStorageRun;
void ResetDimmRuns() {
  gDimmHostRun = {};
  gDimmStorageRun = {};
}
Q3M_STATE_RESET(ResetDimmRuns);

}  // namespace

// ---- The two boards ----

struct DimmBoard {
  // Chooses the board's DimmRun, its calibration bound and how its version text is read (build
  // date on the host, two register words on the storage board).
  bool host;
  const char* initText;
  uint8_t running;    // the status byte of a calibrated, running tester
  int32_t offsetReg;  // the tester's read/write offset (byte)
  int slots;
  std::array<int, 2> spdAddress;
  std::array<int, 2> slotRow;       // the first label row of each slot
  std::array<int32_t, 2> counters;  // each slot's first lane counter register
  const Menu<DimmScreen>* screen;
  DimmRun& Run() const { return host ? gDimmHostRun : gDimmStorageRun; }
};

// The live screen's state: the board, its selector, the result of the last pass and the
// restart flag of the space key.
struct DimmScreen {
  const DimmBoard* board;
  int Sx;
  // Stays 0 unless a refresh pass sets it, so a screen left before any pass reports a fail.
  int ok = 0;
  // Set by the space key and acted on at the start of the next pass, which clears the counters and
  // the test time together.
  int restart = 0;
};

namespace {

plat::Screen& DimmScr() { return plat::Scr(); }

// The number of extra reads DimmCalWait may make: 500 on the storage board, 50000 on the host with
// selector 1 and 2000 with any other.
int DimmCalBound(const DimmBoard& b, int Sx) {
  if (!b.host) return 500;
  return Sx == 1 ? 50000 : 2000;
}

// The status word read once, ok as the pass/fail rule says.
uint32_t DimmStatus(const DimmBoard& b, int Sx, int& ok) {
  uint32_t word = 0;
  Tq27m_Rd32(Sx, kDimmStatusReg, word);
  // Bit 16, the lane flag, takes no part: 0x8A010000 on the host gives ok 1 (status 0x8A, count 0)
  // though lane counters are not all 0, while 0x8A000003 gives ok 0.
  ok = (word >> 24) == b.running && (word & 0xFFFF) == 0 ? 1 : 0;
  return word;
}

void DimmRunGo(int Sx) {
  Tq27m_Wr(Sx, kDimmControlReg, kDimmRunArm);
  Tq27m_Wr(Sx, kDimmControlReg, kDimmRunGo);
}

// The calibration: requested, waited for up to the board's bound of reads with no pause
// (silently: the status then shows the wrong byte), then the counters cleared and run.
void DimmCalibrate(const DimmBoard& b, int Sx) {
  Tq27m_Wr(Sx, kDimmControlReg, kDimmCalArm);
  Tq27m_Wr(Sx, kDimmControlReg, kDimmCalGo);
  DimmCalWait(b.running, DimmCalBound(b, Sx), Sx);
  DimmRunGo(Sx);
}

SpdIdentity DimmReadSpd(int Sx, int address) {
  SpdIdentity id;
  int present = 0;
  TQ27m_I2cProbe(Sx, kDimmSpdBus, address, present);
  // An absent device or a failed probe leaves all four texts empty, and the screen prints them as
  // blank fields.
  if (present != 1) return id;
  // Fixed byte offsets in a 256-byte device: 5 bytes from 117 as hex, 4 from 122, 18 from 128 as
  // text, 4 from 146 as hex.
  TQ27m_I2cEprRdHex(Sx, kDimmSpdBus, address, kDimmSpdSize, 117, 5, id.maker);
  TQ27m_I2cEprRdHex(Sx, kDimmSpdBus, address, kDimmSpdSize, 122, 4, id.serial);
  TQ27m_I2cEprRdStr(Sx, kDimmSpdBus, address, kDimmSpdSize, 128, 18, id.part);
  TQ27m_I2cEprRdHex(Sx, kDimmSpdBus, address, kDimmSpdSize, 146, 4, id.component);
  return id;
}

std::string DimmVersionText(const DimmBoard& b, int Sx) {
  if (b.host) {
    std::string date, time;
    double value = 0;
    // Only the date and time texts are kept; the numeric value is dropped.
    TQ27m_RdBuildDate(Sx, date, time, value);
    return date + " " + time;
  }
  uint32_t first = 0, second = 0;
  // Two words at 0x1058 and 0x2FF8 are shown as eight hex digits each, two spaces apart.
  Tq27m_Rd32(Sx, 0x1058, first);
  Tq27m_Rd32(Sx, 0x2FF8, second);
  return Hex(first, 8) + "  " + Hex(second, 8);
}

void DimmStart(const DimmBoard& b, int Sx) {
  plat::Screen& s = DimmScr();
  ClrScr();
  s.PrintLine(b.initText);
  // The offset goes back to 0x10 on every start, so an offset set with D lasts only until the next
  // start or Z.
  Tq27m_Wr(Sx, b.offsetReg, kDimmOffsetStart);
  DimmCalibrate(b, Sx);
  DimmRun& run = b.Run();
  run.version = DimmVersionText(b, Sx);
  std::string name, info, mac, error;
  int ok = 0;
  // Only the serial number is kept from the EEPROM check; name, info, MAC, error text and its ok
  // are dropped.
  TQ27m_ChkEeprInfo(Sx, run.serial, name, info, mac, error, ok);
  run.spd = {};
  for (int i = 0; i < b.slots; ++i) run.spd[size_t(i)] = DimmReadSpd(Sx, b.spdAddress[size_t(i)]);
  s.PrintLine("Please wait");
  // Calibration already started the counters; after the 2.5 s wait they are cleared and run again,
  // and the start time is taken right after, so the count and the clock begin together.
  plat::SleepFixed(kDimmWaitMs);
  DimmRunGo(Sx);
  run.startSeconds = plat::LocalEpochSeconds();
  // Set last, so mode 1 or 3 on this board no longer calls DimmStart.
  run.started = 1;
}

// ---- The live screen ----

std::string DimmTestTime(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  // Days wrap at 100 for the two-digit field: 90061 seconds is 1 day and 3661 seconds, shown as
  // "01 01:01:01".
  const int64_t days = seconds / kSecondsPerDay, rest = seconds % kSecondsPerDay;
  return StrZ(int32_t(days % 100), 2) + " " + StrZ(int32_t(rest / 3600), 2) + ":" + StrZ(int32_t(rest / 60 % 60), 2) +
         ":" + StrZ(int32_t(rest % 60), 2);
}

// The values drawn once with the labels.
void DimmValues(DimmScreen& st) {
  const DimmBoard& b = *st.board;
  const DimmRun& run = b.Run();
  // Columns 23, 53 and 68 fall just after "RBF:", "SN_TQ27Q:" and "TstTime:" of the label row
  // drawn from column 19 of row 1.
  PrintAt(1, 23, kDimmGood, run.version);
  PrintAt(1, 53, kDimmGood, StrZ(run.serial, 5));
  for (int i = 0; i < b.slots; ++i) {
    const SpdIdentity& id = run.spd[size_t(i)];
    const int row = b.slotRow[size_t(i)];
    // SPD texts go to column 54, after the labels on each slot's first four rows.
    PrintAt(row, 54, kDimmField, id.maker);
    PrintAt(row + 1, 54, kDimmField, id.serial);
    PrintAt(row + 2, 54, kDimmField, id.part);
    PrintAt(row + 3, 54, kDimmField, id.component);
  }
}

void DimmLaneHalf(int row, int bottomBit, uint32_t count) {
  // Each label names 8 bits: bottomBit 16 gives "b23...b16: " followed by the count as four hex
  // digits.
  const std::string label = "b" + StrZ(bottomBit + 7, 2) + "...b" + StrZ(bottomBit, 2) + ": ";
  PrintAt(row, 16, count == 0 ? kDimmGood : kDimmBad, label + Hex(count, 4));
}

// One pass: the restart the space key asked for, the test time, the status and, while
// any lane counter is not 0, the lane counters.
void DimmPass(DimmScreen& st) {
  const DimmBoard& b = *st.board;
  DimmRun& run = b.Run();
  // The restart asked for by the space key is done here rather than in its key handler, so the
  // counter clear and the new start time come from the same pass.
  if (st.restart) {
    DimmRunGo(st.Sx);
    run.startSeconds = plat::LocalEpochSeconds();
    st.restart = 0;
  }
  PrintAt(1, 68, kDimmGood, DimmTestTime(plat::LocalEpochSeconds() - run.startSeconds));
  const uint32_t word = DimmStatus(b, st.Sx, st.ok);
  const uint32_t status = word >> 24, count = word & 0xFFFF;
  PrintAt(4, 10, status == b.running ? kDimmGood : kDimmBad, Hex(status, 2));
  PrintAt(4, 27, count == 0 ? kDimmGood : kDimmBad, Hex(count, 4));
  // Lane counters are read only while bit 16 of the status word is set.
  if ((word & kDimmLaneFlag) == 0) return;
  for (int slot = 0; slot < b.slots; ++slot)
    for (int i = 0; i < 4; ++i) {
      uint32_t reg = 0;
      // Each register at counters + 4 × i holds two 16-bit counts, low half for bits 16i to 16i+7,
      // high half for 16i+8 to 16i+15; for the host's second slot, i 3 reads 0x103C and fills rows
      // 21 and 22 with b55...b48 and b63...b56.
      Tq27m_Rd32(st.Sx, b.counters[size_t(slot)] + 4 * i, reg);
      const int row = b.slotRow[size_t(slot)] + 2 * i;
      DimmLaneHalf(row, 16 * i, reg & 0xFFFF);
      DimmLaneHalf(row + 1, 16 * i + 8, reg >> 16);
    }
}

void DimmOffsetKey(DimmScreen& st) {
  DimmScr().Locate(4, 44);
  // Only the low byte of the typed value is written: 0x12C writes 0x2C.
  const int64_t offset = ValLng(plat::Input("Offset R/W add"));
  Tq27m_Wr(st.Sx, st.board->offsetReg, int(offset & 0xFF));
}

void DimmRestartKey(DimmScreen& st) { st.restart = 1; }

void DimmCalKey(DimmScreen& st) {
  // Blanks ten columns of the key line at column 44, calibrates, then shows "<Cal Done>" there
  // whether or not the status byte arrived, and pauses 500 ms through plat::SleepKey.
  PrintAt(24, 44, DimmScr().Fg(), std::string(10, ' '));
  DimmCalibrate(*st.board, st.Sx);
  PrintAt(24, 44, kDimmGood, "<Cal Done>");
  plat::SleepKey(kDimmCalDoneMs);
}

// Space keeps the screen open (MenuNext::kStay); D and C return to it after their work. Any other
// key, among them H, R, S, Z, Q and Esc, ends RunMenu and is handed back upper-cased by DimmTest
// for the menu loops to act on.
constexpr MenuKey<DimmScreen> kDimmScreenKeys[] = {
    {{"d", "D"}, MENU_CALL(DimmOffsetKey, st)},
    {{" "}, MENU_CALL(DimmRestartKey, st), MenuNext::kStay},
    {{"c", "C"}, MENU_CALL(DimmCalKey, st)},
    // Every other key ends the screen and goes back to the caller.
    {{}, MENU_QUIT},
};

// Lists the keys of both layers: D, space and C act inside the screen, H, R, S, Z and Q in the
// caller's loop; the letters row repeats the markers at the same columns.
constexpr const char* kDimmKeyLine = " <H>Q4m <R>L4m <S>SFP  < >ResCnt <Z>ResTst <C>DDRCal  <D>OfsR/W  <Q>Quit  V2.01";
constexpr const char* kDimmKeyLetters = " <H>    <R>    <S>     < >       <Z>       <C>        <D>        <Q>";

// The two SODIMM blocks start at rows 6 and 15, the rows kQ4mDimm gives as slotRow.
constexpr MenuRow kQ4mDimmRows[] = {
    {1, 1, "Q4M DIMM Test:", "", kDimmLabel},
    {2, 1, "---------------", "", kDimmLabel},
    {4, 1, " Status:          NbrErr:", "", kDimmLabel},
    {6, 1, " J1 SODIMM U                               MFrInfo:", "", kDimmLabel},
    {7, 1, "                                           SerNbr.:", "", kDimmLabel},
    {8, 1, "                                           PartNbr:", "", kDimmLabel},
    {9, 1, "                                           CompInf:", "", kDimmLabel},
    {15, 1, " J5 SODIMM D                               MFrInfo:", "", kDimmLabel},
    {16, 1, "                                           SerNbr.:", "", kDimmLabel},
    {17, 1, "                                           PartNbr:", "", kDimmLabel},
    {18, 1, "                                           CompInf:", "", kDimmLabel},
    {24, 1, kDimmKeyLine, kDimmKeyLetters, kDimmLabel},
    {1, 19, "RBF:                     SN_TQ27Q:       TstTime:", "", kDimmLabel},
};

constexpr MenuRow kL4mDimmRows[] = {
    {1, 1, "L4M DIMM Test:", "", kDimmLabel},
    {2, 1, "---------------", "", kDimmLabel},
    {4, 1, " Status:          NbrErr:", "", kDimmLabel},
    {6, 1, " J6 SODIMM                                 MFrInfo:", "", kDimmLabel},
    {7, 1, "                                           SerNbr.:", "", kDimmLabel},
    {8, 1, "                                           PartNbr:", "", kDimmLabel},
    {9, 1, "                                           CompInf:", "", kDimmLabel},
    {24, 1, kDimmKeyLine, kDimmKeyLetters, kDimmLabel},
    {1, 19, "RBF:                     SN_TQ27L:       TstTime:", "", kDimmLabel},
};

// The two screens differ only in their rows; tail draws the fixed values once and refresh runs
// DimmPass every 50 ms.
constexpr Menu<DimmScreen> kQ4mDimmScreen{.rows = kQ4mDimmRows,
                                          .keys = kDimmScreenKeys,
                                          .tail = DimmValues,
                                          .cursorRow = 24,
                                          .cursorCol = 2,
                                          .refresh = DimmPass,
                                          .refreshMs = kDimmPassMs};
constexpr Menu<DimmScreen> kL4mDimmScreen{.rows = kL4mDimmRows,
                                          .keys = kDimmScreenKeys,
                                          .tail = DimmValues,
                                          .cursorRow = 24,
                                          .cursorCol = 2,
                                          .refresh = DimmPass,
                                          .refreshMs = kDimmPassMs};

const DimmBoard kQ4mDimm{true,   "Init DIMM test Q4m", 0x8A, 0x1020, 2, {0xA4, 0xA6}, {6, 15}, {0x1020, 0x1030},
                         &kQ4mDimmScreen};
// The storage board has one slot, so its second SPD address, row and counter register are 0 and
// never read.
const DimmBoard kL4mDimm{false,  "Init DIMM test L4m", 0x82, 0x1024, 1, {0xA4, 0}, {6, 0}, {0x1020, 0},
                         &kL4mDimmScreen};

void DimmTest(const DimmBoard& b, int Sx, int mode, int& ok, std::string& key) {
  key.clear();
  DimmRun& run = b.Run();
  // Modes 1 and 3 on a board not yet started run a full start instead, leaving ok untouched and
  // key empty.
  if (mode == kDimmStart || ((mode == kDimmResult || mode == kDimmScreen) && run.started == 0)) {
    DimmStart(b, Sx);
    return;
  }
  // Any other mode value only clears key.
  if (mode == kDimmResult) {
    DimmStatus(b, Sx, ok);
  } else if (mode == kDimmStop) {
    Tq27m_Wr(Sx, kDimmControlReg, kDimmStopByte);
    // Clearing started makes the next mode 1 or 3 start the test again.
    run.started = 0;
  } else if (mode == kDimmScreen) {
    // ok and restart begin at 0 on each screen; ok is copied back so the caller sees the last
    // pass's verdict.
    DimmScreen st{&b, Sx};
    key = UCase(RunMenu(*b.screen, st));
    ok = st.ok;
  }
}

}  // namespace

// Reads the control register, whose reads give the status byte, not the status word; with bound
// 2000 that is up to 2001 reads, and the first match returns 1 at once.
int DimmCalWait(int expected, int bound, int Sx) {
  int status = 0;
  for (int i = 0; i <= bound; ++i) {
    Tq27m_Rd(Sx, kDimmCalWaitReg, status);
    if (status == expected) return 1;
  }
  return 0;
}

void Q4m_DimmTest(int Sx, int mode, int& ok, std::string& key) { DimmTest(kQ4mDimm, Sx, mode, ok, key); }
void L4m_DimmTest(int Sx, int mode, int& ok, std::string& key) { DimmTest(kL4mDimm, Sx, mode, ok, key); }

std::span<const MenuKey<DimmScreen>> DimmScreenKeys() { return kDimmScreenKeys; }
