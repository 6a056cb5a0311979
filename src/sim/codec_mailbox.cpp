/*
 * Models the codec-board mailbox from three sides: the PC's legacy I/O ports, each module's
 * register window (DprWindow) and the host processor's CBI window. All three work over one store:
 * mem_, 256 pages of 1024 addresses, plus regs_ for the unbanked addresses 0x20 to 0x3F. A control
 * byte written to a port decides what its next data bytes reach; through the common port they can
 * load address_ and then stream through MbxRead and MbxWrite. MbxWrite records which request and
 * command bytes were written, and a 0-to-1 doorbell edge calls Ring. Ring checks the protocol and
 * calls Serve for each fitted module, and Serve hands the request to CodecFirmware and writes back
 * only the changed reply bytes, then the command and the ACK.
 */
#include "sim/codec_mailbox.h"

#include <cstring>
#include <string>

#include "sim/codec_base_boards.h"
#include "sim/codec_firmware.h"
#include "sim/codec_modules.h"
#include "sim/codec_regs.h"
#include "sim/host_cpu.h"
#include "sim/host_space.h"
#include "sim/scenario.h"
#include "sim/scenario_lists.h"
#include "sim/trace.h"

namespace sim {

namespace {

// Addresses in this range are registers shared by every page (regs_); no slot or shared-area byte
// falls in it, so those bytes always live in mem_.
constexpr int kRegFirst = 0x20, kRegLast = 0x3F;
// ORed into the byte after a kAddrHigh control, giving addresses 0x200 to 0x2FF.
constexpr int kHighBank = 0x200;
// Page 1 holds bytes 0 to 31 of every request: the command at slot + 0 and the ACK at slot + 1.
constexpr int kRequestPage = 1;
constexpr int kBoardVersionAt = 2, kBoardVersionLen = 5;

}  // namespace

// Module m's registers kDprRegs to kDprRegs + 8191: its mailbox memory. An access that
// runs past the end takes the plain registers beyond.
class CodecMailbox::DprWindow final : public SpaceDevice {
 public:
  // Covers the whole 8 KB range at once, so every access to it comes through Read or Write below.
  DprWindow(CodecMailbox& mbx, HostSpace& space, int module) : mbx_(mbx), space_(space), module_(module) {
    space.Attach(kDprRegs, kDprRegs + kDprBytes - 1, *this);
  }
  uint32_t Read(uint32_t address, int width) override {
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) {
      const uint32_t a = address + uint32_t(i);
      // b is unsigned, so an address below kDprRegs wraps high and falls through to the plain
      // registers, just like one past the end.
      const uint32_t b = a - kDprRegs;
      uint32_t byte = 0;
      if (b < uint32_t(kDprBytes)) {
        byte = mbx_.DprByte(module_, int(b));
        // flips_ changes only the module's view; the PC ports and the CBI window read the stored
        // byte.
        if (!mbx_.flips_.empty()) {
          const auto f = mbx_.flips_.find(module_ * kDprBytes + int(b));
          if (f != mbx_.flips_.end()) byte ^= f->second;
        }
      } else {
        byte = space_.Plain(a, 1);
      }
      v |= byte << (8 * i);
    }
    return v;
  }
  void Write(uint32_t address, int width, uint32_t value) override {
    for (int i = 0; i < width; ++i) {
      const uint32_t a = address + uint32_t(i);
      const uint32_t b = a - kDprRegs;
      const uint8_t byte = uint8_t(value >> (8 * i));
      if (b < uint32_t(kDprBytes))
        mbx_.mem_[mbx_.At(int(b) / kSlotLen, SlotAddr(module_) + int(b) % kSlotLen)] = byte;
      else
        space_.SetPlain(a, 1, byte);
    }
  }

 private:
  CodecMailbox& mbx_;
  HostSpace& space_;
  int module_;
};

// The host board's CBI window onto the modules' mailbox memories.
class CodecMailbox::CbiWindow final : public SpaceDevice {
 public:
  static constexpr uint32_t kPageReg = kCbiBase + 0x2A;

  CbiWindow(CodecMailbox& mbx, HostSpace& space) : mbx_(mbx) {
    space.Attach(kPageReg, kCbiControl, *this);
    // Slots 0 to 5 lie back to back (0x40 to 0xFF), as do slots 6 and 7 (0x240 to 0x27F), so two
    // ranges cover all eight windows.
    space.Attach(kCbiBase + uint32_t(SlotAddr(0)), kCbiBase + uint32_t(SlotAddr(5)) + kSlotLen - 1, *this);
    space.Attach(kCbiBase + uint32_t(SlotAddr(6)), kCbiBase + uint32_t(SlotAddr(7)) + kSlotLen - 1, *this);
  }
  uint32_t Read(uint32_t address, int width) override {
    uint32_t v = 0;
    // Goes byte by byte with the first byte lowest, so one wide access may span the page register,
    // the control byte and window bytes.
    for (int i = 0; i < width; ++i) v |= uint32_t(ReadByte(address + uint32_t(i))) << (8 * i);
    return v;
  }
  void Write(uint32_t address, int width, uint32_t value) override {
    for (int i = 0; i < width; ++i) WriteByte(address + uint32_t(i), uint8_t(value >> (8 * i)));
  }

 private:
  // The module and byte of the window an address reaches; module -1 for none.
  int ModuleAt(uint32_t address, int& offset) const {
    const int a = int(address - kCbiBase);
    for (int m = 0; m < CodecModules::kModules; ++m)
      if (a >= SlotAddr(m) && a < SlotAddr(m) + kSlotLen) {
        offset = a - SlotAddr(m);
        return m;
      }
    return -1;
  }
  bool Floats(int m) const { return !mbx_.bases_ || !mbx_.bases_->Fitted(CodecBaseBoards::BoardOf(m)); }
  // With a page line of 3, page 0x0A reaches page 0x02, while the page register itself still reads
  // back 0x0A.
  int Page() const { return mbx_.cbiPageLine_ < 0 ? mbx_.cbiPage_ : mbx_.cbiPage_ & ~(1 << mbx_.cbiPageLine_); }
  uint8_t ReadByte(uint32_t address) const {
    if (address == kPageReg) return uint8_t(mbx_.cbiPage_);
    if (address == kCbiControl) return mbx_.cbiControl_;
    int k = 0;
    const int m = ModuleAt(address, k);
    if (m < 0) return 0xFF;  // (between the windows: only wide accesses reach here)
    if (Floats(m)) return 0xFF;
    const uint8_t mask = mbx_.cbiStuckMask_[size_t(m)];
    // Page times 32 plus k gives byte 0 to 8191 of the module's mailbox memory, the same byte
    // DprWindow reaches at kDprRegs + b.
    const int b = Page() * kSlotLen + k;
    uint8_t byte = mbx_.DprByte(m, b);
    if (!mbx_.cbiFaults_.empty())
      if (const auto f = mbx_.cbiFaults_.find(m * kDprBytes + b); f != mbx_.cbiFaults_.end()) byte ^= f->second;
    // Faults are applied first, then stuck bits: with mask 0x04 and level 0x04, a stored 0x10
    // reads 0x14. The stored byte is left as it is.
    return uint8_t((byte & ~mask) | (mbx_.cbiStuckLevel_[size_t(m)] & mask));
  }
  void WriteByte(uint32_t address, uint8_t value) {
    if (address == kPageReg) {
      mbx_.cbiPage_ = value;
      return;
    }
    if (address == kCbiControl) {
      mbx_.cbiControl_ = value;
      mbx_.cbiControls_.push_back({kCbiControl, value});
      return;
    }
    int k = 0;
    const int m = ModuleAt(address, k);
    if (m < 0 || Floats(m)) return;
    // Stored as written; faults and stuck bits only change what this window reads.
    mbx_.mem_[mbx_.At(Page(), SlotAddr(m) + k)] = value;
  }

  CodecMailbox& mbx_;
};

// The control byte of the second codec video base: recorded, then passed on to what
// answered there (the audio FPGA's window).
class CodecMailbox::CbiSecondControl final : public SpaceDevice {
 public:
  CbiSecondControl(CodecMailbox& mbx, HostSpace& space)
      : mbx_(mbx), space_(space), below_(space.DeviceAt(kCbiSecondControl)) {
    space.Attach(kCbiSecondControl, kCbiSecondControl, *this);
  }
  uint32_t Read(uint32_t address, int width) override {
    return below_ ? below_->Read(address, width) : space_.Plain(address, width);
  }
  void Write(uint32_t address, int width, uint32_t value) override {
    mbx_.cbiControls_.push_back({kCbiSecondControl, uint8_t(value)});
    if (below_) below_->Write(address, width, value);
    else space_.SetPlain(address, width, value);
  }

 private:
  CodecMailbox& mbx_;
  HostSpace& space_;
  SpaceDevice* below_;
};

// Scenario entries that fail to parse are skipped. Entries for the same byte combine by XOR in
// flips_ and cbiFaults_, so one mask given twice cancels; for a stuck bit, the later entry sets
// its level.
CodecMailbox::CodecMailbox(const Scenario& s)
    : readNs_(s.Number("codec.mbx.read_ns")),
      silent_(int(s.Number("codec.mbx.silent"))),
      slow_(int(s.Number("codec.mbx.slow"))),
      slowReads_(s.Number("codec.mbx.slow_reads")) {
  mem_.assign(size_t(kPages) * kSpan, 0);
  for (const std::string& entry : ListEntries(s.Value("codec.dpr.flip"))) {
    int m = 0;
    uint32_t offset = 0;
    uint8_t mask = 0;
    if (ParseDprFlip(entry, m, offset, mask)) flips_[m * kDprBytes + int(offset)] ^= mask;
  }
  cbiPageLine_ = int(s.Number("codec.cbi.page_line"));
  for (const std::string& entry : ListEntries(s.Value("codec.cbi.stuck"))) {
    int m = 0, bit = 0, level = 0;
    if (!ParseCbiStuck(entry, m, bit, level)) continue;
    cbiStuckMask_[size_t(m)] |= uint8_t(1 << bit);
    cbiStuckLevel_[size_t(m)] = uint8_t((cbiStuckLevel_[size_t(m)] & ~(1 << bit)) | level << bit);
  }
  for (const std::string& entry : ListEntries(s.Value("codec.dpram.faults"))) {
    int m = 0, page = 0, offset = 0;
    uint8_t bits = 0;
    if (ParseCbiFault(entry, m, page, offset, bits)) cbiFaults_[m * kDprBytes + page * kSlotLen + offset] ^= bits;
  }
}

CodecMailbox::~CodecMailbox() = default;

// Models not found stay null: without bases_ every port floats and no module is served, and
// without firmware_ each request is answered 0xFE.
void CodecMailbox::Attach(Unit& unit) {
  bases_ = unit.Find<CodecBaseBoards>();
  firmware_ = unit.Find<CodecFirmware>();
  modules_ = unit.Find<CodecModules>();
  unit.AttachPorts(*this, CodecBaseBoards::kPort1, 4);       // 0x310 to 0x313
  unit.AttachPorts(*this, CodecBaseBoards::kCommonPort, 2);  // 0x31E, 0x31F
  // Over the modules' own registers and the aliases of a single module: each module
  // reaches its own mailbox memory.
  if (CodecRegs* regs = unit.Find<CodecRegs>())
    for (int m = 0; m < CodecModules::kModules; ++m)
      windows_[size_t(m)] = std::make_unique<DprWindow>(*this, regs->Space(m), m);
  // (After the audio board: the second control byte lies over its window.)
  if (HostCpu* cpu = unit.Find<HostCpu>()) {
    cbi_ = std::make_unique<CbiWindow>(*this, cpu->Space());
    cbiSecond_ = std::make_unique<CbiSecondControl>(*this, cpu->Space());
  }
}

uint8_t CodecMailbox::Byte(int page, int address) const {
  // Masked to 10 bits, so 0x42A reaches the page register; the unbanked registers answer the same
  // on every page.
  address &= 0x3FF;
  if (address >= kRegFirst && address <= kRegLast) return regs_[size_t(address - kRegFirst)];
  return mem_[At(page, address)];
}

void CodecMailbox::SetByte(int page, int address, uint8_t value) {
  address &= 0x3FF;
  if (address >= kRegFirst && address <= kRegLast) regs_[size_t(address - kRegFirst)] = value;
  else mem_[At(page, address)] = value;
}

std::vector<uint8_t> CodecMailbox::Slot(int m, int count) const {
  // Byte i of the slot comes from page 1 + i / 32 at slot + i % 32, so i = 40 is page 2, slot + 8.
  // count is capped at 1024.
  const int base = m < 0 ? 0 : SlotAddr(m);
  std::vector<uint8_t> out;
  for (int i = 0; i < count && i < kSlotBytes; ++i)
    out.push_back(Byte(kRequestPage + i / kSlotLen, base + i % kSlotLen));
  return out;
}

CodecMailbox::PortKind CodecMailbox::Kind(int port) const {
  const int common = bases_ ? bases_->CommonPort() : CodecBaseBoards::kCommonPort;
  // Tested first, so in the old layout, where the common port is 0x310, port 0x310 counts as the
  // common port rather than base 1.
  if (port == common) return kCommon;
  if (port == CodecBaseBoards::kPort1) return kBase1;
  if (port == CodecBaseBoards::kPort2) return kBase2;
  return kNone;
}

bool CodecMailbox::Floats(int port) const {
  if (!bases_) return true;
  if (port == CodecBaseBoards::kPort1) return !bases_->Fitted(1);
  if (port == CodecBaseBoards::kPort2) return !bases_->Fitted(2);
  // The common port of its own: there while a base board is.
  return Kind(port) != kCommon || !(bases_->Fitted(1) || bases_->Fitted(2));
}

bool CodecMailbox::Streaming(int port) const {
  const int common = bases_ ? bases_->CommonPort() : CodecBaseBoards::kCommonPort;
  const uint8_t c = ctl_[PortIdx(common)];
  // ctlSeq_ orders control writes, and 0 means never written: a base port whose control byte was
  // never written streams as soon as the common port is set to 0x0C or 0x0D.
  return (c == kData || c == kDataInc) && ctlSeq_[PortIdx(common)] > ctlSeq_[PortIdx(port)];
}

uint32_t CodecMailbox::Read(Unit& unit, uint32_t off, int width) {
  uint32_t v = 0;
  for (int i = 0; i < width; ++i) {
    // The low bit of p picks the control byte (odd) or the data byte (even); PortIdx folds 0x310,
    // 0x312 and 0x31E to 0, 1 and 7.
    const int p = int(off + uint32_t(i) - kLegacyIo);
    const int port = p & ~1;
    // Charged for every byte read, whether the port floats or not.
    unit.ChargeReadNs(readNs_);
    uint8_t b = 0xFF;
    if (!Floats(port)) b = (p & 1) ? ctl_[PortIdx(port)] : DataRead(unit, port);
    v |= uint32_t(b) << (8 * i);
  }
  return v;
}

void CodecMailbox::Write(Unit& unit, uint32_t off, int width, uint32_t value) {
  for (int i = 0; i < width; ++i) {
    const int p = int(off + uint32_t(i) - kLegacyIo);
    const int port = p & ~1;
    const uint8_t b = uint8_t(value >> (8 * i));
    if (Floats(port)) continue;
    if (p & 1) {
      ctl_[PortIdx(port)] = b;
      ctlSeq_[PortIdx(port)] = ++seq_;
    } else {
      DataWrite(unit, port, b);
    }
  }
}

uint8_t CodecMailbox::DataRead(Unit&, int port) {
  const PortKind kind = Kind(port);
  const uint8_t c = ctl_[PortIdx(port)];
  const int board = kind == kBase2 ? 2 : 1;
  const bool basePort = port == CodecBaseBoards::kPort1 || port == CodecBaseBoards::kPort2;
  if (kind == kCommon) {
    switch (c) {
      case kData: return MbxRead(false);
      case kDataInc: return MbxRead(true);
      case kAddrLow: return uint8_t(address_);
      case kBoard: return uint8_t(select_);
      default:
        // Old layout: the other indices are the base board's own registers.
        return basePort ? bases_->Reg(board, c) : ownRegs_[c];
    }
  }
  // Only a port that does not float gets here, so bases_ is set. Whether the address advances
  // follows the common port's control: 0x0D advances and 0x0C does not.
  if (Streaming(port)) return MbxRead(ctl_[PortIdx(bases_->CommonPort())] == kDataInc);
  return bases_->Reg(board, c);
}

void CodecMailbox::DataWrite(Unit& unit, int port, uint8_t value) {
  const PortKind kind = Kind(port);
  const uint8_t c = ctl_[PortIdx(port)];
  const int board = kind == kBase2 ? 2 : 1;
  const bool basePort = port == CodecBaseBoards::kPort1 || port == CodecBaseBoards::kPort2;
  if (kind == kCommon) {
    switch (c) {
      case kAddrLow: address_ = value; return;
      // A 0x03 control followed by data 0x45 loads address 0x245.
      case kAddrHigh: address_ = kHighBank | value; return;
      case kData: MbxWrite(unit, value, false); return;
      case kDataInc: MbxWrite(unit, value, true); return;
      case kBoard: select_ = value; return;
      default:
        if (basePort) bases_->SetReg(board, c, value);
        else ownRegs_[c] = value;
        return;
    }
  }
  if (Streaming(port)) MbxWrite(unit, value, ctl_[PortIdx(bases_->CommonPort())] == kDataInc);
  else bases_->SetReg(board, c, value);
}

uint8_t CodecMailbox::MbxRead(bool advance) {
  const int a = address_;
  // Read before the hold below, so the read that ends the hold still returns 0xFF: with slow_reads
  // 3, reads 1 to 3 give 0xFF and read 4 gives the ACK.
  uint8_t v = Byte(page_, a);
  if (page_ == kRequestPage) {
    for (int m = 0; m < CodecModules::kModules; ++m) {
      // Only a module's ACK byte (slot + 1) counts. A hold of -1 never reaches 0, so a silent
      // module stays busy.
      if (a != SlotAddr(m) + 1) continue;
      ++ackReads_[size_t(m)];
      if (hold_[size_t(m)] > 0 && --hold_[size_t(m)] == 0) SetByte(page_, a, final_[size_t(m)]);
    }
  }
  // Wraps from 0x3FF to 0.
  if (advance) address_ = (address_ + 1) & 0x3FF;
  return v;
}

void CodecMailbox::MbxWrite(Unit& unit, uint8_t value, bool advance) {
  const int a = address_;
  if (a == kPageReg) {
    page_ = value;
  } else if (a == kDoorbell) {
    const uint8_t before = bell_;
    bell_ = value;
    // A value over 1 is also kept in bell_, so a 1 after it is faulted and does not ring; only a
    // 0-to-1 edge calls Ring.
    if (value > 1) unit.ProtocolFault(Name(), "doorbell written " + Hex2(value) + ", not 0 or 1");
    else if (value == 1 && before != 0) unit.ProtocolFault(Name(), "doorbell written 1 without a 0 before it");
    if (before == 0 && value == 1) Ring(unit);
  }
  // The page and doorbell registers are stored here as well, so they read back as written.
  SetByte(page_, a, value);
  const bool banked = a < kRegFirst || a > kRegLast;
  // Pages 1 to 32 hold the 1024 request bytes; slot is the address's 32-byte group, with the
  // shared area as group 0.
  if (banked && page_ >= kRequestPage && page_ < kRequestPage + kSlotBytes / kSlotLen) {
    const size_t slot = size_t(a) / kSlotLen;
    const bool command = page_ == kRequestPage && a % kSlotLen == 0;
    // Only the first late byte of a slot is kept, until the slot's next command byte or the
    // doorbell clears it.
    if (!command && posted_.test(slot) && late_[slot].empty())
      late_[slot] = "request byte " + std::to_string((page_ - kRequestPage) * kSlotLen + a % kSlotLen) +
                    " of the slot at " + Hex2(uint32_t(a & ~(kSlotLen - 1)) >> 8) +
                    Hex2(uint32_t(a & ~(kSlotLen - 1))) + " written after its command byte";
    if (command) {
      posted_.set(slot);
      late_[slot].clear();
    }
  }
  // Only page 1 counts for Ring: it tests the command bytes and byte 1 of each slot.
  if (banked && page_ == kRequestPage) written_.set(size_t(a));
  if (advance) address_ = (address_ + 1) & 0x3FF;
}

void CodecMailbox::Ring(Unit& unit) {
  // These faults are raised whether or not the boards are selected, and posted_ and late_ are
  // cleared either way.
  if (posted_.none()) unit.ProtocolFault(Name(), "doorbell with no command byte written since the last one");
  for (std::string& late : late_) {
    if (!late.empty()) unit.ProtocolFault(Name(), late);
    late.clear();
  }
  posted_.reset();
  if (select_ != 1) {
    // No fault: the module PIC monitor asks the version this way whatever the select.
    unit.Event("MBX doorbell ignored: codec boards not selected (select " + Hex2(unsigned(select_)) + ")");
    written_.reset();
    return;
  }
  ++doorbells_;
  // Bit m of fitted is module m; a module is served only when both it and its base board are
  // fitted.
  const int fitted = modules_ ? modules_->Fitted() : 0;
  const bool sharedCommand = written_.test(0);
  const bool sharedParams = written_.test(1);
  const uint8_t shared = Byte(kRequestPage, 0);
  for (int m = 0; m < CodecModules::kModules; ++m) {
    if (!(fitted >> m & 1) || !bases_ || !bases_->Fitted(CodecBaseBoards::BoardOf(m))) continue;
    const int slot = SlotAddr(m);
    if (written_.test(size_t(slot))) {
      // The module keeps its own command, but takes the shared area's parameters when its own byte
      // 1 was not written and the shared byte 1 was.
      Serve(unit, m, Byte(kRequestPage, slot), !written_.test(size_t(slot + 1)) && sharedParams, false);
    } else if (sharedCommand) {
      Serve(unit, m, shared, true, true);
    }
  }
  if (sharedCommand && shared == kVersionCmd && firmware_) {
    const auto& v = firmware_->BoardVersion();
    for (int i = 0; i < kBoardVersionLen; ++i) SetByte(kRequestPage, kBoardVersionAt + i, v[size_t(i)]);
  }
  // Cleared only after every module has been looked at.
  written_.reset();
}

void CodecMailbox::Serve(Unit& unit, int m, uint8_t command, bool sharedParams, bool sharedCommand) {
  const size_t mi = size_t(m);
  const int slot = SlotAddr(m);
  // A hold left from the previous request is dropped.
  hold_[mi] = 0;
  // The request is never executed, so the slot's other bytes stay as the PC wrote them.
  if (silent_ >> m & 1) {
    SetByte(kRequestPage, slot + 1, kAckBusy);
    hold_[mi] = -1;
    unit.Event("MBX " + std::to_string(m) + " cmd " + Hex2(command) + " taken, never acknowledged");
    return;
  }
  // The request as the module sees it: its slot's (or the shared area's) 32 bytes of
  // each of the pages 1 to 32, copied a page's part at a time; a request of the shared
  // area is first copied into the module's slot.
  std::array<uint8_t, kSlotBytes>& image = image_;
  const int from = sharedParams ? 0 : slot;
  for (int part = 0; part < kSlotBytes / kSlotLen; ++part) {
    std::memcpy(&image[size_t(part * kSlotLen)], &mem_[At(kRequestPage + part, from)], kSlotLen);
    // Only with shared parameters: the slot then holds the request the module actually took.
    if (from != slot) std::memcpy(&mem_[At(kRequestPage + part, slot)], &image[size_t(part * kSlotLen)], kSlotLen);
  }
  // The module sees the command being served, even when its slot's byte 0 was never written.
  image[0] = command;
  asTaken_ = image;
  // Execute may change image; asTaken_ keeps the request for the comparison below.
  const uint8_t ack = firmware_ ? firmware_->Execute(m, image) : uint8_t(0xFE);
  // The reply: the bytes the module answered (it may have written its mailbox memory
  // as registers meanwhile), then the command mark and the ACK.
  // (A page's part at a time: most requests are answered in a few bytes, and a part the
  // module left alone is passed over whole.)
  for (int part = 0; part < kSlotBytes / kSlotLen; ++part) {
    const size_t at = size_t(part * kSlotLen);
    if (std::memcmp(&image[at], &asTaken_[at], kSlotLen) == 0) continue;
    uint8_t* to = &mem_[At(kRequestPage + part, slot)];
    // Part 0 starts at byte 2, because the command and ACK bytes are written last, below.
    for (int j = part == 0 ? 2 : 0; j < kSlotLen; ++j)
      if (image[at + size_t(j)] != asTaken_[at + size_t(j)]) to[j] = image[at + size_t(j)];
  }
  SetByte(kRequestPage, slot, sharedCommand ? uint8_t(command | kSharedMark) : command);
  SetByte(kRequestPage, slot + 1, ack);
  // The ACK is kept in final_ and shown as 0xFF until slowReads_ reads of it have passed
  // (MbxRead).
  if ((slow_ >> m & 1) && slowReads_ > 0) {
    final_[mi] = ack;
    hold_[mi] = slowReads_;
    SetByte(kRequestPage, slot + 1, kAckBusy);
  }
  if (unit.Tracing()) unit.Event("MBX " + std::to_string(m) + " cmd " + Hex2(command) + " ack " + Hex2(ack));
}

}  // namespace sim
