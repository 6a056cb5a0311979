// The register windows of the generation-3 codec modules (codec.generation 3; on
// generation 4 these registers are plain), in each module's register space (CodecRegs),
// whichever address width the codec tunnel's frame carries.
//
// Table memory:
//   0x147D, 0x147E  the table (low, high byte); 0x15E6, 0x15E7 the row (low, high byte);
//                   they read back what was written
//   0x15E0          each read gives the next byte of the row, from byte 0 after every
//                   write of 0x15E6 or 0x15E7: byte k of row r of table t is
//                   (t + 18 r + k) AND 0xFF; a row has 18 bytes, and reads past them go on
//                   with k = 18, 19, ... (the next row's bytes)
//
// Codec buffer windows, onto the four word stores of the module that the codec buffer
// commands reach (CodecDsp; a window's channel 1 is the commands' channel 0):
//   internal (8-bit)  0x1440 channel 1 main, 0x14C0 channel 1 secondary, 0x1640 channel 2
//                     main, 0x16C0 channel 2 secondary. B + 0 to B + 3 the data bytes,
//                     B + 0 bits 31-24; B + 4 to B + 6 the address (of W = word address x
//                     8: bits 23-16, 15-8, and 7-0 with bit 0 carrying bit 24); B + 7
//                     the control
//   external (16-bit) 0x14A0, 0x14E0, 0x16A0, 0x16E0 for the same buffers. E + 0 the data,
//                     bits 31-16 then bits 15-0; E + 2 and E + 3 the address (word
//                     registers: U = word address / 32 in E + 2 and bit 0 of E + 3, the
//                     remainder in bits 15-11 of E + 3); E + 4 the control (8-bit).
//                     E + 1 answers 16-bit reads as E + 0 does, from the same halves (the
//                     SMPTE 334 encoder test of the debug menu reads its words there)
// A word's bits 31-24 are the fourth byte of the commands' order. The address is taken
// when the control starts an access: 2 a read, 3 a write (0 and 1 only stop one). A read
// on the external window loads the word at once: the first data read gives its bits
// 31-16, the second its bits 15-0 and loads the next word. On the internal window the
// first read of B + 3 after the start loads the word (a dummy read); then B + 0 to B + 2
// read its bytes and each read of B + 3 gives bits 7-0 and loads the next. A write stores
// the word and steps on at the write of B + 3 (or the second write of E). Addresses wrap
// at 4M words.
//
// Protocol faults: a control value above 3; a data register read while no read runs or
// written while no write runs; an access of the wrong width (the internal window's
// registers and E + 4 are 8-bit, E + 0, E + 2 and E + 3 16-bit); an access of E + 1
// other than a 16-bit read.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/unit.h"

namespace sim {

class CodecN3mWindows final : public Model {
 public:
  static constexpr int kModules = 8;
  static constexpr uint32_t kTableLow = 0x147D, kTableHigh = 0x147E;
  static constexpr uint32_t kTableData = 0x15E0, kRowLow = 0x15E6, kRowHigh = 0x15E7;
  static constexpr int kRowBytes = 18;
  // The windows' bases, with the select bits of the codec buffer commands they reach.
  struct Window {
    uint32_t internal, external;
    int select;
  };
  static constexpr std::array<Window, 4> kWindows = {
      {{0x1440, 0x14A0, 0}, {0x14C0, 0x14E0, 2}, {0x1640, 0x16A0, 1}, {0x16C0, 0x16E0, 3}}};
  static constexpr uint32_t kWordsMask = 0x3FFFFF;

  explicit CodecN3mWindows(const Scenario& scenario);
  ~CodecN3mWindows() override;
  const char* Name() const override { return "codec N3M windows"; }
  // Over the modules' register files, onto the DSPs' word stores (after CodecRegs and
  // CodecDsp).
  void Attach(Unit& unit) override;

  class Device;

 private:
  bool gen3_;
  std::vector<std::unique_ptr<Device>> devices_;
};

}  // namespace sim
