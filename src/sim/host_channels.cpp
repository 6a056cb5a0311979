#include "sim/host_channels.h"

#include <string>

#include "sim/codec_modules.h"
#include "sim/host_cpu.h"
#include "sim/host_services.h"

namespace sim {

namespace {

constexpr uint32_t kChannelData = 16;
constexpr uint32_t kQueue = 8;
constexpr int kBlockBytes = 32;
constexpr uint8_t kQueueSend0 = 0, kQueueSend1 = 1, kQueueStatus = 2;
constexpr int kLaneAll = 7;

}  // namespace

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
      const bool play = s.code == 0xA1;
      const int module = play ? s.At(4) : s.At(2) & 0x0F;
      if (!Fitted(u, module)) return;
      uint8_t& dir = ChannelArea(module)[kDirByte];
      dir = uint8_t(play ? dir | kDirPlay : dir & ~kDirPlay);
    });
  }
  cpu->On(0xB6, [this](Unit& u) { return RecordTable(u); });
  cpu->On(0xA3, [this](Unit& u) {
    outCtrl_[Byte(u, 2)] = Byte(u, 4) << 8 | Byte(u, 5);
    return uint8_t(0);
  });
  cpu->On(0xA7, [this](Unit& u) {
    interp_ = Byte(u, 2);
    return uint8_t(0);
  });
  cpu->On(0xAA, [this](Unit& u) {
    for (uint32_t i = 0; i < chCfg_.bytes.size(); ++i) chCfg_.bytes[i] = Byte(u, 2 + i);
    chCfg_.extended = Byte(u, 4) == 0x1B && Byte(u, 5) == 0xA5;
    ++chCfgCount_;
    return uint8_t(0);
  });
  cpu->On(0xA9, [this](Unit& u) { return MDprv(u); });
}

bool HostChannels::Fitted(Unit& u, int module) {
  const CodecModules* mods = u.Find<CodecModules>();
  return module >= 0 && module < CodecModules::kModules && mods && (mods->Fitted() >> module & 1);
}

int HostChannels::OutCtrl(int channel) const {
  auto it = outCtrl_.find(channel & 0xFF);
  return it == outCtrl_.end() ? -1 : it->second;
}

uint8_t HostChannels::DprReg(int module, int dpram, int reg) const {
  auto it = dprams_.find({module, dpram});
  return it == dprams_.end() || reg < 0 || reg >= kDprRegs ? 0 : it->second[size_t(reg)];
}

// 2: module; 3: block; 4: offset; 5: count; 16 on: the bytes.
uint8_t HostChannels::WriteBlock(Unit& u) {
  const int module = Byte(u, 2);
  if (!Fitted(u, module)) return kNoModule;
  const int at = Byte(u, 3) * kBlockBytes + Byte(u, 4), n = Byte(u, 5);
  if (at + n > kAreaBytes) return kBadRequest;
  Area& area = ChannelArea(module);
  for (int i = 0; i < n; ++i) area[size_t(at + i)] = Byte(u, kChannelData + uint32_t(i));
  return 0;
}

// 2: module; 4: block; the 32 bytes at 16.
uint8_t HostChannels::ReadBlock(Unit& u) {
  const int module = Byte(u, 2);
  if (!Fitted(u, module)) return kNoModule;
  const Area& area = ChannelArea(module);
  const int at = Byte(u, 4) * kBlockBytes;
  for (int i = 0; i < kBlockBytes; ++i) u.Poke(kChannelData + uint32_t(i), 1, area[size_t(at + i)]);
  return 0;
}

// 2: channel index; 4-5: table index; 512 bytes from 256.
uint8_t HostChannels::WriteTable(Unit& u) {
  ChannelTable& t = Table(Byte(u, 2), int(u.Peek(4, 2)));
  for (uint32_t i = 0; i < t.written.size(); ++i) t.written[i] = Byte(u, kBulk + i);
  return 0;
}

// 64 entries of 12 bytes from 256.
uint8_t HostChannels::ReadTable(Unit& u) {
  const ChannelTable& t = Table(Byte(u, 2), int(u.Peek(4, 2)));
  for (uint32_t e = 0; e < kTableEntries; ++e) {
    const uint32_t at = kBulk + 12 * e;
    for (uint32_t k = 0; k < 8; ++k) u.Poke(at + k, 1, t.written[8 * e + k]);
    for (uint32_t k = 0; k < 4; ++k) u.Poke(at + 8 + k, 1, t.second[4 * e + k]);
  }
  return 0;
}

// 2: channel index; 3: 0 read, 1 write; 4: selector; 5: count; records from 256.
uint8_t HostChannels::RecordTable(Unit& u) {
  const int write = Byte(u, 3);
  if (write > 1) return HostCpu::kUnknownCommand;
  std::vector<Record>& table = Records(Byte(u, 2), Byte(u, 4));
  const size_t count = Byte(u, 5);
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
    const bool busy = busyLeft_ > 0;
    if (busy) --busyLeft_;
    u.Poke(2, 1, busy ? 1 : 0);
    return 0;
  }
  if (kind != kQueueSend0 && kind != kQueueSend1) return HostCpu::kUnknownCommand;
  const uint32_t length = u.Peek(4, 2);
  if (kQueue + length > kBulkEnd) return kBadRequest;
  std::vector<uint8_t> q(length);
  for (uint32_t i = 0; i < length; ++i) q[i] = Byte(u, kQueue + i);
  const uint8_t status = RunQueue(u, q);
  if (status != 0) return status;
  queues_.push_back({kind, std::move(q)});
  busyLeft_ = busyAnswers_;
  return 0;
}

uint8_t HostChannels::RunQueue(Unit& u, const std::vector<uint8_t>& q) {
  // Checked as a whole first: a broken group would turn its data into further groups.
  for (size_t i = 0; i < q.size();) {
    if (i + 3 > q.size()) return kBadRequest;
    const int word = q[i] | q[i + 1] << 8, n = q[i + 2] & 0x3F;
    const int reg = word & 0x7FF, lane = word >> 11 & 7;
    if (i + 3 + size_t(n) > q.size() || reg + n > kDprRegs) return kBadRequest;
    if (lane > 3 && lane != kLaneAll) return kBadRequest;
    i += 3 + size_t(n);
  }
  for (size_t i = 0; i < q.size();) {
    const int word = q[i] | q[i + 1] << 8, n = q[i + 2] & 0x3F, high = q[i + 2] >> 7;
    const int reg = word & 0x7FF, lane = word >> 11 & 7, dpram = word >> 14 & 3;
    for (int m = 0; m < CodecModules::kModules; ++m) {
      if (lane == kLaneAll ? !Fitted(u, m) : m != (lane | high << 2)) continue;
      if (!Fitted(u, m)) {
        u.Event("HOST module DPRAM write to module " + std::to_string(m) + " dropped: not fitted");
        continue;
      }
      auto& regs = dprams_[{m, dpram}];
      for (int k = 0; k < n; ++k) regs[size_t(reg + k)] = q[i + 3 + size_t(k)];
    }
    i += 3 + size_t(n);
  }
  return 0;
}

}  // namespace sim
