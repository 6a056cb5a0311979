// The mix stage of each input channel of the codec modules: the mix table that shapes
// the blend of a channel's main picture with its sister channel's (or a flat colour).
// Channel c (0 to 3) has its mix block at module register 0x20C0 + c × 0x800:
//   + 0x04  the table index: 0x80 + entry (0 to 63) opens the entry for loading
//   + 0x00  the table data: a write while the index has bit 7 set loads the entry the
//           index names
// Both read back what was written, as plain registers do.
// The block's other registers (+ 0x08 colour reference, + 0x2C effect control, + 0x30
// mix level, + 0x34 wipe position) are plain registers of the module: they keep their
// words.
//
// The registers lie in the module's register space (CodecRegs), so every road to the
// module meets them. In the single wiring (fpga.wiring) module 0's tables answer for
// every module.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "sim/unit.h"

namespace sim {

class CodecMix final : public Model {
 public:
  static constexpr int kModules = 8, kChannels = 4, kEntries = 64;
  static constexpr uint32_t kBlock = 0x20C0, kChannelStep = 0x800;
  static constexpr uint32_t kData = 0x00, kIndex = 0x04;
  static constexpr uint32_t kLoad = 0x80;
  using Table = std::array<uint32_t, kEntries>;

  explicit CodecMix(const Scenario& scenario);
  ~CodecMix() override;
  const char* Name() const override { return "codec mix stages"; }
  // Over the register files (after FpgaModules and its aliases).
  void Attach(Unit& unit) override;

  const Table& MixTable(int module, int channel) const;
  // Table entries loaded so far on a channel.
  long Loads(int module, int channel) const;

 private:
  class Stage;
  Stage& Of(int module) const;
  std::array<std::unique_ptr<Stage>, kModules> stages_;
  bool single_;
};

}  // namespace sim
