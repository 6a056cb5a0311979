// The indirect byte port of each codec module's processor bus onto two small memories:
// "DprPC", the module's mailbox memory (the 8 KB the PC reaches by the mailbox pages,
// which the module holds as its registers 0x4000 + b, CodecMailbox), and "Dpr8K", an
// 8 KB memory of its own. Module registers (CodecRegs):
//   0x2E004  command word: byte 0 address bits 7-0, byte 1 address bits 15-8, byte 2
//            data, byte 3 strobe. A strobe going from 0 to 1 writes the data into DprPC
//            at the address, from 0 to 2 into Dpr8K; the word keeps what was written.
//   0x2E008  reads the DprPC byte at the word's address
//   0x2E00C  reads the Dpr8K byte at the word's address
// The address bits above the 8 KB are not decoded. The other bytes of 0x2E008 to
// 0x2E00F read 0 and take no writes.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "sim/unit.h"

namespace sim {

class CodecHpsDpr final : public Model {
 public:
  static constexpr int kModules = 8;
  static constexpr uint32_t kCommand = 0x2E004, kPcData = 0x2E008, kOwnData = 0x2E00C, kLast = 0x2E00F;
  static constexpr int kBytes = 0x2000;
  static constexpr uint8_t kStrobePc = 1, kStrobeOwn = 2;

  explicit CodecHpsDpr(const Scenario& scenario);
  ~CodecHpsDpr() override;
  const char* Name() const override { return "codec HPS DPR port"; }
  // Over the modules' register files (after CodecRegs).
  void Attach(Unit& unit) override;

  // Byte b of module m's own memory (Dpr8K).
  uint8_t Own(int m, int b) const;

 private:
  class Port;
  std::array<std::unique_ptr<Port>, kModules> ports_;
};

}  // namespace sim
