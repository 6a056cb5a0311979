#include "codec/codec_rate.h"

#include <cmath>

#include "access/mdprv_queue.h"
#include "codec/settings.h"

namespace {

constexpr int kRateMax8 = 200000;  // kbit/s the 8-byte units can express

}  // namespace

void CalcTz(int& rate, int& tz) {
  int unit = 64;
  if (G.gCodExtLC != 1) {
    unit = 8;
    if (rate > kRateMax8) rate = kRateMax8;
  }
  double f = G.g50Hz == 1 ? 50 : 60;
  if (!(G.gCodMpgReg & 0x80)) f /= 2;
  // In 64 bits: a rate above 2147483 kbit/s would turn negative in 32.
  tz = int(std::floor(double(int64_t(rate) * 1000) / unit / 8 / f + 0.5));
}

void WrTzRegs(int mode, int module, int channel, int& rate, int sfMin, int n64p) {
  int tz = 0;
  CalcTz(rate, tz);
  WrMDprvRegs3b(mode, module, channel, tz, sfMin, n64p);
}
