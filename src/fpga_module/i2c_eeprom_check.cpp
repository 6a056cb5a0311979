// The destructive production checks of an EEPROM: random write and read-back, and clear.
#include <cmath>
#include <vector>

#include "access/tq27m_i2c_spi.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "fpga_module/i2c_eeprom.h"
#include "platform/io.h"
#include "platform/random.h"

namespace {

constexpr int kNoAckMs = 3000;

// The EEPROM's last block: size / 64 rounded to the nearest whole number, halves to
// even, less one.
int EprLastBlock(int size) { return int(std::nearbyint(size / double(kEprBlock))) - 1; }

// One probe; a device that does not answer gets the message for 3 s.
bool EprAnswers(int Sx, int bus, int device) {
  int present = 0;
  if (TQ27m_I2cProbe(Sx, bus, device, present) == 1) return true;
  Beep2();
  plat::KeyCode key;
  MsgLineWait(24, 12, 15, "I2cEprChk Error No Ack - (Add=0x" + HexByte(device) + ")", key, kNoAckMs);
  return false;
}

int32_t RandomEprByte() { return int32_t(std::floor(plat::Rnd() * 256)); }

}  // namespace

void I2cEprChk(int Sx, int bus, int device, int firstBlock, int size, int& errors) {
  const int last = EprLastBlock(size);
  if (!EprAnswers(Sx, bus, device)) {
    errors = -1;
    return;
  }
  // The read pass draws the same bytes again from the same seed.
  const int64_t seed = int64_t(std::floor(plat::Timer() * 100)) & 0x7FFF;
  plat::Randomize(seed);
  std::vector<int32_t> block(kEprBlock, 0);
  for (int b = firstBlock; b <= last; ++b) {
    for (int32_t& v : block) v = RandomEprByte();
    TQ27m_I2cEprWr(Sx, bus, device, size, b * kEprBlock, kEprBlock, block);
  }
  errors = 0;
  plat::Randomize(seed);
  for (int b = firstBlock; b <= last; ++b) {
    TQ27m_I2cEprRd(Sx, bus, device, size, b * kEprBlock, kEprBlock, block);
    for (int32_t v : block)
      if (v != RandomEprByte()) ++errors;
  }
}

void I2cEprClr(int Sx, int bus, int device, int firstBlock, int size) {
  const int last = EprLastBlock(size);
  if (!EprAnswers(Sx, bus, device)) return;
  const std::vector<int32_t> blank(kEprBlock, 0xFF);
  for (int b = firstBlock; b <= last; ++b) TQ27m_I2cEprWr(Sx, bus, device, size, b * kEprBlock, kEprBlock, blank);
}
