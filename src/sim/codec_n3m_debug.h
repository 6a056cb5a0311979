// The debug registers of the generation-3 codec modules (codec.generation 3) that the
// PLL, video bus and time-code tests read, in each module's register space (CodecRegs):
//   0x11C0, 0x17C0, 0x15C0  the control values of FPGAs G, M and E (8-bit). Written: the
//           control value; bit 3 (G) or bit 7 (M, E) set restarts the FPGA's count of bus
//           errors. Read: the bus errors counted since the last write with that bit set
//           (at most 0xFF); codec.vbus.errors ("<module>:<G|M|E>:<errors a field>") gives
//           the errors an FPGA counts at every genlock field (frame when progressive),
//           none by default
//   0x1C06  a word register, kept as written; a write with bit 15 set makes the module
//           write its field count into its channel data (HostChannels: bytes 0x300 to
//           0x303, high byte first): the fields begun since that write, the write's own
//           field counting 1
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "sim/unit.h"

namespace sim {

class CodecN3mDebug final : public Model {
 public:
  static constexpr int kModules = 8;
  static constexpr std::array<uint32_t, 3> kCtl = {0x11C0, 0x17C0, 0x15C0};
  static constexpr std::array<uint32_t, 3> kResetBit = {0x08, 0x80, 0x80};
  static constexpr uint32_t kFieldCtl = 0x1C06, kFieldOn = 0x8000;
  static constexpr uint32_t kMaxCount = 0xFF;

  explicit CodecN3mDebug(const Scenario& scenario);
  ~CodecN3mDebug() override;
  const char* Name() const override { return "codec N3M debug registers"; }
  // After CodecRegs, FpgaModules (over its aliases) and Genlock.
  void Attach(Unit& unit) override;

  // The control value last written to FPGA f (0 G, 1 M, 2 E) of module m.
  uint32_t Control(int m, int f) const;
  // The field count module m writes into its channel data; false before any write of
  // 0x1C06 with bit 15 set (or on generation 4).
  bool FieldCount(int m, uint32_t& count) const;

  class Module;

 private:
  bool gen3_;
  std::array<std::array<uint32_t, 3>, kModules> perField_{};
  std::array<std::unique_ptr<Module>, kModules> modules_;
};

}  // namespace sim
