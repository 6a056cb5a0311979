// The host transfer lists of each codec module, in its register space (CodecRegs), so
// that every road to the module meets them: the playing side's registers 0x1200
// (control), 0x1204 (address) and 0x1208 (size word), the recording side's 0x1220, 0x1224
// and 0x1228. Each side holds lists 0 and 1. A 32-bit control word 0x80000000 + 0x100 ×
// list + entry selects an entry; the following writes of the address and size registers
// fill it; a size word of 0x80000000 closes the list there (the entry and those after it
// are dropped); a control word 0 ends the set-up, and address and size writes then only
// keep their value. A control word of another list number selects nothing. The three
// registers read back what was written. Every 32-bit write shows in the unit's trace as
// "TF <module> <register> = <value>" ("TF 0 1220 = 80000000").
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/unit.h"

namespace sim {

class CodecXferLists final : public Model {
 public:
  static constexpr int kModules = 8;
  static constexpr uint32_t kPlay = 0x1200, kRecord = 0x1220;
  static constexpr uint32_t kControl = 0, kAddress = 4, kSize = 8;
  static constexpr uint32_t kSelect = 0x80000000u, kClose = 0x80000000u;
  static constexpr int kLists = 2;

  struct Entry {
    uint32_t address = 0, size = 0;
    bool operator==(const Entry&) const = default;
  };
  struct List {
    std::vector<Entry> entries;
    bool closed = false;
  };

  explicit CodecXferLists(const Scenario& scenario);
  ~CodecXferLists() override;
  const char* Name() const override { return "codec transfer lists"; }
  // Places the registers in each module's space: after CodecRegs.
  void Attach(Unit& unit) override;

  // List 0 or 1 of a module's recording or playing side.
  const List& Get(int module, bool record, int list) const;

 private:
  class Side;
  std::array<std::unique_ptr<Side>, 2 * kModules> sides_;  // module × 2 + record
};

}  // namespace sim
