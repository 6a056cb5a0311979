/*
 * Passes a codec command frame to a module through the host's dual-port RAM and returns the reply
 * in the same frame. Xfer writes the module number, the tunnel kind, both lengths and the outgoing
 * bytes, then issues the host command and waits for its acknowledge. It then overwrites the
 * frame's leading bytes with the reply, so callers read the acknowledge from the frame they sent.
 * CodFrameReg, CodFramePut and CodFrameGet build and read frames low byte first, and the template
 * serves both int32 and byte frames.
 */
#include "access/codec_tunnel.h"

#include <algorithm>

#include "access/host_commands.h"
#include "access/host_mailbox.h"
#include "access/settings.h"

namespace {

constexpr uint32_t kModule = 2;
constexpr uint32_t kKind = 3;
constexpr uint8_t kKindTunnel = 2;
constexpr uint32_t kLenOut = 4;
constexpr uint32_t kLenBack = 6;
constexpr uint32_t kFrame = 8;
constexpr int kWaitMs = 300;
constexpr int kWaitOldHostMs = 500;

template <class T>
void Xfer(int module, int bytesOut, int bytesBack, std::span<T> frame) {
  // A count beyond the frame would read or write past the caller's array.
  const int limit = int(std::min<size_t>(frame.size(), size_t(kCodTunnelMax)));
  // Negative counts become 0, and counts above the frame or kCodTunnelMax are cut to the smaller
  // of the two.
  const int nt = std::clamp(bytesOut, 0, limit);
  const int nr = std::clamp(bytesBack, 0, limit);
  DprWr8(kModule, module);
  DprWr8(kKind, kKindTunnel);
  DprWrLe(kLenOut, uint32_t(nt), 2);
  DprWrLe(kLenBack, uint32_t(nr), 2);
  for (int i = 0; i < nt; ++i) DprWr8(kFrame + uint32_t(i), int(frame[size_t(i)]) & 0xFF);
  DprIssue(HostCmd::CodTunnel);
  // When gEnQ3M is at least 1, the wait is 300 ms with second argument 1; otherwise it is 500 ms
  // with 0.
  if (G.gEnQ3M >= 1) WaitDprAck(kWaitMs, 1);
  else WaitDprAck(kWaitOldHostMs, 0);
  for (int i = 0; i < nr; ++i) frame[size_t(i)] = T(DprRd8(kFrame + uint32_t(i)));
}

}  // namespace

int CodFrameReg(CodCmdFrame& frame, int op, uint32_t address, int addrBytes) {
  // Zeroing the frame means unused bytes go out as 0.
  frame.fill(0);
  frame[kCodOp] = op;
  frame[kCodAck] = 0;
  frame[kCodParam2] = 1;
  frame[kCodParam3] = 0;
  CodFramePut(frame, kCodAddr, address, addrBytes);
  // Returns the first byte after the address, where the caller puts the value.
  return kCodAddr + addrBytes;
}

void CodFramePut(CodCmdFrame& frame, int at, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) frame[size_t(at + i)] = int32_t(value >> (8 * i) & 0xFF);
}

uint32_t CodFrameGet(const CodCmdFrame& frame, int at, int count) {
  uint32_t v = 0;
  for (int i = 0; i < count; ++i) v |= uint32_t(frame[size_t(at + i)] & 0xFF) << (8 * i);
  return v;
}

void CodTunnelXfer(int module, int bytesOut, int bytesBack, std::span<int32_t> frame) {
  Xfer(module, bytesOut, bytesBack, frame);
}

void CodTunnelXferB(int module, int bytesOut, int bytesBack, std::span<uint8_t> frame) {
  Xfer(module, bytesOut, bytesBack, frame);
}
