// "Test I2C Q4M": the host board's bus scan, clock and EEPROM checks, the ST1 jumpers and
// the dumps of the board's I2C devices.
#include <cstdint>
#include <string>

#include "access/tq27m_select.h"
#include "access/window.h"
#include "base/civil_date.h"
#include "console/menu_kit.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "fpga_module/i2c_dump.h"
#include "fpga_module/i2c_eeprom.h"
#include "host_storage/host_storage_menus.h"
#include "host_storage/q4m_i2c.h"
#include "host_storage/settings.h"
#include "platform/io.h"

namespace {

// Both board EEPROMs are on bus 0. 16512 bytes from page 0 is 258 pages of 64 bytes, which matches
// pages 0 to 257.
constexpr int kQ4mEprBus = 0, kBaseEeprom = 0xA0, kBkpEeprom = 0xA4;
// Pages 0 to 257 of both EEPROMs.
constexpr int kEprFirstPage = 0, kEprCheckSize = 16512;
constexpr int kRtcDumpDevice = 0xA2, kRtcDumpBytes = 12;
// The SPD EEPROMs are on bus 1, so their address 0xA4 is a different device from the backup EEPROM
// at 0xA4 on bus 0.
constexpr int kBoardEepromBytes = 32768, kSpdBus = 1, kSpdJ1 = 0xA4, kSpdJ5 = 0xA6, kSpdBytes = 256;
constexpr int kJumperIndex = 2;
constexpr int kJumperRow = 15, kJumperFullRow = 22, kClockRow = 20, kTimeRow = 20, kDateRow = 21;
constexpr int kBlankRow = 18, kBlankWidth = 57;
constexpr int kPollMs = 50, kPauseMs = 500;

// The ok from TQ27m_ChkSelx is ignored; the selector is checked again at each call.
int HostI2cSx() {
  int Sx = kSxPathHost, ok = 0;
  TQ27m_ChkSelx(Sx, ok);
  return Sx;
}

void ColourText(int fg, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.SetFg(fg);
  s.Print(text);
  s.SetFg(7);
}

// The check of one EEPROM and its verdict (mode 1).
void EeprCheck(int mode, const char* title, int device, int& errors) {
  plat::Screen& s = plat::Scr();
  if (mode == 1) {
    ColourText(14, title);
    s.NewLine();
  }
  I2cEprChk(HostI2cSx(), kQ4mEprBus, device, kEprFirstPage, kEprCheckSize, errors);
  if (mode != 1) return;
  if (errors != 0) {
    ErrMsg("EEProm Check Failure - Nbr_Error: " + std::to_string(errors));
    return;
  }
  ColourText(10, " EEProm Check OK");
  s.NewLine();
  s.NewLine();
  plat::SleepFixed(kPauseMs);
}

// Most significant bit first: 5 gives "0101".
std::string Bin4(int v) {
  std::string out;
  for (int b = 3; b >= 0; --b) out += char('0' + (v >> b & 1));
  return out;
}

// Draws every 50 ms until a key, which is taken.
template <class Draw>
void UntilKey(Draw draw) {
  // It draws before it looks for a key, so there is always at least one drawing, and the key is
  // taken by Inkey.
  for (;;) {
    draw();
    if (!plat::Inkey().empty()) return;
    plat::SleepKey(kPollMs);
  }
}

// A key typed during the pause that follows a check that passed holds its screen.
void HoldIfKey(bool passed) {
  plat::SleepKey(kPauseMs);
  // A failed check gets no hold here.
  if (passed && !plat::Inkey().empty()) PressAnyKey();
}

void I2cTestAll() {
  // All four checks run, whatever an earlier one found, and their results are combined into one
  // verdict.
  int scanErrors = 0, rtcOk = 0, baseErrors = 0, bkpErrors = 0;
  Q4m_I2cScan(1, scanErrors);
  plat::SleepKey(kPauseMs);
  Q4m_RtcCheck(1, rtcOk);
  Q4m_EeprBaseChk(1, baseErrors);
  Q4m_EeprBkpChk(1, bkpErrors);
  if (scanErrors != 0 || rtcOk != 1 || baseErrors != 0 || bkpErrors != 0) {
    ErrMsg(" Full Test Failed!");
  } else {
    ColourText(10, " All Ok");
    plat::Scr().NewLine();
  }
  // The jumper display follows the verdict and stays until a key.
  Q4m_ShowJumperSt1Full();
}

void I2cScanKey() {
  int errors = 0;
  Q4m_I2cScan(1, errors);
  HoldIfKey(errors == 0);
  // G.gEnQ3M is set to 3 after every scan, whatever errors counts.
  G.gEnQ3M = 3;
}

void RtcCheckKey() {
  int ok = 0;
  Q4m_RtcCheck(1, ok);
  HoldIfKey(ok == 1);
}

void EeprBaseKey() {
  int errors = 0;
  // errors is not used here; EeprCheck has already shown the verdict in mode 1.
  Q4m_EeprBaseChk(1, errors);
}

void EeprBkpKey() {
  int errors = 0;
  Q4m_EeprBkpChk(1, errors);
}

void RtcDumpKey() {
  int bus = kQ4mEprBus, device = kRtcDumpDevice, count = kRtcDumpBytes;
  TQ27m_I2cDump(HostI2cSx(), bus, device, count);
}

void EprDump(int bus, int device, int size, const char* caption) {
  int Sx = HostI2cSx();
  TQ27m_I2cEprDump(Sx, bus, device, size, caption);
}

void RtcDisplay() {
  UntilKey([] {
    int64_t clock = 0;
    Q4m_RtcRead(clock);
    // The clock is read again every 50 ms and printed in the current foreground colour.
    PrintAt(kClockRow, 1, plat::Scr().Fg(), "Time and date (dd/mm/yyyy): " + DateTimeText(clock));
  });
}

void RtcInit() {
  plat::Screen& s = plat::Scr();
  s.Locate(kTimeRow, 1);
  // The time is asked for before the date; now supplies the time of day when the time answer is
  // empty.
  const std::string time = plat::LineInput("Time hh:mm:ss ");
  s.Locate(kDateRow, 1);
  const std::string date = plat::LineInput("date dd-mm-yyyy ");
  const int64_t now = plat::LocalEpochSeconds();
  int64_t dateTime = 0;
  if (RtcTypedDateTime(date, time, now, dateTime)) {
    Q4m_RtcWrite(dateTime);
    return;
  }
  // The answer that is wrong: the date's when it is no date with any time.
  const bool dateBad = !RtcTypedDateTime(date, "", now, dateTime);
  ErrMsg("Invalid date or time: " + (dateBad ? date : time));
}

// Every key's action starts on a blank row 18.
void BlankI2cActionRow(MenuNoState&) {
  plat::Screen& s = plat::Scr();
  s.Locate(kBlankRow, 1);
  s.PrintLine(std::string(kBlankWidth, ' '));
}

constexpr MenuRow kQ4mI2cRows[] = {
    {1, 1, "Test I2C Q4M "},
    {0, 1, "-------------"},
    {4, 1, " A Test All           S Scan I2C                J Jumper ST1"},
    {6, 1, " K RTC Check          1 EEPR Q4mBase Chk        2 EEPR BKP Chk"},
    {0, 1, " U RTC Dump           3 EEPR Q4mBase Dump       4 EEPR BKP Dump"},
    {0, 1, " I RTC Init"},
    {0, 1, " D RTC Display        X DUMP SPD DIMM J1        Y DUMP SPD DIMM J5"},
    {11, 1, " Q  Quit"},
};

constexpr MenuKey<> kQ4mI2cKeys[] = {
    {{"a", "A"}, MENU_CALL(I2cTestAll)},
    {{"s", "S"}, MENU_CALL(I2cScanKey)},
    {{"j", "J"}, MENU_CALL(Q4m_ShowJumperSt1)},
    {{"k", "K"}, MENU_CALL(RtcCheckKey)},
    {{"1"}, MENU_CALL(EeprBaseKey)},
    {{"2"}, MENU_CALL(EeprBkpKey)},
    {{"u", "U"}, MENU_CALL(RtcDumpKey)},
    {{"3"}, MENU_CALL(EprDump, kQ4mEprBus, kBaseEeprom, kBoardEepromBytes, "Q4mBas")},
    {{"4"}, MENU_CALL(EprDump, kQ4mEprBus, kBkpEeprom, kBoardEepromBytes, "QyBkp")},
    {{"d", "D"}, MENU_CALL(RtcDisplay)},
    {{"x", "X"}, MENU_CALL(EprDump, kSpdBus, kSpdJ1, kSpdBytes, "DIMM-1 (J1/U)")},
    {{"y", "Y"}, MENU_CALL(EprDump, kSpdBus, kSpdJ5, kSpdBytes, "DIMM-2 (J5/D)")},
    {{"i", "I"}, MENU_CALL(RtcInit)},
    {{"q", "Q", KeyEsc}, MENU_QUIT},
};

constexpr Menu<> kQ4mI2cMenu{.rows = kQ4mI2cRows, .keys = kQ4mI2cKeys, .afterKey = BlankI2cActionRow};

}  // namespace

void Q4m_EeprBaseChk(int mode, int& errors) {
  EeprCheck(mode, " Check EEPROM Q4M (Write + Verify)", kBaseEeprom, errors);
}

void Q4m_EeprBkpChk(int mode, int& errors) {
  EeprCheck(mode, " Check EEPROM BKP (Write + Verify)", kBkpEeprom, errors);
}

void Q4m_ShowJumperSt1() {
  // Index 2 is selected once; the loop only reads the data port.
  PortIdxWr8(G.gQ4mIoBase, kJumperIndex);
  UntilKey([] { PrintAt(kJumperRow, 1, 14, "ST1 state: " + Bin4(PortRd8(G.gQ4mIoBase) >> 4 & 15)); });
  // The screen is cleared after the key, unlike the full display used by Test All.
  ClrScr();
}

void Q4m_ShowJumperSt1Full() {
  PortIdxWr8(G.gQ4mIoBase, kJumperIndex);
  UntilKey([] {
    const int state = PortRd8(G.gQ4mIoBase) >> 4 & 15;
    // Green (10) when no bit is set, yellow (14) when exactly one is set (4 = 0100), red (12) when
    // more are set (6 = 0110).
    const int fg = state == 0 ? 10 : (state & (state - 1)) == 0 ? 14 : 12;
    PrintAt(kJumperFullRow, 1, 15, "ST1 state: ");
    plat::Screen& s = plat::Scr();
    s.SetFg(fg);
    s.Print(Bin4(state));
    s.SetFg(7);
    s.Print("    (Insert Jumper ST1/2/3/4)");
  });
}

void Q4m_I2cTestMenu() { RunMenu(kQ4mI2cMenu); }

std::span<const MenuKey<>> Q4mI2cMenuKeys() { return kQ4mI2cKeys; }
