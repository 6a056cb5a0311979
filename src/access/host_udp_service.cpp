#include "access/host_udp_service.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

#include "access/host_buffer.h"
#include "access/host_commands.h"
#include "access/host_mailbox.h"
#include "access/window.h"
#include "base/numtext.h"
#include "console/msgline.h"

namespace {

constexpr uint32_t kAddress = 4;
constexpr uint32_t kPort = 8;
constexpr uint32_t kNwr = 10;
constexpr uint32_t kNrd = 12;
constexpr uint32_t kTimeout = 14;
constexpr uint32_t kResult = 16;
constexpr uint32_t kDatagram = 32;
constexpr int kFailed = -99;

// The time-out in units of 10 ms, rounded to the nearest unit (halves to even).
uint16_t TimeoutUnits(int timeoutMs) { return uint16_t(std::lrint((double(timeoutMs) + 9.0) / 10.0)); }

int Budget(int timeoutMs) {
  if (timeoutMs == 0) return 0;  // WaitDprAck's default
  return int(std::clamp(2 * int64_t(timeoutMs) + 2, int64_t(INT_MIN), int64_t(INT_MAX)));
}

bool Fits(int count, size_t array) {
  const int64_t bytes = count < 0 || size_t(count) > array ? -1 : count;
  return DprBlockFits("QmmServUdp", kDatagram, bytes, count);
}

}  // namespace

int QmmServUdp(uint32_t address, int port, std::span<const uint8_t> request, int nwr, std::span<uint8_t> reply,
               int nrd, int timeoutMs, int quiet) {
  if (!Fits(nwr, request.size()) || !Fits(nrd, reply.size())) return kFailed;
  WinWr16(2, 0);
  WinWr32(kAddress, address);
  WinWr16(kPort, uint16_t(port));
  WinWr16(kNwr, uint16_t(nwr));
  WinWr16(kNrd, uint16_t(nrd));
  WinWr16(kTimeout, TimeoutUnits(timeoutMs));
  for (int i = 0; i < nwr; ++i) DprWr8(kDatagram + uint32_t(i), request[size_t(i)]);
  DprIssue(HostCmd::QmmServUdp);
  WaitDprAck(Budget(timeoutMs), 0);

  const uint8_t ack = DprRd8(kDprAck);
  const int32_t iRes = int32_t(DprRdLe(kResult, 4));
  if (ack == 0) {
    if (iRes > 0) {
      // The host is relied on to send no more than nrd bytes; a larger count is cut so
      // that the caller never reads more than it asked for.
      const int n = std::min(iRes, nrd);
      for (int i = 0; i < n; ++i) reply[size_t(i)] = DprRd8(kDatagram + uint32_t(i));
      return n;
    }
    if (iRes == 0 && nwr > 0 && quiet != 1) ErrMsg("Service UDP Error QmmCmdAck=0x0 iRes=" + Hex(uint32_t(iRes)));
    return iRes;
  }
  if (ack == 1 && nwr == 0) return 0;
  if (quiet != 1)
    ErrMsg("Service UDP Error due to Qmm Cmd Execute error QmmCmdAck=0x" + Hex(ack) + " iRes=" + Hex(uint32_t(iRes)));
  return kFailed;
}
