// The storage board's 12-disk pack as its module's I2C bus 0 reaches it, and the jumper
// expander of the control board.
//
// - Three 16-bit I/O expanders at 0x40, 0x42 and 0x44: input ports at registers 0 and 1,
//   output ports 2 and 3 (0xFF at power-up), polarity inversion 4 and 5 (0), direction 6
//   and 7 (1 = input, 0xFF). A transfer's first written byte selects a register; further
//   bytes go to it and its pair partner in turn (0, 1, 0...), and reads run the same way.
//   An input port reads the level of each pin (an output pin its output bit, an input pin
//   what is wired to it) exclusive-or its polarity bit. Wiring, port 0 bits 0-7 and port 1
//   bits 0-5 (Pd the presence pin of disk d, low while the disk is in; Ad and Fd its
//   activity and fault LEDs; GA and GF the extra pair of the further disk ports):
//     0x40: P4 A4 F4 P8 A8 F8 P12 A12 | F12 P10 A10 F10 - -
//     0x42: P6 A6 F6 P2 A2 F2 P3 A3   | F3 P7 A7 F7 GA GF
//     0x44: P11 A11 F11 P9 A9 F9 P5 A5 | F5 P1 A1 F1 - -
//   The LEDs on the bits of mask 0xB6 (port 0) and 0x3D (port 1) light when their pin is
//   low, the others when it is high; a pin set as input drives no LED.
// - The fan controller at 0x90: registers 0 (speed setting), 2 (configuration, 0x0B at
//   power-up; bits 7-4 the mode), 6 (DAC), 0x16 (count control) and the tachometers 0x0C,
//   0x0E, 0x10, 0x12 of fans 1 to 4, which read rpm / 60 (at most 255): mode 0 13020 rpm,
//   1 stopped, 2 the setting's target 492000 / (setting + 1), 3 the DAC x 50. A write is
//   the register number and its value; a read the register number, then one byte.
// - The temperature sensor at 0x92: register 1 configuration, register 0 the temperature
//   in two bytes, a 9-bit two's-complement count of 0.5 degree C in byte 0 and bit 7 of
//   byte 1.
// - The jumper expander at 0x4C (a production control board): its input ports read the
//   jumper bytes whatever was written; the other registers keep what is written.
//
// Protocol faults: a register number an expander, the fan controller or the sensor does
// not have.
//
// Scenario: storage.pack.present (the disks in), storage.pack.fans (fans fixed at a
// speed), storage.pack.temp, storage.jumper.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "sim/i2c_bus.h"
#include "sim/i2c_device.h"

namespace sim {

class Scenario;
class DiskPack;

class PackExpander final : public I2cDevice {
 public:
  PackExpander(DiskPack& pack, int index);
  bool Acknowledge() override { return true; }
  void Write(std::span<const uint8_t> bytes) override;
  void Read(std::span<uint8_t> out) override;
  // Whether bit b (0-15, port 1 from 8) drives its pin as an output, and the pin's level.
  bool Drives(int b) const { return ((dir_ >> b) & 1) == 0; }
  bool PinHigh(int b) const;

 private:
  uint16_t Reg(int pair) const;
  DiskPack& pack_;
  int index_;
  uint8_t pointer_ = 0;
  uint16_t out_ = 0xFFFF, pol_ = 0, dir_ = 0xFFFF;
};

class PackFan final : public I2cDevice {
 public:
  explicit PackFan(const Scenario& s);
  bool Acknowledge() override { return true; }
  void Write(std::span<const uint8_t> bytes) override;
  void Read(std::span<uint8_t> out) override;
  uint8_t Reg(int reg) const { return regs_[size_t(reg)]; }
  // The speed of fan 0 to 3 in rpm.
  int Rpm(int fan) const;

 private:
  uint8_t pointer_ = 0;
  std::array<uint8_t, 256> regs_{};
  std::array<int, 4> fixed_{-1, -1, -1, -1};
};

class PackTemp final : public I2cDevice {
 public:
  explicit PackTemp(double degrees) : degrees_(degrees) {}
  bool Acknowledge() override { return true; }
  void Write(std::span<const uint8_t> bytes) override;
  void Read(std::span<uint8_t> out) override;

 private:
  double degrees_;
  uint8_t pointer_ = 0, config_ = 0;
};

class JumperExpander final : public I2cDevice {
 public:
  JumperExpander(uint8_t port0, uint8_t port1) : regs_{port0, port1} {}
  bool Acknowledge() override { return true; }
  void Write(std::span<const uint8_t> bytes) override;
  void Read(std::span<uint8_t> out) override;

 private:
  uint8_t pointer_ = 0;
  std::array<uint8_t, 8> regs_{};
};

class DiskPack {
 public:
  static constexpr int kDisks = 12;
  // Addresses on bus 0.
  static constexpr int kExpanders[3] = {0x40, 0x42, 0x44};
  static constexpr int kFan = 0x90, kTemp = 0x92, kJumpers = 0x4C;
  // The extra LED pair of the further disk ports, as a disk number.
  static constexpr int kExtra = 13;

  explicit DiskPack(const Scenario& s);
  DiskPack(const DiskPack&) = delete;
  DiskPack& operator=(const DiskPack&) = delete;
  // Places the expanders, the fan controller and the sensor on bus 0 where the scenario
  // placed nothing.
  void PlaceOn(I2cBus& bus, const Scenario& s);
  // The jumper expander of the scenario's storage.jumper.
  static void PlaceJumpers(I2cBus& bus, const Scenario& s);

  // Disk 1 to 12 in or out.
  void SetPresent(int disk, bool in) { present_[size_t(disk - 1)] = in; }
  bool Present(int disk) const { return present_[size_t(disk - 1)]; }
  // Whether the activity or fault LED of disk 1 to 12 (kExtra: the extra pair) is lit.
  bool ActivityLit(int disk) const { return Lit(disk, 1); }
  bool FaultLit(int disk) const { return Lit(disk, 2); }
  // Null when the scenario placed another device there.
  PackFan* Fan() { return fan_; }

  // The role of bit b of expander i: the disk (kExtra for the pair, 0 none) and the kind
  // (0 presence, 1 activity, 2 fault).
  struct Role {
    int disk, kind;
  };
  static Role RoleOf(int expander, int bit);

 private:
  bool Lit(int disk, int kind) const;
  std::array<bool, kDisks> present_{};
  std::array<PackExpander*, 3> expanders_{};
  PackFan* fan_ = nullptr;
};

}  // namespace sim
