#include "sim/stream_cores.h"

namespace sim {

namespace {

constexpr uint32_t kStaLink = 0x01, kStaPending = 0x10;
constexpr uint32_t kCtlConfiguring = 0x07;

uint32_t WidthMask(int width) { return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1u; }

bool IsCounter(uint32_t offset) { return offset >= StreamCores::kPorts && offset <= StreamCores::kMacHigh; }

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
  const bool pending = c.asked >= 0 && c.left != 0;
  return (c.linkUp ? kStaLink : 0) | (pending ? kStaPending : 0);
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
  const int core = CoreAt(address - base_);
  const uint32_t in = address - base_ - Offset(core);
  return WordValue(core, in & ~3u) >> (8 * (in & 3)) & WidthMask(width);
}

void StreamCores::Write(uint32_t address, int width, uint32_t value) {
  const int core = CoreAt(address - base_);
  const uint32_t in = address - base_ - Offset(core), word = in & ~3u;
  const uint32_t shift = 8 * (in & 3), mask = WidthMask(width) << shift;
  Core& c = At(core);
  const uint32_t merged = (c.words.at(word / 4) & ~mask) | (value << shift & mask);
  if (word == kControl) counters_.Write(address, width, value);
  Written(core, word, merged);
}

void StreamCores::Written(int core, uint32_t offset, uint32_t word) {
  Core& c = At(core);
  c.words.at(offset / 4) = word;
  ++c.writes.at(offset / 4);
  if (offset == kHashData) c.hash[Written(core, kHashIndex)] = word;
  if (offset == kControl && (word & kCtlConfiguring) == kCtlConfiguring) c.asked = -1;
  if (offset != kStream) return;
  if (int64_t(word) != c.asked) {
    c.asked = word;
    c.left = c.arpRewrites;
  } else if (c.left > 0) {
    --c.left;
  }
}

}  // namespace sim
