/*
 * Builds and sends the codec IP stream commands and the two PTP requests. A stream command holds
 * the opcode at byte 0, the subcode at bytes 2 and 3, and the record from byte 4; it goes to the
 * modules in mask through WrCmdNMM2 with a one-second timeout. EnablePtp uses the dual-port
 * mailbox. PtpCmd goes through the codec tunnel and checks the returned acknowledge.
 */
#include "ip/ip_stream_cmds.h"

#include <algorithm>
#include <string>

#include "access/codec_tunnel.h"
#include "access/host_cmds.h"
#include "access/host_mailbox.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "platform/keys.h"

namespace {

constexpr int kIpCmdRecordAt = 4;
constexpr int kIpCmdTimeoutMs = 1000;
constexpr uint8_t kPtpEnableCmd = 0x75;

void SendIpStreamCmd(int mask, uint8_t opcode, uint8_t subcode, std::span<const uint8_t> record, int count) {
  const IpStreamCmd cmd = IpStreamCmdOf(opcode, subcode, record, count);
  WrCmdNMM2(mask, kIpStreamCmdBytes, cmd, kIpCmdTimeoutMs);
}

}  // namespace

IpStreamCmd IpStreamCmdOf(uint8_t opcode, uint8_t subcode, std::span<const uint8_t> record, int count) {
  IpStreamCmd cmd{};
  cmd[0] = opcode;
  cmd[2] = subcode;
  cmd[3] = subcode;
  // A negative count copies nothing, and the copy never exceeds the record or the room after byte
  // 4. For example, a 10-byte record with count 16 copies 10.
  const size_t n = std::min({size_t(std::max(count, 0)), record.size(), cmd.size() - kIpCmdRecordAt});
  std::copy_n(record.begin(), n, cmd.begin() + kIpCmdRecordAt);
  return cmd;
}

void IpCmdVidOut(int mask, std::span<const uint8_t> record) {
  // Video commands use subcode 0 and audio commands use subcode 1.
  SendIpStreamCmd(mask, kIpOpVidOut, 0, record, kIpVidRecordBytes);
}
void IpCmdVidIn(int mask, std::span<const uint8_t> record) {
  SendIpStreamCmd(mask, kIpOpVidIn, 0, record, kIpVidRecordBytes);
}
void IpCmdAudOut(int mask, std::span<const uint8_t> record) {
  SendIpStreamCmd(mask, kIpOpAudOut, 1, record, kIpAudOutRecordBytes);
}
void IpCmdAudIn(int mask, std::span<const uint8_t> record) {
  SendIpStreamCmd(mask, kIpOpAudIn, 1, record, kIpAudInRecordBytes);
}

void EnablePtp(int a, int b) {
  DprWr8(kDprParam, a);
  DprWr8(kDprParam + 1, b);
  DprWr8(kDprCmd, kPtpEnableCmd);
  // The pending mark is written after the parameters and the command byte.
  DprWr8(kDprAck, kDprPending);
  WaitDprAck(kDprBudgetMs, 1);
}

void PtpCmd(int nMod, int enable, int state, int domain, int profile) {
  std::array<int32_t, kPtpFrameBack> frame{};
  frame[0] = kPtpOp;
  frame[1] = 0xFF;
  frame[4] = enable;
  // State, domain and profile are written twice, at words 8-10 and 12-14.
  for (int at : {8, 12}) {
    frame[size_t(at)] = state;
    frame[size_t(at + 1)] = domain;
    frame[size_t(at + 2)] = profile;
  }
  CodTunnelXfer(nMod, kPtpFrameOut, kPtpFrameBack, frame);
  // The 0xFF sent in word 1 must come back with its low byte cleared; anything else stops on the
  // error line.
  if ((frame[1] & 0xFF) != 0) {
    plat::KeyCode key;
    ErrPauseF9(24, 12, 15, "PtpCmd - Bad Ack - nMod=" + Hex(uint32_t(nMod)), key);
  }
}
