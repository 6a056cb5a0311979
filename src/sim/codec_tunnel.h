// The host processor's codec tunnel (host mailbox command 0x74): byte 2 names the codec
// module, byte 3 the tunnel (2), bytes 4-5 and 6-7 the lengths of the frame sent and of
// the reply expected; the frame stands from byte 8 and the module's reply frame replaces
// it there. The module works on its register file (CodecRegs): 8-, 16- and 32-bit
// registers, multi-register transfers, its I2C buses, the I/O board record, and accepts
// the status and module-DPRAM operations, and tells its download mode (operation 0x26:
// reply byte 2 is 0 when its EPLD loaded its code, 1 when not). The reply's acknowledge
// (byte 1) is 0 when the module carried the operation out.
//
// An 8- or 16-bit write names its address in 2 or 4 bytes, as its frame length tells.
// A multi-register transfer (46) reaches its items as the codec-board mailbox's does
// (CodecRegs::BlkRead): width bit 2 the processor bus, else the registers, those from
// 0x44000000 at an eighth of the distance.
// The codec buffer (CodecRegs) takes the DDR commands: 0x0C writes and 0x0D reads the
// byte count in bytes 2-3 (at most 504, what the module's 512-byte frame holds) at the
// byte address in bytes 4-7, the data from byte 8 (of the request for a write, of the
// reply for a read); a block reaching past the buffer is refused. The codec DSP
// (CodecDsp) takes the codec buffer words (0x2F) and the DSP log (0x34).
//
// A module that is not fitted does not answer: the host processor finishes the command
// without an error status and leaves a reply of 0xFF bytes behind the operation code,
// acknowledge 0xFF included. A malformed frame or an unknown operation is refused with
// acknowledge 0xFE.
//
// The multi-module command 0x72 hands one frame (size at bytes 2-3, module mask at byte
// 4, frame from byte 8) to every module of the mask, as the tunnel would, and leaves the
// acknowledge of module m at byte 16 + m (0xFF for a module that is not fitted, 0 for
// the modules outside the mask). Besides the tunnel's operations the modules take the
// codec commands that only this road carries: 41 (codec command with its start word)
// and 43 (codec stop). Whoever models what a module's codec does hears of each codec
// stop a fitted module took, on either road (OnCodecStop).
//
// Protocol faults (protocol_faults.h): a tunnel other than 2 in byte 3, a 0x72 frame
// above 512 bytes, and every frame a module refuses (malformed, or an operation it does
// not know), with a multi-register frame above 24 data bytes and an I2C frame above 240.
//
// Both roads carry the IP commands of the modules' firmware (codec_ip_cmds.h); each one
// taken is an event of the trace.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "sim/unit.h"

namespace sim {

class CodecDsp;
class CodecModules;
class CodecSoftware;
class CodecRegs;

class CodecTunnel final : public Model {
 public:
  static constexpr uint8_t kCommand = 0x74;
  static constexpr uint8_t kMultiCommand = 0x72;

  explicit CodecTunnel(const Scenario&) {}
  const char* Name() const override { return "codec tunnel"; }
  void Attach(Unit& unit) override;

  // Module `module`'s reply of replyLen bytes to a frame, from its register file regs and
  // its DSP (none: the DSP's codes are refused); null regs: no module answers.
  // A refused frame leaves why in refusal (when given).
  static std::vector<uint8_t> Answer(CodecRegs* regs, int module, const std::vector<uint8_t>& frame, int replyLen,
                                     CodecDsp* dsp = nullptr, std::string* refusal = nullptr,
                                     CodecSoftware* software = nullptr);
  // The DSPs and the software that take their codes from now on.
  void UseDsp(CodecDsp& dsp) { dsp_ = &dsp; }
  void UseSoftware(CodecSoftware& software) { software_ = &software; }
  // The commands' work on the mailbox; the host processor's status.
  uint8_t Run(Unit& unit);
  uint8_t RunMulti(Unit& unit);
  // Frames passed so far.
  long Frames() const { return frames_; }
  // Hears of each codec stop (43) a module took, with the module.
  using StopListener = std::function<void(Unit&, int)>;
  void OnCodecStop(StopListener listener) { stopListener_ = std::move(listener); }

 private:
  bool Fitted(int module) const;
  void NoteRefusal(Unit& u, int module, const std::vector<uint8_t>& frame, const std::string& refusal);
  void NoteStop(Unit& u, int module, const std::vector<uint8_t>& frame, uint8_t ack);

  CodecRegs* regs_ = nullptr;
  CodecModules* modules_ = nullptr;
  CodecDsp* dsp_ = nullptr;
  CodecSoftware* software_ = nullptr;
  long frames_ = 0;
  StopListener stopListener_;
};

}  // namespace sim
