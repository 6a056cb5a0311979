#include "sim/host_services.h"

#include <algorithm>

#include "platform/io.h"

namespace sim {

namespace {

constexpr uint32_t kBulk = 256;
constexpr uint32_t kBulkEnd = 0x7FFD;  // the reset byte: no block reaches it
constexpr int kStartForms = 3;
constexpr uint32_t kDirTable = 4;
constexpr uint32_t kDirEntry = 5;
constexpr uint32_t kShellText = 4;
constexpr uint32_t kShellLast = 253;  // the 0 after 249 characters
constexpr uint32_t kDwlData = 16;
constexpr uint8_t kDwlBlock = 0, kDwlEnd = 1, kDwlCheck = 10;
constexpr size_t kStreamMax = size_t(64) << 20;
constexpr uint32_t kHeaderPath = 308, kHeaderScript = 564, kHeaderText = 256;
constexpr uint32_t kUdpData = 32;
// Handshake reads of the program's wait in a millisecond: 560 pairs.
constexpr long kAckReadsPerMs = 1120;

bool Fits(uint32_t offset, uint64_t bytes) { return offset + bytes <= kBulkEnd; }

bool InPictureMemory(uint32_t burst, uint32_t count) { return uint64_t(burst) + count <= PictureMemory::kBursts; }

uint8_t Byte(Unit& u, uint32_t off) { return uint8_t(u.Peek(off, 1)); }

// A 0-ended text of the stream from offset, at most max characters.
std::string StreamText(const std::vector<uint8_t>& s, uint32_t offset, uint32_t max) {
  std::string out;
  for (uint32_t i = offset; i < s.size() && i < offset + max && s[i] != 0; ++i) out += char(s[i]);
  return out;
}

bool IsShellLine(Unit& u) {
  if (Byte(u, 2) != 0 || Byte(u, 3) != 0 || Byte(u, kShellText) < 0x20) return false;
  for (uint32_t o = kShellText; o <= kShellLast; ++o)
    if (Byte(u, o) == 0) return true;
  return false;
}

// A data step names the bytes it brings; a channel table read leaves bytes 6 on as the
// previous command left them, which on a fresh mailbox are zeros.
bool IsDownloadStep(Unit& u) {
  uint8_t step = Byte(u, 6);
  if (u.Peek(2, 4) != 0) return false;
  return (step == kDwlBlock && u.Peek(8, 2) != 0) || step == kDwlEnd || step == kDwlCheck;
}

}  // namespace

PictureMemory::Burst PictureMemory::Read(uint32_t burst) const {
  auto it = bursts_.find(burst);
  return it == bursts_.end() ? Burst{} : it->second;
}

void PictureMemory::Write(uint32_t burst, const Burst& bytes) { bursts_[burst] = bytes; }

uint8_t PictureMemory::Byte(uint32_t burst, uint32_t offset) const {
  return Read(burst + offset / kBurst)[offset % kBurst];
}

void HostServices::Attach(Unit& unit) {
  HostCpu* cpu = unit.Find<HostCpu>();
  if (!cpu) return;
  cpu->On(0xA0, [this](Unit& u) { return Start(u, 0xA0); });
  cpu->On(0xA1, [this](Unit& u) { return IsShellLine(u) ? Shell(u) : Start(u, 0xA1); });
  cpu->On(0x98, [this](Unit& u) { return DirTableLoad(u); });
  cpu->On(0xA5, [this](Unit& u) { return HbufWrite(u); });
  cpu->On(0xA6, [this](Unit& u) { return HbufRead(u); });
  cpu->On(0xA2, [this](Unit& u) {
    if (IsDownloadStep(u)) return DownloadStep(u);
    return codecTableRead_ ? codecTableRead_(u) : HostCpu::kUnknownCommand;
  });
  cpu->On(0x91, [this](Unit& u) { return Udp(u); });
}

uint8_t HostServices::Start(Unit& u, uint8_t code) {
  if (Byte(u, 3) >= kStartForms) return HostCpu::kUnknownCommand;
  CodecStart s{code, {}};
  for (size_t i = 0; i < s.bytes.size(); ++i) s.bytes[i] = Byte(u, 2 + uint32_t(i));
  starts_.push_back(s);
  if (startListener_) startListener_(u, s);
  return 0;
}

uint8_t HostServices::Shell(Unit& u) {
  std::string line;
  for (uint32_t o = kShellText; Byte(u, o) != 0; ++o) line += char(Byte(u, o));
  shell_.push_back(line);
  u.Event("HOST shell: " + line);
  return 0;
}

uint8_t HostServices::DirTableLoad(Unit& u) {
  const int rows = Byte(u, 3), columns = Byte(u, 2);
  const uint64_t n = uint64_t(rows) * uint64_t(columns);
  if (!Fits(kDirTable, n * kDirEntry)) return kBadRequest;
  dir_ = DirTable{rows, columns, {}};
  for (uint32_t e = 0; e < n; ++e) {
    std::array<uint8_t, 5> entry;
    for (uint32_t b = 0; b < kDirEntry; ++b) entry[b] = Byte(u, kDirTable + e * kDirEntry + b);
    dir_.entries.push_back(entry);
  }
  return 0;
}

uint8_t HostServices::HbufWrite(Unit& u) {
  const uint32_t count = u.Peek(2, 2), burst = u.Peek(4, 4);
  if (!Fits(kBulk, uint64_t(count) * PictureMemory::kBurst) || !InPictureMemory(burst, count)) return kBadRequest;
  for (uint32_t k = 0; k < count; ++k) {
    PictureMemory::Burst bytes;
    for (uint32_t i = 0; i < PictureMemory::kBurst; ++i) bytes[i] = Byte(u, kBulk + k * PictureMemory::kBurst + i);
    hbuf_.Write(burst + k, bytes);
  }
  return 0;
}

uint8_t HostServices::HbufRead(Unit& u) {
  const uint32_t count = u.Peek(2, 2), burst = u.Peek(4, 4);
  if (!Fits(kBulk, uint64_t(count) * PictureMemory::kBurst) || !InPictureMemory(burst, count)) return kBadRequest;
  for (uint32_t k = 0; k < count; ++k) {
    PictureMemory::Burst bytes = hbuf_.Read(burst + k);
    for (uint32_t i = 0; i < PictureMemory::kBurst; ++i) u.Poke(kBulk + k * PictureMemory::kBurst + i, 1, bytes[i]);
  }
  return 0;
}

uint8_t HostServices::DownloadStep(Unit& u) {
  const uint8_t step = Byte(u, 6);
  if (step == kDwlCheck) {
    ++reboots_;
    u.Event("HOST reboot");
    return 0;
  }
  const bool open = !downloads_.empty() && !downloads_.back().ended;
  if (step == kDwlEnd) {
    if (!open) return kBadRequest;
    Download& d = downloads_.back();
    d.ended = true;
    d.path = StreamText(d.stream, kHeaderPath, kHeaderText);
    d.script = StreamText(d.stream, kHeaderScript, kHeaderText);
    u.Event("HOST download of " + std::to_string(d.stream.size()) + " bytes to \"" + d.path + "\", script \"" +
            d.script + "\"");
    if (HostCpu* cpu = u.Find<HostCpu>()) cpu->AnswerAfter(scriptMs_ * kAckReadsPerMs);
    return 0;
  }
  const uint32_t count = u.Peek(8, 2), target = u.Peek(12, 4);
  if (!Fits(kDwlData, count) || size_t(target) + count > kStreamMax) return kBadRequest;
  const int mode = Byte(u, 7) & 3;
  if (mode == 1 || !open) downloads_.push_back(Download{});
  downloads_.back().blocks.push_back({mode, count, target});
  std::vector<uint8_t>& s = downloads_.back().stream;
  if (s.size() < size_t(target) + count) s.resize(size_t(target) + count);
  for (uint32_t i = 0; i < count; ++i) s[target + i] = Byte(u, kDwlData + i);
  return 0;
}

uint8_t HostServices::Udp(Unit& u) {
  UdpRequest r;
  r.address = u.Peek(4, 4);
  r.port = int(u.Peek(8, 2));
  const uint32_t nwr = u.Peek(10, 2);
  r.maxReply = int(u.Peek(12, 2));
  r.timeoutMs = int(u.Peek(14, 2)) * 10;
  if (!Fits(kUdpData, nwr) || !Fits(kUdpData, uint32_t(r.maxReply))) return kBadRequest;
  for (uint32_t i = 0; i < nwr; ++i) r.datagram.push_back(Byte(u, kUdpData + i));
  udp_.push_back(r);

  std::vector<uint8_t> reply;
  const int code = peer_->Exchange(u, r, reply);
  if (code < 0) {
    u.Poke(16, 4, uint32_t(code));
    return 0;
  }
  if (reply.empty()) {
    plat::TheIo().clock->Sleep(r.timeoutMs);
    u.Poke(16, 4, 0);
    return nwr == 0 ? kNothingReceived : 0;
  }
  const uint32_t n = uint32_t(std::min(reply.size(), size_t(r.maxReply)));
  for (uint32_t i = 0; i < n; ++i) u.Poke(kUdpData + i, 1, reply[i]);
  u.Poke(16, 4, n);
  return 0;
}

}  // namespace sim
