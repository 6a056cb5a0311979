/*
 * Answers the host mailbox commands 0x74 and 0x72 for the codec modules. Run and RunMulti read the
 * frame from the mailbox with FrameAt. Answer builds the reply, a copy of the frame padded or cut
 * to the reply length with the acknowledge in byte 1, and Execute dispatches on the operation code
 * to the register file, the codec buffer, the DSP, the software model or the IP commands. Each
 * refusal then becomes a protocol fault, and NoteAck, NoteIp and NoteStop feed the trace and the
 * stop listener. regs_ and modules_ are looked up in Attach; the DSP and the software are set from
 * outside and may stay null.
 */
#include "sim/codec_tunnel.h"

#include <algorithm>
#include <span>
#include <string>

#include "sim/codec_dsp.h"
#include "sim/codec_modules.h"
#include "sim/codec_regs.h"
#include "sim/codec_software.h"
#include "sim/host_cpu.h"
#include "sim/trace.h"

namespace sim {

namespace {

// Mailbox offsets of command 0x74.
constexpr uint32_t kModule = 2;
constexpr uint32_t kKind = 3;
constexpr uint8_t kKindTunnel = 2;
constexpr uint32_t kLenOut = 4;
constexpr uint32_t kLenBack = 6;
constexpr uint32_t kFrame = 8;
// Mailbox offsets of command 0x72 (the frame stands at kFrame as well).
constexpr uint32_t kMultiSize = 2;
constexpr uint32_t kMultiMask = 4;
constexpr uint32_t kMultiErrors = 16;
// A 0x72 frame larger than this is reported as a protocol fault but still carried out.
constexpr uint32_t kMultiSizeMax = 512;
// A frame never reaches the reset byte.
constexpr int kFrameMax = int(HostCpu::kResetByte - kFrame);

// Operations and their reply offsets on this road.
enum Op : uint8_t {
  kTunWr16 = 8, kTunRd16 = 9, kTunWr8 = 10, kTunRd8 = 11, kTunWr32 = 19, kTunRd32 = 20, kTunI2c = 21,
  kTunStatus = 31, kTunIoBrd = 33, kTunCodecCmd = 41, kTunDprv = 42, kTunCodecStop = 43, kTunMulti = 46,
  kTunDwlMode = 0x26, kTunDdrWr = 0x0C, kTunDdrRd = 0x0D,
};
constexpr int kTunAddr = 4;
constexpr int kTunRd8Reply = 6;
constexpr int kTunRd16Reply = 6;
constexpr int kTunRd32Reply = 8;
constexpr int kTunI2cStatus = 8;
constexpr int kTunI2cData = 16;
constexpr int kTunIoBrdReply = 4;
constexpr int kTunMultiData = 8;
constexpr int kTunDwlModeReply = 2;
// The DDR commands: the byte count at 2-3, the data from 8; the module's frame holds 512
// bytes.
constexpr int kTunDdrData = 8;
// 504 bytes: the 512-byte module frame less the 8 header bytes before the data.
constexpr int kTunDdrMost = 512 - kTunDdrData;

// Pairs the request bytes, read through At and Le, with the reply buffer, written through Put; it
// holds references, so both vectors must outlive it. Le has no bound check, so the frame length is
// checked first.
class Frame {
 public:
  Frame(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) : in_(in), out_(out) {}
  int Len() const { return int(in_.size()); }
  uint8_t At(int i) const { return in_[size_t(i)]; }
  uint32_t Le(int at, int count) const {
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) v |= uint32_t(in_[size_t(at + i)]) << (8 * i);
    return v;
  }
  std::span<const uint8_t> In() const { return in_; }
  std::span<uint8_t> Out() { return out_; }
  // Reply bytes beyond the expected reply are dropped.
  void Put(int at, uint32_t value, int count) {
    // Bytes past the reply's size are dropped, so a short replyLen clips a read reply instead of
    // failing.
    for (int i = 0; i < count; ++i)
      if (at + i < int(out_.size())) out_[size_t(at + i)] = uint8_t(value >> (8 * i));
  }

  const std::vector<uint8_t>& Bytes() const { return in_; }

 private:
  const std::vector<uint8_t>& in_;
  std::vector<uint8_t>& out_;
};

// The codec buffer's byte blocks; why it refuses the block (malformed, or past the
// buffer), null when it carried it out.
const char* DdrBlock(CodecRegs& regs, int m, Frame& f) {
  // The byte count from bytes 2-3 must fit in 504 bytes before either direction runs, and a write
  // also needs that many bytes after the 8-byte header. A read fills the reply from byte 8,
  // clipped to the reply's length.
  const int n = f.Len();
  if (n < kTunDdrData) return "a codec buffer block shorter than 8 bytes";
  const int count = int(f.Le(2, 2));
  const uint32_t address = f.Le(kTunAddr, 4);
  if (count > kTunDdrMost) return "a codec buffer block of more than 504 bytes";
  if (f.At(0) == kTunDdrWr) {
    if (n < kTunDdrData + count) return "a codec buffer write shorter than its byte count";
    if (!regs.CbufWrite(m, address, f.In().subspan(kTunDdrData, size_t(count))))
      return "a codec buffer write reaching past the buffer";
    return nullptr;
  }
  std::vector<uint8_t> bytes(size_t(count), 0);
  if (!regs.CbufRead(m, address, bytes)) return "a codec buffer read reaching past the buffer";
  for (int k = 0; k < count; ++k) f.Put(kTunDdrData + k, bytes[size_t(k)], 1);
  return nullptr;
}

constexpr int kMultiMax = 24;  // data bytes of a multi-register frame on this road
constexpr int kI2cMax = 240;   // data bytes each way of an I2C frame

// Carries the operation out; why it refuses the frame (malformed, or an operation it does
// not know), null when it carried it out.
const char* Execute(CodecRegs& regs, CodecDsp* dsp, CodecSoftware* software, int m, Frame& f, uint8_t& ack) {
  const int n = f.Len();
  // Software frames are tested before the switch, so a frame CodecSoftware takes never reaches the
  // cases below even when its first byte matches one. Only this path can change ack.
  if (CodecSoftware::Takes(f.In()))
    return software ? software->Execute(m, f.In(), f.Out(), ack) : "a software frame where no software answers";
  switch (f.At(0)) {
    case kTunDdrWr:
    case kTunDdrRd:
      return DdrBlock(regs, m, f);
    case CodecDsp::kWords:
    case CodecDsp::kLog:
      return dsp ? dsp->Execute(m, f.In(), f.Out()) : "a DSP frame where no DSP answers";
    case kTunWr8:
    case kTunWr16: {
      const int width = f.At(0) == kTunWr8 ? 1 : 2;
      // The address width follows from the frame length: a 16-bit write of 8 bytes has 8 - 4 - 2 =
      // 2 address bytes and one of 10 bytes has 4; an 8-bit write needs 7 or 9 bytes.
      const int addrBytes = n - kTunAddr - width;
      if (addrBytes != 2 && addrBytes != 4) return "a register write whose address is neither 2 nor 4 bytes";
      const uint32_t address = f.Le(kTunAddr, addrBytes), value = f.Le(kTunAddr + addrBytes, width);
      if (width == 2) regs.SetReg16(m, address, value);
      else regs.SetReg(m, address, width, value);
      return nullptr;
    }
    case kTunWr32:
      if (n < 12) return "a 32-bit write shorter than 12 bytes";
      regs.SetReg(m, f.Le(kTunAddr, 4), 4, f.Le(8, 4));
      return nullptr;
    case kTunRd8:
    case kTunRd16:
    case kTunRd32: {
      if (n < 8) return "a register read shorter than 8 bytes";
      // Reads reply at byte 6 for 8 and 16 bits and at byte 8 for 32 bits; 16-bit reads go through
      // Reg16.
      const int width = f.At(0) == kTunRd8 ? 1 : f.At(0) == kTunRd16 ? 2 : 4;
      const int at = f.At(0) == kTunRd8 ? kTunRd8Reply : f.At(0) == kTunRd16 ? kTunRd16Reply : kTunRd32Reply;
      const uint32_t address = f.Le(kTunAddr, 4);
      f.Put(at, width == 2 ? regs.Reg16(m, address) : regs.Reg(m, address, width), width);
      return nullptr;
    }
    case kTunI2c: {
      // Byte 4 is the write count and byte 6 the read count; bytes 3 and 2 go to I2cTransfer as
      // they stand. The transfer's status lands at reply byte 8 and the read bytes from byte 16.
      const int nw = f.At(4), nr = f.At(6);
      if (n < kTunI2cData + nw) return "an I2C frame shorter than its write count";
      if (nw > kI2cMax || nr > kI2cMax) return "an I2C frame of more than 240 bytes one way";
      std::vector<uint8_t> out(static_cast<size_t>(nw)), in(static_cast<size_t>(nr));
      for (int i = 0; i < nw; ++i) out[size_t(i)] = f.At(kTunI2cData + i);
      f.Put(kTunI2cStatus, regs.I2cTransfer(m, f.At(3), f.At(2), out, in), 1);
      for (int i = 0; i < nr; ++i) f.Put(kTunI2cData + i, in[size_t(i)], 1);
      return nullptr;
    }
    case kTunStatus:
    case kTunCodecCmd:
    case kTunDprv:
    case kTunCodecStop:
      return nullptr;
    case kTunDwlMode:
      f.Put(kTunDwlModeReply, regs.EpldLoaded(m) ? 0 : 1, 1);
      return nullptr;
    case kTunIoBrd: {
      if (n < 3 || f.At(2) != 0) return "an I/O board query shorter than 3 bytes or of a mode other than 0";
      const auto& info = regs.IoBrdInfo(m);
      for (int i = 0; i < int(info.size()); ++i) f.Put(kTunIoBrdReply + i, info[size_t(i)], 1);
      return nullptr;
    }
    case kTunMulti: {
      if (n < kTunMultiData) return "a multi-register frame shorter than 8 bytes";
      // Byte 2 is the control (bits 0-1 the width code, bit 3 write, bits 4-7 the address step)
      // and byte 3 the data byte count less one. Example: control 0x4A with byte 3 = 7 writes
      // 4-byte registers at steps of 4, eight bytes, so two registers.
      const int control = f.At(2), count = f.At(3) + 1;
      const int code = control & 3, step = control >> 4;
      if (code == 3) return "a multi-register frame of width code 3";
      if (count > kMultiMax) return "a multi-register frame of more than 24 data bytes";
      const int width = 1 << code;
      const uint32_t address = f.Le(kTunAddr, 4);
      if (control & 8) {
        // Only the bytes the frame carries are written.
        const int regsCarried = std::min(count, n - kTunMultiData) / width;
        for (int k = 0; k < regsCarried; ++k)
          regs.BlkWrite(m, control, address + uint32_t(k * step), width, f.Le(kTunMultiData + k * width, width));
      } else {
        // A read fills count / width registers from reply byte 8; a count that is not a multiple
        // of the width drops the remainder.
        for (int k = 0; k < count / width; ++k)
          f.Put(kTunMultiData + k * width, regs.BlkRead(m, control, address + uint32_t(k * step), width), width);
      }
      return nullptr;
    }
    default:
      if (CodecIpCommands::IsIpOpcode(f.At(0)))
        return regs.Ip(m).Take(f.Bytes()) ? nullptr : "an IP command shorter than its section or unknown";
      return "an operation it does not know";
  }
}

std::vector<uint8_t> FrameAt(Unit& u, uint32_t lenOffset) {
  // The length is clamped so that the frame copied from byte 8 stops before the host's reset byte.
  const int n = std::min(int(u.Peek(lenOffset, 2)), kFrameMax);
  std::vector<uint8_t> frame(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) frame[size_t(i)] = uint8_t(u.Peek(kFrame + uint32_t(i), 1));
  return frame;
}


// A refused or unanswered frame is noted in the trace.
void NoteAck(Unit& u, int module, const std::vector<uint8_t>& frame, uint8_t ack) {
  if (ack != CodecRegs::kAckGood && u.Tracing())
    u.Event("CODEC " + std::to_string(module) + " op " + Hex2(frame.empty() ? 0 : frame[0]) + " ack " + Hex2(ack));
}

// An IP command taken is noted in the trace with its stream.
void NoteIp(Unit& u, int module, const std::vector<uint8_t>& frame, uint8_t ack) {
  // Unlike NoteAck, this notes only good acknowledges, and only frames long enough to carry byte
  // 2.
  if (ack != CodecRegs::kAckGood || !u.Tracing() || frame.size() < 3 || !CodecIpCommands::IsIpOpcode(frame[0]))
    return;
  const int stream = CodecIpCommands::StreamOf(frame);
  u.Event("CODEC " + std::to_string(module) + " IP " + Hex2(frame[0]) + "/" + Hex2(frame[2]) +
          (stream == CodecIpCommands::kNoStream ? "" : " stream " + std::to_string(stream)) + ", " +
          std::to_string(frame.size()) + " bytes");
}

}  // namespace

std::vector<uint8_t> CodecTunnel::Answer(CodecRegs* regs, int module, const std::vector<uint8_t>& frame,
                                         int replyLen, CodecDsp* dsp, std::string* refusal,
                                         CodecSoftware* software) {
  // A negative replyLen gives an empty reply. The frame is copied in first, so the reply keeps the
  // request's bytes wherever Execute does not overwrite them.
  std::vector<uint8_t> reply(size_t(std::max(replyLen, 0)), 0);
  std::copy_n(frame.begin(), std::min(frame.size(), reply.size()), reply.begin());
  auto setAck = [&reply](uint8_t ack) {
    if (reply.size() > 1) reply[1] = ack;
  };
  if (!regs || module < 0 || module >= CodecRegs::kModules) {
    // Every byte after the operation code becomes kAckNoModule, acknowledge included; an empty
    // reply stays empty.
    std::fill(reply.begin() + std::min<size_t>(1, reply.size()), reply.end(), CodecRegs::kAckNoModule);
    return reply;
  }
  // A module whose Ack is not good is not executed; only byte 1 of the reply changes.
  if (uint8_t ack = regs->Ack(module); ack != CodecRegs::kAckGood) {
    setAck(ack);
    return reply;
  }
  const char* why = frame.empty() ? "an empty frame" : nullptr;
  uint8_t ack = CodecRegs::kAckGood;
  if (!why) {
    Frame f(frame, reply);
    why = Execute(*regs, dsp, software, module, f, ack);
  }
  setAck(why ? CodecRegs::kAckRefused : ack);
  if (why && refusal) *refusal = why;
  return reply;
}

bool CodecTunnel::Fitted(int module) const {
  // Without CodecModules no module counts as fitted, so every frame gets the no-module reply.
  return modules_ && module >= 0 && module < CodecRegs::kModules && (modules_->Fitted() >> module & 1);
}

void CodecTunnel::Attach(Unit& unit) {
  regs_ = unit.Find<CodecRegs>();
  modules_ = unit.Find<CodecModules>();
  if (HostCpu* host = unit.Find<HostCpu>()) {
    host->On(kCommand, [this](Unit& u) { return Run(u); });
    host->On(kMultiCommand, [this](Unit& u) { return RunMulti(u); });
  }
}

void CodecTunnel::NoteRefusal(Unit& u, int module, const std::vector<uint8_t>& frame, const std::string& refusal) {
  if (refusal.empty()) return;
  u.ProtocolFault(Name(), "module " + std::to_string(module) + " refused frame of op " +
                              Hex2(frame.empty() ? 0 : frame[0]) + " (" + std::to_string(frame.size()) +
                              " bytes): " + refusal);
}

void CodecTunnel::NoteStop(Unit& u, int module, const std::vector<uint8_t>& frame, uint8_t ack) {
  // Only a good acknowledge of operation 43 reaches the listener, so a refused stop, or one sent
  // to an unfitted module, is not heard.
  if (stopListener_ && ack == CodecRegs::kAckGood && !frame.empty() && frame[0] == kTunCodecStop)
    stopListener_(u, module);
}

uint8_t CodecTunnel::RunMulti(Unit& u) {
  // An oversize size is reported, but the command goes on with the frame clamped by FrameAt.
  if (const uint32_t size = u.Peek(kMultiSize, 2); size > kMultiSizeMax)
    u.ProtocolFault(Name(), "multi-module command of " + std::to_string(size) + " bytes, above 512");
  const std::vector<uint8_t> frame = FrameAt(u, kMultiSize);
  const uint32_t mask = u.Peek(kMultiMask, 1);
  // The reply is not copied back; only its acknowledge is kept.
  const int replyLen = std::max(int(frame.size()), 2);
  for (int m = 0; m < CodecRegs::kModules; ++m) {
    uint8_t ack = 0;
    if (mask >> m & 1) {
      std::string refusal;
      // An unfitted module is passed null regs, so its acknowledge is kAckNoModule; modules
      // outside the mask keep 0.
      ack = Answer(Fitted(m) ? regs_ : nullptr, m, frame, replyLen, dsp_, &refusal, software_)[1];
      NoteRefusal(u, m, frame, refusal);
      ++frames_;
      NoteAck(u, m, frame, ack);
      NoteIp(u, m, frame, ack);
      NoteStop(u, m, frame, ack);
    }
    u.Poke(kMultiErrors + uint32_t(m), 1, ack);
  }
  return 0;
}

uint8_t CodecTunnel::Run(Unit& u) {
  // A kind other than 2 leaves the mailbox untouched and returns kUnknownCommand.
  if (u.Peek(kKind, 1) != kKindTunnel) {
    u.ProtocolFault(Name(), "command 74 with byte 3 = " + Hex2(u.Peek(kKind, 1)) + ", not 2 (the tunnel)");
    return HostCpu::kUnknownCommand;
  }
  const int module = int(u.Peek(kModule, 1));
  const std::vector<uint8_t> frame = FrameAt(u, kLenOut);
  // This is clamped like the outgoing frame, so the reply written back also stops before the reset
  // byte.
  const int nr = std::min(int(u.Peek(kLenBack, 2)), kFrameMax);
  std::string refusal;
  const std::vector<uint8_t> reply = Answer(Fitted(module) ? regs_ : nullptr, module, frame, nr, dsp_, &refusal, software_);
  NoteRefusal(u, module, frame, refusal);
  for (int i = 0; i < nr; ++i) u.Poke(kFrame + uint32_t(i), 1, reply[size_t(i)]);
  ++frames_;
  // The acknowledge is reply byte 1, so a reply of 0 or 1 bytes is neither traced nor heard by the
  // stop listener, though refusals are still reported.
  if (nr > 1) {
    NoteAck(u, module, frame, reply[1]);
    NoteIp(u, module, frame, reply[1]);
    NoteStop(u, module, frame, reply[1]);
  }
  return 0;
}

}  // namespace sim
