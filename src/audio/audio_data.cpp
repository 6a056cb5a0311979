/*
 * Looks up audio channel ranges, reads the status reply from the dual-port RAM, and supplies the
 * transfer split for a mode letter and the host buffer geometry for 50 Hz or 59.94 Hz. The
 * geometry tables give the per-field sample counts read by the buffer check.
 */
#include "audio/audio_data.h"

#include <span>

#include "access/host_mailbox.h"

namespace {

// The first range that holds n wins; nullptr is returned when none does.
const AudChanRange* FindAudRange(std::span<const AudChanRange> ranges, int n) {
  for (const AudChanRange& r : ranges)
    if (n >= r.first && n <= r.last) return &r;
  return nullptr;
}

// 50 Hz and 59.94 Hz: samples per field, buffer lengths for 5, 2 and 1 fields, record
// units and packed groups.
struct AudStdGeom {
  std::array<int, 5> fieldSamples;
  int five, two, one, units, groups;
};
// 50 Hz: five fields of 960, so 4800, 1920 and 960 samples for 5, 2 and 1 fields.
constexpr AudStdGeom kAudGeom50{{960, 960, 960, 960, 960}, 4800, 1920, 960, 23, 245};
// 59.94 Hz: the fifth field has 800 samples, so five fields hold 4 × 801 + 800 = 4004.
constexpr AudStdGeom kAudGeom60{{801, 801, 801, 801, 800}, 4004, 1602, 801, 19, 202};

}  // namespace

const AudChanRange* AudSourceRange(int source) { return FindAudRange(ZoveAudChanMap::kSources, source); }

const AudChanRange* AudOutputRange(int output) { return FindAudRange(ZoveAudChanMap::kOutputs, output); }

void RdAudStatusReply(AudStatusReply& reply) {
  for (uint32_t i = 0; i < AudStatusReply::kPeaks; ++i) reply.peaks[i] = DprRd8(AudStatusReply::kPeaksAt + i);
  for (uint32_t i = 0; i < AudStatusReply::kRxStatus; ++i)
    reply.rxStatus[i] = DprRd8(AudStatusReply::kRxStatusAt + i);
  // Each fill level is two bytes read low byte first at kFillAt + 2c.
  for (uint32_t c = 0; c < reply.fill.size(); ++c) reply.fill[c] = uint16_t(DprRdLe(AudStatusReply::kFillAt + 2 * c, 2));
  reply.lockSta = DprRd8(AudStatusReply::kLockStaAt);
  reply.atfgir = DprRd8(AudStatusReply::kAtfgirAt);
  reply.iwph = DprRd8(AudStatusReply::kIwphAt);
  reply.lockErrCnt = DprRd8(AudStatusReply::kLockErrAt);
}

void GetTfModeSplit(std::string& mode, int& record, int& play, int& groups, int& rwComBuf, int& contRes) {
  for (const AudTfSplit& s : kAudTfSplits) {
    if (mode != s.letter) continue;
    record = s.record;
    play = s.play;
    groups = s.groups;
    rwComBuf = s.rwComBuf;
    contRes = s.contRes;
    return;
  }
  // For an unknown letter the outputs keep their values and the mode becomes "?".
  mode = "?";
}

AudBufGeom GetAudBufGeom(int is50Hz, int fields) {
  const AudStdGeom& g = is50Hz == 1 ? kAudGeom50 : kAudGeom60;
  // A field count other than 5 or 2 takes the one-field length, and an is50Hz value other than 1
  // takes the 59.94 Hz table.
  const int length = fields == 5 ? g.five : fields == 2 ? g.two : g.one;
  return AudBufGeom{g.fieldSamples, length, g.units, g.groups};
}
