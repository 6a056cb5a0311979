/*
 * Keeps the codec modules' channel data areas, channel tables and record tables for the host, and
 * simulates recording into picture memory. A recording start writes one field per table entry: the
 * fields its partner module (module ^ 1) plays, or else a test picture. Each field gets a table
 * entry. With genlock running, recordings stay in recordings_ with the field they reached, and
 * CatchUp, called before table writes, picture accesses, codec starts and stops, records the
 * fields passed since, in start order. Plays store only their parameters, which Received reads
 * back when the partner records. The DPRAM queue command (0xA9) writes register groups into the
 * same areas that the block commands and DprReg read.
 */
#include "sim/host_channels.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "sim/codec_modules.h"
#include "sim/codec_n3m_debug.h"
#include "sim/codec_regs.h"
#include "sim/codec_tunnel.h"
#include "sim/genlock.h"
#include "sim/host_cpu.h"
#include "sim/host_proxies.h"
#include "sim/host_services.h"
#include "sim/scenario.h"
#include "sim/scenario_lists.h"
#include "sim/trace.h"

namespace sim {

namespace {

// Mailbox offset of a block's data bytes for commands 0x52 and 0x55.
constexpr uint32_t kChannelData = 16;
constexpr uint32_t kQueue = 8;
constexpr int kBlockBytes = 32;
// Values of byte 2 of command 0xA9.
constexpr uint8_t kQueueSend0 = 0, kQueueSend1 = 1, kQueueStatus = 2;
// The lane code that reaches every fitted module.
constexpr int kLaneAll = 7;
// Recording: the register that chooses the length units and field slot, and its bit.
constexpr int kExtReg = 992;
constexpr uint8_t kExtLcBit = 0x20;
// Picture memory taken per field, in bursts: kSlotExt with the extended length units, kSlot
// otherwise.
constexpr uint32_t kSlotExt = 0x4000, kSlot = 0x1000;  // bursts
// Record forms 0 to 2 are accepted; form 2 records two channels.
constexpr int kRecForms = 3;
constexpr int kDualForm = 2;
// Encoder statistics of codec module 0 and the register that hands bytes 0x300 to 0x303
// to the generation-3 field counter.
constexpr int kStatModule = 0;
// Byte offsets in module 0's area that EncoderStats fills.
constexpr int kStatLct = 0x0C, kStatLevel = 0x301, kStatPrimary = 0x302, kStatSecondary = 0x303;
constexpr int kStatSize = 0x304, kStatTc = 0x3B4, kStatLcm = 0x3E4;
constexpr uint32_t kStatLctValue = 0x4000, kStatLcmValue = 0x5000;
constexpr uint8_t kStatLevelValue = 64;
constexpr uint32_t kGen3Control = 0x1C06, kGen3FieldCount = 0x8000;
constexpr int kFieldCountAt = 0x300;
// The time code a module inserts (16 bytes from 960) and the one it extracts, which is
// what its partner inserted (16 bytes from 976).
constexpr int kTcBytes = 16, kTcExtracted = 976;

}  // namespace

// Entries of the flip and length lists that do not parse are skipped, and a later entry for a
// module replaces an earlier one.
HostChannels::HostChannels(const Scenario& scenario)
    : busyAnswers_(scenario.Number("host.mdprv.busy")),
      recordBytes_(size_t(scenario.Number("codec.record.bytes"))),
      flipChannel_(int(scenario.Number("codec.record.flip.channel"))),
      statSkip_(scenario.Number("codec.n4mstat.skip")),
      statSize_(uint32_t(scenario.Number("codec.n4mstat.size"))) {
  int module = 0;
  uint32_t n = 0;
  for (const std::string& e : ListEntries(scenario.Value("codec.record.flip")))
    if (ParseModuleNumber(e, module, n)) flips_[module] = n;
  for (const std::string& e : ListEntries(scenario.Value("codec.record.length")))
    if (ParseModuleNumber(e, module, n)) lengths_[module] = n;
}

void HostChannels::Attach(Unit& unit) {
  HostCpu* cpu = unit.Find<HostCpu>();
  if (!cpu) return;
  cpu->On(0x52, [this](Unit& u) { return WriteBlock(u); });
  cpu->On(0x55, [this](Unit& u) { return ReadBlock(u); });
  cpu->On(0xA4, [this](Unit& u) { return WriteTable(u); });
  // The channel table read writes bytes 2 to 5 and never byte 6, which every download
  // step writes (host_services.h).
  cpu->OnForm(
      0xA2, [](const HostCpu& c, Unit&) { return c.WroteAll(2, 5) && !c.Wrote(6); },
      [this](Unit& u) { return ReadTable(u); });
  if (HostServices* services = unit.Find<HostServices>()) {
    services->OnCodecStart([this](Unit& u, const HostServices::CodecStart& s) {
      // Code 0xA1 is a play, with the module in byte 4. Any other start is a recording, with the
      // module in the low nibble of byte 2.
      const bool play = s.code == 0xA1;
      const int module = play ? s.At(4) : s.At(2) & 0x0F;
      if (!Fitted(u, module)) return;
      // The fields passed so far were recorded from the inputs as they were.
      CatchUp(u);
      recordings_.erase(module);
      uint8_t& dir = ChannelArea(module)[kDirByte];
      // The play bit of the direction byte follows the start; Received checks it on the partner.
      dir = uint8_t(play ? dir | kDirPlay : dir & ~kDirPlay);
      if (play)
        TakePlay(s.bytes);
      else
        RecordFields(u, s.bytes);
    });
    services->OnPictureAccess([this](Unit& u) { CatchUp(u); });
  }
  if (CodecTunnel* tunnel = unit.Find<CodecTunnel>()) {
    // A stop first records the fields passed up to it, then ends the module's recording.
    tunnel->OnCodecStop([this](Unit& u, int module) {
      CatchUp(u);
      recordings_.erase(module);
    });
  }
  cpu->On(0xB6, [this](Unit& u) { return RecordTable(u); });
  cpu->On(0xA3, [this](Unit& u) {
    // Each channel (byte 2) keeps a 16-bit value from bytes 4 (high) and 5 (low).
    outCtrl_[Byte(u, 2)] = Byte(u, 4) << 8 | Byte(u, 5);
    return uint8_t(0);
  });
  cpu->On(0xA7, [this](Unit& u) {
    interp_ = Byte(u, 2);
    return uint8_t(0);
  });
  cpu->On(0xAA, [this](Unit& u) {
    for (uint32_t i = 0; i < chCfg_.bytes.size(); ++i) chCfg_.bytes[i] = Byte(u, 2 + i);
    // Bytes from 2 on are copied whatever they hold; only the pair 0x1B, 0xA5 in bytes 4 and 5
    // sets the extended flag.
    chCfg_.extended = Byte(u, 4) == 0x1B && Byte(u, 5) == 0xA5;
    ++chCfgCount_;
    return uint8_t(0);
  });
  cpu->On(0xA9, [this](Unit& u) { return MDprv(u); });
}

bool HostChannels::Fitted(Unit& u, int module) {
  const CodecModules* mods = u.Find<CodecModules>();
  // A module outside 0 to kModules - 1, or a unit without CodecModules, counts as not fitted.
  return module >= 0 && module < CodecModules::kModules && mods && (mods->Fitted() >> module & 1);
}

int HostChannels::OutCtrl(int channel) const {
  auto it = outCtrl_.find(channel & 0xFF);
  // -1 marks a channel that 0xA3 never set. The channel is masked to its low byte, as 0xA3 stores
  // it.
  return it == outCtrl_.end() ? -1 : it->second;
}

uint8_t HostChannels::DprReg(int module, int dpram, int reg) const {
  auto it = areas_.find(module & 7);
  // The module is masked to 3 bits. A module whose area was never made reads 0, the same as a
  // register out of range.
  if (it == areas_.end() || dpram < 0 || dpram >= kDprams || reg < 0 || reg >= kDprRegs) return 0;
  return it->second[size_t(dpram * kDprRegs + reg)];
}

std::vector<uint8_t> HostChannels::TestPicture(size_t length) {
  std::vector<uint8_t> bytes(length);
  // The pattern depends only on the byte index, so every field gets the same bytes. For example,
  // byte 0 is 0x10, byte 1 is 0x17 and byte 256 is 0x13.
  for (size_t i = 0; i < length; ++i) bytes[i] = uint8_t(i * 7 + (i >> 8) * 3 + 0x10);
  return bytes;
}

namespace {

// A little-endian field of a start's bytes 2 to 22.
uint32_t StartField(const std::array<uint8_t, 21>& start, int offset, int n) {
  uint32_t v = 0;
  // The index is offset - 2 because start holds bytes 2 to 22. The value is built from the highest
  // byte down, so offsets 6 and 7 holding 0x34 and 0x12 give 0x1234.
  for (int k = n - 1; k >= 0; --k) v = v << 8 | start[size_t(offset - 2 + k)];
  return v;
}

}  // namespace

// Bit 0x20 of register 992 of DPRAM 0 selects 64-byte length units and kSlotExt slots; when it is
// clear, 8-byte units and kSlot slots are used.
bool HostChannels::ExtUnits(int module) const { return (DprReg(module, 0, kExtReg) & kExtLcBit) != 0; }

// A play's bytes 2 to 22: 2 the source (form 2: channel in the high nibble), 3 the form,
// 4 the module, 6-7 the fields, 8-11 the base, 12-15 the second address value of form 2.
void HostChannels::TakePlay(const std::array<uint8_t, 21>& start) {
  Play p;
  p.form = start[1];
  const bool dual = p.form == kDualForm;
  // Form 2 packs the source into byte 2's low nibble and the source channel into its high nibble;
  // other forms use the whole byte as the source.
  p.source = dual ? start[0] & 0x0F : start[0];
  p.sourceChannel = dual ? start[0] >> 4 : 0;
  // Byte 5, as a signed value, is the step from the source channel to the channel of stream 1.
  p.link = dual ? int8_t(start[3]) : 0;
  p.fields = StartField(start, 6, 2);
  p.base = StartField(start, 8, 4);
  p.second = dual ? StartField(start, 12, 4) : 0;
  // Plays are kept by module (low three bits of byte 4); a new play replaces the old one.
  plays_[start[2] & 7] = p;
}

std::vector<uint8_t> HostChannels::Received(Unit& u, int module, int channel, uint32_t f) {
  const int partner = module ^ 1;
  auto it = plays_.find(partner);
  std::vector<uint8_t> bytes;
  HostServices* services = u.Find<HostServices>();
  // The partner's stream is used only when the partner is fitted, its direction byte says play,
  // and a play of it was stored.
  const bool plays = Fitted(u, partner) && (ChannelArea(partner)[kDirByte] & kDirPlay) && it != plays_.end();
  // The partner's stream on this channel: stream 0 on the source channel, stream 1 on
  // the source channel + the link code (form 2); channel 0 alone in the other forms.
  int stream = -1;
  if (plays) {
    const Play& p = it->second;
    if (p.form != kDualForm)
      stream = channel == 0 ? 0 : -1;
    else if (channel == p.sourceChannel)
      stream = 0;
    else if (p.link != 0 && channel == p.sourceChannel + p.link)
      stream = 1;
  }
  // stream >= 0 implies a stored play, so it->second is valid when reached. Without a stream,
  // without services, or for a play of 0 fields, the field is the test picture of
  // codec.record.bytes bytes.
  if (stream < 0 || !services || it->second.fields == 0) {
    bytes = TestPicture(recordBytes_);
  } else {
    const Play& p = it->second;
    // The field index wraps over the play's fields, so a longer recording repeats the play.
    const uint32_t pf = f % p.fields;
    // The table of the partner's stream is stream * 16 | source; for example, stream 1 of source 3
    // is table 0x13.
    const ChannelTable& t = Table(stream * 16 | p.source);
    // The field's length in units comes from bytes 4 and 5 of its 8-byte entry, high byte first.
    const uint32_t lc = uint32_t(t.written[8 * pf + 4]) << 8 | t.written[8 * pf + 5];
    const bool ext = ExtUnits(partner);
    const uint32_t slot = ext ? kSlotExt : kSlot;
    // Capped at one slot. For example, lc 100 is 800 bytes in 8-byte units and 6400 in 64-byte
    // units.
    const uint64_t length = std::min<uint64_t>(uint64_t(lc) * (ext ? 64 : 8), uint64_t(slot) * PictureMemory::kBurst);
    // Stream 1 starts `second` bursts further on, and each field takes one slot after the base.
    const uint64_t from = uint64_t(p.base) + uint64_t(stream) * p.second + uint64_t(pf) * slot;
    bytes.resize(size_t(length));
    // Burst by burst: a field is thousands of them, read whole.
    for (uint64_t at = 0; at < length; at += PictureMemory::kBurst) {
      const PictureMemory::Burst b = services->Hbuf().Read(uint32_t(from + at / PictureMemory::kBurst));
      const uint64_t n = std::min<uint64_t>(PictureMemory::kBurst, length - at);
      std::copy_n(b.begin(), n, bytes.begin() + long(at));
    }
  }
  // The length and flip overrides apply to every field, played or test picture. A flip index past
  // the end is skipped, and a negative flip channel flips on every channel.
  if (auto l = lengths_.find(module); l != lengths_.end()) bytes.resize(l->second);
  if (auto fl = flips_.find(module);
      fl != flips_.end() && fl->second < bytes.size() && (flipChannel_ < 0 || flipChannel_ == channel))
    bytes[fl->second] ^= 0xFF;
  return bytes;
}

// The start's bytes 2 to 22: 2 the module (low nibble), 3 the form, 4-5 the fields,
// 8-11 the base, 12-15 the second address value of form 2.
void HostChannels::RecordFields(Unit& u, const std::array<uint8_t, 21>& start) {
  HostServices* services = u.Find<HostServices>();
  const int form = start[1];
  // Forms from 3 up, or a missing picture memory service, record nothing and register no
  // recording.
  if (!services || form >= kRecForms) return;
  const int module = start[0] & 0x0F;
  // Capped at the table size; the proxies below still take the uncapped count.
  const uint32_t fields = std::min<uint32_t>(StartField(start, 4, 2), kTableEntries);
  // The proxies of the fields, stamped with channel 0's time codes.
  if (HostProxies* proxies = u.Find<HostProxies>())
    proxies->Record(services->Hbuf(), module, StartField(start, 4, 2), fieldCount_ + 1);
  const int channels = form == kDualForm ? 2 : 1;
  // What every channel receives is taken before any is written: a recording may land
  // where its partner plays from.
  std::vector<std::vector<std::vector<uint8_t>>> received(static_cast<size_t>(channels));
  for (int c = 0; c < channels; ++c)
    for (uint32_t f = 0; f < fields; ++f) received[size_t(c)].push_back(Received(u, module, c, f));
  for (int c = 0; c < channels; ++c)
    for (uint32_t f = 0; f < fields; ++f) WriteField(*services, start, c, f, received[size_t(c)][f]);
  const Genlock* glk = u.Find<Genlock>();
  // Registered for CatchUp only with genlock present and at least one field. next = 0 because the
  // writes above covered fields 0 to fields - 1, and order numbers starts for CatchUp's sort.
  if (fields > 0 && glk && glk->Present()) recordings_[module] = Rec{start, glk->Fields(), 0, ++recStarts_};
}

void HostChannels::RecordField(Unit& u, HostServices& services, const std::array<uint8_t, 21>& start,
                               uint32_t f) {
  const int module = start[0] & 0x0F, channels = start[1] == kDualForm ? 2 : 1;
  std::vector<std::vector<uint8_t>> received;
  // The same two steps as RecordFields: every channel is received before any is written.
  for (int c = 0; c < channels; ++c) received.push_back(Received(u, module, c, f));
  for (int c = 0; c < channels; ++c) WriteField(services, start, c, f, received[size_t(c)]);
}

// Field f of channel c: its picture from the field's slot on, and its table entry.
void HostChannels::WriteField(HostServices& services, const std::array<uint8_t, 21>& start, int c, uint32_t f,
                              const std::vector<uint8_t>& picture) {
  const int module = start[0] & 0x0F;
  const bool ext = ExtUnits(module);
  const uint32_t slot = ext ? kSlotExt : kSlot, unit = ext ? 64 : 8;
  const uint32_t base = StartField(start, 8, 4), second = start[1] == kDualForm ? StartField(start, 12, 4) : 0;
  ChannelTable& t = Table(c * 16 | module);
  const uint32_t bursts = uint32_t((picture.size() + PictureMemory::kBurst - 1) / PictureMemory::kBurst);
  // The burst, unit and 32-bit word counts are all rounded up; for example, 1000 bytes in 8-byte
  // units give lc 125 and 250 words.
  const uint32_t lc = uint32_t((picture.size() + unit - 1) / unit), words = uint32_t((picture.size() + 3) / 4);
  const uint64_t from = uint64_t(base) + uint64_t(c) * second + uint64_t(f) * slot;
  // A field that would run past the picture memory is dropped whole: no bursts, no table entry and
  // no time code.
  if (from + bursts > PictureMemory::kBursts) return;
  for (uint32_t b = 0; b < bursts; ++b) {
    PictureMemory::Burst burst{};
    // The last burst is zero-filled beyond the picture.
    for (uint32_t i = 0; i < PictureMemory::kBurst && b * PictureMemory::kBurst + i < picture.size(); ++i)
      burst[i] = picture[b * PictureMemory::kBurst + i];
    services.Hbuf().Write(uint32_t(from + b), burst);
  }
  // Each written field takes the next time code, one counter shared by all modules and channels.
  const uint32_t tc = ++fieldCount_;
  uint8_t* e = &t.written[8 * f];
  // The time code and the length in units are stored high byte first, followed by the field parity
  // (f & 1) and kTestSf.
  const uint8_t entry[8] = {uint8_t(tc >> 24), uint8_t(tc >> 16), uint8_t(tc >> 8), uint8_t(tc),
                            uint8_t(lc >> 8),  uint8_t(lc),       uint8_t(f & 1),  kTestSf};
  std::copy(std::begin(entry), std::end(entry), e);
  // The second table gets the length in 32-bit words, high byte first.
  for (int k = 0; k < 4; ++k) t.second[4 * f + uint32_t(k)] = uint8_t(words >> (24 - 8 * k));
}

void HostChannels::CatchUp(Unit& u) {
  if (recordings_.empty()) return;
  const Genlock* glk = u.Find<Genlock>();
  HostServices* services = u.Find<HostServices>();
  if (!glk || !glk->Present() || !services) return;
  const int64_t now = glk->Fields();
  std::vector<std::pair<int, Rec*>> inOrder;
  for (auto& [module, r] : recordings_) inOrder.push_back({module, &r});
  // Recordings are replayed in the order they started, so where they share picture memory the
  // later start writes last.
  std::sort(inOrder.begin(), inOrder.end(), [](const auto& a, const auto& b) { return a.second->order < b.second->order; });
  for (auto& [module, rp] : inOrder) {
    Rec& r = *rp;
    // Nothing has passed, or the genlock counter went back; only the mark moves.
    if (now <= r.field) {
      r.field = now;  // the same field, or a counter started again (a new standard)
      continue;
    }
    const int64_t passed = now - r.field;
    r.field = now;
    const uint32_t fields = std::min<uint32_t>(StartField(r.start, 4, 2), kTableEntries);
    const int channels = r.start[1] == kDualForm ? 2 : 1;
    // Only the last `fields` of the passed fields are written, since earlier ones would land in
    // the same slots. Their time codes are still used up, e.g. 10 fields over a 4-field table skip
    // 6 * channels codes.
    const int64_t written = std::min<int64_t>(passed, fields);
    // The fields recorded over again before the last ones only count.
    fieldCount_ += uint32_t((passed - written) * channels);
    // fields is never 0 here, since RecordFields registers only recordings with fields. With next
    // 1, passed 10 and fields 4, f = (1 + 6) % 4 = 3; fields 3, 0, 1, 2 are written and next ends
    // at 3.
    uint32_t f = uint32_t((r.next + uint64_t(passed - written)) % fields);
    if (u.Tracing())
      u.Event("HOST module " + std::to_string(module) + " records " + std::to_string(passed) + " field(s) again");
    for (int64_t k = 0; k < written; ++k) {
      RecordField(u, *services, r.start, f);
      f = (f + 1) % fields;
    }
    r.next = f;
  }
}

// 2: module; 3: block; 4: offset; 5: count; 16 on: the bytes.
uint8_t HostChannels::WriteBlock(Unit& u) {
  const int module = Byte(u, 2);
  if (!Fitted(u, module)) return kNoModule;
  // The start is block * 32 + offset; for example, block 30, offset 31 and count 1 write byte 991.
  const int at = Byte(u, 3) * kBlockBytes + Byte(u, 4), n = Byte(u, 5);
  if (at + n > kAreaBytes) {
    u.ProtocolFault(Name(), "channel data write of " + std::to_string(n) + " bytes at " + std::to_string(at) +
                                " runs past the area's 8192");
    return kBadRequest;
  }
  Area& area = ChannelArea(module);
  for (int i = 0; i < n; ++i) area[size_t(at + i)] = Byte(u, kChannelData + uint32_t(i));
  return 0;
}

// 2: module; 4: block; the 32 bytes at 16.
uint8_t HostChannels::ReadBlock(Unit& u) {
  const int module = Byte(u, 2);
  if (!Fitted(u, module)) return kNoModule;
  // A read from module 0 refreshes its encoder statistics first.
  if (module == kStatModule) EncoderStats(u);
  Area& area = ChannelArea(module);
  uint32_t count = 0;
  // When the debug model reports a field count, it overwrites bytes 0x300 to 0x303, high byte
  // first.
  if (const CodecN3mDebug* dbg = u.Find<CodecN3mDebug>(); dbg && dbg->FieldCount(module, count))
    for (int k = 0; k < 4; ++k) area[size_t(kFieldCountAt + k)] = uint8_t(count >> (8 * (3 - k)));
  const Area& partner = ChannelArea(module ^ 1);
  const int at = Byte(u, 4) * kBlockBytes;
  for (int i = 0; i < kBlockBytes; ++i) {
    const int b = at + i;
    // Bytes 976 to 991 answer the partner's inserted time code (its bytes 960 to 975), not this
    // module's own.
    const bool extracted = b >= kTcExtracted && b < kTcExtracted + kTcBytes;
    u.Poke(kChannelData + uint32_t(i), 1, extracted ? partner[size_t(b - kTcBytes)] : area[size_t(b)]);
  }
  return 0;
}

void HostChannels::EncoderStats(Unit& u) {
  const Genlock* glk = u.Find<Genlock>();
  const int64_t field = glk ? glk->Fields() : 0;
  // statSkip_ adds one extra count per statSkip_ fields; for example, skip 100 at field 250 gives
  // 252.
  const uint32_t tc = uint32_t(field + (statSkip_ > 0 ? field / statSkip_ : 0));
  Area& a = ChannelArea(kStatModule);
  auto put = [&a](int at, uint32_t value, int n, bool highFirst) {
    // Bytes are little-endian unless highFirst, which reverses them, as for the time code.
    for (int k = 0; k < n; ++k) a[size_t(at + (highFirst ? n - 1 - k : k))] = uint8_t(value >> (8 * k));
  };
  put(kStatLct, kStatLctValue, 2, false);
  put(kStatSize, statSize_, 4, false);
  put(kStatSize + 4, 0, 4, false);
  put(kStatTc, tc, 4, true);
  put(kStatLcm, kStatLcmValue, 2, false);
  const CodecRegs* regs = u.Find<CodecRegs>();
  // When the field count bit is set in module 0's register 0x1C06, bytes 0x301 to 0x303 are left
  // as they stand.
  if (regs && (regs->Reg(kStatModule, kGen3Control, 2) & kGen3FieldCount)) return;
  a[size_t(kStatLevel)] = kStatLevelValue;
  a[size_t(kStatPrimary)] = uint8_t(field);
  a[size_t(kStatSecondary)] = 0;
}

// 2: channel index; 4-5: first entry; 64 entries of 8 bytes from 256.
uint8_t HostChannels::WriteTable(Unit& u) {
  CatchUp(u);  // the fields passed so far played the table as it was
  ChannelTable& t = Table(Byte(u, 2));
  const uint32_t first = u.Peek(4, 2);
  // At most kBlockEntries entries from `first`; entries at or past kTableEntries are dropped, so a
  // block near the end writes only what fits.
  for (uint32_t e = 0; e < kBlockEntries && first + e < kTableEntries; ++e)
    for (uint32_t k = 0; k < 8; ++k) t.written[8 * (first + e) + k] = Byte(u, kBulk + 8 * e + k);
  return 0;
}

// 64 entries of 12 bytes from 256.
uint8_t HostChannels::ReadTable(Unit& u) {
  const ChannelTable& t = Table(Byte(u, 2));
  const uint32_t first = u.Peek(4, 2);
  // Each output entry is 12 bytes: the 8-byte entry and the 4-byte word count. Entries past the
  // table read as zeros.
  for (uint32_t e = 0; e < kBlockEntries; ++e) {
    const uint32_t at = kBulk + 12 * e, entry = first + e;
    const bool in = entry < kTableEntries;
    for (uint32_t k = 0; k < 8; ++k) u.Poke(at + k, 1, in ? t.written[8 * entry + k] : 0);
    for (uint32_t k = 0; k < 4; ++k) u.Poke(at + 8 + k, 1, in ? t.second[4 * entry + k] : 0);
  }
  return 0;
}

// 2: channel index; 3: 0 read, 1 write; 4: selector; 5: count; records from 256.
uint8_t HostChannels::RecordTable(Unit& u) {
  const int write = Byte(u, 3);
  if (write > 1) {
    u.ProtocolFault(Name(), "record table command with byte 3 = " + Hex2(uint32_t(write)) + ", not 0 or 1");
    return HostCpu::kUnknownCommand;
  }
  std::vector<Record>& table = Records(Byte(u, 2), Byte(u, 4));
  const size_t count = Byte(u, 5);
  // A write grows the table to `count` records but never shrinks it; a read past its size answers
  // zeros.
  if (write == 1 && table.size() < count) table.resize(count);
  for (size_t r = 0; r < count; ++r) {
    const uint32_t at = kBulk + uint32_t(r * kRecBytes);
    for (uint32_t b = 0; b < kRecBytes; ++b) {
      if (write == 1)
        table[r][b] = Byte(u, at + b);
      else
        u.Poke(at + b, 1, r < table.size() ? table[r][b] : 0);
    }
  }
  return 0;
}

// 2: 0 or 1 send the queue, 2 status request; 4-5: queue length; queue from 8.
uint8_t HostChannels::MDprv(Unit& u) {
  const uint8_t kind = Byte(u, 2);
  if (kind == kQueueStatus) {
    ++statusRequests_;
    // After each accepted queue, that many status requests answer busy, counting down; for
    // example, a setting of 2 answers 1, 1 and then 0.
    const bool busy = busyLeft_ > 0;
    if (busy) --busyLeft_;
    u.Poke(2, 1, busy ? 1 : 0);
    return 0;
  }
  if (kind != kQueueSend0 && kind != kQueueSend1) {
    u.ProtocolFault(Name(), "module DPRAM command with byte 2 = " + Hex2(kind) + ", not 0, 1 or 2");
    return HostCpu::kUnknownCommand;
  }
  const uint32_t length = u.Peek(4, 2);
  // The queue must end within the mailbox bulk area.
  if (kQueue + length > kBulkEnd) {
    u.ProtocolFault(Name(), "module DPRAM queue of " + std::to_string(length) + " bytes runs past the mailbox");
    return kBadRequest;
  }
  std::vector<uint8_t> q(length);
  for (uint32_t i = 0; i < length; ++i) q[i] = Byte(u, kQueue + i);
  const uint8_t status = RunQueue(u, q);
  // A refused queue writes nothing, is not kept and leaves the busy count as it was.
  if (status != 0) {
    u.ProtocolFault(Name(), "module DPRAM queue of " + std::to_string(length) +
                                " bytes refused: a group runs past the queue or register 2047, or names lane 4 to 6");
    return status;
  }
  queues_.push_back({kind, std::move(q)});
  // Only an accepted queue is kept, and it restarts the busy countdown.
  busyLeft_ = busyAnswers_;
  return 0;
}

uint8_t HostChannels::RunQueue(Unit& u, const std::vector<uint8_t>& q) {
  // Checked as a whole first: a broken group would turn its data into further groups.
  for (size_t i = 0; i < q.size();) {
    if (i + 3 > q.size()) return kBadRequest;
    // Group header: a 2-byte little-endian word (register bits 10-0, lane bits 13-11, DPRAM bits
    // 15-14) and a byte whose bits 5-0 give the data length and whose bit 7 is the module's bit 2.
    const int word = q[i] | q[i + 1] << 8, n = q[i + 2] & 0x3F;
    const int reg = word & 0x7FF, lane = word >> 11 & 7;
    // The group's data must fit in the queue, and reg + n must not exceed kDprRegs.
    if (i + 3 + size_t(n) > q.size() || reg + n > kDprRegs) return kBadRequest;
    if (lane > 3 && lane != kLaneAll) return kBadRequest;
    i += 3 + size_t(n);
  }
  for (size_t i = 0; i < q.size();) {
    const int word = q[i] | q[i + 1] << 8, n = q[i + 2] & 0x3F, high = q[i + 2] >> 7;
    const int reg = word & 0x7FF, lane = word >> 11 & 7, dpram = word >> 14 & 3;
    for (int m = 0; m < CodecModules::kModules; ++m) {
      // Lane 7 visits every fitted module. Any other lane names one module, with bit 7 of the
      // count byte as bit 2; for example, lane 2 with bit 7 set is module 6.
      if (lane == kLaneAll ? !Fitted(u, m) : m != (lane | high << 2)) continue;
      // A named module that is not fitted is dropped with an event, not a fault, and the queue
      // still succeeds.
      if (!Fitted(u, m)) {
        u.Event("HOST module DPRAM write to module " + std::to_string(m) + " dropped: not fitted");
        continue;
      }
      Area& area = ChannelArea(m);
      // The bytes land at dpram * kDprRegs + reg in the module's area, where the block reads and
      // DprReg find them.
      for (int k = 0; k < n; ++k) area[size_t(dpram * kDprRegs + reg + k)] = q[i + 3 + size_t(k)];
    }
    i += 3 + size_t(n);
  }
  return 0;
}

}  // namespace sim
