// The video side of the codec modules' register files: the DDR memory calibration, the
// transceiver hold words and the video generator, per module, on top of the plain
// register store (CodecRegs). Offsets are module register offsets.
//
//  - DDR calibration: 0x1014 (32 bits) reads the calibration status, 0x80020202 when the
//    memory is calibrated. A write of 0x80 to the byte 0x1017 after a write of 0 there
//    requests a calibration; it runs for codec.ddr.cal_reads reads of the status
//    (kDdrRunning) and ends calibrated, or as the scenario's state says:
//      good    calibrated from power-up on;
//      cold    not calibrated (kDdrIdle) until a calibration is requested;
//      never   kDdrIdle, and a requested calibration never ends;
//      failed  kDdrFailed, and every calibration ends so again.
//    The state applies to the modules of codec.ddr.modules; the others are good.
//  - DDR checks: 0x1064 (DDRD) and 0x105C (DDRU), 32 bits each. A write with bit 3 set
//    clears the error count; bit 0 set runs the check, clear stops it (so 9 and then 1
//    clear and start it, 0 stops it). While a check runs, every read of its register
//    finds codec.ddr.check_errors' errors of the module (none by default) and gives the
//    count so far: that count times the reads since the start. A stopped check holds
//    its count.
//  - Transceiver hold words: 32-bit writes to 0x1040 and 0x1044 hold the module's
//    transceivers while they are reconfigured (kHoldWord in both) and release them (0 in
//    both). Narrower accesses there are the video inputs' error bytes (VideoInputErrors),
//    which this block passes on. The block counts the transceiver lane writes made while
//    the transceivers were not held.
//  - Video generator, 0x1800 to 0x187F: the registers keep what was written; a 16-bit
//    write of kGenStart to 0x1810 starts the generator with the set-up standing in them
//    then (Generator).
//  - The video input channels and the video buffer (codec_channels.h): 32-bit writes to
//    0x1040 and 0x1044 restart the channels whose bits they hold, and every release of
//    the held transceivers counts towards codec.chan.heal.
// The genlock status bits (0x1002, a plain register) start as codec.glk_status.
// In the single wiring (fpga.wiring) module 0's block answers for every module.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/codec_channels.h"
#include "sim/unit.h"

namespace sim {

class CodecVideo final : public Model {
 public:
  static constexpr int kModules = 8;
  static constexpr uint32_t kGlkStatus = 0x1002;
  static constexpr uint32_t kDdrStatus = 0x1014, kDdrRequest = 0x1017;
  static constexpr uint32_t kDdrCalibrated = 0x80020202u, kDdrIdle = 0, kDdrRunning = 0x00010000u,
                            kDdrFailed = 0x80020102u;
  static constexpr uint32_t kDdrCheckD = 0x1064, kDdrCheckU = 0x105C;
  static constexpr uint32_t kDdrCheckClear = 0x08, kDdrCheckRun = 0x01;
  // The two checks, as the accessors below name them.
  enum DdrCheck { kDdrD = 0, kDdrU = 1 };
  static constexpr uint32_t kHold0 = 0x1040, kHold1 = 0x1044;
  static constexpr uint32_t kHoldWord = 0x1F8C1Eu;
  static constexpr uint32_t kOutCtl = 0x106C;
  static constexpr uint32_t kGen = 0x1800, kGenEnd = 0x187F, kGenCtl = 0x1810, kGenStart = 0x10F;

  // The set-up a generator start found.
  struct Generator {
    int direction;       // 0x1800 bit 7
    int standard;        // 0x1804
    uint32_t frame;      // 0x1840
    uint32_t timing;     // 0x1844
    uint32_t reference;  // 0x1848
    std::array<uint8_t, 5> bytes;  // 0x184C, 0x1850, 0x1854, 0x185C, 0x187C
    int outCtl;          // 0x106C
  };

  explicit CodecVideo(const Scenario& scenario);
  ~CodecVideo() override;
  const char* Name() const override { return "codec video"; }
  // Over the register files and the video inputs' error bytes (after FpgaModules), and
  // over the time-code inserter's digit word (after CodecTimecode).
  void Attach(Unit& unit) override;

  uint32_t DdrStatus(int module) const;
  int DdrRequests(int module) const;
  // A DDR check of a module: its error count (read without counting a read), the values
  // written to its register, in order, and the reads of it so far.
  uint32_t DdrCheckCount(int module, DdrCheck check) const;
  const std::vector<uint32_t>& DdrCheckWrites(int module, DdrCheck check) const;
  long DdrCheckReads(int module, DdrCheck check) const;
  uint32_t HoldWord(int module, int which) const;
  bool Held(int module) const;
  long UnheldLaneWrites(int module) const;
  const std::vector<Generator>& Starts(int module) const;
  VideoChannels& Channels(int module);
  VideoBuffer& Buffer(int module);

 private:
  class Block;
  Block& Of(int module) const;
  std::array<std::unique_ptr<Block>, kModules> blocks_;
  bool single_;
  int glkStatus_;
};

}  // namespace sim
