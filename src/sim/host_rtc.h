// The real-time clock of the host board (an I2C device at 0xA2 of its module's bus 0):
// byte registers 0 to 15 behind a register pointer (a transfer's first written byte sets
// it, further bytes are stored from it, reads run on from it, the pointer stepping and
// wrapping after each byte). Registers 2 to 8 hold the time in BCD: seconds (bits 6-0),
// minutes (6-0), hours (5-0), day (5-0), weekday (2-0, 0 = Sunday), month (4-0) and the
// year less 2000; the bits above them read 0.
//
// The clock counts with the platform clock: it reads the PC's date and time plus an
// offset in seconds (host.rtc.offset), in step with the PC's seconds. Writing any of
// registers 2 to 8 sets the time to what the registers then hold (those not written keep
// the time read at that moment), so the clock runs on from it; a stopped clock (host.rtc
// = stopped) keeps the time it holds, written or not.
//
// Protocol faults: a write of the time registers that names no real date and time (a
// digit above 9, a month 0 or 13, 31 February...), which sets nothing.
#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "sim/i2c_device.h"

namespace sim {

class HostRtc final : public I2cDevice {
 public:
  static constexpr int kSeconds = 2, kYears = 8;

  HostRtc(int64_t offsetSeconds, bool stopped);

  bool Acknowledge() override { return true; }
  void Write(std::span<const uint8_t> bytes) override;
  void Read(std::span<uint8_t> out) override;

  // The time it holds now, in seconds from 1970 as the PC's clock counts them.
  int64_t Now() const;
  // Sets the time it holds now.
  void Set(int64_t seconds);

 private:
  // Registers 2 to 8 from the time held now.
  void Fill();
  int64_t offset_;
  bool stopped_;
  int64_t held_ = 0;  // the time of a stopped clock
  uint8_t pointer_ = 0;
  std::array<uint8_t, 16> regs_{};
};

}  // namespace sim
