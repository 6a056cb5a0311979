// The audio unit of each codec module's FPGA (the embedder and de-embedder), as its
// registers 0x1462 to 0x1466 show it to the timing calibration:
//   0x1462  read: bits 0-3 the data check at the current data phase setting, 8 (good
//           data) when the setting (bits 3-0 of the last write to 0x1466) lies in the
//           module's good window, kBadData otherwise; bits 4-7 the audio-input phase
//           detector
//   0x1463  PLL control: 4 steps the PLL one way (the detector + 1), 0 the other way (the
//           detector - 1, both wrapping within 0 to 15); 1 then 0 resets the PLL (the
//           detector back to its value after a reset)
//   0x1464  test value; 0x1465, 0x1466 the output data phase (0x1466 also the setting
//           checked)
// Registers 0x1463 to 0x1466 read back what was written. Every write of 0x1463 to 0x1466
// is recorded, in order (the oldest dropped past kHistory).
//
// The registers lie in the module's register space (CodecRegs), so every road to the
// module meets them. Scenario: codec.zove.window the good window of each module,
// codec.zove.detector the detector after a reset.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>

#include "sim/unit.h"

namespace sim {

class CodecAudioUnits final : public Model {
 public:
  static constexpr uint32_t kStatus = 0x1462, kPll = 0x1463, kTest = 0x1464, kPhase1 = 0x1465, kPhase2 = 0x1466;
  static constexpr int kModules = 8;
  static constexpr uint8_t kGoodData = 0x8, kBadData = 0xC;
  static constexpr size_t kHistory = 65536;

  struct Write {
    uint32_t reg;
    uint8_t value;
    bool operator==(const Write&) const = default;
  };

  explicit CodecAudioUnits(const Scenario& scenario);
  ~CodecAudioUnits() override;
  const char* Name() const override { return "codec audio units"; }
  // Places the registers in each module's space: after CodecRegs and FpgaModules.
  void Attach(Unit& unit) override;

  int Detector(int module) const;
  // The detector drifting by itself (0 to 15).
  void SetDetector(int module, int value);
  // The good window of a module (first above last: no good setting).
  void SetWindow(int module, int first, int last);
  const std::deque<Write>& Writes(int module) const;
  void ClearWrites();

 private:
  class Unit1;
  std::array<std::unique_ptr<Unit1>, kModules> units_;
};

}  // namespace sim
