/*
 * Codec module commands are frames of int32 bytes: an operation code at element 0, then the
 * acknowledge marker or parameters, and for I2C the data from element 16. Single-module commands
 * go through CodTunnelXfer, which returns the reply in the same frame, so the status or
 * acknowledge is read from it afterwards. Range commands send one WrCmdNMM with a module mask
 * built from gMod0 to gMod1. The exception is WrCmdDprv without gEnQ3M, which runs one tunnel
 * exchange per module and pauses on each bad acknowledge.
 */
#include "access/codec_cmds.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "access/codec_tunnel.h"
#include "access/host_cmds.h"
#include "access/host_mailbox.h"
#include "access/settings.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "platform/io.h"

namespace {

constexpr int kI2cFrameLen = 256;
constexpr int kI2cStatus = 8;
constexpr int kI2cData = 16;
constexpr int kModCmdLen = 32;
constexpr int kModCmdTimeoutMs = 1000;
constexpr int kRevVDualFlag = 201;  // codec base board whose op-42 flags carry bit 1

// Beeps when asked, then shows the text through ErrPauseF9. The key that was read is discarded.
void ShowPause(const std::string& text, bool beep) {
  plat::KeyCode key;
  if (beep) Beep2();
  ErrPauseF9(24, 12, 15, text, key);
}

// Modules gMod0 to gMod1 as a mask, bit m for module m.
int RangeMask() {
  // Modules outside 0 to 30 are skipped, so the shift never reaches bit 31. For example, gMod0 2
  // and gMod1 4 give 0b11100 = 28.
  int mask = 0;
  for (int m = G.gMod0; m <= G.gMod1; ++m)
    if (m >= 0 && m < 31) mask |= 1 << m;
  return mask;
}

void SendAllMod(int mask, int a, int b, int c) {
  // The start word keeps the two low bits of gLowResMask and bits 2 to 7 and 31 of gN4mStartFeat.
  // Its top byte, sent in element 15, is therefore either 0 or 0x80.
  const uint32_t start = uint32_t(G.gLowResMask & 3) | (uint32_t(G.gN4mStartFeat) & 0x800000FCu);
  std::array<int32_t, kModCmdLen> f{};
  f[0] = CodOp::CmdAllMod;
  f[2] = a & 0xFF;
  f[4] = b & 0xFF;
  f[8] = c & 0xFF;
  f[12] = int32_t(start & 0xFF);
  f[15] = int32_t(start >> 24);
  WrCmdNMM(mask, kModCmdLen, f, kModCmdTimeoutMs);
}

}  // namespace

void CodI2cCmd(int module, int bus, int address, int writeCount, int readCount, int& status,
               std::span<int32_t> data) {
  // The frame carries 240 bytes each way; the write count never names more elements
  // than the caller's array has.
  const int nw = std::clamp(writeCount, 0, std::min(kCodI2cMax, int(data.size())));
  const int nr = std::clamp(readCount, 0, kCodI2cMax);
  std::array<int32_t, kI2cFrameLen> f{};
  f[0] = CodOp::I2c;
  f[1] = kCodNoAckYet;
  f[2] = address & 0xFF;
  f[3] = bus & 0xFF;
  f[4] = nw;
  f[6] = nr;
  for (int i = 0; i < nw; ++i) f[size_t(kI2cData + i)] = data[size_t(i)] & 0xFF;
  // The transfer sends nw + 16 frame bytes and asks for nr + 16 back, so the header travels along
  // with the data.
  CodTunnelXfer(module, nw + kI2cData, nr + kI2cData, f);
  // The reply overwrites f: element 8 is the module's status, and elements from 16 are the bytes
  // read.
  status = f[kI2cStatus];
  // Read bytes beyond data's length are dropped.
  for (int i = 0; i < nr && i < int(data.size()); ++i) data[size_t(i)] = f[size_t(kI2cData + i)];
}

void N4mIoBrdMgt(int mode, std::span<int32_t> result, int module) {
  if (mode != 0) {
    ShowPause("N4mIoBrdMgt - Bad Mode - Ch=" + Hex(module) + " Mode=0x" + Hex(mode), false);
    return;
  }
  CodCmdFrame f{};
  f[kCodOp] = CodOp::IoBrdMgt;
  f[kCodAck] = kCodNoAckYet;
  f[kCodParam2] = mode;
  // Three request bytes go out and 12 come back, reaching the acknowledge and the 8 result bytes
  // from element 4.
  CodTunnelXfer(module, 3, 12, f);
  // A bad acknowledge is reported, but the result is still copied from the reply.
  if ((f[kCodAck] & 0xFF) != 0) ShowPause("N4mIoBrdMgt - Bad Ack - Ch=" + Hex(module), false);
  for (int i = 0; i < 8 && i < int(result.size()); ++i) result[size_t(i)] = f[size_t(4 + i)];
}

void RdCodStatus(int param, int module) {
  CodCmdFrame f{};
  f[kCodOp] = CodOp::Status;
  f[kCodParam2] = param & 0xFF;
  CodTunnelXfer(module, 3, 2, f);
  if ((f[kCodAck] & 0xFF) != 0) {
    plat::Scr().PrintLine("Bad DPRAM ACK!");
    WaitKey();
  }
}

void WrCmdDprv(int sel, int first, int second, int flags, int b6, int b7, int b11) {
  // first and second go out only when sel is non-zero; with sel 0 they are sent as 0.
  const int v3 = sel != 0 ? first : 0;
  const int v4 = sel != 0 ? second : 0;
  if (G.gEnQ3M >= 1) {
    std::array<int32_t, kModCmdLen> f{};
    f[0] = CodOp::CmdDprv;
    f[2] = sel & 0xFF;
    f[3] = v3 & 0xFF;
    f[4] = v4 & 0xFF;
    // On base board kRevVDualFlag, bit 1 is forced on beside bit 0 of flags. Flags 3 gives 3 there
    // and 1 on any other board.
    f[5] = G.gRevV == kRevVDualFlag ? (flags & 1) | 2 : flags & 1;
    f[6] = b6 & 0xFF;
    f[7] = b7 & 0xFF;
    f[9] = 0x80;
    f[11] = b11 & 0xFF;
    WrCmdNMM(RangeMask(), kModCmdLen, f, kModCmdTimeoutMs);
    return;
  }
  // Without gEnQ3M, each module gets its own exchange with 2 reply bytes. The flags byte goes
  // whole here, and elements 9 and 11 stay 0.
  for (int m = G.gMod0; m <= G.gMod1; ++m) {
    std::array<int32_t, kModCmdLen> f{};
    f[0] = CodOp::CmdDprv;
    f[2] = sel & 0xFF;
    f[3] = v3 & 0xFF;
    f[4] = v4 & 0xFF;
    f[5] = flags & 0xFF;
    f[6] = b6 & 0xFF;
    f[7] = b7 & 0xFF;
    CodTunnelXfer(m, kModCmdLen, 2, f);
    // Each bad acknowledge beeps and pauses, showing mailbox bytes and the error code, before the
    // next module is tried.
    if ((f[kCodAck] & 0xFF) != 0)
      ShowPause("WrCmdDprv Cmd:" + DprHexBytes(0, 3) + " " + DprHexBytes(128, 134) + "   N3MErr:" + Hex(f[kCodAck]),
                true);
  }
}

// Both entry points share SendAllMod; this one builds its mask from the active range.
void WrCmdAllMod(int a, int b, int c) { SendAllMod(RangeMask(), a, b, c); }

void WrCmdModMask(int mask, int a, int b, int c) { SendAllMod(mask, a, b, c); }
