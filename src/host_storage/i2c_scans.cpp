// The bus scans of the host board's module and the storage board's: every even address
// of bus 0, then bus 1, compared with the table of the board's devices.
#include <span>
#include <string>
#include <vector>

#include "access/tq27m_i2c_spi.h"
#include "access/tq27m_select.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "host_storage/l4m_board.h"
#include "host_storage/q4m_i2c.h"
#include "platform/io.h"

namespace {

// An expected device that does not answer counts as an error; an optional one only gets a yellow
// note, whether it answers or not.
enum class ScanKind { kExpected, kOptional };

// One table row: the bus, the 8-bit (even) address as the scan steps it, and the label printed
// after the address columns.
struct ScanDevice {
  int bus, address;
  const char* label;
  ScanKind kind;
};

// The host board module's devices; 0xA0 is on both buses and is told apart by the bus.
constexpr ScanDevice kQ4mScanTable[] = {
    {0, 0x30, "Rclk 125VE410     ", ScanKind::kExpected},
    {0, 0xA0, "EEPR Q4M Base     ", ScanKind::kExpected},
    {0, 0xA2, "RTC Q4M           ", ScanKind::kExpected},
    {0, 0xA4, "EEPR BKP          ", ScanKind::kExpected},
    {1, 0xA0, "EEPR TQ27Q        ", ScanKind::kExpected},
    {1, 0x64, "DIMM-1 (J1) SPD WR", ScanKind::kOptional},
    {1, 0x66, "DIMM-2 (J5) SPD WR", ScanKind::kOptional},
    {1, 0xA4, "DIMM-1 (J1) SPD RD", ScanKind::kExpected},
    {1, 0xA6, "DIMM-2 (J5) SPD RD", ScanKind::kExpected},
};

// The storage board's devices; which disk devices are expected follows the disk support
// code (the single-disk board's when it is not 0, the pack's when it is).
enum class L4mWhen { kAlways, kHddCode, kPackCode };
struct L4mScanDevice {
  ScanDevice device;
  L4mWhen when;
};
// The filter in L4m_ScanI2C keeps the kAlways rows and either the kHddCode rows or the kPackCode
// rows, never both.
constexpr L4mScanDevice kL4mScanTable[] = {
    {{0, 0x32, "L4M Base 125VE410", ScanKind::kExpected}, L4mWhen::kAlways},
    {{0, 0x4C, "L4M Base Jumper ST1", ScanKind::kExpected}, L4mWhen::kAlways},
    {{0, 0x4E, "SupHDD HDD Activity", ScanKind::kExpected}, L4mWhen::kHddCode},
    {{0, 0x40, "Pk12 HDD Status 1", ScanKind::kExpected}, L4mWhen::kPackCode},
    {{0, 0x42, "Pk12 HDD Status 2", ScanKind::kExpected}, L4mWhen::kPackCode},
    {{0, 0x44, "Pk12 HDD Status 3", ScanKind::kExpected}, L4mWhen::kPackCode},
    {{0, 0x90, "Pk12 FAN Ctl", ScanKind::kExpected}, L4mWhen::kPackCode},
    {{0, 0x92, "Pk12 Bkp Temp", ScanKind::kExpected}, L4mWhen::kPackCode},
    {{1, 0xA0, "EEPR TQ27Q   ", ScanKind::kExpected}, L4mWhen::kAlways},
    {{1, 0x64, "DIMM-1 SPD WR", ScanKind::kOptional}, L4mWhen::kAlways},
    {{1, 0xA4, "DIMM-1 SPD RD", ScanKind::kExpected}, L4mWhen::kAlways},
};

constexpr int kScanBuses = 2;
// Checked only in host scans; for the storage board a status of 1 falls through to the
// not-answered branches.
constexpr int kI2cBusy = 1;  // the host board's answer for a bus held busy
constexpr int kL4mScanPauseMs = 500;

// Linear search; an address missing from the table gives nullptr, which the scan reports as an
// unknown device when it answers.
const ScanDevice* FindDevice(std::span<const ScanDevice> table, int bus, int address) {
  for (const ScanDevice& d : table)
    if (d.bus == bus && d.address == address) return &d;
  return nullptr;
}

// One scan: host adds the leading blank of its lines and tells busy answers apart; show
// prints the lines. Returns the errors.
int ScanBuses(int Sx, std::span<const ScanDevice> table, bool host, bool show) {
  plat::Screen& s = plat::Scr();
  // With show false nothing is printed, so a silent scan still counts errors; a zoned text goes to
  // the next tab zone, and the colour is always set back to 7.
  auto line = [&s, show](int fg, const std::string& text, const std::string& zoned = "") {
    if (!show) return;
    s.SetFg(fg);
    s.Print(text);
    if (!zoned.empty()) {
      s.NextZone();
      s.Print(zoned);
    }
    s.NewLine();
    s.SetFg(7);
  };
  int errors = 0;
  for (int bus = 0; bus < kScanBuses; ++bus) {
    if (show) s.PrintLine((host ? " Bus: " : "Bus: ") + std::to_string(bus));
    // 128 addresses per bus, in 8-bit form; the line shows both forms, e.g. 160 as 0xA0 / 0x50.
    for (int a = 0; a <= 254; a += 2) {
      int status = 2;  // no answer, should the selector be refused
      int32_t none[1] = {0};
      TQ27m_I2C(Sx, bus, a, 0, 0, status, none);
      const std::string text =
          (host ? " " : "") + StrZ(a, 3) + "     0x" + Hex(unsigned(a), 2) + " / 0x" + Hex(unsigned(a / 2), 2) + "    ";
      const ScanDevice* d = FindDevice(table, bus, a);
      // Busy is tested before the answer, so on the host board a busy bus is an error even at an
      // address in the table.
      if (host && status == kI2cBusy) {
        line(12, text + "I2C bus busy!!");
        ++errors;
      } else if (status == 0) {
        if (!d) {
          line(12, text + "Unknown device found!");
          ++errors;
        } else if (d->kind == ScanKind::kExpected) {
          line(10, text + d->label);
        } else {
          line(14, text + d->label + " - Optional Fct detected!");
        }
      } else if (d && d->kind == ScanKind::kExpected) {
        line(12, text, std::string(d->label) + " Not found!");
        ++errors;
      } else if (d) {
        line(14, text + d->label + " - Optional Fct not detected!");
      }
    }
  }
  return errors;
}

}  // namespace

// The ok result of the selector check is not looked at; modes other than 1 scan without output and
// only return the count through errors.
void Q4m_I2cScan(int mode, int& errors) {
  int Sx = kSxPathHost, ok = 0;
  TQ27m_ChkSelx(Sx, ok);
  const bool show = mode == 1;
  if (show) {
    ClrScr();
    plat::Screen& s = plat::Scr();
    s.PrintLine("Start scan I2C address Q4M");
    s.PrintLine("---------------------------");
  }
  errors = ScanBuses(Sx, kQ4mScanTable, true, show);
  if (show && errors != 0) ErrMsg("Q4M I2C Scan error!");
}

void L4m_ScanI2C(int Sx, int code, int& fail) {
  // Example: code 1 or 2 keeps 0x4E and drops 0x40 to 0x92, because only kL4mDiskPack selects the
  // pack rows.
  std::vector<ScanDevice> table;
  for (const L4mScanDevice& d : kL4mScanTable)
    if (d.when == L4mWhen::kAlways || (d.when == L4mWhen::kHddCode) == (code != kL4mDiskPack))
      table.push_back(d.device);
  plat::Screen& s = plat::Scr();
  s.NewLine();
  s.PrintLine("Scan I2C address L4M: ");
  const int errors = ScanBuses(Sx, table, false, true);
  // Any error count gives fail 1; the pause keeps the message on the screen for 500 ms before
  // returning.
  fail = errors != 0 ? 1 : 0;
  if (errors == 0) return;
  ErrMsg("I2C scan not ok!");
  plat::SleepFixed(kL4mScanPauseMs);
}
