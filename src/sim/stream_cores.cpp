/*
 * Models a module's stream cores on its register space. A read or write finds the core and word
 * from the address. Counter words and the control word go to CounterRegs, and the other words come
 * from each core's stored copy. A write merges its bytes into the stored word and then acts on it:
 * it loads the hash table, moves the address resolution on, or starts or stops the looped stream.
 * Looped packets are counted lazily: before any read or change, Settle turns the time since a
 * stream started into a packet count and adds only the increase to the receiving core's
 * good-packet counter.
 */
#include "sim/stream_cores.h"

#include "sim/module_pic.h"

namespace sim {

namespace {

constexpr uint32_t kStaLink = 0x01, kStaPending = 0x10;
constexpr uint32_t kCtlConfiguring = 0x07;
// The multicast table is four rows of eight words from hash index 128. Each row's 256 bits hold
// one bit per value of one checksum byte.
constexpr uint32_t kStreamTable = 128;

// Widths of 4 or more are special-cased because shifting 1u by 32 is undefined. Width 1 gives 0xFF
// and width 2 gives 0xFFFF.
uint32_t WidthMask(int width) { return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1u; }

bool IsCounter(uint32_t offset) { return offset >= StreamCores::kPorts && offset <= StreamCores::kMacHigh; }

// The IEEE 802.3 frame checksum, a byte at a time from a table of the reflected
// polynomial.
constexpr std::array<uint32_t, 256> FcsTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i;
    for (int k = 0; k < 8; ++k) r = (r & 1) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
    t[i] = r;
  }
  return t;
}
constexpr std::array<uint32_t, 256> kFcsTable = FcsTable();

// Forms the IPv4 multicast MAC 01:00:5E plus the group's low 23 bits, then takes its CRC-32. For
// example, 0xE0010203 gives 01:00:5E:01:02:03.
uint32_t GroupMacFcs(uint32_t group) {
  const uint8_t mac[6] = {0x01, 0x00, 0x5E, uint8_t(group >> 16 & 0x7F), uint8_t(group >> 8), uint8_t(group)};
  uint32_t r = 0xFFFFFFFFu;
  for (uint8_t b : mac) r = kFcsTable[(r ^ b) & 0xFF] ^ (r >> 8);
  return ~r;
}

bool IsGroup(uint32_t address) { return (address >> 28) == 0xE; }

}  // namespace

StreamCores::StreamCores(HostSpace& space, uint32_t base, CounterRegs& counters, bool linkUp, long arpRewrites,
                         std::initializer_list<uint32_t> offsets)
    : base_(base), counters_(counters), offsets_(offsets), cores_(offsets.size()) {
  for (Core& c : cores_) {
    c.linkUp = linkUp;
    c.arpRewrites = arpRewrites;
  }
  for (uint32_t at : offsets_) {
    space.Attach(base + at, base + at + kCoreSize - 1, *this);
    counters.LeaveCores(at, at + kCoreSize - 1);
  }
}

// The unsigned subtraction wraps for offsets below a core, so one compare checks both bounds:
// 0x1344 misses core 0 (0x44) and hits core 1 (4).
int StreamCores::CoreAt(uint32_t offset) const {
  for (size_t k = 0; k < offsets_.size(); ++k)
    if (offset - offsets_[k] < kCoreSize) return int(k);
  return 0;  // not reached: only the cores' words are attached
}

uint32_t StreamCores::Written(int core, uint32_t offset) const { return At(core).words.at((offset & 0x3F) / 4); }

long StreamCores::Writes(int core, uint32_t offset) const { return At(core).writes.at((offset & 0x3F) / 4); }

uint32_t StreamCores::HashWord(int core, uint32_t index) const {
  const Core& c = At(core);
  auto it = c.hash.find(index);
  return it == c.hash.end() ? 0 : it->second;
}

uint32_t StreamCores::Status(int core) const {
  const Core& c = At(core);
  // A left of kNever stays nonzero, so that request shows pending for good.
  const bool pending = c.asked >= 0 && c.left != 0;
  return (c.linkUp ? kStaLink : 0) | (pending ? kStaPending : 0);
}

void StreamCores::SetLink(int core, bool up) {
  if (before_) before_();
  Settle();
  At(core).linkUp = up;
  DropStopped();
}

bool StreamCores::Streaming(int core) const {
  const Core& c = At(core);
  // started must equal asked, so writing another stream number after a start stops the stream.
  return c.started >= 0 && c.started == c.asked && Ready(core);
}

bool StreamCores::GroupPasses(int core, uint32_t group) const {
  const uint32_t fcs = GroupMacFcs(group);
  for (uint32_t m = 0; m < 4; ++m) {
    // Checksum bytes are taken most significant first. Byte b = 0x47 tests word 128 + 8m + 2, bit
    // 7.
    const uint32_t b = fcs >> (24 - 8 * m) & 0xFF;
    if (!(HashWord(core, kStreamTable + 8 * m + (b >> 5)) >> (b & 31) & 1)) return false;
  }
  return true;
}

bool StreamCores::Entry(int core, uint32_t stream, uint32_t& destination) const {
  const Core& c = At(core);
  auto it = c.entries.find(stream);
  if (it == c.entries.end()) return false;
  destination = it->second;
  return true;
}

bool StreamCores::Delivers(int from, int to) const {
  if (!cable_ || !At(from).linkUp || !At(to).linkUp) return false;
  if ((counters_.Read(base_ + Offset(to) + kControl, 4) & 0x87) != 0x80) return false;
  const uint32_t destination = Written(from, kDest);
  return destination == Written(to, kLocal) || (IsGroup(destination) && GroupPasses(to, destination));
}

void StreamCores::Settle() {
  if (!cable_) return;
  const int64_t now = SimNowNs();
  for (int k = 0; k < 2; ++k) {
    Core& c = At(k);
    if (!Streaming(k)) continue;
    // For example, 35000 ns since the start makes total 3; with sent 1, two packets are added.
    // sent advances even when nothing is delivered, so packets lost while the path was down are
    // never credited later.
    const int64_t total = (now - c.sinceNs) / kLoopPacketNs;
    const int64_t n = total - c.sent;
    c.sent = total;
    if (n > 0 && Delivers(k, 1 - k)) counters_.Add(Offset(1 - k) + kGoodPackets, uint32_t(n));
  }
}

void StreamCores::DropStopped() {
  for (int k = 0; k < Cores(); ++k)
    if (At(k).started >= 0 && !Streaming(k)) At(k).started = -1;
}

bool StreamCores::Ready(int core) const {
  const Core& c = At(core);
  const uint32_t control = counters_.Read(base_ + Offset(core) + kControl, 4);
  return c.linkUp && (control & 0x87) == 0x80 && c.asked >= 0 && c.left == 0;
}

uint32_t StreamCores::WordValue(int core, uint32_t offset) const {
  const uint32_t module = Offset(core) + offset;
  if (IsCounter(offset)) return counters_.Value(module);
  if (offset == kControl) return counters_.Read(base_ + module, 4);
  if (offset == kHashData) return HashWord(core, Written(core, kHashIndex));
  if (offset == kStatus) return Status(core);
  return Written(core, offset);
}

uint32_t StreamCores::Read(uint32_t address, int width) {
  // Settling first makes a counter read include the packets looped up to now.
  Settle();
  const int core = CoreAt(address - base_);
  const uint32_t in = address - base_ - Offset(core);
  // A one-byte read at + 0x3D takes the status word shifted right by 8.
  return WordValue(core, in & ~3u) >> (8 * (in & 3)) & WidthMask(width);
}

void StreamCores::Write(uint32_t address, int width, uint32_t value) {
  const int core = CoreAt(address - base_);
  const uint32_t in = address - base_ - Offset(core), word = in & ~3u;
  const uint32_t shift = 8 * (in & 3), mask = WidthMask(width) << shift;
  Core& c = At(core);
  // A one-byte write of 0x80 at + 0x21 gives mask 0xFF00 and puts 0x80 into bits 15-8, keeping the
  // rest.
  const uint32_t merged = (c.words.at(word / 4) & ~mask) | (value << shift & mask);
  // Before the stored word changes, the listener and Settle count traffic under the old state.
  if (before_) before_();
  Settle();
  // CounterRegs gets the raw access, while the core keeps the merged word.
  if (word == kControl) counters_.Write(address, width, value);
  Written(core, word, merged);
  DropStopped();
}

void StreamCores::Written(int core, uint32_t offset, uint32_t word) {
  Core& c = At(core);
  c.words.at(offset / 4) = word;
  ++c.writes.at(offset / 4);
  if (offset == kHashData) c.hash[Written(core, kHashIndex)] = word;
  if (offset == kControl && (word & kCtlConfiguring) == kCtlConfiguring) c.asked = -1;
  if (offset == kStatus) {
    // A start code starts the resolved stream it names; any other write stops it.
    c.started = -1;
    // Stream 5 starts with a write of 11, and only once that stream is resolved.
    if ((word & 1) && int64_t(word >> 1) == c.asked && Ready(core)) {
      c.started = c.asked;
      c.sinceNs = SimNowNs();
      c.sent = 0;
    }
  }
  // Address resolution: for example, with a rewrite count of 2, writing 5 three times takes left
  // from 2 to 1 to 0, which resolves the stream. kNever (-1) never takes the decrement, so it
  // never resolves.
  if (offset != kStream) return;
  c.entries[word] = Written(core, kDest);
  if (int64_t(word) != c.asked) {
    c.asked = word;
    c.left = c.arpRewrites;
  } else if (c.left > 0) {
    --c.left;
  }
}

}  // namespace sim
