// The host processor's codec tunnel (host mailbox command 0x74): byte 2 names the codec
// module, byte 3 the tunnel (2), bytes 4-5 and 6-7 the lengths of the frame sent and of
// the reply expected; the frame stands from byte 8 and the module's reply frame replaces
// it there. The module works on its register file (CodecRegs): 8-, 16- and 32-bit
// registers, multi-register transfers, its I2C buses, the I/O board record, and accepts
// the status and module-DPRAM operations. The reply's acknowledge (byte 1) is 0 when the
// module carried the operation out.
//
// An 8- or 16-bit write names its address in 2 or 4 bytes, as its frame length tells.
// A module that is not fitted does not answer: the host processor finishes the command
// without an error status and leaves a reply of 0xFF bytes behind the operation code,
// acknowledge 0xFF included. A malformed frame or an unknown operation is refused with
// acknowledge 0xFE.
#pragma once
#include <cstdint>
#include <vector>

#include "sim/unit.h"

namespace sim {

class CodecRegs;

class CodecTunnel final : public Model {
 public:
  static constexpr uint8_t kCommand = 0x74;

  explicit CodecTunnel(const Scenario&) {}
  const char* Name() const override { return "codec tunnel"; }
  void Attach(Unit& unit) override;

  // Module `module`'s reply of replyLen bytes to a frame, from its register file regs;
  // null regs: no module answers.
  static std::vector<uint8_t> Answer(CodecRegs* regs, int module, const std::vector<uint8_t>& frame, int replyLen);
  // The command's work on the mailbox; the host processor's status.
  uint8_t Run(Unit& unit);
  // Frames passed so far.
  int Frames() const { return frames_; }

 private:
  int frames_ = 0;
};

}  // namespace sim
