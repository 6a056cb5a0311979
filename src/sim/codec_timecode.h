// The time-code inserter of each codec module, in the module's register space
// (CodecRegs), so that every road to the module meets it:
//   0x2144  block select: a write of 0x80 opens the first block of eight digits, 0xA0
//           the second; the next digits written fill the block from its first digit
//   0x2140  digit word: each 32-bit write is the block's next digit (a ninth one starts
//           the block again)
//   0x114C  field counter: keeps what is written and adds one at every start of a
//           genlock field (of a frame in the progressive standards) from then on; the
//           fields count on the genlock board's clock. With codec.tc.skip n it misses
//           its step at every n-th field start after the write.
// The other registers of the inserter (0x2148 to 0x2160) keep what is written.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "sim/unit.h"

namespace sim {

class CodecTimecode final : public Model {
 public:
  static constexpr int kModules = 8;
  static constexpr uint32_t kDigit = 0x2140, kSelect = 0x2144, kCounter = 0x114C;
  static constexpr uint32_t kFirstBlock = 0x80, kSecondBlock = 0xA0;
  static constexpr int kDigits = 8;
  using Block = std::array<uint32_t, kDigits>;

  explicit CodecTimecode(const Scenario& scenario);
  ~CodecTimecode() override;
  const char* Name() const override { return "codec time-code inserters"; }
  // Places the registers in each module's space: after CodecRegs, FpgaModules and
  // Genlock.
  void Attach(Unit& unit) override;

  // The digits of block 0 or 1 of module m as last written.
  const Block& Digits(int m, int block) const;
  // The counter of module m as a read would give it now.
  uint32_t Counter(int m) const;

 private:
  class Inserter;
  std::array<std::unique_ptr<Inserter>, kModules> inserters_;
};

}  // namespace sim
