// The simulated unit: the memory behind the PCIe window and the models of the boards
// that answer it. Every window access of the program arrives here (through the window
// backend) and is answered at once: a byte range that a model attached goes to that
// model, everything else is plain memory. Models act synchronously and take time from
// the platform clock, so under a virtual clock every wait on them is exact.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "base/barray.h"
#include "platform/pci_access_lib.h"
#include "sim/protocol_faults.h"
#include "sim/scenario.h"
#include "sim/trace.h"

namespace sim {

// Nanoseconds in a millisecond: the models keep time in nanoseconds.
inline constexpr int64_t kMs = 1000000;

// The window: DPRAM from 0, the legacy I/O ports from 0x1B000, the window parameter
// bytes from 0x1C000, and room above for the register blocks later models attach.
inline constexpr uint32_t kWindowSize = 0x100000;
inline constexpr uint32_t kLegacyIo = 0x1B000;

class Unit;

class Model {
 public:
  virtual ~Model() = default;
  virtual const char* Name() const = 0;
  // Registers the byte ranges and ports the model serves.
  virtual void Attach(Unit& unit) = 0;
  // An access of width 1, 2 or 4 bytes that lies wholly in the model's ranges; values
  // are little-endian. By default the model is plain memory.
  virtual uint32_t Read(Unit& unit, uint32_t off, int width);
  virtual void Write(Unit& unit, uint32_t off, int width, uint32_t value);
};

class Unit {
 public:
  explicit Unit(const Scenario& scenario);
  ~Unit();
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  const Scenario& Scn() const { return scenario_; }

  // The program's accesses: routed to the models and traced. Outside the window a read
  // gives all ones and a write is dropped.
  // (Every access of the program passes here: these are inline.)
  // (A traced access takes a call of its own, so that the untraced one saves nothing
  // around a call.)
  [[gnu::always_inline]] uint32_t Read(uint32_t off, int width) {
    if (trace_.On()) return TracedRead(off, width);
    return Route(off, width, false, 0) & AllOnes(width);
  }
  [[gnu::always_inline]] void Write(uint32_t off, int width, uint32_t value) {
    value &= AllOnes(width);
    if (trace_.On()) return TracedWrite(off, width, value);
    Route(off, width, true, value);
  }

  // The memory itself, without models and trace (for models and tests).
  // (Peek and Poke are always inlined: the models, optimised, call them for most bytes
  // they move, and an out-of-line copy the linker may take is one from an unoptimised
  // test file that uses them too.)
  uint8_t* Memory() { return mem_.data(); }
  [[gnu::always_inline]] uint32_t Peek(uint32_t off, int width) const {
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) {
      const uint32_t o = off + uint32_t(i);
      v |= uint32_t(o < kWindowSize ? mem_[o] : 0xFF) << (8 * i);
    }
    return v;
  }
  [[gnu::always_inline]] void Poke(uint32_t off, int width, uint32_t value) {
    for (int i = 0; i < width; ++i) {
      const uint32_t o = off + uint32_t(i);
      if (o < kWindowSize) mem_[o] = uint8_t(value >> (8 * i));
    }
  }

  // Models. Add takes the model and lets it attach its ranges.
  template <class M>
  M& Add(std::unique_ptr<M> model) {
    M& m = *model;
    models_.push_back(std::move(model));
    m.Attach(*this);
    return m;
  }
  // The first model of a type, null when none.
  template <class M>
  M* Find() {
    for (auto& m : models_) {
      // A model of a final type is that type exactly: its type alone tells, which costs
      // less than a cast (the models look each other up while the unit is built).
      if constexpr (std::is_final_v<M> && requires(Model* b) { static_cast<M*>(b); }) {
        const Model& model = *m;
        if (typeid(model) == typeid(M)) return static_cast<M*>(m.get());
      } else if (auto* p = dynamic_cast<M*>(m.get())) {
        return p;
      }
    }
    return nullptr;
  }
  // A byte range first..last (inclusive) served by a model; ranges never overlap.
  void AttachRange(Model& model, uint32_t first, uint32_t last);
  // count bytes of the legacy I/O window from port P (data byte 0x1B000 + P).
  void AttachPorts(Model& model, int port, int count) {
    AttachRange(model, kLegacyIo + uint32_t(port), kLegacyIo + uint32_t(port + count - 1));
  }
  // The model serving a byte, null for plain memory.
  Model* Owner(uint32_t off) const;

  // Bus time of one read of a board register through the window, charged by models
  // whose registers programs poll: 893 ns makes 560 pairs of reads a millisecond, as the
  // program counts them.
  static constexpr int64_t kDefaultReadNs = 893;
  // Advances the platform clock by ns when it is a virtual clock (remainders below a
  // microsecond add up over calls); under the real clock time passes by itself and
  // nothing is charged.
  void ChargeReadNs(int64_t ns = kDefaultReadNs);
  // The same, giving the virtual clock's time after the charge in microseconds (-1 under
  // the real clock): a model that answers from the time looks at the clock once a read.
  int64_t ChargeRead(int64_t ns);

  // Trace of accesses and events (the scenario's "trace" file, or one opened by tests).
  Trace& Tracer() { return trace_; }
  // Whether events are written anywhere: a model formats an event's text only then.
  bool Tracing() const { return trace_.On(); }
  // Whether the scenario names a trace file that could not be written.
  bool TraceFailed() const { return !scenario_.Value("trace").empty() && !trace_.On(); }
  // Why the unit cannot be built as the scenario says (a file it names is missing or
  // wrong), "" when it can; the first reason a model gives is kept.
  const std::string& Refusal() const { return refusal_; }
  void Refuse(const std::string& why) {
    if (refusal_.empty()) refusal_ = why;
  }
  void Event(const std::string& text) {
    if (trace_.On()) trace_.Event(text);
  }

  // The protocol faults the models recorded (protocol_faults.h): what the program did
  // that a board's protocol does not allow. A model records one with ProtocolFault; the
  // parts it owns record through a FaultPort bound to Faults().
  ProtocolFaults& Faults() { return faults_; }
  void ProtocolFault(const std::string& model, const std::string& text) { faults_.Record(model, text); }

  // The PCI side of the device: its configuration space and what the libraries did.
  uint8_t* ConfigSpace() { return config_; }
  // How often each library entry was called ("Mmap", "MUnmap", "Close", ...).
  int Calls(const std::string& entry) const;
  void CountCall(const std::string& entry) { ++calls_[entry]; }
  // Whether the PCI library opened the device.
  bool deviceOpen = false;
  // The window address the boot library was handed, null before.
  uint8_t* bootWindow = nullptr;
  // The command lines the host boot tool was started with, in order.
  std::vector<std::string> bootToolRuns;
  // The PCI library table this unit offers (entries of pci.library.lacks are null).
  const plat::PciAccessApi* PciLibrary() const { return &pciApi_; }
  void SetPciLibrary(const plat::PciAccessApi& api) { pciApi_ = api; }

 private:
  struct Range {
    uint32_t first, last;
    Model* model;
  };
  // Every access looks up its owner, so the look-up is a table: per 4 KB page, the
  // range of the whole page, or where ranges share the page, per 256-byte line of it the
  // range of the whole line or a table of the range of each of its bytes (a range as its
  // index in ranges_ + 1, 0 for plain memory). Byte tables only for the lines that need
  // them: the unit is built at every start, and most shared pages hold a few ports.
  static constexpr uint32_t kPageBits = 12, kPageMask = (1u << kPageBits) - 1;
  static constexpr uint32_t kPages = kWindowSize >> kPageBits;
  static constexpr uint32_t kLineBits = 8, kLineMask = (1u << kLineBits) - 1;
  static constexpr uint32_t kLines = 1u << (kPageBits - kLineBits);
  // (The tables the look-up reads are plain arrays and pointers, and the look-up is
  // forced inline: the sanitized test build compiles the unit at -O1, which inlines no
  // standard-library accessor, and a call per accessor was most of an access's cost.)
  struct SharedPage {
    uint16_t lineRange[kLines] = {};
    uint16_t* byteRange[kLines] = {};  // owned by bytes
    std::unique_ptr<uint16_t[]> bytes[kLines];
  };
  [[gnu::always_inline]] uint16_t RangeAt(uint32_t off) const {
    const SharedPage* shared = sharedAt_[off >> kPageBits];
    if (!shared) return pageRange_[off >> kPageBits];
    const uint32_t line = (off >> kLineBits) & (kLines - 1);
    const uint16_t* bytes = shared->byteRange[line];
    return bytes ? bytes[off & kLineMask] : shared->lineRange[line];
  }
  [[gnu::always_inline]] static uint32_t AllOnes(int width) {
    return width >= 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1u;
  }
  // An access inside the window whose bytes share one owner goes to it here; the others
  // (outside the window, across the border of two owners) to RouteBytes.
  [[gnu::always_inline]] uint32_t Route(uint32_t off, int width, bool write, uint32_t value) {
    if (uint64_t(off) + uint64_t(width) > kWindowSize) return RouteBytes(off, width, write, value);
    const uint16_t r = RangeAt(off);
    for (int i = 1; i < width; ++i)
      if (RangeAt(off + uint32_t(i)) != r) return RouteBytes(off, width, write, value);
    if (!r) {
      if (write) Poke(off, width, value);
      return write ? 0 : Peek(off, width);
    }
    Model* m = rangeModels_[r - 1u];
    if (!write) return m->Read(*this, off, width);
    m->Write(*this, off, width, value);
    return 0;
  }
  uint32_t RouteBytes(uint32_t off, int width, bool write, uint32_t value);
  uint32_t TracedRead(uint32_t off, int width);
  void TracedWrite(uint32_t off, int width, uint32_t value);

  Scenario scenario_;
  // Zero from the start without touching it: most of the window is never used.
  ZeroedElements<uint8_t> mem_;
  std::vector<std::unique_ptr<Model>> models_;
  std::vector<Range> ranges_;  // in the order attached
  std::vector<Model*> rangeModelList_;  // the model of each range, in the same order
  Model* const* rangeModels_ = nullptr;   // rangeModelList_.data()
  uint16_t pageRange_[kPages] = {};
  std::array<std::unique_ptr<SharedPage>, kPages> shared_;
  const SharedPage* sharedAt_[kPages] = {};  // shared_[page].get()
  Trace trace_;
  ProtocolFaults faults_;
  uint8_t config_[256] = {};
  std::map<std::string, int> calls_;
  plat::PciAccessApi pciApi_{};
  int64_t nsOwed_ = 0;  // charged time not yet a whole microsecond
  std::string refusal_;
};

// Adds the models of every board the scenario fits (models.cpp).
void BuildModels(Unit& unit);

}  // namespace sim
