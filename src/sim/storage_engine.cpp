/*
 * Models a block transfer engine between the host board and the storage module. It has one
 * register set on the host's FPGA window and one on the storage module's space, both kept in the
 * spaces' plain store, and Regs forwards each access to the engine. Host segments queued on the
 * transmit registers cross the link as 1 KB blocks into the storage board's DDR, striped by per-ID
 * tables with optional parity. Storage channels read queued buffers back, optionally rebuilding
 * one column by XOR, into host segments armed per ID. Completion and timeout bits go through
 * Flags, which can hold raised bits back for some reads.
 */
#include "sim/storage_engine.h"

#include <algorithm>
#include <string>

#include "sim/board_linux.h"
#include "sim/board_memory.h"
#include "sim/fpga_module.h"
#include "sim/host_cpu.h"
#include "sim/host_services.h"
#include "sim/host_space.h"
#include "sim/stream_cores.h"

namespace sim {

namespace {

constexpr uint32_t kLastSegment = 0x80000000u;
// One 1 KB block spans kBurstsPerKb consecutive bursts of the host buffer.
constexpr uint32_t kKbBytes = 1024, kBurstsPerKb = kKbBytes / PictureMemory::kBurst;
constexpr uint32_t kEndBit = 4, kTimeoutBit = 12;
constexpr uint32_t kRebuildAt = 4, kShapeAt = 16, kControlAt = 20, kQueueAt = 24;
// A queue word holds a buffer index in bits 27-23 and a 1 KB block address in bits 22-0.
constexpr uint32_t kQueueUnitShift = 23, kQueueAddress = (1u << kQueueUnitShift) - 1;
constexpr int kTableEntries = 16;

// Width 2 gives 0xFFFF; widths of 4 or more take the constant and avoid a 32-bit shift.
uint32_t EngineMask(int width) { return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1u; }

}  // namespace

// The engine's registers on one module's space; plain words live in the space's store.
class StorageEngine::Regs final : public SpaceDevice {
 public:
  Regs(StorageEngine& engine, HostSpace& space, uint32_t base, bool host)
      : engine_(engine), space_(space), base_(base), host_(host) {}
  uint32_t Read(uint32_t address, int width) override {
    const uint32_t off = address - base_;
    const uint32_t word = host_ ? engine_.HostRead(off & ~3u) : engine_.StorageRead(off & ~3u);
    // The engine answers whole words; a narrower read shifts the word down by its byte offset, so
    // a 1-byte read at +1 gives bits 15-8.
    return word >> (8 * (off & 3)) & EngineMask(width);
  }
  void Write(uint32_t address, int width, uint32_t value) override {
    const uint32_t off = address - base_, at = off & ~3u;
    const uint32_t shift = 8 * (off & 3), mask = EngineMask(width) << shift;
    const uint32_t written = value << shift & mask;
    // The written bytes are merged into the stored word so the engine always sees the whole word,
    // while written keeps only the new bits for the write-one-to-clear registers.
    const uint32_t word = (space_.Plain(base_ + at, 4) & ~mask) | written;
    space_.SetPlain(base_ + at, 4, word);
    engine_.Record(host_, at, word);
    if (host_)
      engine_.HostWrite(at, word, written);
    else
      engine_.StorageWrite(at, word, written);
  }

 private:
  StorageEngine& engine_;
  HostSpace& space_;
  uint32_t base_;
  bool host_;
};

void StorageEngine::Flags::Raise(uint32_t bits, long late) {
  // A new raise restarts the delay for every pending bit, not only the new ones.
  pending |= bits;
  left = late;
}

uint32_t StorageEngine::Flags::Read() {
  // Each read spends one step of the delay: with late 2, raised bits first show on the third read
  // after Raise.
  if (left > 0) {
    --left;
  } else {
    shown |= pending;
    pending = 0;
  }
  return shown;
}

void StorageEngine::Flags::Clear(uint32_t bits) {
  // Clears the bits whether they are already shown or still pending.
  shown &= ~bits;
  pending &= ~bits;
}

StorageEngine::StorageEngine(const Scenario& s)
    : fault_(s.Is("storage.link.fault", "crc") ? 1 : s.Is("storage.link.fault", "header") ? 2 : 0),
      every_(s.Number("storage.link.fault.every")),
      late_(s.Number("storage.engine.late")),
      badParity_(s.Is("storage.engine.parity", "bad")) {}

StorageEngine::~StorageEngine() = default;

void StorageEngine::Attach(Unit& unit) {
  unit_ = &unit;
  HostCpu* cpu = unit.Find<HostCpu>();
  FpgaModules* modules = unit.Find<FpgaModules>();
  HostServices* services = unit.Find<HostServices>();
  BoardLinuxNet* net = unit.Find<BoardLinuxNet>();
  // With any of these models missing, or a single-module set, the engine attaches no registers and
  // stays inert.
  if (!cpu || !modules || modules->Single() || !services || !net) return;
  BoardLinux* board = nullptr;
  for (size_t i = 0; i < net->Boards(); ++i)
    if (net->Board(i).Module() == BoardLinux::kStorageModule) board = &net->Board(i);
  FpgaModules::ModuleRegs* hostRegs = modules->HostRegs();
  FpgaModules::ModuleRegs* storageRegs = modules->StorageRegs();
  if (!board || !hostRegs || !storageRegs) return;
  host_ = &cpu->Space();
  storage_ = &modules->StorageSpace();
  hbuf_ = &services->Hbuf();
  ddr_ = &board->Ddr(0);
  hostCores_ = hostRegs->cores.get();
  hostCounters_ = hostRegs->counters.get();
  storageCores_ = storageRegs->cores.get();
  storageCounters_ = storageRegs->counters.get();
  constexpr uint32_t kFpga = HostSpace::kFpgaBase;
  hostRegs_ = std::make_unique<Regs>(*this, *host_, kFpga, true);
  host_->Attach(kFpga + kStatus, kFpga + kIrqMask + 3, *hostRegs_);
  // The host side takes two ranges: status through the interrupt mask word, and the transmit
  // command through the four remaining-count words.
  host_->Attach(kFpga + kTxCmd, kFpga + kRemaining + 4 * 4 - 1, *hostRegs_);
  storageRegs_ = std::make_unique<Regs>(*this, *storage_, 0, false);
  storage_->Attach(kStatus, kIrqMask + 3, *storageRegs_);
  storage_->Attach(kStorageFirst, kStorageLast, *storageRegs_);
}

// Registers ----------------------------------------------------------------------------

void StorageEngine::Record(bool host, uint32_t off, uint32_t word) {
  if (!recording_) return;
  // Keeps at most kWritesKept writes, dropping the oldest first.
  if (writes_.size() == kWritesKept) writes_.erase(writes_.begin());
  writes_.push_back({host, off, word});
}

uint32_t StorageEngine::HostRead(uint32_t off) {
  if (off == kStatus) return hostStatus_.Read();
  if (off >= kRemaining && off < kRemaining + 16) {
    // Each remaining word packs two IDs' 16-bit counts; the word at kRemaining + 4 gives ID 2 in
    // bits 15-0 and ID 3 in bits 31-16.
    const size_t i = 2 * ((off - kRemaining) / 4);
    return (hostRx_[i].remaining & 0xFFFF) | (hostRx_[i + 1].remaining & 0xFFFF) << 16;
  }
  return host_->Plain(HostSpace::kFpgaBase + off, 4);
}

void StorageEngine::HostWrite(uint32_t off, uint32_t word, uint32_t written) {
  switch (off) {
    case kStatus:
      hostStatus_.Clear(written);
      break;
    case kTxCmd:
      // Writing the command word starts a new transfer and discards any segments queued for an
      // unfinished one.
      tx_ = {word, 0, {}};
      break;
    case kTxCmd + 8:
      tx_.address = word;
      break;
    case kTxCmd + 12:
      // Each length word queues one segment at the address last written; bit 31 marks the final
      // segment and starts the send.
      tx_.segments.push_back({tx_.address, word & ~kLastSegment});
      if (word & kLastSegment) HostSend();
      break;
    case kRxCmd:
      rx_ = {word, 0, {}};
      break;
    case kRxCmd + 8:
      rx_.address = word;
      break;
    case kRxCmd + 12:
      rx_.segments.push_back({rx_.address, word & ~kLastSegment});
      if (word & kLastSegment) HostArm();
      break;
    case kRxMode:
      // Writing 1 to bit 0 drops every armed receive.
      if (written & 1)
        for (HostRx& r : hostRx_) r = {};
      break;
    default:
      break;
  }
}

uint32_t StorageEngine::StorageRead(uint32_t off) {
  switch (off) {
    case kStatus:
      return storageStatus_.Read();
    case kRxFlags:
      return rxFlags_.Read();
    case kTxDone:
      return txDone_;
    case kTxBlocks:
      return txBlocks_;
    default:
      return storage_->Plain(off, 4);
  }
}

void StorageEngine::StorageWrite(uint32_t off, uint32_t word, uint32_t written) {
  // Status, receive flags and done bits are write-one-to-clear; zero bits leave them as they are.
  if (off == kStatus) return storageStatus_.Clear(written);
  if (off == kRxFlags) return rxFlags_.Clear(written);
  if (off == kTxDone) {
    txDone_ &= ~written;
    return;
  }
  if (off >= kControl && off < kControl + 4 * kIds) {
    // Writing an ID's control word marks it programmed and restarts its block count at 0.
    storageRx_[(off - kControl) / 4] = {true, 0, {}};
    return;
  }
  for (size_t c = 0; c < kChannels.size(); ++c) {
    // Writing a channel's rebuild word empties its queue; queue words beyond kQueueMost are
    // dropped until then.
    if (off == kChannels[c] + kRebuildAt) queues_[c].words.clear();
    if (off == kChannels[c] + kQueueAt && queues_[c].words.size() < size_t(kQueueMost))
      queues_[c].words.push_back(word);
  }
  // Bit 0 of channel 0's or channel 2's first word runs the pair 0 and 1, or 2 and 3.
  if ((off == kChannels[0] || off == kChannels[2]) && (written & 1)) RunGroup(off == kChannels[0] ? 0 : 1);
}

// The link -----------------------------------------------------------------------------

bool StorageEngine::LinkUp() const { return hostCores_->Ready(0) && storageCores_->Ready(0); }

StorageEngine::Arrival StorageEngine::Cross(CounterRegs& counters, Flags& status) {
  ++linkPackets_;
  // One packet counter serves both directions: with every set to 5, packets 5, 10, 15 and so on
  // are lost, and a header fault also raises the packet error flag.
  if (fault_ != 0 && linkPackets_ % every_ == 0) {
    if (fault_ == 1) {
      counters.Add(kCoreCrc, 1);
    } else {
      counters.Add(kCorePacketError, 1);
      status.Raise(kPacketError, late_);
    }
    return Arrival::kLost;
  }
  counters.Add(kCoreGood, 1);
  return Arrival::kGood;
}

// Memories -----------------------------------------------------------------------------

void StorageEngine::ReadHost(uint64_t burst, Block& block) const {
  for (uint32_t i = 0; i < kBurstsPerKb; ++i) {
    const PictureMemory::Burst b = hbuf_->Read(uint32_t(burst + i));
    std::copy(b.begin(), b.end(), block.begin() + i * PictureMemory::kBurst);
  }
}

void StorageEngine::WriteHost(uint64_t burst, const Block& block) {
  for (uint32_t i = 0; i < kBurstsPerKb; ++i) {
    PictureMemory::Burst b;
    std::copy_n(block.begin() + i * PictureMemory::kBurst, PictureMemory::kBurst, b.begin());
    hbuf_->Write(uint32_t(burst + i), b);
  }
}

void StorageEngine::ReadStorage(uint32_t address1KB, Block& block) const {
  ddr_->ReadBytes(address1KB * kKbBytes, block.data(), block.size());
}

void StorageEngine::WriteStorage(uint32_t address1KB, const Block& block) {
  ddr_->WriteBytes(address1KB * kKbBytes, block.data(), block.size());
}

// Host to storage ----------------------------------------------------------------------

void StorageEngine::HostSend() {
  const int id = int(tx_.idWord & (kIds - 1));
  // The segments are moved out so that the transfer registers are free for the next command.
  const std::vector<Segment> segments = std::move(tx_.segments);
  tx_.segments.clear();
  uint64_t blocks = 0;
  // Each segment unit is two 1 KB blocks.
  for (const Segment& s : segments) blocks += 2 * uint64_t(s.units);
  if (unit_->Tracing())
    unit_->Event("L4M TF host send ID " + std::to_string(id) + ": " + std::to_string(blocks) + " KB" +
                 (LinkUp() ? "" : " lost, the link carries no stream"));
  if (!LinkUp()) return;
  StorageRx& rx = storageRx_[size_t(id)];
  const uint32_t control = storage_->Plain(kControl + 4 * uint32_t(id), 4);
  // With control 0x001300FF: one parity column, last column 3, so n is 3 data columns, and a size
  // of 256 blocks.
  const int nPlus = int(control >> 20 & 0xF), last = int(control >> 16 & 0xF);
  const uint32_t size = (control & 0xFFFF) + 1;
  const int n = last + 1 - nPlus;
  std::array<uint32_t, kTableEntries> table{};
  for (int k = 0; k < kTableEntries; ++k)
    table[size_t(k)] = storage_->Plain(kTable + 64 * uint32_t(id) + 4 * uint32_t(k), 4);
  // Without a programmed ID or with no data columns, every block that arrives counts as an
  // overflow.
  const bool placed = rx.programmed && n >= 1;
  bool lost = false;
  Block block, parity;
  for (const Segment& s : segments) {
    for (uint32_t k = 0; k < 2 * s.units; ++k) {
      ReadHost(uint64_t(s.address) + uint64_t(k) * kBurstsPerKb, block);
      if (Cross(*storageCounters_, storageStatus_) == Arrival::kLost) {
        lost = true;
        continue;
      }
      if (!placed) {
        storageCounters_->Add(kCoreOverflow, 1);
        continue;
      }
      // Blocks stripe across the n data columns: with n 3, block 7 goes to column 1, row 2, at
      // table[1] + 2.
      const uint32_t b = rx.count, column = b % uint32_t(n), row = b / uint32_t(n);
      WriteStorage(table[column] + row, block);
      if (nPlus >= 1) {
        if (column == 0) rx.parity = block;
        else
          for (size_t i = 0; i < block.size(); ++i) rx.parity[i] ^= block[i];
        // Parity is written when a row fills or when the last block ends a short row. At most two
        // parity columns get the same XOR, after the data columns and wrapping at 16 entries.
        if (column == uint32_t(n) - 1 || b + 1 == size) {
          parity = rx.parity;
          if (badParity_)
            for (size_t i = 3; i < parity.size(); i += 4) parity[i] ^= 1;
          for (int p = 0; p < std::min(nPlus, 2); ++p) WriteStorage(table[size_t(n + p) % kTableEntries] + row, parity);
        }
      }
      // Reaching the size wraps the count and raises the ID's flag and end bit, so one send can
      // complete several transfers.
      if (++rx.count == size) {
        rx.count = 0;
        rxFlags_.Raise(1u << id, late_);
        storageStatus_.Raise(1u << (kEndBit + uint32_t(id)), late_);
      }
    }
  }
  // One lost block marks a timeout for the ID, even if the other blocks completed it.
  if (lost) storageStatus_.Raise(1u << (kTimeoutBit + uint32_t(id)), late_);
}

// Storage to host ----------------------------------------------------------------------

void StorageEngine::HostArm() {
  HostRx& r = hostRx_[rx_.idWord & (kIds - 1)];
  // Arming replaces the ID's earlier receive; zero-unit segments are skipped so that the segment
  // index never rests on an empty one.
  r = {};
  for (const Segment& s : rx_.segments) {
    if (s.units == 0) continue;
    r.segments.push_back(s);
    r.remaining += 2 * s.units;
  }
  rx_.segments.clear();
}

void StorageEngine::HostReceive(int id, const Block& block) {
  HostRx& r = hostRx_[size_t(id)];
  // Blocks for an ID that is not armed or is already full count as a host-side overflow.
  if (r.remaining == 0 || r.segment >= r.segments.size()) {
    hostCounters_->Add(kCoreOverflow, 1);
    return;
  }
  const Segment& s = r.segments[r.segment];
  WriteHost(uint64_t(s.address) + uint64_t(r.at) * kBurstsPerKb, block);
  if (++r.at == 2 * s.units) {
    ++r.segment;
    r.at = 0;
  }
  if (--r.remaining == 0) hostStatus_.Raise(1u << (kEndBit + uint32_t(id)), late_);
}

void StorageEngine::RunGroup(int group) {
  RunChannel(2 * group);
  RunChannel(2 * group + 1);
}

void StorageEngine::RunChannel(int c) {
  const Queue& q = queues_[size_t(c)];
  if (q.words.empty()) return;
  const uint32_t base = kChannels[size_t(c)];
  const uint32_t rebuild = storage_->Plain(base + kRebuildAt, 4);
  const uint32_t shape = storage_->Plain(base + kShapeAt, 4), control = storage_->Plain(base + kControlAt, 4);
  // control: bits 3-0 the buffer count minus 1, bit 4 rebuild, bits 15-8 the column x, bits 19-16
  // the host ID, bits 31-20 g. shape: rows minus 1 above bit 16, blocks minus 1 below.
  const uint32_t h = (control & 0xF) + 1, f = control >> 4 & 1, x = control >> 8 & 0xFF;
  const int s = int(control >> 16 & (kIds - 1));
  const uint32_t g = control >> 20;
  const uint32_t rows = (shape >> 16) + 1, blocks = (shape & 0xFFFF) + 1;
  ++runs_[size_t(c)];
  // The first h buffers queued, by their index u.
  const size_t used = std::min<size_t>(h, q.words.size());
  std::array<int64_t, 32> buffer;
  buffer.fill(-1);
  // Buffers are placed by the index in their queue word, not by queue order; indexes that are
  // never filled stay -1.
  for (size_t i = 0; i < used; ++i) buffer[q.words[i] >> kQueueUnitShift & 0x1F] = q.words[i] & kQueueAddress;
  Block block, sum;
  if (f) {
    // Row j of the rebuild area becomes the XOR of row j of each used buffer.
    for (uint32_t j = 0; j < rows; ++j) {
      sum.fill(0);
      for (size_t i = 0; i < used; ++i) {
        ReadStorage((q.words[i] & kQueueAddress) + j, block);
        for (size_t k = 0; k < block.size(); ++k) sum[k] ^= block[k];
      }
      WriteStorage(rebuild + j, sum);
    }
  }
  // When g is 1 the run only rebuilds and sends nothing to the host.
  if (g != 1) {
    const bool up = LinkUp();
    if (unit_->Tracing())
      unit_->Event("L4M TF channel " + std::to_string(c) + " sends " + std::to_string(blocks) + " KB to host ID " +
                   std::to_string(s) + (up ? "" : " lost, the link carries no stream"));
    bool lost = false;
    for (uint32_t b = 0; up && b < blocks; ++b) {
      // Blocks cycle over the h buffers: with h 4, block 9 is row 2 of buffer 1. Column x comes
      // from the rebuild area when rebuild is on, and a missing buffer sends zeros.
      const uint32_t k = b % h, row = b / h;
      if (f && k == x)
        ReadStorage(rebuild + row, block);
      else if (buffer[k & 0x1F] >= 0)
        ReadStorage(uint32_t(buffer[k & 0x1F]) + row, block);
      else
        block.fill(0);
      if (Cross(*hostCounters_, hostStatus_) == Arrival::kLost) {
        lost = true;
        continue;
      }
      HostReceive(s, block);
    }
    // Counts every block of the run, including those lost or never sent while the link was down.
    txBlocks_ += blocks;
    if (lost && hostRx_[size_t(s)].remaining != 0) hostStatus_.Raise(1u << (kTimeoutBit + uint32_t(s)), late_);
  }
  // The done bit is set even when the link was down or nothing was sent.
  txDone_ |= 1u << c;
}

}  // namespace sim
