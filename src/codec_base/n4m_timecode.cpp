/*
 * Drives the selected module's time-code inserter from the host. N4mTcInsTest writes the set-up
 * registers and starts the module's field counter at vertical count 1 of field 0. Then, every
 * field, it advances a TcCount with TcNextField, encodes it with N4mTcDigits and writes the digits
 * into two blocks at vertical count 25. After each send it reads the counter back and compares its
 * low byte with the number of fields sent. TcStart picks 50 or 60 fields a second and whether drop
 * frame is used.
 */
#include "codec_base/n4m_timecode.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "access/codec_mbx_cmds.h"
#include "access/genlock_waits.h"
#include "base/numtext.h"
#include "codec_base/settings.h"
#include "console/screen_draw.h"
#include "platform/io.h"

namespace {

// Module registers of the time-code inserter.
constexpr int32_t kTcDigit = 0x2140, kTcSelect = 0x2144, kTcCounter = 0x114C;
// The select register picks the block that the following eight writes to kTcDigit fill, in order.
constexpr uint32_t kTcFirstBlock = 0x80, kTcSecondBlock = 0xA0;
// The set-up: 0x2148 to 0x2160.
constexpr struct {
  int32_t reg;
  uint32_t value;
} kTcSetup[] = {{0x2148, 1}, {0x214C, 1}, {0x2150, 0x80}, {0x2154, 0}, {0x2158, 0x80}, {0x215C, 2}, {0x2160, 0x80}};
constexpr int kTcStartCount = 1;  // the counter starts at this vertical count of field 0
constexpr int kTcSendCount = 25;  // each time code goes out at this vertical count
constexpr int kTcErrorsMost = 99;

void TcAt(int col, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(1, col);
  s.Print(text);
}

}  // namespace

TcCount TcStart(bool is50Hz) {
  TcCount tc;
  tc.fieldsPerSecond = is50Hz ? 50 : 60;
  tc.dropFrame = is50Hz ? 0 : 1;
  return tc;
}

void TcNextField(TcCount& tc) {
  if (++tc.field >= tc.fieldsPerSecond) {
    tc.field = 0;
    if (++tc.seconds >= 60) {
      tc.seconds = 0;
      if (++tc.minutes >= 60) {
        tc.minutes = 0;
        if (++tc.hours >= 24) tc.hours = 0;
      }
    }
  }
  // Checked after the carries; field 4 is frame 2, the first frame kept.
  if (tc.dropFrame == 1 && tc.field == 0 && tc.seconds == 0 && tc.minutes % 10 != 0) tc.field = 4;
}

std::array<int, 8> N4mTcDigits(const TcCount& tc) {
  // Two fields make a frame: field 37 is frame 18 with field flag 1.
  const int frame = tc.field / 2, fieldFlag = tc.field & 1;
  std::array<int, 8> d = {frame % 10,      frame / 10,      tc.seconds % 10, tc.seconds / 10,
                          tc.minutes % 10, tc.minutes / 10, tc.hours % 10,   tc.hours / 10};
  if (tc.fieldsPerSecond == 50) {
    d[7] += fieldFlag * 8;
  } else {
    d[1] += tc.dropFrame * 4;
    d[3] += fieldFlag * 8;
  }
  return d;
}

void N4mTcInsTest() {
  ClrScr();
  TcCount tc = TcStart(G.g50Hz == 1);
  int loop = 0, errors = 0, largest = 0;
  for (const auto& r : kTcSetup) VWr32(r.reg, r.value);
  Glk_WaitVcntFld(0, kTcStartCount);
  VWr32(kTcCounter, 1);
  do {
    TcNextField(tc);
    ++loop;
    const std::array<int, 8> digits = N4mTcDigits(tc);
    Glk_WaitVcntAny(kTcSendCount);
    // The second block carries a time code ten hours ahead.
    VWr32(kTcSelect, kTcFirstBlock);
    for (int d : digits) VWr32(kTcDigit, uint32_t(d));
    VWr32(kTcSelect, kTcSecondBlock);
    // Adding 1 to the hours-tens digit puts the block ten hours ahead. At 50 Hz with field flag 8
    // that digit becomes 9.
    for (size_t i = 0; i < digits.size(); ++i) VWr32(kTcDigit, uint32_t(digits[i] + (i == 7 ? 1 : 0)));
    const uint32_t read = VRd32(kTcCounter);
    // The low bytes are compared modulo 256: read 0x100 against loop 0x1FF gives 0 - 255 + 256,
    // which is 1.
    int diff = int(read & 0xFF) - (loop & 0xFF);
    if (diff < 0) diff += 256;
    largest = std::max(largest, diff);
    // Counts fields with any difference, stopping at 99 so it fits two digits.
    if (diff != 0 && errors < kTcErrorsMost) ++errors;
    TcAt(30, StrZ(int32_t(read), 8));
    TcAt(40, StrZ(loop, 8));
    TcAt(50, StrZ(errors, 2));
    TcAt(60, StrZ(largest, 3));
    TcAt(70, StrZ(diff, 3));
  } while (plat::Inkey().empty());
}
