#include "audio/aud_buf_check.h"

#include <algorithm>
#include <span>
#include <vector>

#include "access/genlock_waits.h"
#include "access/host_buffer.h"
#include "audio/aud_hbuf_record.h"
#include "audio/audio_data.h"
#include "audio/settings.h"
#include "base/numtext.h"

namespace {

constexpr int kChkWantedMax = 4;      // wanted fields 0 to 4; above: the field there is
constexpr int kChkMostCompares = 20;  // compared reads before the next one gives up
constexpr int kChkLastSeq = 4;
constexpr int kChk50Samples = 960, kChkSamples = 801, kChkLastSamples = 800;

// One record of the channel: the header, and the values behind it into the table from
// entry k (none past the table's end).
class ChkRecordReader {
 public:
  explicit ChkRecordReader(const AudBufGeom& g)
      : units_(g.recordUnits), words_(size_t(g.recordUnits) * kHbufUnitWords), values_(size_t(4 * g.packedGroups)) {}
  int32_t Read(int64_t address, int k, AudSplTable& table) {
    RdHbuf(uint32_t(address), units_, words_);
    std::vector<uint32_t> longs(words_.begin(), words_.end());
    UnpackAud24(longs, values_);
    for (size_t v = 1; v < values_.size() && k + int(v) - 1 <= kAudSplEntries; ++v)
      table[size_t(k + int(v) - 1)] = values_[v];
    return values_[0];
  }

 private:
  int units_;
  std::vector<int32_t> words_;
  std::vector<int32_t> values_;
};

// The count checks of one field; the text names the field (" 2") after the first.
void ChkFieldCount(int seq, int samples, const std::string& field, std::string& errorText) {
  if (G.g50Hz == 1) {
    if (samples != kChk50Samples) errorText = "Err1" + field;
  } else if (seq == kChkLastSeq) {
    if (samples != kChkLastSamples) errorText = "Err2" + field;
  } else if (samples != kChkSamples) {
    errorText = "Err3" + field;
  }
}

int ChkNextSeq(int seq) { return seq == kChkLastSeq ? 0 : seq + 1; }

}  // namespace

void ChkAudBufData(int address, int fields, int wanted, AudSplTable& table, int& seq, int& count,
                   std::string& errorText) {
  errorText = "";
  ChkRecordReader reader(GetAudBufGeom(G.g50Hz, G.gZove_ABuf_Nfld));
  int tries = 0;
  int k = 1;
  for (;;) {
    Glk_WaitVcntAny(1);
    // Every read of the first field fills the table from its start.
    const int32_t header = reader.Read(address, 1, table);
    seq = AudHeaderField(header);
    count = AudHeaderSamples(header);
    k = 1 + count;
    ChkFieldCount(seq, count, "", errorText);
    if (wanted > kChkWantedMax) break;
    if (tries > kChkMostCompares) {
      errorText = "Err4";
      count = std::max(count, 1);
      return;
    }
    ++tries;
    if (seq == wanted) break;
  }
  int expected = ChkNextSeq(seq);
  for (int f = 1; f < fields && k <= kAudSplEntries; ++f) {
    const int32_t header = reader.Read(int64_t(address) + int64_t(f) * kHbufFieldUnits, k, table);
    const int s = AudHeaderField(header), n = AudHeaderSamples(header);
    k = std::min(k + n, kAudSplEntries + 1);
    const std::string name = " " + Hex(uint32_t(f));
    ChkFieldCount(s, n, name, errorText);
    if (s != expected) errorText = "Err5" + name;
    expected = ChkNextSeq(s);
  }
  count = k - 1;
}
