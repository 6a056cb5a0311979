/*
 * Puts behaviour behind each generation-3 module's register windows: a table memory that computes
 * its bytes from the table and row registers, and, per buffer, an 8-bit internal and a 16-bit
 * external window that step through the DSP word store the buffer commands reach. Both window
 * kinds share BufferWindow's state machine, which control writes move between stopped, armed,
 * reading and writing, and which holds the next word address. Each kind packs its own address
 * registers and splits words into bytes or halves. devices_ owns every device for as long as the
 * spaces refer to them.
 */
#include "sim/codec_n3m_windows.h"

#include "sim/codec_dsp.h"
#include "sim/codec_regs.h"
#include "sim/host_space.h"

namespace sim {

namespace {

constexpr int kCtlStop = 0, kCtlWriteSetUp = 1, kCtlRead = 2, kCtlWrite = 3;

std::string HexText(uint32_t v) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // The do-while gives one digit even for 0, so 0 prints as 0x0.
  do {
    out.insert(out.begin(), digits[v & 0xF]);
    v >>= 4;
  } while (v != 0);
  return "0x" + out;
}

}  // namespace

// A register block of one module; its faults name the module and the block.
class CodecN3mWindows::Device : public SpaceDevice {
 public:
  Device(Unit& unit, int module, uint32_t base) : unit_(unit), module_(module), base_(base) {}

 protected:
  void Fault(const std::string& text) {
    unit_.ProtocolFault("codec N3M windows",
                        "module " + std::to_string(module_) + " at " + HexText(base_) + ": " + text);
  }
  void Width(uint32_t address, int width, int want) {
    if (width != want)
      Fault("a " + std::to_string(8 * width) + "-bit access of the " + std::to_string(8 * want) + "-bit register " +
            HexText(address));
  }

  Unit& unit_;
  int module_;
  uint32_t base_;
};

namespace {

// The table memory: 0x15E0 and the row registers 0x15E6 and 0x15E7 (the table registers
// are plain).
class TableMemory final : public CodecN3mWindows::Device {
 public:
  TableMemory(Unit& unit, int module, HostSpace& space)
      : Device(unit, module, CodecN3mWindows::kTableData), space_(space) {
    // Only the data and row registers are attached; the table registers stay plain storage that
    // Read looks up.
    space.Attach(CodecN3mWindows::kTableData, CodecN3mWindows::kTableData, *this);
    space.Attach(CodecN3mWindows::kRowLow, CodecN3mWindows::kRowHigh, *this);
  }
  uint32_t Read(uint32_t address, int width) override {
    Width(address, width, 1);
    if (address != CodecN3mWindows::kTableData) return space_.Plain(address, 1);
    const uint32_t table =
        space_.Plain(CodecN3mWindows::kTableLow, 1) | space_.Plain(CodecN3mWindows::kTableHigh, 1) << 8;
    const uint32_t row = space_.Plain(CodecN3mWindows::kRowLow, 1) | space_.Plain(CodecN3mWindows::kRowHigh, 1) << 8;
    // next_ is the byte's place counted from the last row write. Example: table 0x10, row 2, third
    // read (next_ 2) gives 0x10 + 18 x 2 + 2 = 0x36.
    return (table + uint32_t(CodecN3mWindows::kRowBytes) * row + next_++) & 0xFF;
  }
  void Write(uint32_t address, int width, uint32_t value) override {
    Width(address, width, 1);
    space_.SetPlain(address, 1, value & 0xFF);
    // A write of the data register itself is kept but does not restart the row.
    if (address != CodecN3mWindows::kTableData) next_ = 0;
  }

 private:
  HostSpace& space_;
  uint32_t next_ = 0;
};

// What a window does between two starts.
enum class Access { None, ReadArmed, Reading, Writing };

// The state both kinds of window share: the word store, the access running, the word
// held and the address of the next.
class BufferWindow : public CodecN3mWindows::Device {
 public:
  BufferWindow(Unit& unit, int module, uint32_t base, HostSpace& words) : Device(unit, module, base), words_(words) {}

 protected:
  uint32_t Load() {
    const uint32_t w = words_.Plain(next_ * 4, 4);
    // Words sit at byte offsets next_ x 4, and the mask wraps the word address at 4M words.
    next_ = (next_ + 1) & CodecN3mWindows::kWordsMask;
    return w;
  }
  void Store(uint32_t word) {
    words_.SetPlain(next_ * 4, 4, word);
    next_ = (next_ + 1) & CodecN3mWindows::kWordsMask;
  }
  // A write of the control register: 2 and 3 start a read or a write at address.
  void Control(uint32_t value, uint32_t address) {
    switch (int(value)) {
      case kCtlStop:
      case kCtlWriteSetUp:
        access_ = Access::None;
        return;
      case kCtlRead:
        next_ = address & CodecN3mWindows::kWordsMask;
        access_ = Access::ReadArmed;
        return;
      case kCtlWrite:
        next_ = address & CodecN3mWindows::kWordsMask;
        access_ = Access::Writing;
        // pending_ is cleared so unwritten bytes of the first word are zero; on the internal
        // window later words keep the previous word's bytes until overwritten.
        pending_ = 0;
        return;
      default:
        Fault("control value " + HexText(value));
        access_ = Access::None;
    }
  }
  bool ReadRuns() {
    if (access_ == Access::ReadArmed || access_ == Access::Reading) return true;
    Fault("a data register read while no read runs");
    return false;
  }
  bool WriteRuns() {
    if (access_ == Access::Writing) return true;
    Fault("a data register write while no write runs");
    return false;
  }

  HostSpace& words_;
  Access access_ = Access::None;
  uint32_t next_ = 0, held_ = 0, pending_ = 0;
  uint32_t control_ = 0;
};

// B + 0 to B + 7, 8-bit registers.
class InternalWindow final : public BufferWindow {
 public:
  InternalWindow(Unit& unit, int module, uint32_t base, HostSpace& space, HostSpace& words)
      : BufferWindow(unit, module, base, words) {
    // One attachment covers B + 0 to B + 7; Read and Write find the register from the offset.
    space.Attach(base, base + kControl, *this);
  }
  uint32_t Read(uint32_t address, int width) override {
    Width(address, width, 1);
    const uint32_t r = address - base_;
    if (r >= kAddress) return r == kControl ? control_ : address_[r - kAddress];
    // Outside a read the fault is raised and the byte of the last held word is still returned.
    if (!ReadRuns()) return Byte(held_, r);
    if (access_ == Access::ReadArmed) {
      // The dummy read: it gives what the data register held and loads the word.
      const uint32_t before = Byte(held_, r);
      // Only the read of B + 3 completes the dummy read; reads of B + 0 to B + 2 before it give
      // the old word's bytes and leave the read armed.
      if (r == kLast) {
        held_ = Load();
        access_ = Access::Reading;
      }
      return before;
    }
    const uint32_t b = Byte(held_, r);
    if (r == kLast) held_ = Load();
    return b;
  }
  void Write(uint32_t address, int width, uint32_t value) override {
    Width(address, width, 1);
    const uint32_t r = address - base_;
    value &= 0xFF;
    if (r == kControl) {
      control_ = value;
      Control(value, WordAddress());
      return;
    }
    if (r >= kAddress) {
      address_[r - kAddress] = value;
      return;
    }
    if (!WriteRuns()) return;
    // B + 0 goes to bits 31-24 (shift 24), B + 3 to bits 7-0 (shift 0).
    const int shift = int(8 * (kLast - r));
    pending_ = (pending_ & ~(0xFFu << shift)) | value << shift;
    if (r == kLast) Store(pending_);
  }

 private:
  static constexpr uint32_t kLast = 3, kAddress = 4, kControl = 7;
  static uint32_t Byte(uint32_t word, uint32_t r) { return word >> (8 * (kLast - r)) & 0xFF; }
  uint32_t WordAddress() const {
    const uint32_t w = address_[0] << 16 | address_[1] << 8 | address_[2];
    // Example: address bytes 0x00, 0x01, 0x09 give W = 0x109; bits 23-3 give 0x21 and bit 0
    // becomes bit 21, so word 0x200021.
    return (w & 0xFFFFF8) >> 3 | (w & 1) << 21;
  }
  std::array<uint32_t, 3> address_{};
};

// E + 0 data, E + 2 and E + 3 address (16-bit word registers), E + 4 control (8-bit).
class ExternalWindow final : public BufferWindow {
 public:
  ExternalWindow(Unit& unit, int module, uint32_t base, HostSpace& space, HostSpace& words)
      : BufferWindow(unit, module, base, words) {
    space.Attach(base, base + kControl, *this);
  }
  uint32_t Read(uint32_t address, int width) override {
    const uint32_t r = address - base_;
    if (r == kControl) {
      Width(address, width, 1);
      return control_;
    }
    // E + 1 exists only for 16-bit reads; any other width is faulted and reads as 0.
    if (r == kDataRead && width != 2) {
      Fault("an access of " + HexText(address) + ", no register");
      return 0;
    }
    Width(address, width, 2);
    if (r != kData && r != kDataRead) return r == kAddress1 ? address1_ : address2_;
    if (!ReadRuns()) return 0;
    if (access_ == Access::ReadArmed) {
      held_ = Load();
      access_ = Access::Reading;
    }
    // E + 0 and E + 1 share secondHalf_, so reads through either alternate between the high and
    // low halves of the same word.
    if (!secondHalf_) {
      secondHalf_ = true;
      return held_ >> 16;
    }
    secondHalf_ = false;
    const uint32_t low = held_ & 0xFFFF;
    held_ = Load();
    return low;
  }
  void Write(uint32_t address, int width, uint32_t value) override {
    const uint32_t r = address - base_;
    if (r == kControl) {
      Width(address, width, 1);
      control_ = value & 0xFF;
      // Clearing secondHalf_ makes the first data access after any control write the high half.
      secondHalf_ = false;
      Control(control_, WordAddress());
      // The external window loads the word at once.
      if (access_ == Access::ReadArmed) {
        held_ = Load();
        access_ = Access::Reading;
      }
      return;
    }
    if (r == kDataRead) {
      Fault("an access of " + HexText(address) + ", no register");
      return;
    }
    Width(address, width, 2);
    value &= 0xFFFF;
    if (r == kAddress1) address1_ = value;
    else if (r == kAddress2) address2_ = value;
    // An address register write ends here; a data write outside a write access is faulted and
    // dropped.
    if (r != kData || !WriteRuns()) return;
    if (!secondHalf_) {
      pending_ = value << 16;
      secondHalf_ = true;
      return;
    }
    secondHalf_ = false;
    Store(pending_ | value);
  }

 private:
  static constexpr uint32_t kData = 0, kDataRead = 1, kAddress1 = 2, kAddress2 = 3, kControl = 4;
  // Example: E + 2 = 0x0002, E + 3 = 0x1801: (0x0002 | 1 << 16) << 5 = 0x200040, plus bits 15-11
  // of E + 3 (3), gives word 0x200043.
  uint32_t WordAddress() const { return (address1_ | (address2_ & 1) << 16) << 5 | (address2_ >> 11 & 0x1F); }
  uint32_t address1_ = 0, address2_ = 0;
  bool secondHalf_ = false;
};

}  // namespace

CodecN3mWindows::CodecN3mWindows(const Scenario& scenario) : gen3_(scenario.Number("codec.generation") == 3) {}

CodecN3mWindows::~CodecN3mWindows() = default;

void CodecN3mWindows::Attach(Unit& unit) {
  CodecRegs* regs = unit.Find<CodecRegs>();
  CodecDsp* dsp = unit.Find<CodecDsp>();
  // Off generation 3, or without either model, no device is built and the registers stay plain.
  if (!gen3_ || !regs || !dsp) return;
  for (int m = 0; m < kModules; ++m) {
    HostSpace& space = regs->Space(m);
    devices_.push_back(std::make_unique<TableMemory>(unit, m, space));
    for (const Window& w : kWindows) {
      // Both windows of a buffer share one word store but keep separate next addresses, so an
      // access through one does not move the other.
      HostSpace& words = dsp->Words(m, w.select);
      devices_.push_back(std::make_unique<InternalWindow>(unit, m, w.internal, space, words));
      devices_.push_back(std::make_unique<ExternalWindow>(unit, m, w.external, space, words));
    }
  }
}

}  // namespace sim
