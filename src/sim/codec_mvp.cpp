/*
 * Models each codec module's MVP window, its logic analysers and, on generation 3, its statistics
 * tables, as one Module device per slot in the module's register space. The constructor keeps the
 * raw scenario lists. Attach builds the Modules, then presets control-block words, DDR bytes and
 * table words, skipping entries that do not parse. The Check functions run the same parsers to
 * name the first bad entry. The CodecMvp accessors reach into the Modules that Attach creates, so
 * they need Attach to have found CodecRegs.
 */
#include "sim/codec_mvp.h"

#include <unordered_map>

#include "sim/codec_regs.h"
#include "sim/host_space.h"
#include "sim/scenario.h"
#include "sim/scenario_lists.h"

namespace sim {

namespace {

// Caps the logged window accesses per module; unlogged accesses still take effect.
constexpr size_t kMvpAccessesKept = 1000000;
constexpr uint32_t kMvpPageBurst = 4;
// Keeps bits 23-2, so each key names an aligned word; for example, 0x000106 and 0x000104 share a
// key.
constexpr uint32_t kTormAddressBits = 0xFFFFFC;

// "<module>:<page>:<address>:<value>", page 1 or 2, address up to FFFFFF.
bool ParseTormWord(const std::string& entry, int& module, int& page, uint32_t& address, uint32_t& value) {
  std::vector<uint32_t> f;
  // Besides the field parse, a module above 7 or a page outside 1-2 rejects the entry. The address
  // is left unmasked here.
  if (!ParseHexFields(entry, {1, 1, 6, 8}, f) || f[0] > 7 || f[1] < 1 || f[1] > 2) return false;
  module = int(f[0]);
  page = int(f[1]);
  address = f[2];
  value = f[3];
  return true;
}

// "<module>:<byte address>:<hex bytes>", an even number of 2 to 64 digits, all inside
// the 512 MB.
bool ParseDdrBytes(const std::string& entry, int& module, uint32_t& address, std::vector<uint8_t>& bytes) {
  // When c1 is npos, the second search also yields npos, so the check below rejects any entry
  // missing either colon.
  const size_t c1 = entry.find(':'), c2 = entry.find(':', c1 == std::string::npos ? c1 : c1 + 1);
  if (c1 == std::string::npos || c2 == std::string::npos) return false;
  uint32_t m = 0;
  if (!ParseHexEntry(entry.substr(0, c1), 1, m) || m > 7) return false;
  if (!ParseHexEntry(entry.substr(c1 + 1, c2 - c1 - 1), 8, address)) return false;
  const std::string hex = entry.substr(c2 + 1);
  if (hex.empty() || hex.size() % 2 != 0 || hex.size() > 64) return false;
  bytes.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    uint32_t b = 0;
    if (!ParseHexEntry(hex.substr(i, 2), 2, b)) return false;
    bytes.push_back(uint8_t(b));
  }
  // Uses subtraction so that address plus size cannot overflow. For example, address kDdrBytes - 2
  // with 3 bytes is rejected.
  if (address >= CodecMvp::kDdrBytes || CodecMvp::kDdrBytes - address < bytes.size()) return false;
  module = int(m);
  return true;
}

// "<module>:<channel>:<index>:<value>", channel 0 or 1, a 16-bit index and value.
bool ParseStatWord(const std::string& entry, int& module, int& channel, uint32_t& index, uint32_t& value) {
  std::vector<uint32_t> f;
  if (!ParseHexFields(entry, {1, 1, 4, 4}, f) || f[0] > 7 || f[1] > 1) return false;
  module = int(f[0]);
  channel = int(f[1]);
  index = f[2];
  value = f[3];
  return true;
}

// Stops at the first entry the parser rejects and leaves it in bad; bad is untouched when every
// entry passes.
template <class Parse>
bool EachEntry(const std::vector<std::string>& entries, std::string& bad, Parse parse) {
  for (const std::string& e : entries)
    if (!parse(e)) {
      bad = e;
      return false;
    }
  return true;
}

}  // namespace

// The parsed fields go into scratch locals; only the pass or fail result is used.
bool CheckTormWords(const std::vector<std::string>& entries, std::string& bad) {
  int m = 0, p = 0;
  uint32_t a = 0, v = 0;
  return EachEntry(entries, bad, [&](const std::string& e) { return ParseTormWord(e, m, p, a, v); });
}

bool CheckMvpDdrBytes(const std::vector<std::string>& entries, std::string& bad) {
  int m = 0;
  uint32_t a = 0;
  std::vector<uint8_t> b;
  return EachEntry(entries, bad, [&](const std::string& e) { return ParseDdrBytes(e, m, a, b); });
}

bool CheckStatWords(const std::vector<std::string>& entries, std::string& bad) {
  int m = 0, c = 0;
  uint32_t i = 0, v = 0;
  return EachEntry(entries, bad, [&](const std::string& e) { return ParseStatWord(e, m, c, i, v); });
}

class CodecMvp::Module final : public SpaceDevice {
 public:
  Module(Unit& unit, HostSpace& space, int module, uint32_t irq, long readyReads, bool gen3)
      : unit_(unit), space_(space), module_(module), irq_(irq), readyReads_(readyReads) {
    // The range kAddrHigh to kDdrData also covers M + 13 to M + 15, which fall through to the
    // plain registers.
    space.Attach(kAddrHigh, kDdrData, *this);
    for (uint32_t c = 0; c < kLaChannels; ++c) space.Attach(kLaData + c * kLaStep, kLaCount + c * kLaStep, *this);
    // Each channel's range runs from kFinalData (0x148A + o) to kStatIndex (0x1494 + o), covering
    // both index and both data registers.
    if (gen3)
      for (uint32_t c = 0; c < 2; ++c) space.Attach(kFinalData + c * kChannelStep, kStatIndex + c * kChannelStep, *this);
  }

  uint32_t Read(uint32_t address, int width) override {
    uint32_t v = 0;
    // Only window accesses are logged; analyser and table accesses are not.
    if (address >= kAddrHigh && address <= kDdrData) {
      v = WindowRead(address);
      Note(false, address, v);
    } else if (const int la = LaChannel(address); la >= 0) {
      v = address - uint32_t(la) * kLaStep == kLaCount ? kLaWords : LaNext(la);
    } else if (const int c = StatChannel(address); c >= 0 && Off(address, c) == kStatData) {
      v = Find(stat_[size_t(c)], statIndex_[size_t(c)]);
    } else if (c >= 0 && Off(address, c) == kFinalData) {
      v = Find(final_[size_t(c)], finalIndex_[size_t(c)]);
    } else {
      return space_.Plain(address, width);
    }
    // A byte-wide read returns only bits 7-0, but its side effects, such as advancing a stream,
    // still happen.
    return width >= 2 ? v : v & 0xFF;
  }

  void Write(uint32_t address, int width, uint32_t value) override {
    // The window keeps 16 bits, while the plain fallback gets the full value.
    const uint32_t v = value & 0xFFFF;
    if (address >= kAddrHigh && address <= kDdrData) {
      Note(true, address, v);
      WindowWrite(address, v);
    } else if (const int la = LaChannel(address); la >= 0) {
      // Setting -1 restarts the read-out. Writes to the count register are ignored.
      if (address - uint32_t(la) * kLaStep == kLaData) laNext_[size_t(la)] = -1;
    } else if (const int c = StatChannel(address); c >= 0 && Off(address, c) == kStatIndex) {
      statIndex_[size_t(c)] = v;
    } else if (c >= 0 && Off(address, c) == kFinalIndex) {
      finalIndex_[size_t(c)] = v;
    } else {
      space_.SetPlain(address, width, value);
    }
  }

  std::unordered_map<uint32_t, uint32_t> words;  // by page << 24 | address
  HostSpace ddr;
  std::array<std::unordered_map<uint32_t, uint32_t>, 2> stat_, final_;
  std::vector<Access> accesses;

 private:
  // With kLaStep 4, channel c covers just kLaData + 4c and kLaCount + 4c.
  static int LaChannel(uint32_t address) {
    for (uint32_t c = 0; c < kLaChannels; ++c)
      if (address >= kLaData + c * kLaStep && address <= kLaCount + c * kLaStep) return int(c);
    return -1;
  }
  // The analyser's read-out: 0 before a start and at the first read after it, then the
  // samples in turn (sample k is k).
  uint32_t LaNext(int c) {
    int& next = laNext_[size_t(c)];
    if (next == kLaIdle) return 0;
    // After a start, successive reads give 0, 0, 1, 2, and so on; samples wrap at 16 bits.
    const uint32_t v = next < 0 ? 0 : uint32_t(next) & 0xFFFF;
    ++next;
    return v;
  }
  static constexpr int kLaIdle = -2;
  std::array<int, kLaChannels> laNext_ = {kLaIdle, kLaIdle};

  static int StatChannel(uint32_t address) {
    for (uint32_t c = 0; c < 2; ++c)
      if (address >= kFinalData + c * kChannelStep && address <= kStatIndex + c * kChannelStep) return int(c);
    return -1;
  }
  static uint32_t Off(uint32_t address, int c) { return address - uint32_t(c) * kChannelStep; }
  static uint32_t Find(const std::unordered_map<uint32_t, uint32_t>& t, uint32_t index) {
    const auto it = t.find(index);
    return it == t.end() ? 0 : it->second;
  }

  void Note(bool write, uint32_t reg, uint32_t value) {
    if (accesses.size() < kMvpAccessesKept) accesses.push_back({write, reg, value});
  }

  uint32_t Page() const { return addrHigh_ >> 8 & 0xFF; }
  bool Burst() const { return (Page() & kMvpPageBurst) != 0; }
  // For example, upper 0x0112 and lower 0x3457 give page 1 and address 0x123454.
  uint32_t Address() const { return ((addrHigh_ & 0xFF) << 16 | addrLow_) & kTormAddressBits; }
  // The key of the word at the indirect address plus a byte offset; false for a page
  // that holds no control block.
  bool Key(uint32_t offset, uint32_t& key) {
    // Burst pages 5 and 6 check as pages 1 and 2, while the fault text shows the raw page.
    const uint32_t page = Page() & ~kMvpPageBurst;
    if (page != 1 && page != 2) {
      unit_.ProtocolFault("codec MVP blocks", "module " + std::to_string(module_) +
                                                   ": control block access to page " + std::to_string(Page()));
      return false;
    }
    // The offset is added before masking, so a burst past 0xFFFFFC wraps to address 0.
    key = page << 24 | ((Address() + offset) & kTormAddressBits);
    return true;
  }
  uint32_t WordAt(uint32_t offset) {
    uint32_t key = 0;
    return Key(offset, key) ? Find(words, key) : 0;
  }

  uint32_t WindowRead(uint32_t reg) {
    switch (reg) {
      case kAddrHigh: return addrHigh_;
      case kAddrLow: return addrLow_;
      case kData: {
        if (!Burst()) return 0;
        // burstReads_ counts reads since the last address write. Reads 0 and 1 are zero halves.
        // After that, read k gives word (k - 2) / 2, high half when k - 2 is even. For example,
        // read 5 gives the low half of the word at + 4.
        const uint32_t k = burstReads_++;
        if (k < 2) return 0;
        const uint32_t w = WordAt(4 * ((k - 2) / 2));
        return (k - 2) % 2 == 0 ? w >> 16 : w & 0xFFFF;
      }
      case kReadData: {
        const uint32_t w = WordAt(0);
        // The halves alternate across reads of the same word, with no address step. An address
        // write resets the toggle to the high half.
        const bool high = !readLow_;
        readLow_ = !readLow_;
        return high ? w >> 16 : w & 0xFFFF;
      }
      case kIrq: return irq_;
      case kDdrHigh: return ddrHigh_;
      case kDdrLow: return ddrLow_;
      case kDdrCtl: {
        ++ctlReads_;
        // Ready needs a started read and more control reads since that start than readyReads_. A
        // negative readyReads_ keeps it 0. For example, with readyReads_ 2, reads 1 and 2 give 0
        // and read 3 gives 1.
        const bool ready = started_ && readyReads_ >= 0 && ctlReads_ > readyReads_;
        return (ddrCtl_ & ~1u) | (ready ? 1 : 0);
      }
      case kDdrData: {
        if (!started_) {
          unit_.ProtocolFault("codec MVP blocks",
                              "module " + std::to_string(module_) + ": DDR data read before any read start");
          return 0;
        }
        // The first data read after each start gives 0 and consumes no bytes.
        if (!streamOn_) {
          streamOn_ = true;
          return 0;
        }
        uint8_t b[2];
        // The first byte goes into bits 7-0, and the position wraps at 512 MB.
        for (uint8_t& x : b) {
          ddr.ReadPlain(stream_, &x, 1);
          stream_ = (stream_ + 1) % kDdrBytes;
        }
        return uint32_t(b[0]) | uint32_t(b[1]) << 8;
      }
      default: return space_.Plain(reg, 2);
    }
  }

  void WindowWrite(uint32_t reg, uint32_t v) {
    switch (reg) {
      case kAddrHigh:
      case kAddrLow:
        (reg == kAddrHigh ? addrHigh_ : addrLow_) = v;
        halfHeld_ = readLow_ = false;
        burstReads_ = 0;
        return;
      case kData:
        // A pair such as 0x1234 then 0x5678 stores 0x12345678.
        if (!halfHeld_) {
          high_ = v;
          halfHeld_ = true;
        } else if (uint32_t key = 0; Key(0, key)) {
          words[key] = high_ << 16 | v;
          halfHeld_ = false;
        }
        return;
      case kIrq:
        unit_.ProtocolFault("codec MVP blocks",
                            "module " + std::to_string(module_) + ": write to the read-only interrupt levels");
        return;
      case kDdrHigh: ddrHigh_ = v; return;
      case kDdrLow: ddrLow_ = v; return;
      case kDdrCtl:
        ddrCtl_ = v;
        // Bit 0 restarts the ready count and the leading zero read.
        if (v & 1) {
          started_ = true;
          streamOn_ = false;
          ctlReads_ = 0;
          // Both halves are at most 16 bits wide. For example, high 0x0001 and low 0x0002 give
          // unit 0x10002, which is byte 0x800100.
          stream_ = uint32_t((uint64_t(ddrHigh_ << 16 | ddrLow_) * kUnitBytes) % kDdrBytes);
        }
        return;
      default: space_.SetPlain(reg, 2, v);
    }
  }

  Unit& unit_;
  HostSpace& space_;
  int module_;
  uint32_t irq_;
  long readyReads_;
  uint32_t addrHigh_ = 0, addrLow_ = 0, high_ = 0, burstReads_ = 0;
  bool halfHeld_ = false, readLow_ = false;
  uint32_t ddrHigh_ = 0, ddrLow_ = 0, ddrCtl_ = 0, stream_ = 0;
  long ctlReads_ = 0;
  bool started_ = false, streamOn_ = false;
  std::array<uint32_t, 2> statIndex_{}, finalIndex_{};
};

CodecMvp::CodecMvp(const Scenario& scenario)
    : words_(ListEntries(scenario.Value("codec.torm.words"))), ddr_(ListEntries(scenario.Value("codec.mvp.ddr"))),
      stat_(ListEntries(scenario.Value("codec.stat"))), final_(ListEntries(scenario.Value("codec.stat.final"))),
      irq_(uint32_t(scenario.Number("codec.torm.irq"))), readyReads_(scenario.Number("codec.mvp.ready_reads")),
      gen3_(scenario.Number("codec.generation") == 3) {}

CodecMvp::~CodecMvp() = default;

void CodecMvp::Attach(Unit& unit) {
  CodecRegs* regs = unit.Find<CodecRegs>();
  if (!regs) return;
  for (int m = 0; m < kModules; ++m)
    modules_[size_t(m)] = std::make_unique<Module>(unit, regs->Space(m), m, irq_, readyReads_, gen3_);
  for (const std::string& e : words_) {
    int m = 0, page = 0;
    uint32_t a = 0, v = 0;
    // Entries that fail to parse are skipped without any report.
    if (ParseTormWord(e, m, page, a, v)) SetWord(m, page, a, v);
  }
  for (const std::string& e : ddr_) {
    int m = 0;
    uint32_t a = 0;
    std::vector<uint8_t> bytes;
    if (ParseDdrBytes(e, m, a, bytes)) modules_[size_t(m)]->ddr.WritePlain(a, bytes.data(), bytes.size());
  }
  for (int table = 0; table < 2; ++table)
    for (const std::string& e : table == 0 ? stat_ : final_) {
      int m = 0, c = 0;
      uint32_t i = 0, v = 0;
      // A later entry with the same module, channel and index overwrites an earlier one.
      if (ParseStatWord(e, m, c, i, v)) (table == 0 ? modules_[size_t(m)]->stat_ : modules_[size_t(m)]->final_)[size_t(c)][i] = v;
    }
}

uint32_t CodecMvp::Word(int module, int page, uint32_t address) const {
  const auto& w = modules_[size_t(module)]->words;
  // Uses the same key as the window, so a word set here is the word the window reads.
  const auto it = w.find(uint32_t(page) << 24 | (address & kTormAddressBits));
  return it == w.end() ? 0 : it->second;
}

void CodecMvp::SetWord(int module, int page, uint32_t address, uint32_t value) {
  modules_[size_t(module)]->words[uint32_t(page) << 24 | (address & kTormAddressBits)] = value;
}

uint8_t CodecMvp::DdrByte(int module, uint32_t address) const {
  uint8_t b = 0;
  // The address wraps at 512 MB rather than being rejected.
  modules_[size_t(module)]->ddr.ReadPlain(address % kDdrBytes, &b, 1);
  return b;
}

const std::vector<CodecMvp::Access>& CodecMvp::Accesses(int module) const { return modules_[size_t(module)]->accesses; }

void CodecMvp::ClearAccesses() {
  for (auto& m : modules_) m->accesses.clear();
}

}  // namespace sim
