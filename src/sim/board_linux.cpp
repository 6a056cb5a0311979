/*
 * Simulates boards that run Linux and answer the host's UDP datagrams. BoardLinuxNet builds one
 * BoardLinux per scenario entry. Attach binds each board to the unit's FPGA space, flash and I2C,
 * and installs a Router as the host services' UDP peer. A datagram then passes through Exchange,
 * which applies boot loss, injected faults and late replies, and on to Serve. Serve dispatches on
 * the big-endian command code to handlers for memory, register, bus, PCI, file, microcode and SAS
 * requests. Every reply opens with a status byte.
 */
#include "sim/board_linux.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

#include "sim/codec_regs.h"
#include "sim/fpga_module.h"
#include "sim/host_regfile.h"
#include "sim/host_services.h"
#include "sim/scenario_lists.h"
#include "sim/trace.h"

namespace sim {

namespace {

constexpr int kMaxData = 1460;  // data bytes of one datagram
// Disk command answers: no microcode run yet, a PHY with no disk, a transfer the disk
// refused.
constexpr uint8_t kNoMicrocode = 1, kNoDisk = 1, kDiskError = 5;

using Bytes = std::vector<uint8_t>;

// Reads n bytes most significant first; every caller checks the datagram length before calling.
uint64_t Be(const Bytes& d, size_t at, int n) {
  uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | d[at + size_t(i)];
  return v;
}

void PutBe(Bytes& d, uint64_t v, int n) {
  // Appends the n low bytes of v, most significant first.
  for (int i = n - 1; i >= 0; --i) d.push_back(uint8_t(v >> (8 * i)));
}

// The four-byte reply head, with the status in byte 0 and any payload following.
Bytes Status(uint8_t status) { return {status, 0, 0, 0}; }

// A NUL-terminated name of at most 255 characters at a descriptor offset.
std::string Name(const Bytes& b, size_t at) {
  std::string s;
  // Stops at a NUL, at the end of the buffer, or after 255 characters.
  for (size_t i = at; i < b.size() && i < at + 255 && b[i] != 0; ++i) s += char(b[i]);
  return s;
}

uint32_t PciKey(int bus, int device, int function, uint32_t reg) {
  // Bus goes in bits 20-27, device 15-19, function 12-14 and register 0-11, each masked to its
  // width. Example: bus 1, device 0, function 0, register 0x70 gives 0x100070.
  return uint32_t(bus & 0xFF) << 20 | uint32_t(device & 31) << 15 | uint32_t(function & 7) << 12 | (reg & 0xFFF);
}

// The peer the host services hold: hands every request to the boards' network.
class Router final : public UdpPeer {
 public:
  explicit Router(BoardLinuxNet& net) : net_(net) {}
  int Exchange(Unit& unit, const UdpRequest& request, std::vector<uint8_t>& reply) override {
    return net_.Exchange(unit, request, reply);
  }

 private:
  BoardLinuxNet& net_;
};

}  // namespace

uint32_t BoardLinux::File::Kind() const {
  // Bytes 4 to 7, low byte first; 0 for a file shorter than eight bytes.
  if (bytes.size() < 8) return 0;
  return uint32_t(bytes[4]) | uint32_t(bytes[5]) << 8 | uint32_t(bytes[6]) << 16 | uint32_t(bytes[7]) << 24;
}

std::string BoardLinux::File::Path() const { return Name(bytes, 308); }
std::string BoardLinux::File::Script() const { return Name(bytes, 564); }

std::vector<uint8_t> BoardLinux::File::Data() const {
  if (bytes.size() < 4) return {};
  // Bytes 2 and 3 (low first) give where the data begins; an offset at or past the end gives no
  // data.
  const size_t from = size_t(bytes[2]) | size_t(bytes[3]) << 8;
  return from < bytes.size() ? Bytes(bytes.begin() + long(from), bytes.end()) : Bytes{};
}

BoardLinux::BoardLinux(uint32_t address, int module, const Scenario& s)
    : address_(address),
      module_(module),
      version_(s.Value("linux.version")),
      flags_(uint32_t(s.Number("linux.flags"))),
      bootRequests_(s.Number("linux.boot_requests")),
      bootLeft_(bootRequests_),
      ucodeVersion_(s.Value("linux.version.ucode")),
      ucodeFails_(s.Is("linux.ucode", "fails")),
      odd16Aligned_(s.Is("linux.odd16", "aligned")),
      disks_(s) {
  // Defaults come first so that storage.pci entries can overwrite them.
  PciDefaults();
  if (module == kStorageModule) {
    ddr_[0].TakeStorageFaults(s);
    RegPreset p;
    for (const std::string& entry : ListEntries(s.Value("storage.pci")))
      if (ParseStoragePci(entry, p)) SetPciReg(p.module, 0, 0, p.offset, p.value);
    AttachStoragePorts();
  }
  const std::string& f = s.Value("linux.fault");
  // Any other text, including none, means no fault.
  const Fault fault = f == "silent"  ? Fault::Silent
                      : f == "error" ? Fault::Error
                      : f == "late"  ? Fault::Late
                                     : Fault::None;
  SetFault(fault, int(s.Number("linux.fault.cmd")), uint8_t(s.Number("linux.fault.status")),
           s.Number("linux.fault.after"), s.Number("linux.fault.count"));
}

void BoardLinux::SetFault(Fault fault, int command, uint8_t status, long after, long count) {
  fault_ = fault;
  faultCmd_ = command;
  faultStatus_ = status;
  faultAfter_ = after;
  faultCount_ = count;
  faultSeen_ = 0;
}

BoardLinux::Fault BoardLinux::FaultFor(int code) {
  // A command of -1 or below lets every command match. Matching datagrams are counted: the first
  // faultAfter_ pass, then faultCount_ are faulted, or all later ones when the count is 0.
  // Example: after 2, count 3 faults the third to fifth match.
  if (fault_ == Fault::None || (faultCmd_ >= 0 && code != faultCmd_)) return Fault::None;
  ++faultSeen_;
  if (faultSeen_ <= faultAfter_) return Fault::None;
  if (faultCount_ > 0 && faultSeen_ > faultAfter_ + faultCount_) return Fault::None;
  return fault_;
}

void BoardLinux::WatchHps(Unit& unit) {
  HostRegFile* regs = unit.Find<HostRegFile>();
  if (regs == nullptr) return;
  const int starts = regs->Pic(HostRegFile::kUartL).HpsStarts();
  // A change in the HPS start count means the board restarted, so the boot loss starts over.
  if (starts == hpsSeen_) return;
  hpsSeen_ = starts;
  bootLeft_ = bootRequests_;
}

int BoardLinux::Exchange(Unit& unit, const UdpRequest& r, std::vector<uint8_t>& reply) {
  reply.clear();
  bool answered = false;
  bool late = false;
  Bytes answer;
  if (!r.datagram.empty()) {
    ++datagrams_;
    const Bytes& d = r.datagram;
    if (module_ == kStorageModule) WatchHps(unit);
    if (bootLeft_ > 0) {
      // Lost datagrams are not counted by FaultFor.
      --bootLeft_;  // Linux is still starting: the datagram is lost
    } else {
      const int code = d.size() >= 2 ? int(Be(d, 0, 2)) : -1;
      const Fault fault = FaultFor(code);
      // A non-zero byte 2 still gets the request served, but no reply goes back.
      const bool noAck = d.size() > 2 && d[2] != 0;
      if (fault == Fault::Error) {
        // An error fault answers the injected status without serving the request.
        answer = Status(faultStatus_);
        answered = !noAck;
      } else if (fault != Fault::Silent) {
        // A silent fault neither serves nor answers. Anything shorter than four bytes is refused
        // without reaching the handlers.
        answer = d.size() < 4 ? Status(kRefused) : Serve(unit, d, r.timeoutMs);
        // An empty answer counts as good for the checks.
        CheckRequest(unit, d, answer.empty() ? kGood : answer[0]);
        answered = !noAck;
        late = fault == Fault::Late;
      }
    }
  }
  // Replies that came too late wait in the host's receive queue and are received first.
  if (!late_.empty()) {
    // While replies are queued, each exchange returns the oldest one and queues its own answer
    // behind it, so replies keep their order.
    reply = std::move(late_.front());
    late_.pop_front();
    if (answered) late_.push_back(std::move(answer));
  } else if (answered) {
    // A late fault only queues the reply; this exchange returns nothing.
    if (late)
      late_.push_back(std::move(answer));
    else
      reply.assign(answer.begin(), answer.end());  // the caller's buffer keeps its room
  }
  // The result is always 0; an empty reply means no answer.
  return 0;
}

void BoardLinux::CheckRequest(Unit& unit, const Bytes& d, uint8_t status) const {
  const bool badSize = d.size() < kMinDatagram || d.size() > kMaxDatagram, badHead = d.size() > 3 && d[3] != 0;
  // Texts are produced only when the size, the header byte or the status is off.
  if (!badSize && !badHead && status != kUnknown && status != kRefused) return;  // (the usual case: no texts)
  // The board's address is written dotted, high byte first.
  const std::string model = "Linux board " + std::to_string(address_ >> 24) + "." +
                            std::to_string(address_ >> 16 & 0xFF) + "." + std::to_string(address_ >> 8 & 0xFF) + "." +
                            std::to_string(address_ & 0xFF);
  const std::string cmd = "command " + (d.size() >= 2 ? Hex2(d[0]) + Hex2(d[1]) : std::string("?"));
  if (badSize)
    unit.ProtocolFault(model, cmd + " in a datagram of " + std::to_string(d.size()) + " bytes, not 64 to 1476");
  if (badHead) unit.ProtocolFault(model, cmd + " with header byte 3 = " + Hex2(d[3]) + ", not 0");
  if (status == kUnknown) unit.ProtocolFault(model, "unknown " + cmd);
  if (status == kRefused) unit.ProtocolFault(model, cmd + " refused: a malformed request");
}

Bytes BoardLinux::Serve(Unit& unit, const Bytes& d, int timeoutMs) {
  const int code = int(Be(d, 0, 2));
  // Codes not listed here go to Other, which answers kUnknown for any it does not know either.
  switch (code) {
    case 0x0002:
      return Typed(unit, d, false);
    case 0x0003:
      return Typed(unit, d, true);
    case 0x0005:
      return Bus(unit, d, false);
    case 0x0007:
      return Bus(unit, d, true);
    case 0x000F:
      return FileCmd(d, timeoutMs);
    case 0x0011:
      return Batch(unit, d);
    case 0x8004:
      return UcodeCmd(d);
    case 0x0014:
    case 0x8002:
    case 0x8003:
      return DdrCmd(d);
    default:
      return Other(d, code);
  }
}

void BoardLinux::AttachStoragePorts() {
  // Both devices are registered in the FPGA device list, which is searched before the FPGA space
  // itself.
  memPort_ = std::make_unique<StorageMemPort>(ddr_[0]);
  loopReset_ = std::make_unique<StorageLoopReset>();
  AttachFpgaDevice(StorageMemPort::kStart, StorageMemPort::kLast, *memPort_);
  AttachFpgaDevice(StorageLoopReset::kReg, StorageLoopReset::kLast, *loopReset_);
}

void BoardLinux::SasDebugCopy(uint32_t address, uint32_t count) {
  // Bit 31 of the count picks the direction: set copies DDR 0 into the SAS buffer, clear copies
  // back. The remaining bits are the length, moved in 64 KiB chunks from buffer offset 0. Example:
  // 0x80020000 copies 0x20000 bytes from DDR in two chunks.
  constexpr uint32_t kFromDdr = 0x80000000u;
  constexpr size_t kChunk = 0x10000;
  std::vector<uint8_t> bytes;
  const bool fromDdr = (count & kFromDdr) != 0;
  for (uint64_t done = 0, total = count & ~kFromDdr; done < total;) {
    const size_t n = size_t(std::min<uint64_t>(kChunk, total - done));
    bytes.resize(n);
    // The DDR address is kept to 32 bits, so it wraps past the top.
    const uint32_t at = uint32_t(address + done);
    if (fromDdr) {
      ddr_[0].ReadBytes(at, bytes.data(), n);
      sasBuffer_.WriteBytes(uint32_t(done), bytes.data(), n);
    } else {
      sasBuffer_.ReadBytes(uint32_t(done), bytes.data(), n);
      ddr_[0].WriteBytes(at, bytes.data(), n);
    }
    done += n;
  }
}

void BoardLinux::AttachFpgaDevice(uint32_t first, uint32_t last, SpaceDevice& device) {
  fpgaDevices_.push_back({first, last, &device});
}

SpaceDevice* BoardLinux::FpgaDeviceAt(uint32_t offset) const {
  for (const FpgaDevice& d : fpgaDevices_)
    if (offset >= d.first && offset <= d.last) return d.device;
  return nullptr;
}

void BoardLinux::Bind(Unit& unit) {
  FpgaModules* modules = unit.Find<FpgaModules>();
  CodecRegs* regs = unit.Find<CodecRegs>();
  // Storage boards use the storage flash, space and I2C. Other boards use their module's codec
  // space and I2C. Without those finds, the board falls back to its own fpga_ and has no I2C. The
  // loop reset register is pointed at the space chosen here.
  flash_ = modules ? &modules->Flash() : nullptr;
  if (module_ == kStorageModule) {
    if (modules) flash_ = &modules->StorageFlash();
    fpgaSpace_ = modules ? &modules->StorageSpace() : &fpga_;
    i2c_ = modules ? &modules->StorageI2c() : nullptr;
    if (loopReset_) loopReset_->ReadFrom(fpgaSpace_);
  } else {
    fpgaSpace_ = regs ? &regs->Space(module_) : &fpga_;
    i2c_ = regs ? &regs->I2c(module_) : nullptr;
  }
}

uint32_t BoardLinux::Read(Unit&, uint32_t address, int width) {
  // Addresses below kFpgaBase reach DDR 0. Above it, the offset from kFpgaBase goes to an attached
  // device if one covers it, else to the FPGA space.
  if (address < kFpgaBase) return ddr_[0].Read(address, width);
  if (SpaceDevice* d = FpgaDeviceAt(address - kFpgaBase)) return d->Read(address - kFpgaBase, width);
  return Fpga().Read(address - kFpgaBase, width);
}

void BoardLinux::Write(Unit&, uint32_t address, int width, uint32_t value) {
  if (address < kFpgaBase) return ddr_[0].Write(address, width, value);
  if (SpaceDevice* d = FpgaDeviceAt(address - kFpgaBase)) return d->Write(address - kFpgaBase, width, value);
  Fpga().Write(address - kFpgaBase, width, value);
}

uint64_t BoardLinux::ReadWide(Unit& unit, uint32_t address, int bytes) {
  if (bytes < 8) return Read(unit, address, bytes);
  // An 8-byte access is two 4-byte ones: the low word at the address, the high word four bytes on.
  return uint64_t(Read(unit, address + 4, 4)) << 32 | Read(unit, address, 4);
}

void BoardLinux::WriteWide(Unit& unit, uint32_t address, int bytes, uint64_t value) {
  if (bytes < 8) return Write(unit, address, bytes, uint32_t(value));
  Write(unit, address, 4, uint32_t(value));
  Write(unit, address + 4, 4, uint32_t(value >> 32));
}

uint32_t BoardLinux::PciReg(int bus, int device, int function, uint32_t reg) const {
  return pci_.Read(PciKey(bus, device, function, reg), 4);
}

void BoardLinux::SetPciReg(int bus, int device, int function, uint32_t reg, uint32_t value) {
  pci_.Write(PciKey(bus, device, function, reg), 4, value);
}

// 4 width code, 5 fixed-address flag, 6-7 count, 8-11 address, from 12 the elements.
Bytes BoardLinux::Typed(Unit& unit, const Bytes& d, bool write) {
  // Width codes 0 to 3 mean 1, 2, 4 or 8 bytes per element.
  if (d.size() < 12 || d[4] > 3) return Status(kRefused);
  const int size = 1 << d[4];
  const bool fixed = d[5] != 0;
  const size_t count = size_t(Be(d, 6, 2));
  const uint32_t address = uint32_t(Be(d, 8, 4));
  // At most 1460 bytes move in total, and a write must carry them all from byte 12. Example: 730
  // two-byte elements pass, 731 are refused.
  if (count * size_t(size) > kMaxData || (write && d.size() < 12 + count * size_t(size))) return Status(kRefused);
  Bytes reply = Status(kGood);
  if (!write) reply.reserve(reply.size() + count * size_t(size));
  for (size_t k = 0; k < count; ++k) {
    // With the fixed flag, every element uses the same address.
    uint32_t a = fixed ? address : address + uint32_t(k * size_t(size));
    // With linux.odd16 = aligned, a 16-bit write drops bit 0 of its address.
    if (write && size == 2 && odd16Aligned_) a &= ~1u;
    if (write)
      WriteWide(unit, a, size, Be(d, 12 + k * size_t(size), size));
    else
      PutBe(reply, ReadWide(unit, a, size), size);
  }
  return reply;
}

// 4-5 the item-list length; items from 6: op, 32-bit address, data of a write.
Bytes BoardLinux::Batch(Unit& unit, const Bytes& d) {
  if (d.size() < 6) return Status(kRefused);
  // The item list ends at 6 plus its length. Ops 0 and 2 read a byte or a long (5 bytes each), 3
  // writes a byte (6) and 5 writes a long (9). Each read appends its width and then its value.
  const size_t end = 6 + size_t(Be(d, 4, 2));
  if (end > d.size()) return Status(kRefused);
  Bytes reply = Status(kGood);
  for (size_t p = 6; p < end;) {
    const uint8_t op = d[p];
    const size_t size = op == 0 || op == 2 ? 5 : op == 3 ? 6 : op == 5 ? 9 : 0;
    // An unknown op, or an item running past the list, refuses the whole batch, though items
    // before it have already run.
    if (size == 0 || p + size > end) return Status(kRefused);
    const uint32_t a = uint32_t(Be(d, p + 1, 4));
    if (op == 0) {
      reply.push_back(1);
      PutBe(reply, Read(unit, a, 1), 1);
    } else if (op == 2) {
      reply.push_back(4);
      PutBe(reply, Read(unit, a, 4), 4);
    } else {
      Write(unit, a, op == 3 ? 1 : 4, uint32_t(Be(d, p + 5, op == 3 ? 1 : 4)));
    }
    p += size;
  }
  return reply;
}

// 4 sub-command; data: 5 first-packet flag, 6-7 length, 8-11 offset, from 12 the data.
Bytes BoardLinux::FileCmd(const Bytes& d, int timeoutMs) {
  if (d.size() < 5) return Status(kRefused);
  switch (d[4]) {
    case 0: {
      if (d.size() < 12) return Status(kRefused);
      const size_t len = size_t(Be(d, 6, 2));
      const size_t offset = size_t(Be(d, 8, 4));
      if (d.size() < 12 + len) return Status(kRefused);
      // The first-packet flag opens a new file; data sent before any file is opened is refused.
      if (d[5] != 0) files_.emplace_back();
      if (files_.empty()) return Status(kRefused);
      Bytes& bytes = files_.back().bytes;
      // Packets may come in any order: the file grows to cover offset + len, and any gap stays
      // zero.
      if (bytes.size() < offset + len) bytes.resize(offset + len);
      std::copy(d.begin() + 12, d.begin() + long(12 + len), bytes.begin() + long(offset));
      return Status(kGood);
    }
    case 1:
      if (files_.empty()) return Status(kRefused);
      // Records the newest file's index, path, script and the request's timeout.
      runs_.push_back({files_.size() - 1, files_.back().Path(), files_.back().Script(), timeoutMs});
      return Status(kGood);
    case 10:
      ++reboots_;
      // A reboot makes the board lose its next datagrams again, as at start.
      bootLeft_ = bootRequests_;
      return Status(kGood);
    default:
      return Status(kRefused);
  }
}

Bytes BoardLinux::DdrCmd(const Bytes& d) {
  const int code = int(Be(d, 0, 2));
  size_t at, count;
  uint32_t address;
  int target = 0;
  bool write;
  // 0x0014: count at 4-5, write flag at 6, target memory at 7, 64-bit address at 8-15, data from
  // 16. 0x8002 and 0x8003 (the write): a word address at 4-7, a count at 8-11, data from 12.
  if (code == 0x0014) {
    if (d.size() < 16) return Status(kRefused);
    count = size_t(Be(d, 4, 2));
    write = d[6] != 0;
    target = d[7];
    address = uint32_t(Be(d, 8, 8));  // the memories span 4 GB
    at = 16;
  } else {
    if (d.size() < 12) return Status(kRefused);
    // The word address is in 4-byte units, so 0x100 reaches byte 0x400.
    address = uint32_t(Be(d, 4, 4) * 4);
    count = size_t(Be(d, 8, 4));
    write = code == 0x8003;
    at = 12;
  }
  if (count > kMaxData || (write && d.size() < at + count)) return Status(kRefused);
  BoardMemory& mem = ddr_[target];
  Bytes reply = Status(kGood);
  if (write) {
    mem.WriteBytes(address, d.data() + at, count);
  } else {
    const size_t head = reply.size();
    reply.resize(head + count);
    mem.ReadBytes(address, reply.data() + head, count);
  }
  return reply;
}

// I2C: 4 bus, 5 7-bit address, 6 write count, 7 read count, from 9 the bytes to write.
// SPI: 4-5 write count, 6-7 read count, from 9 the bytes to write.
Bytes BoardLinux::Bus(Unit&, const Bytes& d, bool spi) {
  if (d.size() < 9) return Status(kRefused);
  // I2C counts are one byte each and SPI counts two.
  const size_t nwr = spi ? size_t(Be(d, 4, 2)) : d[6];
  const size_t nrd = spi ? size_t(Be(d, 6, 2)) : d[7];
  if (d.size() < 9 + nwr || nrd > kMaxData) return Status(kRefused);
  const Bytes written(d.begin() + 9, d.begin() + long(9 + nwr));
  Bytes read(nrd, 0);
  if (spi) {
    // Every SPI transfer is logged. The answer comes from spiAnswer_ if one is set, else from the
    // flash, else it stays zeros; it is then cut or padded to the read count.
    spi_.push_back({written, int(nrd)});
    if (spiAnswer_)
      spiAnswer_(written, read);
    else if (flash_)
      flash_->Transfer(written, read);
    read.resize(nrd);
    Bytes reply = Status(kGood);
    reply.insert(reply.end(), read.begin(), read.end());
    return reply;
  }
  // The 7-bit address is shifted into the 8-bit form. The reply is a single status byte, 0 or
  // kI2cNoDevice, followed by the read bytes even when the transfer failed.
  const bool done = i2c_ && i2c_->Transfer(d[4], d[5] << 1, written, read) == I2cBus::kDone;
  Bytes reply{uint8_t(done ? 0 : CodecRegs::kI2cNoDevice)};
  reply.insert(reply.end(), read.begin(), read.end());
  return reply;
}

// The two devices behind the board's root port, each with a capability list (power
// management, MSI, PCI Express) as the storage board's test expects to find it.
void BoardLinux::PciDefaults() {
  struct Reg {
    int bus;
    uint32_t reg, value;
  };
  // Bus 0 holds the root port and bus 1 the SAS controller, each at device 0, function 0.
  static constexpr Reg kRegs[] = {
      // FPGA root port: PCI Express capability at 0x80 (device capabilities, device
      // control, link capabilities, link status of a trained x8 Gen 2 link).
      {0, 0x00, 0x44801172}, {0, 0x04, 0x00100006}, {0, 0x08, 0x06040001}, {0, 0x0C, 0x00010000},
      {0, 0x34, 0x00000050}, {0, 0x50, 0x00036001}, {0, 0x60, 0x00808005}, {0, 0x80, 0x00420010},
      {0, 0x84, 0x00008001}, {0, 0x88, 0x0000283F}, {0, 0x8C, 0x01606082}, {0, 0x90, 0x10820000},
      // SAS controller: PCI Express capability at 0x70.
      {1, 0x00, 0x14951B4B}, {1, 0x04, 0x00100006}, {1, 0x08, 0x01070001}, {1, 0x34, 0x00000040},
      {1, 0x40, 0x00035001}, {1, 0x50, 0x00807005}, {1, 0x70, 0x00020010},
  };
  for (const Reg& r : kRegs) SetPciReg(r.bus, 0, 0, r.reg, r.value);
}

// 4 sub-command: 1 start (folder at 12, name at 268), 0 data (6-7 length, 8-11 offset,
// from 12 the data), 2 execute.
Bytes BoardLinux::UcodeCmd(const Bytes& d) {
  if (d.size() < 5) return Status(kRefused);
  switch (d[4]) {
    case 1:
      // A start needs the folder name at 12-267 and the name at 268-523.
      if (d.size() < 524) return Status(kRefused);
      ucode_.push_back({Name(d, 12), Name(d, 268), {}, 0});
      return Status(kGood);
    case 0: {
      // Data goes into the most recently started microcode.
      if (d.size() < 12 || ucode_.empty()) return Status(kRefused);
      const size_t len = size_t(Be(d, 6, 2));
      const size_t offset = size_t(Be(d, 8, 4));
      if (len > kMaxData || d.size() < 12 + len) return Status(kRefused);
      Bytes& bytes = ucode_.back().bytes;
      if (bytes.size() < offset + len) bytes.resize(offset + len);
      std::copy(d.begin() + 12, d.begin() + long(12 + len), bytes.begin() + long(offset));
      return Status(kGood);
    }
    case 2:
      // A successful run, unless linux.ucode = fails, makes 0x0001 report ucodeVersion_ and
      // enables disk transfers (0x8006). Either way the board loses its next datagrams while it
      // restarts.
      if (ucode_.empty() || ucode_.back().bytes.empty()) return Status(kRefused);
      ++ucode_.back().runs;
      // The microcode restarts the board's system, which comes back running it.
      if (!ucodeFails_) {
        version_ = ucodeVersion_;
        ucodeRunning_ = true;
      }
      bootLeft_ = bootRequests_;
      return Status(kGood);
    default:
      return Status(kRefused);
  }
}

Bytes BoardLinux::Other(const Bytes& d, int code) {
  // Reads a big-endian long at the offset, or 0 when the datagram is too short.
  const auto field = [&](size_t at) { return d.size() >= at + 4 ? uint32_t(Be(d, at, 4)) : 0u; };
  switch (code) {
    case 0x0001: {
      // Only the status byte comes before the version text, which ends with a NUL.
      Bytes reply{kGood};
      reply.insert(reply.end(), version_.begin(), version_.end());
      reply.push_back(0);
      return reply;
    }
    case 0x0009: {
      Bytes reply = Status(kGood);
      PutBe(reply, flags_, 4);
      return reply;
    }
    case 0x0017:
      cmd23_.push_back(int32_t(field(4)));
      return Status(kGood);
    case 0x8000: {
      // When byte 4 is non-zero, the value at 12 is written first; the reply always reads the
      // register back.
      if (d.size() < 16) return Status(kRefused);
      const uint32_t reg = field(8);
      if (d[4] != 0) SetPciReg(d[5], d[6], d[7], reg, field(12));
      Bytes reply = Status(kGood);
      PutBe(reply, PciReg(d[5], d[6], d[7], reg), 4);
      return reply;
    }
    case 0x8005:
      sas_.push_back({uint16_t(code), field(4), field(8)});
      SasDebugCopy(field(4), field(8));
      return Status(kGood);
    case 0x8006:
      sas_.push_back({uint16_t(code), field(4), field(8)});
      // Disk transfers need a microcode that has run successfully.
      if (!ucodeRunning_) return Status(kNoMicrocode);
      return Status(disks_.Transfer(ddr_[0], field(4), field(8)) ? kGood : kDiskError);
    case 0x800A: {
      // A record set in sasPhy_ for the PHY wins over the disk's own record.
      const auto set = sasPhy_.find(field(4));
      const std::optional<std::array<uint8_t, 32>> rec =
          set != sasPhy_.end() ? std::optional(set->second) : disks_.Record(field(4));
      if (!rec) return Status(kNoDisk);
      Bytes reply = Status(kGood);
      reply.insert(reply.end(), rec->begin(), rec->end());
      return reply;
    }
    default:
      return Status(kUnknown);
  }
}

BoardLinuxNet::BoardLinuxNet(const Scenario& s) : port_(int(s.Number("linux.port"))) {
  // "<module>@<IPv4>" entries separated by blanks or commas, each address once.
  for (const std::string& entry : ListEntries(s.Value("linux.boards"))) {
    int module = 0;
    uint32_t ip = 0;
    // A second entry for the same address is ignored.
    if (ParseLinuxBoard(entry, module, ip) && !At(ip)) boards_.push_back(std::make_unique<BoardLinux>(ip, module, s));
  }
}

void BoardLinuxNet::Attach(Unit& unit) {
  for (auto& b : boards_) b->Bind(unit);
  // From here on, every UDP request of the host services goes through BoardLinuxNet::Exchange.
  if (HostServices* services = unit.Find<HostServices>()) services->SetUdpPeer(std::make_unique<Router>(*this));
}

int BoardLinuxNet::Exchange(Unit& unit, const UdpRequest& request, std::vector<uint8_t>& reply) {
  reply.clear();
  // A request to another port, or to an address with no board, gets no reply.
  BoardLinux* board = request.port == port_ ? At(request.address) : nullptr;
  return board ? board->Exchange(unit, request, reply) : 0;
}

BoardLinux* BoardLinuxNet::At(uint32_t address) {
  for (auto& b : boards_)
    if (b->Address() == address) return b.get();
  return nullptr;
}

}  // namespace sim
