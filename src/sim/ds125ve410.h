// A DS125VE410 four-channel retimer on I2C: byte registers with a register pointer (a
// write's first byte sets it, further bytes are stored from it, reads run on from it;
// the pointer steps after each byte). Register 0xFF selects the register set of the
// registers below it: 4 to 7 the set of channel 0 to 3, any other value the shared set.
//
// Each channel has an eye-opening monitor: a grid of 64 phase steps by 64 voltage steps
// of 16-bit hit counts. It runs while, in the channel's set, register 0x3E bit 7 and
// register 0x22 bit 7 are clear and register 0x24 has bits 7 and 0 set; setting those two
// bits of 0x24 (from not both set) starts a sweep. While it runs, a read that starts at
// register 0x25 takes every byte from the sweep (the pointer stays at 0x25): 4 bytes
// that mean nothing, then the counts phase by phase, voltage by voltage within a phase,
// each high byte first; after the last count it reads 0. Elsewhere, and while it does not
// run, register 0x25 is a plain register.
//
// At power-up each channel's set holds 0x11 = 0x2B, 0x22 = 0x83, 0x24 = 0x10, 0x2A =
// 0x30, 0x2C = 0x52, 0x3E = 0x95 and 0 elsewhere; the shared set and 0xFF hold 0. The
// grids show an eye: no hits in an ellipse round the middle (phase 32 + channel, voltage
// 32), few at its edge, more outwards. What the channels' status registers hold at
// power-up comes from the scenario (RetimerReadings): the horizontal and vertical eye
// opening (0x27, 0x28), the status (0x02) and the CTLE setting (0x03); like every
// register they keep what is written to them.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <span>

#include "sim/i2c_device.h"

namespace sim {

// (0 each unless the scenario gives them.)
struct RetimerReadings {
  uint8_t heo = 0, veo = 0, status = 0, ctle = 0;
};

class Ds125Ve410 final : public I2cDevice {
 public:
  static constexpr int kChannels = 4, kSteps = 64;
  static constexpr int kShared = -1;  // the shared register set
  static constexpr int kDummyBytes = 4;

  explicit Ds125Ve410(const RetimerReadings& readings = {});

  bool Acknowledge() override { return true; }
  void Write(std::span<const uint8_t> bytes) override;
  void Read(std::span<uint8_t> out) override;

  // A register of a set (kShared or channel 0 to 3); register 0xFF is one for all.
  uint8_t Reg(int set, int reg) const;
  void SetReg(int set, int reg, uint8_t value);
  // The hit count of a grid cell, and one the test sets in its place.
  int Count(int channel, int phase, int voltage) const;
  void SetCount(int channel, int phase, int voltage, int count);
  // A channel's register set as it was when its last sweep started, and the sweeps so far.
  const std::array<uint8_t, 256>& AtSweepStart(int channel) const { return atStart_[size_t(channel & 3)]; }
  int Sweeps(int channel) const { return sweeps_[size_t(channel & 3)]; }

 private:
  // The set that register 0xFF selects now.
  int Selected() const;
  uint8_t& At(int set, int reg);
  void Store(uint8_t reg, uint8_t value);
  bool Running(int channel) const;
  uint8_t SweepByte(int channel);

  uint8_t pointer_ = 0;
  uint8_t select_ = 0;
  std::array<uint8_t, 256> shared_{};
  std::array<std::array<uint8_t, 256>, kChannels> channels_{};
  std::array<std::array<uint8_t, 256>, kChannels> atStart_{};
  std::array<int, kChannels> sweepAt_{};  // bytes of the sweep read so far
  std::array<int, kChannels> sweeps_{};
  std::map<int, int> counts_;  // set by a test: channel, phase, voltage as one key
};

}  // namespace sim
