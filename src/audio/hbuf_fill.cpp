// The sample generator of the host buffer's audio records.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "access/host_buffer.h"
#include "audio/aud_hbuf_record.h"
#include "audio/audio_data.h"
#include "audio/hbuf_fill.h"
#include "audio/settings.h"
#include "base/text.h"
#include "console/msgline.h"
#include "platform/paths.h"

namespace {

constexpr int kFillBufEntries = 5000;  // header slot and samples of the whole buffer
constexpr int kFillMaxFields = 5;      // the fields the geometry describes
constexpr int kFillFileLength = 1920;  // the buffer length the sample files are made for
constexpr double kFillTwoPi = 6.2831853;
constexpr double kFillPhase = 0.523;
constexpr int32_t kFillStepStart = 0x80000;
constexpr int64_t kFill24 = int64_t(1) << 24;
constexpr int32_t kFillPulseLevel = 0xFFFFFF;
constexpr int kFillPulseAt = 8;
constexpr int kFillModeConst = -2, kFillModeChSine = -3, kFillModeCount = -4, kFillModeFile = -5;
constexpr const char* kFillFiles[4] = {"SplBuf0.txt", "SplBuf1.txt", "SplBuf0.txt", "SplBuf2.txt"};

// The four file columns, n samples each; a missing file or line gives 0.
std::vector<std::array<int32_t, 4>> ReadSplBufColumns(int n) {
  std::vector<std::array<int32_t, 4>> cols(size_t(std::max(n, 0)), std::array<int32_t, 4>{});
  for (size_t k = 0; k < 4; ++k) {
    std::vector<std::string> lines;
    if (!plat::ReadLines(kFillFiles[k], lines)) continue;
    for (size_t i = 0; i < cols.size() && i < lines.size(); ++i) cols[i][k] = SplBufSample(lines[i]);
  }
  return cols;
}

}  // namespace

int32_t SplBufSample(const std::string& line) {
  const std::string t = Trim(line);
  uint32_t v = 0;
  for (size_t i = 2; i < t.size() && HexDigit(t[i]) >= 0; ++i) v = v << 4 | uint32_t(HexDigit(t[i]));
  return int32_t(v);
}

void FillHbufAudData(int firstChannel, int count, int base, int amplitude, int mode) {
  MsgLine(kMsgSaveShow, 24, 2, 15, "Fill HBUF with Audio Data");
  const int fields = G.gZove_ABuf_Nfld;
  const AudBufGeom geom = GetAudBufGeom(G.g50Hz, fields);
  const int n = geom.length, units = geom.recordUnits, values = 4 * geom.packedGroups;
  std::vector<std::array<int32_t, 4>> columns;
  if (mode == kFillModeFile) {
    if (n != kFillFileLength) {
      plat::KeyCode key;
      MsgLineWait(24, 12, 15, "Mode not managed!", key, 1000);
    }
    columns = ReadSplBufColumns(n);
  }
  // The samples of one channel from entry 1 on; entries past the buffer stay 0.
  std::vector<int32_t> buf(kFillBufEntries, 0);
  std::vector<uint32_t> longs(size_t(units) * kHbufUnitWords, 0);
  int64_t falling = amplitude;
  int32_t step = kFillStepStart;
  // A typed channel is taken as it comes: the arithmetic is wide enough for any.
  for (int64_t c = firstChannel; c < int64_t(firstChannel) + count; ++c) {
    if (c % 16 == 0) step /= 2;
    const double cycles = (mode == 0 || mode == kFillModeChSine) ? double(c + 1) : double(mode);
    const double w = cycles * fields * kFillTwoPi / n;
    const double a = mode == 0 ? double(falling) : double(amplitude);
    for (int i = 0; i < n; ++i) {
      int64_t s = int64_t(std::floor(a * std::sin(i * w + kFillPhase)));
      if (s < 0) s += kFill24;
      if (mode == -1) s = i == kFillPulseAt ? 0 : kFillPulseLevel;
      if (mode == kFillModeConst) s = amplitude;
      if (mode == kFillModeCount) s = int64_t(i) * 256 + c;
      if (mode == kFillModeFile) s = columns[size_t(i)][size_t(((c % 4) + 4) % 4)];
      buf[size_t(i + 1)] = int32_t(uint32_t(s));
    }
    // Field by field: the header takes the slot of the previous field's last sample,
    // which that field's record already holds.
    int p = 0;
    for (int f = 0; f < std::min(fields, kFillMaxFields); ++f) {
      buf[size_t(p)] = AudFieldHeader(f, geom.fieldSamples[size_t(f)]);
      PackAud24(std::span<const int32_t>(buf).subspan(size_t(p), size_t(values)), longs);
      const int64_t at = c / kAudChansPerBlock * kHbufBlockUnits + base + c % kAudChansPerBlock * units +
                         int64_t(f) * kHbufFieldUnits;
      WrHbuf(uint32_t(at), units,
             std::span<const int32_t>(reinterpret_cast<const int32_t*>(longs.data()), longs.size()));
      p += geom.fieldSamples[size_t(f)];
    }
    falling -= step;
  }
  MsgLine(kMsgClear, 24, 2, 15, "");
}
