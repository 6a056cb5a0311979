/*
 * Carries out codec tunnel DSP frames for eight modules. Word frames read or write one of each
 * module's eight sparse HostSpace stores. Log frames switch a per-module text log, or read from
 * it; Update fills the log when it is read or switched, with one line for each genlock field begun
 * since lastField. Attach registers with the CodecTunnel through UseDsp and finds the Genlock;
 * without a Genlock the field count stays 0, so no lines are added. Execute returns a reason for
 * every refused frame and null otherwise, and writes replies only within the bounds of out.
 */
#include "sim/codec_dsp.h"

#include <algorithm>

#include "sim/codec_tunnel.h"
#include "sim/genlock.h"

namespace sim {

namespace {

constexpr int kDspSelect = 2, kDspCountLess1 = 3, kDspAddress = 4, kDspData = 8;
constexpr uint8_t kDspSelectWrite = 0x80, kDspSelectStore = 0x07, kDspSelectZero = 0x78;
constexpr int kDspSub = 2, kDspSwitch = 3, kDspLogCount = 2, kDspLogChars = 3;
constexpr size_t kDspSwitchLen = 4, kDspGetLen = 8;

uint32_t DspLe(std::span<const uint8_t> s, int at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(s[size_t(at + i)]) << (8 * i);
  return v;
}

// Reply bytes beyond out are dropped without notice.
void DspPut(std::span<uint8_t> out, int at, uint8_t value) {
  if (at >= 0 && size_t(at) < out.size()) out[size_t(at)] = value;
}

}  // namespace

CodecDsp::CodecDsp(const Scenario& s) : overcount_(int(s.Number("codec.dsp_log.overcount"))) {}

void CodecDsp::Attach(Unit& unit) {
  glk_ = unit.Find<Genlock>();
  if (CodecTunnel* tunnel = unit.Find<CodecTunnel>()) tunnel->UseDsp(*this);
}

int64_t CodecDsp::FieldNow() const { return glk_ ? glk_->Fields() : 0; }

void CodecDsp::Update(int m) {
  LogState& log = logs_[size_t(m)];
  if (!log.on) return;
  const int64_t now = FieldNow();
  // Example: lastField 10 and field 13 add lines for fields 11, 12 and 13. Once the text reaches
  // kLogMax, the lines of the remaining fields are lost, since lastField still moves to the
  // current field.
  for (int64_t f = log.lastField + 1; f <= now && log.text.size() < kLogMax; ++f)
    log.text += "DSP " + std::to_string(m) + " field " + std::to_string(f) + "\r\n";
  // max keeps lastField from moving back if the genlock count is lower.
  log.lastField = std::max(log.lastField, now);
  // The last line can run past kLogMax, so the text is cut to exactly that length.
  if (log.text.size() > kLogMax) log.text.resize(kLogMax);
}

const std::string& CodecDsp::Log(int m) {
  Update(m);
  return logs_[size_t(m)].text;
}

uint32_t CodecDsp::Word(int m, int select, uint32_t wordAddress) const {
  return words_[size_t(m)][size_t(select & kDspSelectStore)].Read(wordAddress * 4u, 4);
}

const char* CodecDsp::Execute(int m, std::span<const uint8_t> in, std::span<uint8_t> out) {
  if (m < 0 || m >= kModules) return "a DSP frame for a module past 7";
  if (in.empty()) return "an empty frame";
  if (in[0] == kWords) {
    if (in.size() < size_t(kDspData)) return "a codec buffer word frame shorter than 8 bytes";
    const uint8_t select = in[kDspSelect];
    // The count byte allows 1 to 256 words; more than kMostWords is refused below.
    const int count = in[kDspCountLess1] + 1;
    if ((select & kDspSelectZero) != 0) return "a codec buffer word frame with select bits 6-3 set";
    if (count > kMostWords) return "a codec buffer word frame of more than 6 words";
    HostSpace& store = words_[size_t(m)][size_t(select & kDspSelectStore)];
    // The word address is turned into a byte offset in the store.
    const uint32_t at = DspLe(in, kDspAddress) * 4u;
    if (select & kDspSelectWrite) {
      if (in.size() < size_t(kDspData + 4 * count)) return "a codec buffer word write shorter than its words";
      store.WritePlain(at, in.data() + kDspData, size_t(4 * count));
    } else {
      uint8_t bytes[4 * kMostWords];
      store.ReadPlain(at, bytes, size_t(4 * count));
      for (int k = 0; k < 4 * count; ++k) DspPut(out, kDspData + k, bytes[k]);
    }
    return nullptr;
  }
  if (in[0] != kLog) return "an operation the DSP does not know";
  LogState& log = logs_[size_t(m)];
  // Update runs before the switch, so switching off keeps the lines up to the current field.
  // Switching on from off starts at the next field, so fields that passed while off are never
  // logged.
  if (in.size() == kDspSwitchLen && in[kDspSub] == 0) {
    if (in[kDspSwitch] > 1) return "a DSP log switch other than 0 or 1";
    Update(m);
    if (in[kDspSwitch] == 1 && !log.on) log.lastField = FieldNow();
    log.on = in[kDspSwitch] == 1;
    return nullptr;
  }
  if (in.size() == kDspGetLen && in[kDspSub] == 1) {
    Update(m);
    const uint32_t offset = DspLe(in, kDspAddress);
    // An offset at or beyond the end of the text gives a count of 0.
    const size_t from = std::min<size_t>(offset, log.text.size());
    const int n = int(std::min<size_t>(kMostChars, log.text.size() - from));
    // Example: with the mask 0b100, module 2's replies claim 40 characters whenever any follow,
    // though at most 29 do.
    DspPut(out, kDspLogCount, uint8_t(n > 0 && (overcount_ >> m & 1) ? kOvercount : n));
    for (int k = 0; k < n; ++k) DspPut(out, kDspLogChars + k, uint8_t(log.text[from + size_t(k)]));
    return nullptr;
  }
  return "a DSP log frame neither a 4-byte switch nor an 8-byte read";
}

}  // namespace sim
