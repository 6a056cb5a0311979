/*
 * Builds and serves the proxy tables of each channel index. Record fills LR and MP2 entries for a
 * recording's fields and writes generated picture and audio bytes into picture memory. Page, which
 * Attach registers on the host processor, copies 64 entries of one table into the mailbox bulk
 * area. The constructor reads the cycle of LR sizes once, and Record takes them in turn by field
 * number. Tables sit in maps keyed by the masked channel index and come into being on first access
 * through Lr or Mp2.
 */
#include "sim/host_proxies.h"

#include <algorithm>
#include <string>

#include "sim/codec_software.h"
#include "sim/host_cpu.h"
#include "sim/host_services.h"
#include "sim/scenario.h"
#include "sim/trace.h"

namespace sim {

namespace {

constexpr uint32_t kPxIndex = 2, kPxTable = 3, kPxFirst = 4;
constexpr uint8_t kPxLr = 0, kPxMp2 = 1;
constexpr uint32_t kPxLrBytes = 8, kPxMp2Bytes = 4;
// The audio word packs the low 5 bits of f above bit 11 and f itself below, so field 33 gives 1 <<
// 11 | 33 = 0x0821.
constexpr uint32_t kPxAudioIdMask = 31, kPxAudioShift = 11;

// Bytes from burst on, whole bursts (the last padded with zeros).
void PxWrite(PictureMemory& hbuf, uint64_t burst, const std::vector<uint8_t>& bytes) {
  // A picture of n bytes takes n / kBurst bursts rounded up. Bursts at or past kBursts are dropped
  // without any fault.
  for (size_t at = 0; at < bytes.size() && burst < PictureMemory::kBursts; at += PictureMemory::kBurst, ++burst) {
    // Zero-initialised, so the tail of a partial last burst is padded with zeros.
    PictureMemory::Burst b{};
    std::copy_n(bytes.begin() + long(at), std::min<size_t>(PictureMemory::kBurst, bytes.size() - at), b.begin());
    hbuf.Write(uint32_t(burst), b);
  }
}

}  // namespace

HostProxies::HostProxies(const Scenario& s) : mp2Size_(uint8_t(s.Number("codec.mp2.size"))) {
  for (const std::string& e : ListEntries(s.Value("codec.lr.sizes"))) {
    int size = 0;
    if (ParseLrSize(e, size)) sizes_.push_back(size);
  }
  // An empty or wholly unparsable list leaves a single size 0. This keeps Record's modulo away
  // from zero, and no LR picture is written.
  if (sizes_.empty()) sizes_.push_back(0);
}

void HostProxies::Attach(Unit& unit) {
  if (HostCpu* cpu = unit.Find<HostCpu>()) cpu->On(kCommand, [this](Unit& u) { return Page(u); });
}

void HostProxies::Record(PictureMemory& hbuf, int module, uint32_t fields, uint32_t firstTc) {
  auto& lr = Lr(module);
  auto& mp2 = Mp2(module);
  for (uint32_t f = 0; f < std::min<uint32_t>(fields, kEntries); ++f) {
    // The stamp wraps at 16 bits, so firstTc 65535 gives field 1 the stamp 0.
    const uint16_t stamp = uint16_t(firstTc + f);
    // With sizes {20, 30}, field 3 takes 3 % 2 = 1, so its size is 30.
    const uint16_t size = uint16_t(sizes_[f % sizes_.size()]);
    lr[f] = LrEntry{stamp, uint8_t(f), size, uint16_t((f & kPxAudioIdMask) << kPxAudioShift | f)};
    mp2[f] = Mp2Entry{stamp, uint8_t(f), mp2Size_};
    if (size > 0) {
      std::vector<uint8_t> picture(size_t(size) * kLrUnit);
      for (size_t k = 0; k < picture.size(); ++k) picture[k] = LrByte(f, uint32_t(k));
      picture[0] = 0xFF, picture[1] = 0xD8;
      picture[picture.size() - 2] = 0xFF, picture[picture.size() - 1] = 0xD9;
      // For module 1, field 2 the picture starts at burst 0x1800000 + 0x40000 + 1024 = 0x1840400.
      PxWrite(hbuf, uint64_t(kLrBase) + uint64_t(module) * kLrModuleStep + uint64_t(f) * kLrFieldStep, picture);
    }
    // Field 0 gets an MP2 entry but no frame, because frame f is stored at slot f - 1.
    if (f >= 1 && mp2Size_ != 0) {
      std::vector<uint8_t> frame(kMp2Bytes);
      for (size_t k = 0; k < frame.size(); ++k) frame[k] = Mp2Byte(f, uint32_t(k));
      PxWrite(hbuf, uint64_t(kMp2Base) + uint64_t(f - 1) * kMp2FieldStep, frame);
    }
  }
}

uint8_t HostProxies::Page(Unit& u) {
  const int index = Byte(u, kPxIndex);
  const uint8_t table = Byte(u, kPxTable);
  if (table != kPxLr && table != kPxMp2) {
    u.ProtocolFault(Name(), "proxy table command with byte 3 = " + Hex2(table) + ", not 0 or 1");
    return HostCpu::kUnknownCommand;
  }
  ++pagesRead_;
  const uint32_t first = u.Peek(kPxFirst, 2);
  for (uint32_t e = 0; e < kPageEntries; ++e) {
    const uint32_t entry = first + e;
    // Entries at 1024 or past it read as zero. For example, first entry 1000 gives 24 real entries
    // followed by 40 zeros.
    const bool in = entry < uint32_t(kEntries);
    if (table == kPxLr) {
      const LrEntry x = in ? Lr(index)[entry] : LrEntry{};
      const uint8_t bytes[kPxLrBytes] = {uint8_t(x.stamp >> 8), uint8_t(x.stamp), x.id,
                                         0,                     uint8_t(x.size >> 8), uint8_t(x.size),
                                         uint8_t(x.audio >> 8), uint8_t(x.audio)};
      // Entry e starts at kBulk + 8e, so an LR page fills 512 bytes and an MP2 page fills 256.
      for (uint32_t k = 0; k < kPxLrBytes; ++k) u.Poke(kBulk + kPxLrBytes * e + k, 1, bytes[k]);
    } else {
      const Mp2Entry x = in ? Mp2(index)[entry] : Mp2Entry{};
      const uint8_t bytes[kPxMp2Bytes] = {uint8_t(x.stamp >> 8), uint8_t(x.stamp), x.id, x.size};
      for (uint32_t k = 0; k < kPxMp2Bytes; ++k) u.Poke(kBulk + kPxMp2Bytes * e + k, 1, bytes[k]);
    }
  }
  return 0;
}

}  // namespace sim
