// "CHK CY27410": the control lines of the host board's clock generator, each driven in a
// loop for an oscilloscope until a key.
#include <cstdint>
#include <string>

#include "access/host_qmm.h"
#include "base/numtext.h"
#include "console/menu_kit.h"
#include "console/screen_draw.h"
#include "host_storage/host_board_screens.h"
#include "host_storage/settings.h"
#include "platform/io.h"

namespace {

// Host FPGA byte registers from the host buffer block.
constexpr uint32_t kCyDac = 0x1068, kCyFs0 = 0x1019, kCyI2cTest = 0x1018;
constexpr int32_t kDacTop = 0xFFF;
constexpr int kCyStepMs = 10;
constexpr int32_t kI2cValues[] = {0x00, 0x10, 0x20, 0x30};

uint32_t CyReg(uint32_t offset) { return uint32_t(G.gFpgaHbufBase) + offset; }

constexpr MenuRow kCyRows[] = {
    {1, 1, "CHK CY27410"}, {0, 1, "------------"}, {0, 1, ""},  {0, 1, " <0> DAC SAW"},
    {0, 1, " <1> TOG FS0"}, {0, 1, " <2> I2C"},     {0, 1, ""},
};

// 0: a triangle 0 to 4095 and back on the DAC, "." at each turn.
void CyDacSaw() {
  plat::Screen& s = plat::Scr();
  ClrScr();
  plat::KeyCheck key;
  int32_t v = 0, step = 1;
  do {
    WrQmm32(CyReg(kCyDac), v);
    v += step;
    if (v == kDacTop) {
      step = -1;
      s.Print(".");
    } else if (v == 0) {
      step = 1;
      s.Print(".");
    }
  } while (!key.Hit());
}

// 1: FS0 low and high, 10 ms each.
void CyToggleFs0() {
  ClrScr();
  do {
    WrQmm8(CyReg(kCyFs0), 0);
    plat::SleepFixed(kCyStepMs);
    WrQmm8(CyReg(kCyFs0), 1);
    plat::SleepFixed(kCyStepMs);
  } while (plat::Inkey().empty());
}

// 2: four values through the register and back, one line a pass.
void CyI2cLoop() {
  plat::Screen& s = plat::Scr();
  ClrScr();
  do {
    for (int32_t value : kI2cValues) {
      WrQmm8(CyReg(kCyI2cTest), value);
      const std::string read = Hex(uint32_t(RdQmm8(CyReg(kCyI2cTest))));
      if (value == kI2cValues[3]) s.PrintLine(read);
      else s.Print(read + " ");
      plat::SleepFixed(kCyStepMs);
    }
  } while (plat::Inkey().empty());
}

constexpr MenuKey<> kCyKeys[] = {
    {{"0"}, MENU_CALL(CyDacSaw)},
    {{"1"}, MENU_CALL(CyToggleFs0)},
    {{"2"}, MENU_CALL(CyI2cLoop)},
    {{"q", "Q"}, MENU_QUIT},
};

constexpr Menu<> kCyMenu{.rows = kCyRows, .keys = kCyKeys, .cursorRow = 22};

}  // namespace

void ChkCy27410() { RunMenu(kCyMenu); }

std::span<const MenuKey<>> ChkCy27410Keys() { return kCyKeys; }
