/*
 * Maps the host processor's CBI window onto the codec mailbox memory. Window takes the page
 * register, the control byte and the modules' 32-byte windows, and splits every access into bytes
 * for ReadByte and WriteByte, which send window bytes to the mailbox byte of the current page.
 * SecondControl sits over the second base's control byte: it records each write in controls_ and
 * passes it on to the device attached there before it. Attach needs the mailbox and that earlier
 * device to be in place already, and attaches nothing when the host processor or the mailbox is
 * missing. Scenario faults are parsed once in the constructor and flip bits only on reads through
 * the window.
 */
#include "sim/codec_cbi.h"

#include <string>

#include "sim/codec_mailbox.h"
#include "sim/host_cpu.h"
#include "sim/host_space.h"
#include "sim/scenario.h"
#include "sim/scenario_lists.h"

namespace sim {

namespace {

constexpr int kCbiPages = 256;
// Example: module 1, page 2, offset 3 gives (1 × 256 + 2) × 32 + 3 = 8259. Keys stay distinct
// while page < 256 and offset < 32, which the 8-bit page_ and ModuleAt's window bounds keep.
int CbiFaultKey(int module, int page, int offset) { return (module * kCbiPages + page) * CodecCbi::kWindowBytes + offset; }

}  // namespace

// The page register, the control byte and the modules' windows.
class CodecCbi::Window final : public SpaceDevice {
 public:
  Window(CodecCbi& cbi, HostSpace& space) : cbi_(cbi) {
    space.Attach(kPageReg, kControl, *this);
    // Modules 0 to 5 fill host 0x40 to 0xFF without a gap. The gap before WindowAt(6) at 0x240
    // stays free for other devices, kSecondControl among them.
    space.Attach(WindowAt(0), WindowAt(5) + kWindowBytes - 1, *this);
    space.Attach(WindowAt(6), WindowAt(7) + kWindowBytes - 1, *this);
  }
  uint32_t Read(uint32_t address, int width) override {
    uint32_t v = 0;
    // Each byte goes through ReadByte on its own. A 16-bit read at kPageReg therefore gives the
    // page in the low byte and the control byte in the high byte.
    for (int i = 0; i < width; ++i) v |= uint32_t(cbi_.ReadByte(address + uint32_t(i))) << (8 * i);
    return v;
  }
  void Write(uint32_t address, int width, uint32_t value) override {
    for (int i = 0; i < width; ++i) cbi_.WriteByte(address + uint32_t(i), uint8_t(value >> (8 * i)));
  }

 private:
  CodecCbi& cbi_;
};

// The control byte of the second base: recorded, then passed on to what answered there.
class CodecCbi::SecondControl final : public SpaceDevice {
 public:
  // below_ is taken before this device attaches itself, so it is whatever answered at
  // kSecondControl until now.
  SecondControl(CodecCbi& cbi, HostSpace& space) : cbi_(cbi), space_(space), below_(space.DeviceAt(kSecondControl)) {
    space.Attach(kSecondControl, kSecondControl, *this);
  }
  uint32_t Read(uint32_t address, int width) override {
    // Reads are not recorded. They come from the earlier device, or from plain memory when there
    // was none.
    return below_ ? below_->Read(address, width) : space_.Plain(address, width);
  }
  void Write(uint32_t address, int width, uint32_t value) override {
    // Only the low byte of the written value is recorded, whatever the access width.
    cbi_.controls_.push_back({kSecondControl, uint8_t(value)});
    if (below_) below_->Write(address, width, value);
    else space_.SetPlain(address, width, value);
  }

 private:
  CodecCbi& cbi_;
  HostSpace& space_;
  SpaceDevice* below_;
};

CodecCbi::CodecCbi(const Scenario& s) {
  for (const std::string& entry : ListEntries(s.Value("codec.dpram.faults"))) {
    int m = 0, p = 0, o = 0;
    uint8_t bits = 0;
    // Entries that fail to parse are skipped. Entries for the same byte are XORed together, so the
    // same bits given twice cancel.
    if (ParseCbiFault(entry, m, p, o, bits)) faults_[CbiFaultKey(m, p, o)] ^= bits;
  }
}

CodecCbi::~CodecCbi() = default;

void CodecCbi::Attach(Unit& unit) {
  HostCpu* cpu = unit.Find<HostCpu>();
  mailbox_ = unit.Find<CodecMailbox>();
  if (!cpu || !mailbox_) return;
  window_ = std::make_unique<Window>(*this, cpu->Space());
  second_ = std::make_unique<SecondControl>(*this, cpu->Space());
}

int CodecCbi::ModuleAt(uint32_t address) {
  for (int m = 0; m < kModules; ++m)
    if (address >= WindowAt(m) && address < WindowAt(m) + kWindowBytes) return m;
  return -1;
}

uint8_t CodecCbi::Stored(int module, int page, int offset) const {
  return mailbox_->Byte(page, CodecMailbox::SlotAddr(module) + offset);
}

uint8_t CodecCbi::ReadByte(uint32_t address) {
  if (address == kPageReg) return page_;
  if (address == kControl) return control_;
  const int m = ModuleAt(address);
  // Only reached when a wide access runs past an attached byte, for example a 32-bit access at
  // kControl. Such bytes read 0, and writes to them are dropped.
  if (m < 0) return 0;
  const int offset = int(address - WindowAt(m));
  uint8_t byte = Stored(m, page_, offset);
  if (!faults_.empty()) {
    const auto f = faults_.find(CbiFaultKey(m, page_, offset));
    // Only the returned byte is flipped; the mailbox keeps what was written.
    if (f != faults_.end()) byte ^= f->second;
  }
  return byte;
}

void CodecCbi::WriteByte(uint32_t address, uint8_t value) {
  if (address == kPageReg) {
    // Page changes are not recorded in controls_, unlike control writes.
    page_ = value;
    return;
  }
  if (address == kControl) {
    control_ = value;
    controls_.push_back({kControl, value});
    return;
  }
  const int m = ModuleAt(address);
  if (m >= 0) mailbox_->SetByte(page_, CodecMailbox::SlotAddr(m) + int(address - WindowAt(m)), value);
}

}  // namespace sim
