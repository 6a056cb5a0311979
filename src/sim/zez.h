// The ZEZ: the device at the far end of the host board module's PCIe link (TGE1). It runs
// Linux and a test program that talks with the PC through a small shared memory, the
// bytes 0x1F00 + k of the host board's 8 KB DPRAM (Dpr8k); and the link's PCIe core on
// the module, with its status word.
//
// Reset line: host register index 28 (HostRegFile) keeps bits 1-0 as written (bit 0: 1
// holds the ZEZ in reset; bit 1 the drive mode) and reads bit 4 set when the ZEZ has a
// reset line (zez.type = with_reset); without one (without_reset) the line reaches
// nothing. PCIe core: module register 0x1050 (host address 0xFF201050): a byte write of 1
// holds the core in reset, 0 releases it; reads give the TGE1 link word (host.tge1),
// but 0 while the core is held and for host.tge1.train_ms of the clock after a release,
// while the link trains, however often it is read (-1: it never trains again).
//
// The ZEZ, out of reset with the core released, boots in zez.boot_ms and writes 0x1F to
// shared byte 0. Byte 4 is the PC's command, taken at each write while the ZEZ is up
// (all but the login only once it is logged in): 1 logs in (byte 0 0x3F after kLoginMs; zez.login = fail: never), 2 starts the
// performance test (bytes 1 and 2 the read and write rates of zez.rates, in units of 8,
// after kTestMs), 4 stops it (rates 0), 8 the simple access test (byte 5 3 after
// kAccessMs; zez.access = bad: 0). A reset or a held core drops it: bytes 0, 1 and 2 read
// 0 and the answers it had still to give are lost. zez = absent: nothing is at the far
// end of the link; it never boots and index 28 reads bit 4 clear. Everything happens on
// the clock, caught up at every access of the DPRAM, index 28 or 0x1050.
//
// Trace events: "ZEZ reset line <bits>", "ZEZ PCIe core held|released", "ZEZ booted",
// "ZEZ shared <k> = <byte>" for each write of bytes 0 to 5, by either side.
//
// Protocol faults (protocol_faults.h): a write to the core's register other than a byte of
// 0 or 1 at 0x1050. The shared bytes are plain DPRAM memory that the PC's memory tests
// fill too: a command byte the ZEZ does not know is no fault, it does nothing.
#pragma once
#include <cstdint>
#include <vector>

#include "sim/host_dpr8k.h"
#include "sim/host_space.h"
#include "sim/protocol_faults.h"

namespace sim {

class Scenario;
class Unit;

class Zez final : public SpaceDevice, public Dpr8kWatcher {
 public:
  static constexpr int kResetIndex = 28;
  static constexpr uint32_t kCoreReg = 0xFF201050u;
  static constexpr int kShared = 0x1F00;
  static constexpr uint8_t kBooted = 0x1F, kLoggedIn = 0x3F, kAccessGood = 3;
  static constexpr int kState = 0, kReadRate = 1, kWriteRate = 2, kCommand = 4, kAccessResult = 5;
  static constexpr int64_t kLoginMs = 800, kTestMs = 1000, kAccessMs = 100;

  Zez(const Scenario& scenario, Dpr8k& dpr);
  void Bind(Unit& unit);

  // Index 28 of the host register file.
  uint8_t ReadReset();
  void WriteReset(uint8_t value);
  // The PCIe core's register (SpaceDevice).
  uint32_t Read(uint32_t address, int width) override;
  void Write(uint32_t address, int width, uint32_t value) override;
  // The shared memory (Dpr8kWatcher).
  void CatchUp() override;
  void Written(int offset, uint8_t value) override;

  bool Up() const { return booted_; }
  bool CoreHeld() const { return coreHeld_; }
  // The writes to the core's reset: the clock's milliseconds and whether it held.
  struct CoreWrite {
    int64_t ms;
    bool held;
    bool operator==(const CoreWrite&) const = default;
  };
  const std::vector<CoreWrite>& CoreWrites() const { return coreWrites_; }
  FaultPort& Faults() { return faults_; }

 private:
  bool Runs() const;
  // The ZEZ's run condition may have changed: a drop, or a new boot time.
  void RunChanged(bool before);
  void Store(int k, uint8_t value) { dpr_.Store(kShared + k, value); }
  void Event(const char* text, int value = -1);

  Dpr8k& dpr_;
  Unit* unit_ = nullptr;
  bool present_, hasResetLine_, loginFails_, accessBad_;
  uint8_t readRate_ = 0, writeRate_ = 0;
  uint32_t linkWord_;
  int64_t trainNs_;         // -1: a released core's link never comes up
  int64_t linkUpAt_ = 0;    // ns; -1 never
  int64_t bootNs_;
  uint8_t resetReg_ = 0;
  bool coreHeld_ = false;
  bool booted_ = false;
  int64_t bootAt_ = -1, loginAt_ = -1, testAt_ = -1, accessAt_ = -1;  // ns, -1 none
  std::vector<CoreWrite> coreWrites_;
  FaultPort faults_{"ZEZ"};
};

}  // namespace sim
