// The 12-disk pack's LED menu and fan menu: live screens on bus 0 of the storage module.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "access/tq27m_i2c_spi.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "host_storage/l4m_disks.h"
#include "platform/io.h"

namespace {

constexpr int kPackMenuBus = 0;
// Steps 1 to 12 light one disk each; step 13 lights only the extra LED.
constexpr int kSeqSteps = 13;  // the twelve disks, then the extra LED
constexpr int kSeqPauseMs = 330, kTogglePauseMs = 30;

struct LedMenu {
  std::array<int, kPackDisks + 1> activity{}, fault{};
  int extraActivity = 0, extraFault = 0;
  bool activitySeq = false, faultSeq = false, toggling = false;
  // j is the current sequence step, from 1 to kSeqSteps. The activity and fault sequences share
  // it, so when both run they light the same disk.
  int j = 1;
};

void LedMenuDraw() {
  ClrScr();
  PrintAt(1, 1, 7, "Debug Pac 12 Disk");
  PrintAt(2, 1, 7, "------------------");
  PrintAt(4, 1, 7, "Disk:       01 02 03 04 05 06 07 08 09 10 11 12  GG          ON   OFF  SEQ");
  PrintAt(6, 1, 7, "Pres Dsk:");
  PrintAt(8, 1, 7, "Activ LED:                                         (gsta)    <A>  <B>  <C>");
  PrintAt(9, 1, 7, "Fault LED:                                         (gflt)    <F>  <G>  <H>");
  PrintAt(11, 1, 7, "<T> Toggle all LED");
}

void LedMenuKey(LedMenu& m, const std::string& key) {
  const auto all = [](std::array<int, kPackDisks + 1>& v, int& extra, int value) {
    // Index 0 is never set; disks are 1 to kPackDisks.
    for (int d = 1; d <= kPackDisks; ++d) v[size_t(d)] = value;
    extra = value;
  };
  // A, B, F and G stop toggling and their own sequence only; a sequence running on the other LED
  // row keeps going.
  if (key == "A" || key == "B") {
    m.toggling = m.activitySeq = false;
    all(m.activity, m.extraActivity, key == "A" ? 1 : 0);
  } else if (key == "C") {
    m.toggling = false;
    m.activitySeq = true;
  } else if (key == "F" || key == "G") {
    m.toggling = m.faultSeq = false;
    all(m.fault, m.extraFault, key == "F" ? 1 : 0);
  } else if (key == "H") {
    m.toggling = false;
    m.faultSeq = true;
  } else if (key == "T") {
    m.toggling = true;
    m.activitySeq = m.faultSeq = false;
  }
}

// Round to the nearest integer, a half to the even neighbour.
int RoundEven(double v) { return int(std::nearbyint(v)); }

constexpr int kFanDevice = 0x90;
constexpr int kFanSpeedReg = 0x00, kFanConfigReg = 0x02, kFanDacReg = 0x06, kFanCountReg = 0x16, kFanTachReg = 0x0C;
// The mode goes in the high nibble and 0x0B in the low nibble. For example, mode 2 writes 0x2B,
// and mode 0 writes kFullSpeedConfig.
constexpr int kFanConfigLow = 8 + 3;
constexpr int kFullSpeedConfig = 0x0B, kFullSpeedGoodRpm = 12500;
constexpr double kTargetRpm = 492000.0;
constexpr int kFanValueCol = 20;

// Keys only set the write flags; the next FanMenuPass sends the value and clears the flag. Speed
// and DAC are read back every pass, so each +/- step starts from the device's value.
struct FanMenu {
  int mode = 0, speed = 0, dac = 0;
  bool writeSpeed = false, writeConfig = false, writeDac = false;
};

void FanMenuDraw() {
  ClrScr();
  PrintAt(1, 1, 7, "Debug Pac 12 Disk - FAN Control         Current Mode:");
  PrintAt(2, 1, 7, "--------------------------------");
  PrintAt(4, 1, 7, "Speed Ctl ......               <+>Up  <->Dn");
  PrintAt(5, 1, 7, "Config .........               <1>ON  <0>OFF  <S>Speed  <V>Voltage");
  PrintAt(6, 1, 7, "Dac Ctl ........               <+>Up  <->Dn");
  PrintAt(7, 1, 7, "Count Ctl ......");
  for (int i = 1; i <= 4; ++i) PrintAt(8 + i, 1, 7, "Speed Fan #" + std::to_string(i) + " ...");
  PrintAt(14, 1, 7, "Temperature ....");
}

// For example, setting 0 gives 492000 and setting 99 gives 4920.
int TargetRpm(int setting) { return RoundEven(kTargetRpm / (setting + 1)); }

int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

void FanMenuPass(int Sx, FanMenu& m) {
  if (m.writeSpeed) {
    m.speed = Clamp255(m.speed);
    TQ27m_I2cWr2(Sx, kPackMenuBus, kFanDevice, kFanSpeedReg, m.speed);
    m.writeSpeed = false;
  }
  if (m.writeConfig) {
    TQ27m_I2cWr2(Sx, kPackMenuBus, kFanDevice, kFanConfigReg, m.mode * 16 + kFanConfigLow);
    m.writeConfig = false;
  }
  if (m.writeDac) {
    m.dac = Clamp255(m.dac);
    TQ27m_I2cWr2(Sx, kPackMenuBus, kFanDevice, kFanDacReg, m.dac);
    m.writeDac = false;
  }
  // Mode 2 has no table text because it is shown with its target speed instead. The & 3 keeps any
  // mode within the table.
  static constexpr const char* kModeTexts[] = {"Full Speed        ", "Stop              ", "",
                                               "Voltage Ctl       "};
  const std::string modeText =
      m.mode == 2 ? "Speed Ctl  (" + StrZ(TargetRpm(m.speed), 5) + ")" : kModeTexts[m.mode & 3];
  PrintAt(1, 55, 14, modeText);

  TQ27m_I2cRdSub(Sx, kPackMenuBus, kFanDevice, kFanSpeedReg, m.speed);
  const int target = TargetRpm(m.speed);
  // Allows a ±15 % band. For example, speed 99 gives target 4920, high 5658 and low 4182.
  const int high = RoundEven(target * 1.15), low = RoundEven(target * 0.85);
  PrintAt(4, kFanValueCol, 14, StrZ(m.speed, 3));
  int config = 0, count = 0;
  TQ27m_I2cRdSub(Sx, kPackMenuBus, kFanDevice, kFanConfigReg, config);
  PrintAt(5, kFanValueCol, 14, HexByte(config));
  TQ27m_I2cRdSub(Sx, kPackMenuBus, kFanDevice, kFanDacReg, m.dac);
  PrintAt(6, kFanValueCol, 14, StrZ(m.dac, 3));
  TQ27m_I2cRdSub(Sx, kPackMenuBus, kFanDevice, kFanCountReg, count);
  PrintAt(7, kFanValueCol, 14, HexByte(count));
  for (int i = 0; i < 4; ++i) {
    int tach = 0;
    TQ27m_I2cRdSub(Sx, kPackMenuBus, kFanDevice, kFanTachReg + 2 * i, tach);
    // The tach register value times 60 gives the speed in rpm.
    const int rpm = tach * 60;
    int fg = 10;
    // At full speed only the 12500 rpm lower limit applies; otherwise the speed must stay inside
    // the band.
    if (config == kFullSpeedConfig)
      fg = rpm >= kFullSpeedGoodRpm ? 10 : 12;
    else if (rpm < low || rpm > high)
      fg = 12;
    PrintAt(9 + i, kFanValueCol, fg, StrZ(rpm, 5));
  }
  float t = 0;
  L4m_Pk12RdTemp(Sx, t);
  // Green only from 17 to 33 degrees.
  PrintAt(14, kFanValueCol, t >= 17.0f && t <= 33.0f ? 10 : 12, StrReal(t, 2, 1, ""));
  plat::Scr().SetFg(7);
}

}  // namespace

void L4m_Pac12DiskMenu(int Sx) {
  L4m_Pk12IniIo(Sx);
  LedMenu m;
  LedMenuDraw();
  for (;;) {
    std::array<int, kPackDisks + 1> presence{};
    L4m_Pk12RdPres(Sx, presence);
    for (int d = 1; d <= kPackDisks; ++d) {
      // Disk d goes under its "0d" header; for example, disk 1 is at column 13 and disk 12 at
      // column 46.
      const int col = 3 * d + 10;
      PrintAt(6, col, 7, Hex(uint32_t(presence[size_t(d)])));
      PrintAt(8, col, 7, Hex(uint32_t(m.activity[size_t(d)])));
      PrintAt(9, col, 7, Hex(uint32_t(m.fault[size_t(d)])));
    }
    PrintAt(8, 50, 7, Hex(uint32_t(m.extraActivity)));
    PrintAt(9, 50, 7, Hex(uint32_t(m.extraFault)));
    // The LEDs are written before the keys and sequence steps update them, so each change shows up
    // on the next pass.
    L4m_Pk12SetLed(Sx, m.activity, m.fault, m.extraActivity, m.extraFault);
    const std::string key = UCase(plat::Inkey());
    if (key == KeyEsc) return;
    LedMenuKey(m, key);
    if (m.activitySeq) {
      for (int d = 1; d <= kPackDisks; ++d) m.activity[size_t(d)] = d == m.j ? 1 : 0;
      m.extraActivity = m.j == kSeqSteps ? 1 : 0;
    }
    if (m.faultSeq) {
      for (int d = 1; d <= kPackDisks; ++d) m.fault[size_t(d)] = d == m.j ? 1 : 0;
      m.extraFault = m.j == kSeqSteps ? 1 : 0;
    }
    // Every LED flips on each pass, with a 30 ms pause between passes.
    if (m.toggling) {
      for (int d = 1; d <= kPackDisks; ++d) {
        m.activity[size_t(d)] ^= 1;
        m.fault[size_t(d)] ^= 1;
      }
      m.extraActivity ^= 1;
      m.extraFault ^= 1;
      plat::SleepFixed(kTogglePauseMs);
    }
    if (m.activitySeq || m.faultSeq) {
      // Steps advance only while a sequence runs, wrapping from 13 back to 1.
      m.j = m.j >= kSeqSteps ? 1 : m.j + 1;
      plat::SleepFixed(kSeqPauseMs);
    }
  }
}

void L4m_Pac12FanMenu(int Sx) {
  // Written once on entry to the menu, before the first pass.
  TQ27m_I2cWr2(Sx, kPackMenuBus, kFanDevice, kFanCountReg, 1);
  FanMenu m;
  FanMenuDraw();
  for (;;) {
    FanMenuPass(Sx, m);
    const std::string key = UCase(plat::Inkey());
    if (key == KeyEsc) return;
    // "1" is full speed, "0" is stop, "S" is speed control and "V" is voltage control; any other
    // key is -1.
    const int newMode = key == "1" ? 0 : key == "0" ? 1 : key == "S" ? 2 : key == "V" ? 3 : -1;
    if (newMode >= 0) {
      m.mode = newMode;
      m.writeConfig = true;
    } else if (key == "+" || key == "-") {
      const int step = key == "+" ? 1 : -1;
      // + and - adjust the speed setting in speed-control mode, and the DAC in every other mode.
      if (m.mode == 2) {
        m.speed += step;
        m.writeSpeed = true;
      } else {
        m.dac += step;
        m.writeDac = true;
      }
    }
  }
}
