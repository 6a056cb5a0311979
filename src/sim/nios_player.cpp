/*
 * Models a player seen through the host CPU's address space: a run-control register, a
 * window-select register and a byte window onto pages held by select value. In the player's page,
 * a command byte leaves the status byte pending for a scenario-set number of reads before the
 * scenario's status appears. Each posted mailbox is copied and queued, and later reads of the
 * processed counter count the queued posts off.
 */
#include "sim/nios_player.h"

#include "sim/host_cpu.h"
#include "sim/scenario.h"

namespace sim {

namespace {

constexpr uint8_t kNiosPending = 0xFF;
constexpr int kNiosStart = 1, kNiosVersion = 2;

}  // namespace

// The player's page starts zeroed, with the four dropped counters stored as little-endian words
// from kDropped.
NiosPlayer::NiosPlayer(const Scenario& scenario)
    : answerReads_(scenario.Number("nios.answer_reads")),
      processReads_(scenario.Number("nios.process_reads")),
      status_(uint8_t(scenario.Number("nios.status"))) {
  const std::vector<uint8_t> v = scenario.Bytes("nios.version");
  for (size_t i = 0; i < version_.size() && i < v.size(); ++i) version_[i] = v[i];
  Bytes& player = pages_[kPlayerSelect];
  player.assign(kPageBytes, 0);
  const char* keys[] = {"nios.dropped.too_long", "nios.dropped.dma_in_timeout", "nios.dropped.dma_in_bad",
                        "nios.dropped.dma_out_timeout"};
  for (uint32_t c = 0; c < 4; ++c) {
    const uint32_t value = uint32_t(scenario.Number(keys[c]));
    for (uint32_t i = 0; i < 4; ++i) player[kDropped + 4 * c + i] = uint8_t(value >> (8 * i));
  }
}

void NiosPlayer::Attach(Unit& unit) {
  faults_.BindTo(unit.Faults());
  HostCpu* cpu = unit.Find<HostCpu>();
  if (!cpu) return;
  space_ = &cpu->Space();
  cpu->Space().Attach(kRunCtl, kWinSel + 3, port_);
  cpu->Space().Attach(kWindow, kWindow + kPageBytes - 1, port_);
}

NiosPlayer::Bytes& NiosPlayer::Selected() {
  Bytes& page = pages_[select_];
  if (page.empty()) page.assign(kPageBytes, 0);
  return page;
}

uint32_t NiosPlayer::Processed() const {
  const Bytes page = Page(1, 7);
  uint32_t count = 0;
  for (uint32_t i = 0; i < 4; ++i) count |= uint32_t(page[kProcessed + i]) << (8 * i);
  return count;
}

std::vector<uint8_t> NiosPlayer::Page(int target, uint32_t page) const {
  // Pages are keyed page << 4 | target, so target 1 page 7 is key 0x71. A page not yet made reads
  // as zeros, and callers always get a copy.
  auto it = pages_.find(page << 4 | uint32_t(target & 0xF));
  return it == pages_.end() ? Bytes(kPageBytes, 0) : it->second;
}

void NiosPlayer::Command(int code) {
  ++commands_;
  // Every command is counted, but one taken while the player is not running changes nothing.
  if (!Running()) return;
  pendingCmd_ = code;
  statusLeft_ = answerReads_;
  Byte(kSts) = kNiosPending;
  if (code == kNiosStart) rate_ = Byte(kData);
}

void NiosPlayer::CounterRead() {
  if (queued_ == 0 || processReads_ < 0 || !Running()) return;
  // Each counter read counts processReads_ down. With 2, the second read after a post adds one;
  // with 0, every read adds one while posts are queued.
  if (counterLeft_ > 0) --counterLeft_;
  if (counterLeft_ > 0) return;
  // The counter is the word in the player's area: what the program wrote there counts on.
  uint32_t count = 0;
  for (uint32_t i = 0; i < 4; ++i) count |= uint32_t(Byte(kProcessed + i)) << (8 * i);
  ++count;
  --queued_;
  counterLeft_ = processReads_;
  for (uint32_t i = 0; i < 4; ++i) Byte(kProcessed + i) = uint8_t(count >> (8 * i));
}

uint32_t NiosPlayer::SpaceRead(uint32_t address, int width) {
  if (address >= kWindow) {
    const uint32_t off = address - kWindow;
    // The status byte reads pending for answerReads_ reads. The next read stores the scenario
    // status and, after a version command with status 0, the version bytes.
    if (InPlayer() && off == kSts && statusLeft_ >= 0) {
      if (statusLeft_ > 0) {
        --statusLeft_;
        return kNiosPending;
      }
      statusLeft_ = -1;
      Byte(kSts) = status_;
      if (pendingCmd_ == kNiosVersion && status_ == 0)
        for (uint32_t i = 0; i < 3; ++i) Byte(kData + i) = version_[i];
    }
    // The counter advances before the bytes are assembled, so this read already sees the new
    // value.
    if (InPlayer() && off == kProcessed) CounterRead();
    uint32_t v = 0;
    for (int i = 0; i < width && off + uint32_t(i) < kPageBytes; ++i)
      v |= uint32_t(Byte(off + uint32_t(i))) << (8 * i);
    return v;
  }
  const uint32_t reg = address >= kWinSel ? select_ : runCtl_;
  const uint32_t base = address >= kWinSel ? kWinSel : kRunCtl;
  // The byte offset picks the slice: a 1-byte read at kWinSel + 2 returns bits 23-16 of select_.
  return (reg >> (8 * (address - base))) & (width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1u);
}

void NiosPlayer::SpaceWrite(uint32_t address, int width, uint32_t value) {
  if (address >= kWindow) {
    const uint32_t off = address - kWindow;
    for (int i = 0; i < width && off + uint32_t(i) < kPageBytes; ++i)
      Byte(off + uint32_t(i)) = uint8_t(value >> (8 * i));
    if (!InPlayer()) return;
    if (off == kCmd && width == 1 && (value == kNiosStart || value == kNiosVersion)) {
      if (statusLeft_ >= 0)
        faults_("command " + std::to_string(value) + " while command " + std::to_string(pendingCmd_) + " runs");
      Command(int(value));
    } else if (off == kCmd && width == 1 && value != 0 && value != (0x80 | kNiosStart) &&
               value != (0x80 | kNiosVersion)) {
      // (129 and 130 head the command blocks the program writes before the command byte)
      faults_("command byte " + std::to_string(value) + ", not 1 (start) or 2 (version)");
    }
    if (off == kPosted && width == 1) {
      if (value > 1) faults_("mailbox " + std::to_string(value) + " posted, not 0 or 1");
      // Only bit 0 picks the mailbox, so a faulty 3 is still recorded as mailbox 1.
      const int index = int(value & 1);
      const Bytes& page = Selected();
      const uint32_t at = kMbx0 + uint32_t(index) * kMbxBytes;
      posts_.push_back({index, Bytes(page.begin() + at, page.begin() + at + kMbxBytes), page[kOption]});
      // Only the first queued post starts the countdown; later posts wait their turn in
      // CounterRead.
      if (queued_++ == 0) counterLeft_ = processReads_;
    }
    return;
  }
  // The registers take whole or partial writes from their first byte on.
  const uint32_t base = address >= kWinSel ? kWinSel : kRunCtl;
  uint32_t& reg = address >= kWinSel ? select_ : runCtl_;
  const uint32_t shift = 8 * (address - base);
  const uint32_t mask = (width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1u) << shift;
  reg = (reg & ~mask) | ((value << shift) & mask);
  // Every write to the select register is logged, even one that leaves its value unchanged.
  if (&reg == &select_) selects_.push_back(select_);
}

}  // namespace sim
