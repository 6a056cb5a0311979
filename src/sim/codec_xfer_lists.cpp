/*
 * Each codec module gets a play Side and a record Side, each a device over its three registers. A
 * Side stores every write plainly, so reads echo it, and interprets only 32-bit writes into its
 * two lists. A control write selects an entry or clears the selection; address and size writes
 * then fill that entry until a close size word truncates the list.
 */
#include "sim/codec_xfer_lists.h"

#include <cstdio>
#include <string>

#include "sim/codec_regs.h"
#include "sim/host_space.h"

namespace sim {

namespace {

// "TF <module> <register> = <value>", the register in 4 and the value in 8 hexadecimal
// digits.
std::string XferEvent(int module, uint32_t reg, uint32_t value) {
  char text[40];
  std::snprintf(text, sizeof text, "TF %d %04X = %08X", module, unsigned(reg), unsigned(value));
  return text;
}

}  // namespace

class CodecXferLists::Side final : public SpaceDevice {
 public:
  Side(HostSpace& space, uint32_t base, Unit& unit, int module)
      : space_(space), base_(base), unit_(unit), module_(module) {
    space.Attach(base, base + kSize + 3, *this);
  }

  uint32_t Read(uint32_t address, int width) override { return space_.Plain(address, width); }

  void Write(uint32_t address, int width, uint32_t value) override {
    space_.SetPlain(address, width, value);
    // Narrower writes only keep their bytes.
    if (width != 4) return;
    if (unit_.Tracing()) unit_.Event(XferEvent(module_, address, value));
    const uint32_t off = address - base_;
    if (off == kControl) {
      // Every control write drops the selection first: 0x80000103 selects list 1, entry 3, while
      // list 2 or a clear top bit leaves nothing selected.
      list_ = entry_ = -1;
      const int list = int(value >> 8 & 0x7FFFFF), entry = int(value & 0xFF);
      if ((value & kSelect) && list < kLists) {
        list_ = list;
        entry_ = entry;
      }
      return;
    }
    if (list_ < 0) return;
    List& l = lists_[size_t(list_)];
    if (off == kSize && value == kClose) {
      // Closing at entry 2 keeps entries 0 and 1.
      l.entries.resize(size_t(entry_));
      l.closed = true;
      return;
    }
    // Selecting entry 3 of an empty list makes four zeroed entries.
    if (size_t(entry_) >= l.entries.size()) l.entries.resize(size_t(entry_) + 1);
    Entry& e = l.entries[size_t(entry_)];
    (off == kAddress ? e.address : e.size) = value;
  }

  std::array<List, kLists> lists_;

 private:
  HostSpace& space_;
  uint32_t base_;
  Unit& unit_;
  int module_;
  int list_ = -1, entry_ = -1;  // the entry selected, -1 none
};

CodecXferLists::CodecXferLists(const Scenario&) {}

CodecXferLists::~CodecXferLists() = default;

void CodecXferLists::Attach(Unit& unit) {
  CodecRegs* regs = unit.Find<CodecRegs>();
  if (!regs) return;
  for (int m = 0; m < kModules; ++m) {
    sides_[size_t(2 * m)] = std::make_unique<Side>(regs->Space(m), kPlay, unit, m);
    sides_[size_t(2 * m + 1)] = std::make_unique<Side>(regs->Space(m), kRecord, unit, m);
  }
}

const CodecXferLists::List& CodecXferLists::Get(int module, bool record, int list) const {
  static const List kNone;
  // Without CodecRegs the sides stay null and the empty list is returned; the masks keep the
  // indices in range.
  const Side* side = sides_[size_t(2 * (module & 7) + (record ? 1 : 0))].get();
  return side ? side->lists_[size_t(list & 1)] : kNone;
}

}  // namespace sim
