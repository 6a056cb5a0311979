/*
 * Emulates the host FPGA's SDTI block as the host space sees it. Each access is turned into an
 * offset from 0x1700 and checked against a table of widths by direction; a bad access is reported
 * through faults_. A good one goes to ReadRegister or WriteRegister, and every access, good or
 * bad, is then logged and passed to the watcher. Writes build transfer-table entries and command
 * words. Reads of the status register advance the queued transfers one pak at a time, and the
 * receive FIFO hands back commands addressed to this machine or to all.
 */
#include "sim/sdti_controller.h"

#include <algorithm>
#include <string>

#include "sim/host_cpu.h"
#include "sim/scenario.h"
#include "sim/scenario_lists.h"

namespace sim {

namespace {

// Offsets from the host FPGA module's base, as the block's users name them.
constexpr uint32_t kSdtiFirst = 0x1700;
constexpr uint32_t kCtl = 0x1700, kMachine = 0x1702, kIrqClr = 0x1704, kIrqSrc = 0x1705, kStatus = 0x1706,
                   kIndex = 0x1707, kFifo = 0x1708, kDataReg = 0x1710, kSerial = 0x1712, kTsta = 0x1714,
                   kTstb = 0x1715, kPresence = 0x1716, kRx1Src = 0x1718, kClrA = 0x1719, kRx1Idrq = 0x171A,
                   kTimcnt = 0x171C, kRx2Src = 0x1720, kClrB = 0x1721, kRx2Idrq = 0x1722, kNtrqp = 0x1724,
                   kRx1Paks = 0x1728, kRx2Paks = 0x1729;

// The widths an offset takes, by direction (bit w for w bytes).
struct SdtiReg {
  // The offset of the register from the module's base, from 0x1700 to 0x1729.
  uint32_t off;
  // Width masks: bit w is set when a w-byte access is taken, and 0 means that direction has none.
  uint8_t reads, writes;
};
// k8 is bit 1, k16 bit 2 and k32 bit 4. For kTsta, reads take k8|k32 = 0x12, so a 16-bit read (bit
// 2, 0x04) fails the mask test.
constexpr uint8_t k8 = 2, k16 = 4, k32 = 16;
constexpr SdtiReg kSdtiRegs[] = {
    {kCtl, k16, k8},      {kMachine, 0, k8},      {kIrqClr, k32, k8},    {kIrqSrc, k8, 0},
    {kStatus, k16, 0},    {kIndex, 0, k8},        {kFifo, k32, k32},     {kDataReg, k16, k16},
    {kSerial, k16, k16},  {kTsta, k8 | k32, k8},  {kTstb, k8, k8},       {kPresence, k8, k8},
    {kRx1Src, k8, k8},    {kClrA, 0, k8},         {kRx1Idrq, 0, k16},    {kTimcnt, k32, k32},
    {kRx2Src, k8, k8},    {kClrB, 0, k8},         {kRx2Idrq, 0, k16},    {kNtrqp, k32, k32},
    {kRx1Paks, 0, k8},    {kRx2Paks, 0, k8},
};

// Linear search over the table. An offset the table lacks, such as 0x1703, is refused at every
// width and in both directions.
bool SdtiTakes(uint32_t off, int width, bool write) {
  for (const SdtiReg& r : kSdtiRegs)
    if (r.off == off) return ((write ? r.writes : r.reads) & (1u << width)) != 0;
  return false;
}

// Uppercase hex without leading zeros, built from the lowest digit up. The do-while makes 0 come
// out as "0x0", and 0x1708 becomes "0x1708".
std::string SdtiHex(uint32_t v) {
  static const char* digits = "0123456789ABCDEF";
  std::string s;
  do {
    s.insert(s.begin(), digits[v & 15]);
    v >>= 4;
  } while (v);
  return "0x" + s;
}

// Bit positions of the interrupt source register at 0x1705.
constexpr uint8_t kIrqCommand = 0x01, kIrqFirstA = 0x02, kIrqLastA = 0x04, kIrqMachines = 0x08, kIrqEnd = 0x10,
                  kIrqFirstB = 0x20, kIrqLastB = 0x40, kIrqPak = 0x80;
constexpr uint16_t kStsTxFull = 0x02, kStsRxEmpty = 0x04, kStsToggle = 0x10;
constexpr int kCmdLongs = 15;
constexpr int kLastMachine = 63;

}  // namespace

// "both" sets both stall flags, and the two interrupt flags stay on unless sdti.irq names them.
// sdti.errors is truncated to its low 8 bits.
SdtiController::SdtiController(const Scenario& scenario)
    : stall1_(scenario.Is("sdti.stall", "first") || scenario.Is("sdti.stall", "both")),
      stall2_(scenario.Is("sdti.stall", "second") || scenario.Is("sdti.stall", "both")),
      txFull_(scenario.Is("sdti.tx_full", "yes")),
      masked_(scenario.Is("sdti.masked", "yes")),
      lastDbIrq_(!scenario.Is("sdti.irq", "no_last_db")),
      endTfIrq_(!scenario.Is("sdti.irq", "no_end_tf")),
      errors_(uint8_t(scenario.Number("sdti.errors"))) {
  // List entries that do not parse as a machine or pak number are skipped.
  for (const std::string& e : ListEntries(scenario.Value("sdti.machines"))) {
    int m = 0;
    if (ParseSdtiMachine(e, m)) others_.insert(m);
  }
  for (const std::string& e : ListEntries(scenario.Value("sdti.bad_paks"))) {
    int p = 0;
    if (ParseSdtiPak(e, p)) badPaks_.insert(p);
  }
}

void SdtiController::Attach(Unit& unit) {
  faults_.BindTo(unit.Faults());
  // Without a HostCpu in the unit, the block is never attached and cannot be reached.
  if (HostCpu* cpu = unit.Find<HostCpu>()) cpu->Space().Attach(kBase, kLast, port_);
}

bool SdtiController::OnRing(int machine) const {
  // The own machine counts only while the ring is up and its number is 1 to 63. The scenario's
  // other machines count whether or not the ring is up.
  if (netOk_ && machine == machine_ && machine_ >= 1 && machine_ <= kLastMachine) return true;
  return others_.count(machine) != 0;
}

uint16_t SdtiController::PreviousSerial() const {
  if (!netOk_) return 0;
  // The ring runs in the order of the machine numbers: the previous one is the next
  // lower machine on it, round past 1 to 63.
  for (int step = 1; step < kLastMachine; ++step) {
    // Steps down from the own number and wraps from 1 to 63. With machine_ = 5 and step 1 this
    // gives 4; with machine_ = 1 and step 1, ((-1) % 63 + 63) % 63 + 1 = 63. Steps 1 to 62 cover
    // every other number once.
    const int m = ((machine_ - 1 - step) % kLastMachine + kLastMachine) % kLastMachine + 1;
    if (m != machine_ && others_.count(m)) return uint16_t(0xCD80 + m);
  }
  // No other machine is on the ring, so the answer is this machine's own serial word.
  return serial_;
}

uint32_t SdtiController::SpaceRead(uint32_t address, int width) {
  // Address to offset: 0xFF201708 − kBase + 0x1700 = 0x1708.
  const uint32_t off = address - kBase + kSdtiFirst;
  uint32_t v = 0;
  if (!SdtiTakes(off, width, false))
    faults_(std::to_string(8 * width) + "-bit read at " + SdtiHex(off) + ": no such register");
  else
    v = ReadRegister(off, width);
  // Runs for refused reads too, which then log a value of 0.
  Done(false, off, width, v);
  return v;
}

void SdtiController::SpaceWrite(uint32_t address, int width, uint32_t value) {
  const uint32_t off = address - kBase + kSdtiFirst;
  // Counts every write, refused ones included. This count is the clock that Receptor::armedAt is
  // stamped with.
  ++writes_;
  if (!SdtiTakes(off, width, true))
    faults_(std::to_string(8 * width) + "-bit write of " + SdtiHex(value) + " at " + SdtiHex(off) +
            ": no such register");
  else
    WriteRegister(off, width, value);
  Done(true, off, width, value);
}

// Runs after the register's effect, so a watcher sees the state the access left.
void SdtiController::Done(bool write, uint32_t off, int width, uint32_t value) {
  const Access a{write, off, width, value};
  if (recording_) accesses_.push_back(a);
  if (watch_) watch_(a);
}

uint32_t SdtiController::ReadRegister(uint32_t off, int width) {
  switch (off) {
    case kCtl:
      return netOk_ ? 1 : 0;
    case kIrqClr:
      return masked_ ? 1u << 23 : 0;
    case kIrqSrc:
      return irq_;
    case kStatus: {
      // Each status read moves at most one pak before the bits are composed, so bit 4 already
      // shows that pak's toggle.
      MovePak();
      return (txFull_ ? kStsTxFull : 0) | (rx_.empty() ? kStsRxEmpty : 0) | (toggle_ ? kStsToggle : 0);
    }
    case kFifo: {
      if (rx_.empty()) {
        faults_("receive FIFO read while empty");
        return 0;
      }
      const uint32_t v = rx_.front();
      rx_.pop_front();
      return v;
    }
    case kDataReg:
      return lastIdrq_;
    case kSerial:
      return PreviousSerial();
    case kTsta:
      return tstA_[idxA_];
    case kTstb:
      return tstB_[idxB_];
    case kPresence:
      return OnRing(presenceIdx_) ? 1 : 0;
    case kRx1Src: {
      // Index bits 5-3 select the entry. Word 2 holds first pak × 0x100 + last pak, so 0x0205
      // reads as 5 − 2 + 1 = 4.
      const std::array<uint16_t, 8>& e = ttt_[(index_ >> 3) & 7];
      return uint8_t((e[2] & 0xFF) - (e[2] >> 8) + 1);
    }
    case kTimcnt:
      return timcnt_;
    case kRx2Src:
      return errors_;
    case kNtrqp:
      return ntrqp_;
    default:
      (void)width;
      return 0;
  }
}

void SdtiController::WriteRegister(uint32_t off, int, uint32_t value) {
  switch (off) {
    case kCtl: {
      const bool was = netOk_;
      // Compares against the previous control byte before overwriting it. Only 0x3C followed by
      // 0x0C brings the ring up, and any other byte takes it down.
      netOk_ = lastControl_ == 0x3C && value == 0x0C;
      lastControl_ = uint8_t(value);
      // Source 3 is raised whenever the ring goes up or down.
      if (netOk_ != was) irq_ |= kIrqMachines;
      break;
    }
    case kMachine:
      machine_ = int(value);
      break;
    case kIrqClr:
      // Each bit written as 1 clears that source.
      irq_ &= uint8_t(~value);
      break;
    case kIndex:
      index_ = uint8_t(value);
      break;
    case kFifo:
      CommandWord(value);
      break;
    case kDataReg:
      DataPort(uint16_t(value));
      break;
    case kSerial:
      serial_ = uint16_t(value);
      break;
    case kTsta:
      idxA_ = uint8_t(value);
      break;
    case kTstb:
      idxB_ = uint8_t(value);
      break;
    case kPresence:
      presenceIdx_ = uint8_t(value);
      break;
    case kRx1Src:
      receptors_[0].source = int(value);
      break;
    case kRx2Src:
      receptors_[1].source = int(value);
      break;
    case kClrA:
      // Any value other than 0xFF is ignored.
      if (value == 0xFF) tstA_.fill(0);
      break;
    case kClrB:
      if (value == 0xFF) tstB_.fill(0);
      break;
    case kRx1Idrq:
    case kRx2Idrq: {
      Receptor& r = receptors_[off == kRx1Idrq ? 0 : 1];
      r.idrq = uint16_t(value);
      // Stamped with the write count so Start can prefer the receptor armed last.
      r.armedAt = writes_;
      break;
    }
    case kTimcnt:
      timcnt_ = value;
      break;
    case kNtrqp:
      ntrqp_ = value;
      break;
    case kRx1Paks:
      receptors_[0].paks = uint8_t(value);
      break;
    case kRx2Paks:
      receptors_[1].paks = uint8_t(value);
      break;
    default:
      break;
  }
}

void SdtiController::DataPort(uint16_t word) {
  // Index bits 5-3 give the entry, bits 2-0 the word, and bit 7 marks words mode. Bit 6 is set
  // only after word 7.
  const int entry = (index_ >> 3) & 7, w = index_ & 7;
  const bool wordsMode = (index_ & 0x80) != 0;
  if (index_ & 0x40) {
    faults_("transfer-table data port written past word 7 (index " + SdtiHex(index_) + ")");
    return;
  }
  // A word written with the wrong bit 7 is reported but still stored.
  if (w == 0 && wordsMode)
    faults_("control word of entry " + std::to_string(entry) + " written with index bit 7 set");
  else if (w != 0 && !wordsMode)
    faults_("word " + std::to_string(w) + " of entry " + std::to_string(entry) + " written without index bit 7");
  ttt_[size_t(entry)][size_t(w)] = word;
  // The index steps on; past word 7 of an entry it points nowhere (bit 6).
  index_ = uint8_t((index_ & 0x80) | (w == 7 ? 0x40 : (entry << 3) | (w + 1)));
  // Start reads words 1 and 2 as they stand now, so they must already hold the transfer before a
  // control word with bit 15 is written.
  if (w == 0 && (word & 0x8000)) Start(entry);
}

void SdtiController::Start(int entry) {
  // Counted even when the transfer is later refused or never queued.
  ++started_;
  running_.erase(std::remove_if(running_.begin(), running_.end(), [&](const Transfer& t) { return t.entry == entry; }),
                 running_.end());
  const std::array<uint16_t, 8>& e = ttt_[size_t(entry)];
  // The request number read back at 0x1710 changes even for a transfer that never runs.
  lastIdrq_ = e[1];
  const int source = e[0] & 0xFF, destination = (e[0] >> 8) & 0x3F;
  if (!netOk_ || !OnRing(source) || !OnRing(destination)) return;
  int receptor = 0;
  if (destination == machine_) {
    // Below the initial armedAt of -1, so any receptor that matches can win.
    long armedAt = -2;
    for (int r = 0; r < 2; ++r) {
      const Receptor& rc = receptors_[size_t(r)];
      if (rc.source == source && rc.idrq == e[1] && rc.armedAt > armedAt) {
        receptor = r + 1;
        armedAt = rc.armedAt;
      }
    }
    if (receptor == 0) return;  // refused
  }
  // Queues first pak (high byte of word 2) to last pak (low byte). If first > last, the first
  // status read ends the transfer without moving a pak.
  running_.push_back({entry, receptor, e[2] >> 8, e[2] & 0xFF});
}

void SdtiController::MovePak() {
  if (running_.empty()) return;
  Transfer& t = running_.front();
  // Only the head of the queue moves, so a stalled receptor also holds back every transfer queued
  // after it.
  if ((t.receptor == 1 && stall1_) || (t.receptor == 2 && stall2_)) return;
  if (t.next <= t.last) {
    const int pak = t.next++;
    toggle_ = !toggle_;
    ++paksMoved_;
    irq_ |= kIrqPak;
    if (t.receptor != 0) {
      const uint8_t status = badPaks_.count(pak) ? kBadPak : kGoodPak;
      (t.receptor == 1 ? tstA_ : tstB_)[size_t(pak)] = status;
      // The moved flag limits source 1 or 5 to the transfer's first pak.
      if (!t.moved) irq_ |= t.receptor == 1 ? kIrqFirstA : kIrqFirstB;
    }
    t.moved = true;
  }
  // Checked after the move, so the read that moves the last pak also ends the transfer.
  if (t.next > t.last) {
    if (endTfIrq_) irq_ |= kIrqEnd;
    if (lastDbIrq_ && t.receptor != 0) irq_ |= t.receptor == 1 ? kIrqLastA : kIrqLastB;
    running_.pop_front();
  }
}

void SdtiController::CommandWord(uint32_t word) {
  if (txFull_) {
    faults_("command long " + SdtiHex(word) + " written into the full transmit FIFO");
    return;
  }
  tx_.push_back(word);
  // A command is gathered 15 longs at a time and handled only when the 15th arrives.
  if (tx_.size() < size_t(kCmdLongs)) return;
  std::array<uint32_t, 15> cmd{};
  std::copy(tx_.begin(), tx_.end(), cmd.begin());
  tx_.clear();
  // Every command is kept in sent_, whatever its destination and whether or not the ring is up.
  sent_.push_back(cmd);
  const uint8_t to = uint8_t(cmd[0] & 0xFF);
  // First byte 0 means all machines, 0x40 + the number means one; machine 5 takes 0x45.
  const bool mine = to == 0 || ((to & 0xC0) == 0x40 && (to & 0x3F) == machine_);
  // The FIFO holds kRxCommands × 16 = 256 longs. A command arriving while 256 or more are waiting
  // is dropped.
  if (!netOk_ || !mine || rx_.size() >= size_t(kRxCommands) * 16) return;
  for (uint32_t w : cmd) rx_.push_back(w);
  // The 16th long is this machine's number, given as the sender.
  rx_.push_back(uint32_t(machine_ & 0xFF));
  irq_ |= kIrqCommand;
}

}  // namespace sim
