/*
 * Provides the host processor's mailbox services and the picture memory they move data through.
 * Attach registers handlers on HostCpu, and form predicates separate requests that share a command
 * code by which mailbox bytes were written: 0xA1 is a shell line or a playback start, 0xA2 a
 * download step, 0x91 a UDP request. Each handler checks sizes against the bulk end, records the
 * request and returns a status byte. PictureMemory stores bursts sparsely in pages made on first
 * write, and it applies the scenario's XOR masks, stuck bit and shorted byte address line on each
 * access.
 */
#include "sim/host_services.h"

#include <algorithm>
#include <string>

#include "platform/io.h"
#include "sim/host_cpu.h"
#include "sim/scenario.h"
#include "sim/scenario_lists.h"
#include "sim/trace.h"

namespace sim {

namespace {

constexpr int kStartForms = 3;
constexpr uint32_t kDirTable = 4;
constexpr uint32_t kDirEntry = 5;
constexpr uint32_t kShellText = 4;
// 4 + 249 = 253, so the terminating 0 must be at byte 253 at the latest.
constexpr uint32_t kShellLast = 253;  // the 0 after 249 characters
constexpr uint32_t kDwlData = 16;
constexpr uint8_t kDwlBlock = 0, kDwlEnd = 1, kDwlCheck = 10;
constexpr size_t kStreamMax = size_t(64) << 20;
constexpr uint32_t kHeaderPath = 308, kHeaderScript = 564, kHeaderText = 256;
constexpr uint32_t kUdpData = 32;

// The sum is computed in 64 bits, so a huge count cannot wrap to a small offset.
bool Fits(uint32_t offset, uint64_t bytes) { return offset + bytes <= kBulkEnd; }

// Counted in 64 bits, so burst 0xFFFFFFFF with count 1 fits while count 2 does not.
bool InPictureMemory(uint32_t burst, uint32_t count) { return uint64_t(burst) + count <= PictureMemory::kBursts; }

// A 0-ended text of the stream from offset, at most max characters.
std::string StreamText(const std::vector<uint8_t>& s, uint32_t offset, uint32_t max) {
  std::string out;
  // Stops at a 0, at max characters, or at the stream's end, so a stream too short for the header
  // gives a short or empty text.
  for (uint32_t i = offset; i < s.size() && i < offset + max && s[i] != 0; ++i) out += char(s[i]);
  return out;
}

// The shell line's layout: bytes 2 and 3 are 0, the text from byte 4 ends with a 0 by
// byte 253, and the request wrote every byte up to that 0 and none after it in the text
// area (a playback start writes on past its first 0).
bool IsShellLine(const HostCpu& cpu, Unit& u) {
  if (!cpu.WroteAll(2, 3) || Byte(u, 2) != 0 || Byte(u, 3) != 0) return false;
  for (uint32_t o = kShellText; o <= kShellLast; ++o) {
    if (!cpu.Wrote(o)) return false;
    // For "ls" at bytes 4 and 5 with its 0 at 6, none of bytes 7 to 253 may have been written.
    if (Byte(u, o) == 0) return !cpu.WroteAny(o + 1, kShellLast);
  }
  return false;
}

// A playback start writes every byte of its form: 2 to 12, 17 or 22 for forms 0 to 2.
bool IsPlayStart(const HostCpu& cpu, Unit& u) {
  constexpr uint32_t kLast[kStartForms] = {12, 17, 22};
  const uint8_t form = Byte(u, 3);
  // Shell lines are excluded so the two 0xA1 forms never both match.
  return form < kStartForms && cpu.WroteAll(2, kLast[form]) && !IsShellLine(cpu, u);
}

// A download step clears bytes 2 to 5 and names its step at 6; a data step writes its
// count, word and target offset as well (to byte 15). A channel table read never writes
// byte 6.
bool IsDownloadStep(const HostCpu& cpu, Unit& u) {
  // Peek(2, 4) being zero means bytes 2 to 5 are all 0.
  if (!cpu.WroteAll(2, 6) || u.Peek(2, 4) != 0) return false;
  const uint8_t step = Byte(u, 6);
  return step == kDwlEnd || step == kDwlCheck || (step == kDwlBlock && cpu.WroteAll(7, 15));
}

// The UDP service request writes every parameter byte, 2 to 15; the old form of 0x91
// writes byte 2 and, with its flag, 4 to 63, never byte 3.
bool IsUdpRequest(const HostCpu& cpu, Unit&) { return cpu.WroteAll(2, 15); }

}  // namespace

PictureMemory::PictureMemory(const Scenario& scenario)
    : fitted_(uint64_t(scenario.Number("host.hbuf.size")) * (1024 * 1024 / kBurst)),
      stuckBit_(int(scenario.Number("host.hbuf.stuck_bit"))),
      stuckLevel_(int(scenario.Number("host.hbuf.stuck_level"))) {
  constexpr int kByteBits = 7;  // of the byte address within a burst
  if (const int line = int(scenario.Number("host.hbuf.address_line")); line >= kByteBits)
    burstLine_ = uint32_t(1) << (line - kByteBits);
  else if (line >= 0)
    byteLine_ = uint32_t(1) << line;
  for (const std::string& entry : ListEntries(scenario.Value("host.hbuf.faults"))) {
    Fault f{};
    // Keyed by the decoded burst so Read's lookup finds the fault. Several faults may share a
    // burst.
    if (ParseHbufFault(entry, f.burst, f.word, f.bits)) faults_.insert({Decoded(f.burst), f});
  }
}

PictureMemory::Burst PictureMemory::Read(uint32_t burst) const {
  const uint32_t at = Decoded(burst);
  const Burst* cells = Cells(at);
  Burst b = cells ? *cells : Burst{};
  for (auto [f, last] = faults_.equal_range(at); f != last; ++f)
    for (int k = 0; k < 4; ++k) b[size_t(4 * f->second.word + k)] ^= uint8_t(f->second.bits >> (24 - 8 * k));
  if (stuckBit_ >= 0) {
    // Bit 9 is in byte 2 of every word, with mask 0x02.
    const uint8_t bit = uint8_t(1u << (stuckBit_ % 8));
    for (size_t i = size_t(3 - stuckBit_ / 8); i < kBurst; i += 4)
      b[i] = stuckLevel_ ? uint8_t(b[i] | bit) : uint8_t(b[i] & ~bit);
  }
  if (byteLine_) {
    Burst seen;
    // With byteLine_ 8, bytes 8 to 15 read cells 0 to 7.
    for (uint32_t i = 0; i < kBurst; ++i) seen[i] = b[i & ~byteLine_];
    return seen;
  }
  return b;
}

const PictureMemory::Burst* PictureMemory::Cells(uint32_t at) const {
  auto it = pages_.find(at / kPageBursts);
  return it == pages_.end() ? nullptr : &it->second->bursts[at % kPageBursts];
}

void PictureMemory::Write(uint32_t burst, const Burst& bytes) {
  const uint32_t at = Decoded(burst);
  std::unique_ptr<Page>& page = pages_[at / kPageBursts];
  if (!page) page = std::make_unique<Page>();
  // written_ counts distinct bursts, each one once.
  if (!page->written.test(at % kPageBursts)) {
    page->written.set(at % kPageBursts);
    ++written_;
  }
  Burst& cells = page->bursts[at % kPageBursts];
  if (!byteLine_) {
    cells = bytes;
    return;
  }
  // Each byte lands on its cell; of two bytes on one cell the later one stays.
  for (uint32_t i = 0; i < kBurst; ++i) cells[i & ~byteLine_] = bytes[i];
}

uint8_t PictureMemory::Byte(uint32_t burst, uint32_t offset) const {
  // The offset may run past the burst: kBurst + 1 is byte 1 of the next burst.
  return Read(burst + offset / kBurst)[offset % kBurst];
}

void HostServices::Attach(Unit& unit) {
  HostCpu* cpu = unit.Find<HostCpu>();
  if (!cpu) return;
  cpu->On(0xA0, [this](Unit& u) { return Start(u, 0xA0); });
  cpu->OnForm(0xA1, IsShellLine, [this](Unit& u) { return Shell(u); });
  cpu->OnForm(0xA1, IsPlayStart, [this](Unit& u) { return Start(u, 0xA1); });
  cpu->On(0x98, [this](Unit& u) { return DirTableLoad(u); });
  cpu->On(0xA5, [this](Unit& u) { return HbufWrite(u); });
  cpu->On(0xA6, [this](Unit& u) { return HbufRead(u); });
  cpu->OnForm(0xA2, IsDownloadStep, [this](Unit& u) { return DownloadStep(u); });
  cpu->OnForm(0x91, IsUdpRequest, [this](Unit& u) { return Udp(u); });
}

uint8_t HostServices::Start(Unit& u, uint8_t code) {
  if (Byte(u, 3) >= kStartForms) {
    u.ProtocolFault(Name(), "start " + Hex2(code) + " of form " + std::to_string(Byte(u, 3)) + ", not 0 to 2");
    return HostCpu::kUnknownCommand;
  }
  CodecStart s{code, {}};
  // Copies the request's bytes from byte 2 onward, as many as CodecStart holds.
  for (size_t i = 0; i < s.bytes.size(); ++i) s.bytes[i] = Byte(u, 2 + uint32_t(i));
  starts_.push_back(s);
  if (startListener_) startListener_(u, s);
  return 0;
}

uint8_t HostServices::Shell(Unit& u) {
  std::string line;
  // Relies on the 0 that IsShellLine has already found.
  for (uint32_t o = kShellText; Byte(u, o) != 0; ++o) line += char(Byte(u, o));
  shell_.push_back(line);
  u.Event("HOST shell: " + line);
  return 0;
}

uint8_t HostServices::DirTableLoad(Unit& u) {
  PictureAccess(u);
  const int rows = Byte(u, 3), columns = Byte(u, 2);
  // Up to 255 × 255 entries; the check below rejects tables longer than the bulk area.
  const uint64_t n = uint64_t(rows) * uint64_t(columns);
  if (!Fits(kDirTable, n * kDirEntry)) {
    u.ProtocolFault(Name(), "transfer table of " + std::to_string(rows) + " x " + std::to_string(columns) +
                                " entries runs past the mailbox");
    return kBadRequest;
  }
  dir_ = DirTable{rows, columns, {}, {}};
  for (uint32_t e = 0; e < n; ++e) {
    std::array<uint8_t, 5> entry;
    for (uint32_t b = 0; b < kDirEntry; ++b) entry[b] = Byte(u, kDirTable + e * kDirEntry + b);
    dir_.entries.push_back(entry);
  }
  // The raw copy uses kDirRawEntry bytes per entry, clamped at the bulk end.
  const uint64_t raw = std::min<uint64_t>(n * kDirRawEntry, kBulkEnd - kDirTable);
  dir_.raw.assign(u.Memory() + kDirTable, u.Memory() + kDirTable + raw);
  return 0;
}

// A move that runs past the mailbox's bulk area or past the picture memory's addresses.
bool HostServices::MoveFits(Unit& u, const char* what, uint32_t count, uint32_t burst) {
  if (!Fits(kBulk, uint64_t(count) * PictureMemory::kBurst)) {
    u.ProtocolFault(Name(), std::string(what) + " of " + std::to_string(count) + " bursts runs past the mailbox");
    return false;
  }
  if (!InPictureMemory(burst, count)) {
    u.ProtocolFault(Name(), std::string(what) + " of " + std::to_string(count) + " bursts runs past burst FFFFFFFF");
    return false;
  }
  return true;
}

uint8_t HostServices::HbufWrite(Unit& u) {
  PictureAccess(u);
  // The count is 2 bytes at offset 2 and the first burst is 4 bytes at offset 4.
  const uint32_t count = u.Peek(2, 2), burst = u.Peek(4, 4);
  if (!MoveFits(u, "picture memory write", count, burst)) return kBadRequest;
  for (uint32_t k = 0; k < count; ++k) {
    PictureMemory::Burst bytes;
    for (uint32_t i = 0; i < PictureMemory::kBurst; ++i) bytes[i] = Byte(u, kBulk + k * PictureMemory::kBurst + i);
    hbuf_.Write(burst + k, bytes);
  }
  return 0;
}

uint8_t HostServices::HbufRead(Unit& u) {
  PictureAccess(u);
  const uint32_t count = u.Peek(2, 2), burst = u.Peek(4, 4);
  if (!MoveFits(u, "picture memory read", count, burst)) return kBadRequest;
  for (uint32_t k = 0; k < count; ++k) {
    PictureMemory::Burst bytes = hbuf_.Read(burst + k);
    for (uint32_t i = 0; i < PictureMemory::kBurst; ++i) u.Poke(kBulk + k * PictureMemory::kBurst + i, 1, bytes[i]);
  }
  return 0;
}

uint8_t HostServices::DownloadStep(Unit& u) {
  const uint8_t step = Byte(u, 6);
  if (step == kDwlCheck) {
    // A check step leaves the downloads untouched.
    ++reboots_;
    u.Event("HOST reboot");
    return 0;
  }
  const bool open = !downloads_.empty() && !downloads_.back().ended;
  if (step == kDwlEnd) {
    if (!open) {
      u.ProtocolFault(Name(), "download end step without a download");
      return kBadRequest;
    }
    Download& d = downloads_.back();
    d.ended = true;
    d.path = StreamText(d.stream, kHeaderPath, kHeaderText);
    d.script = StreamText(d.stream, kHeaderScript, kHeaderText);
    u.Event("HOST download of " + std::to_string(d.stream.size()) + " bytes to \"" + d.path + "\", script \"" +
            d.script + "\"");
    // Delays the answer by scriptMs_ converted into processor reads.
    if (HostCpu* cpu = u.Find<HostCpu>()) cpu->AnswerAfter(scriptMs_ * cpu->ReadsPerMs());
    return 0;
  }
  const uint32_t count = u.Peek(8, 2), target = u.Peek(12, 4);
  // The size_t sum cannot wrap past 4 GB. The message names whichever limit the block broke.
  if (!Fits(kDwlData, count) || size_t(target) + count > kStreamMax) {
    u.ProtocolFault(Name(), "download block of " + std::to_string(count) + " bytes at " + std::to_string(target) +
                                (Fits(kDwlData, count) ? " runs past 64 MB" : " runs past the mailbox"));
    return kBadRequest;
  }
  const int mode = Byte(u, 7) & 3;
  // Mode 1 opens a new download, as does any block when none is open.
  if (mode == 1 || !open) downloads_.push_back(Download{});
  downloads_.back().blocks.push_back({mode, count, target});
  std::vector<uint8_t>& s = downloads_.back().stream;
  // The stream grows to cover the block; gaps stay zero, so blocks may arrive in any order.
  if (s.size() < size_t(target) + count) s.resize(size_t(target) + count);
  for (uint32_t i = 0; i < count; ++i) s[target + i] = Byte(u, kDwlData + i);
  return 0;
}

uint8_t HostServices::Udp(Unit& u) {
  const uint32_t nwr = u.Peek(10, 2);
  const uint32_t maxReply = u.Peek(12, 2);
  if (!Fits(kUdpData, nwr) || !Fits(kUdpData, maxReply)) {
    u.ProtocolFault(Name(), "UDP request of " + std::to_string(nwr) + " bytes with a reply limit of " +
                                std::to_string(maxReply) + " runs past the mailbox");
    return kBadRequest;
  }
  // The oldest request kept gives its room to the new one.
  UdpRequest r;
  if (udp_.size() >= kUdpHistory) {
    r = std::move(udp_.front());
    udp_.pop_front();
  }
  r.address = u.Peek(4, 4);
  r.port = int(u.Peek(8, 2));
  r.maxReply = int(maxReply);
  // The timeout is given in 10 ms units, so 50 means 500 ms.
  r.timeoutMs = int(u.Peek(14, 2)) * 10;
  r.datagram.assign(u.Memory() + kUdpData, u.Memory() + kUdpData + nwr);
  udp_.push_back(std::move(r));
  ++udpCount_;
  const UdpRequest& sent = udp_.back();

  std::vector<uint8_t>& reply = udpReply_;
  reply.clear();
  const int code = peer_->Exchange(u, sent, reply);
  // A negative peer code is returned in byte 16 with status 0.
  if (code < 0) {
    u.Poke(16, 4, uint32_t(code));
    return 0;
  }
  if (reply.empty()) {
    // Waits out the timeout on the platform clock before reporting nothing received.
    plat::TheIo().clock->Sleep(sent.timeoutMs);
    u.Poke(16, 4, 0);
    return nwr == 0 ? kNothingReceived : 0;
  }
  // A 600-byte reply with a limit of 512 copies 512 bytes and writes 512 to byte 16.
  const uint32_t n = uint32_t(std::min(reply.size(), size_t(sent.maxReply)));
  std::copy_n(reply.begin(), n, u.Memory() + kUdpData);
  u.Poke(16, 4, n);
  return 0;
}

}  // namespace sim
