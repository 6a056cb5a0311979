/*
 * Sends command datagrams through the host board's UDP service and holds the helpers for the
 * shared buffer. Udp_SndCmd does the exchange, and UdpSend runs it on gUdpBuf and records the
 * result for UdpLastResult. The big-endian helpers write and read the request and reply fields.
 */
#include "access/udp_cmd.h"

#include <algorithm>
#include <string>

#include "access/host_udp_service.h"
#include "access/settings.h"
#include "console/msgline.h"
#include "platform/state_reset.h"

int Udp_SndCmd(std::span<uint8_t> request, int requestLen, std::span<uint8_t> reply, int replyLimit, int timeoutMs) {
  requestLen = std::max(requestLen, UdpCmd::kMinLength);
  replyLimit = std::max(replyLimit, UdpCmd::kMinLength);
  const bool noAck = G.gUdpNoAck != 0;
  // Bytes 2 and 3 are set only when the request holds the four header bytes.
  if (request.size() >= UdpCmdHeader::kFields) {
    request[UdpCmdHeader::kZero] = 0;
    request[UdpCmdHeader::kNoAck] = noAck ? 1 : 0;
  }
  int result = 0;
  if (G.gUdp_PC != 1) {
    // A datagram that asks for no reply expects nothing back, so the service's "nothing
    // received" is no fault there; its own failures still come back as a negative code.
    const int quiet = (G.gUdpQuiet == 1 || noAck) ? 1 : 0;
    result = QmmServUdp(uint32_t(G.gUdp_TargetIp), G.gUdp_TargetPort, request, requestLen, reply,
                        noAck ? 0 : replyLimit, timeoutMs, quiet);
    if (noAck && result > 0) result = 0;
  }
  // Cleared on every call, also when nothing was sent, so a no-acknowledge request covers one send
  // only.
  G.gUdpNoAck = 0;
  if (result < 0 && G.gUdpQuiet == 0) ErrMsg("Udp_SndCmd - Error: " + std::to_string(result));
  return result;
}

namespace {
// Set by each UdpSend; ResetLastSendResult, handed to Q3M_STATE_RESET, puts it back to 0.
int gLastSendResult = 0;
void ResetLastSendResult() { gLastSendResult = 0; }
Q3M_STATE_RESET(ResetLastSendResult);
}  // namespace

int UdpSend(int requestLen, int replyLimit, int timeoutMs) {
  std::span<uint8_t> buf(G.gUdpBuf.Data(), G.gUdpBuf.Size());
  gLastSendResult = Udp_SndCmd(buf, requestLen, buf, replyLimit, timeoutMs);
  return gLastSendResult;
}

int UdpLastResult() { return gLastSendResult; }

int UChkStatus(int result) {
  if (result <= 0) return result;
  return G.gUdpBuf(0) != 0 ? -1 : 0;
}

void UNoAckIfPeer() { G.gUdpNoAck = G.gUdpPeerNoAck & 1; }

void UdpPutBe(int at, uint64_t value, int bytes) {
  // Fills from the last byte back, so 0x0011 in 2 bytes gives 0x00, 0x11; higher bits are dropped.
  for (int i = bytes - 1; i >= 0; --i) {
    G.gUdpBuf(at + i) = uint8_t(value);
    value >>= 8;
  }
}

uint64_t UdpGetBe(int at, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | G.gUdpBuf(at + i);
  return v;
}

void UdpSetCode(uint16_t code) { UdpPutBe(UdpCmdHeader::kCode, code, 2); }

void WsaStart() {}

void WsaStop() {}
