// The genlock board on legacy ports 0x300 to 0x305. Its ID byte is the data byte of
// port 0x303; a board that is not fitted leaves its ports floating: every byte reads
// 0xFF and writes go nowhere. Its timing registers come with the genlock waits.
#pragma once
#include <cstdint>

#include "sim/unit.h"

namespace sim {

class Genlock final : public Model {
 public:
  static constexpr int kPort = 0x300;
  static constexpr int kPorts = 6;
  static constexpr int kIdPort = 0x303;

  explicit Genlock(const Scenario& scenario)
      : present_(scenario.Is("genlock", "present")), id_(uint8_t(scenario.Number("genlock.id"))) {}
  const char* Name() const override { return "genlock board"; }
  void Attach(Unit& unit) override { unit.AttachPorts(*this, kPort, kPorts); }
  uint32_t Read(Unit& unit, uint32_t off, int width) override;
  void Write(Unit& unit, uint32_t off, int width, uint32_t value) override;

  bool Present() const { return present_; }

 private:
  bool present_;
  uint8_t id_;
};

}  // namespace sim
