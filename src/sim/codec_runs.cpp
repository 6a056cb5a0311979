/*
 * Models the four codec channels of every module as a SpaceDevice laid over that module's register
 * space. Attach builds one Module per module from CodecRegs. Each Module claims three address
 * ranges in each of five groups: all channels, then channels 0 to 3. It lists every write and
 * passes each access to the device that lay beneath, or else to the plain store. It watches the
 * control and mode words to start runs. A running channel counts reads of its mode word to decide
 * when it reports done. It hands out cycling slice and complexity values, and an uncompressed run
 * moves picture bytes through CodecRegs' codec buffer.
 */
#include "sim/codec_runs.h"

#include <algorithm>
#include <string>

#include "sim/codec_regs.h"
#include "sim/host_space.h"
#include "sim/scenario.h"

namespace sim {

namespace {

// The parts of a group of channel registers, relative to the control register.
struct GroupPart {
  uint32_t first, last;
};
// For channel 0 (control 0x2200), the parts are 0x2200-0x223F, 0x2280-0x2287 and 0x2300-0x233F.
// They hold the control, buffer address, mode, slice and complexity words.
constexpr GroupPart kGroupParts[] = {{0x00, 0x3F}, {0x80, 0x87}, {0x100, 0x13F}};
// The groups: "all channels" (offset -0x800) and channels 0 to 3.
constexpr int kGroups = CodecRuns::kChannels + 1;
// Writes kept per module at most (a long benchmark loop must not grow without end).
constexpr size_t kWritesKept = 200000;
// nMB sits in mode bits 31-16, bit 30 of the first buffer address marks an encode, and the low 29
// bits give the byte address.
constexpr uint32_t kNmbShift = 16, kEncodeBit = 1u << 30, kAddressBits = 0x1FFFFFFF;
// Bytes moved per macroblock of an uncompressed picture.
constexpr int kBurst = 256;

}  // namespace

class CodecRuns::Module final : public SpaceDevice {
 public:
  // below_ is the device count before this module attaches, so Beneath later finds only the
  // earlier devices and never the module itself.
  Module(HostSpace& space, CodecRegs& regs, int module, long reads, bool stuck)
      : space_(space),
        regs_(regs),
        module_(module),
        reads_(reads),
        stuck_(stuck),
        below_(space.Attached()) {
    for (int g = 0; g < kGroups; ++g) {
      // For g = 0, uint32_t(g - 1) * kStep wraps to subtract 0x800, giving base 0x1A00 for the
      // all-channels group.
      const uint32_t base = kControl + uint32_t(g - 1) * kStep;
      for (const GroupPart& p : kGroupParts) {
        parts_.push_back(Part{base + p.first, base + p.last, {}});
        space.Attach(base + p.first, base + p.last, *this);
      }
    }
  }

  uint32_t Read(uint32_t address, int width) override {
    const int c = Channel(address);
    if (c >= 0 && width == 4) {
      Run& r = runs_[size_t(c)];
      const uint32_t off = address - ChannelBase(c);
      // Each mode read during a run counts until reads reaches reads_. With reads_ 2, the first
      // two mode reads return the stored mode and the third ends the run and returns kDone. A
      // stuck module keeps counting and never ends.
      if (off == kMode - kControl && r.state == State::kRunning) {
        if (!stuck_ && r.reads >= reads_) r.state = State::kEnded;
        else ++r.reads;
      }
      if (off == kMode - kControl && r.state == State::kEnded) return kDone;
      // Next returns the counter, then advances it modulo 10, so the eleventh read gives 0x1200
      // again. The three counters advance independently.
      if (off == kSliceMain - kControl) return 0x1200 + 0x10 * Next(r.slice);
      if (off == kSliceRecovery - kControl) return 0x800 + 8 * Next(r.recovery);
      if (off == kComplexity - kControl) return 0x0A000000 + Next(r.complexity);
    }
    SpaceDevice* under = Under(address);
    // Other addresses, and any access not 4 bytes wide, only pass through.
    return under ? under->Read(address, width) : space_.Plain(address, width);
  }

  void Write(uint32_t address, int width, uint32_t value) override {
    // Past kWritesKept, writes still reach the store but are no longer listed.
    if (writes_.size() < kWritesKept) writes_.push_back({address, width, value});
    SpaceDevice* under = Under(address);
    // Passing the write on first means the control word read back below is already the value just
    // written.
    if (under) under->Write(address, width, value);
    else space_.SetPlain(address, width, value);
    const int c = Channel(address);
    if (c < 0 || width != 4) return;
    const uint32_t off = address - ChannelBase(c);
    Run& r = runs_[size_t(c)];
    // Writing the mode resets the run to idle, so a new mode stops a running channel. A run starts
    // on whichever of the mode and control writes comes last.
    if (off == kMode - kControl) {
      r.mode = value;
      r.state = State::kIdle;
    } else if (off != 0) {
      return;
    }
    const uint32_t control = space_.Read(ChannelBase(c), 4);
    // Every qualifying write starts a fresh run, so rewriting control 1 restarts the channel.
    if ((control == 1 || control == 0x21) && (r.mode & 1)) Start(c);
  }

  std::vector<CodecRuns::Write> writes_;
  std::array<int, kChannels> started_{};
  std::array<Picture, kChannels> decoded_;

 private:
  enum class State : uint8_t { kIdle, kRunning, kEnded };
  struct Run {
    uint32_t mode = 0;
    State state = State::kIdle;
    long reads = 0;
    uint32_t slice = 0, recovery = 0, complexity = 0;
  };
  struct Part {
    uint32_t first, last;
    std::vector<HostSpace::Stretch> under;  // in address order, covering first..last; empty: not yet looked up
  };

  static uint32_t ChannelBase(int c) { return kControl + uint32_t(c) * kStep; }
  // The channel 0 to 3 whose groups hold the address; -1 for the groups of all channels.
  static int Channel(uint32_t address) {
    // The all-channels group lies below kControl and gives -1. An address in 0x2A00 to 0x31FF
    // gives channel 1.
    if (address < kControl) return -1;
    return int((address - kControl) / kStep);
  }
  static uint32_t Next(uint32_t& k) {
    const uint32_t v = k;
    k = (k + 1) % kValuesPerRun;
    return v;
  }
  SpaceDevice* Under(uint32_t address) {
    for (Part& p : parts_) {
      if (address < p.first || address > p.last) continue;
      // What lay below the part when the module came, stretch by stretch, looked up when
      // the part is first used: the unit is built at every start.
      if (p.under.empty()) p.under = space_.Beneath(p.first, p.last, below_);
      for (const HostSpace::Stretch& b : p.under)
        if (address <= b.last) return b.device;
    }
    return nullptr;
  }

  void Start(int c) {
    Run& r = runs_[size_t(c)];
    r.state = State::kRunning;
    r.reads = 0;
    r.slice = r.recovery = r.complexity = 0;
    ++started_[size_t(c)];
    // A compressed run still starts, counts reads and serves values; it just moves no data.
    const uint32_t nMB = r.mode >> kNmbShift;
    if (nMB == 0) return;  // compressed: no picture data
    const uint32_t first = space_.Read(ChannelBase(c) + (kBufAddr - kControl), 4);
    const uint32_t second = space_.Read(ChannelBase(c) + (kBufAddr - kControl) + 4, 4);
    const uint32_t bytes = nMB * kBurst;
    // With nMB 2, each part is 512 bytes, and part 0 byte 300 is 0x2C. A refused CbufWrite (past
    // the buffer's end) moves nothing and is not reported.
    if (first & kEncodeBit) {
      std::vector<uint8_t> part(bytes);
      for (int p = 0; p < 2; ++p) {
        for (uint32_t i = 0; i < bytes; ++i) part[i] = InputByte(p, i);
        regs_.CbufWrite(module_, (p == 0 ? first : second) & kAddressBits, part);
      }
      return;
    }
    Picture& pic = decoded_[size_t(c)];
    // Zero-filling first means a refused CbufRead leaves that part as zeros.
    pic.part0.assign(bytes, 0);
    pic.part1.assign(bytes, 0);
    regs_.CbufRead(module_, first & kAddressBits, pic.part0);
    regs_.CbufRead(module_, second & kAddressBits, pic.part1);
  }

  HostSpace& space_;
  CodecRegs& regs_;
  int module_;
  long reads_;
  bool stuck_;
  size_t below_;  // the devices of the space below the module's groups
  std::vector<Part> parts_;
  std::array<Run, kChannels> runs_{};
};

CodecRuns::CodecRuns(const Scenario& scenario)
    : reads_(scenario.Number("codec.run.reads")), stuck_(int(scenario.Number("codec.run.stuck"))) {}

CodecRuns::~CodecRuns() = default;

void CodecRuns::Attach(Unit& unit) {
  CodecRegs* regs = unit.Find<CodecRegs>();
  if (!regs) return;
  // With no CodecRegs in the unit, no Module exists and the accessors give empty results.
  for (int m = 0; m < kModules; ++m)
    modules_[size_t(m)] = std::make_unique<Module>(regs->Space(m), *regs, m, reads_, (stuck_ >> m & 1) != 0);
}

const std::vector<CodecRuns::Write>& CodecRuns::Writes(int module) const {
  static const std::vector<Write> kNone;
  // module & 7 keeps the index in 0 to 7, so module 9 reads module 1.
  const Module* m = modules_[size_t(module & 7)].get();
  return m ? m->writes_ : kNone;
}

void CodecRuns::ClearWrites() {
  for (auto& m : modules_)
    if (m) m->writes_.clear();
}

int CodecRuns::Runs(int module, int channel) const {
  const Module* m = modules_[size_t(module & 7)].get();
  return m ? m->started_[size_t(channel & 3)] : 0;
}

const CodecRuns::Picture& CodecRuns::Decoded(int module, int channel) const {
  static const Picture kNone;
  const Module* m = modules_[size_t(module & 7)].get();
  return m ? m->decoded_[size_t(channel & 3)] : kNone;
}

}  // namespace sim
