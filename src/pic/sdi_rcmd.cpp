/*
 * Builds the framed command and runs one exchange on a link. LinkRCmd sends the frame and waits
 * for a single acknowledge byte. On 0xAA it reads r reply bytes plus the check byte and verifies
 * their sum. On any other byte it records the refusal and resets the UART. Zulp_RCmd and Tulp_RCmd
 * only wrap LinkRCmd with the matching link.
 */
#include "pic/sdi_rcmd.h"

#include "pic/settings.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "platform/io.h"

namespace {

constexpr int kRefusalPauseMs = 5;
constexpr const char* kRefusals[] = {"Format Error ACK", "Checksum Error ACK", "Command Error ACK",
                                     "Nbr of Data Error ACK", "Data Error ACK"};

}  // namespace

std::string RCmdFrame(int command, int n, std::span<const int32_t> data) {
  std::string f;
  f += char(kRCmdStart);
  f += char(command & 0xFF);
  f += char(n & 0xFF);
  int sum = kRCmdStart + (command & 0xFF) + n;
  for (int i = 0; i < n; ++i) {
    const int byte = size_t(i) < data.size() ? data[size_t(i)] & 0xFF : 0;
    f += char(byte >> 4);
    f += char(byte & 0xF);
    sum += byte;
  }
  // There are two passes, the first with inverted 0 and the second with 0xF, each sending four
  // nibbles high first. For example, sum 0x01A3 sends 0,1,A,3 and then F,E,5,C.
  for (int inverted = 0; inverted <= 0xF; inverted += 0xF)
    for (int shift = 12; shift >= 0; shift -= 4) f += char(((sum >> shift) & 0xF) ^ inverted);
  return f;
}

void LinkRCmd(const SdiLink& link, int quiet, int command, int n, int r, std::span<const int32_t> send,
              std::span<int32_t> reply, int& error) {
  const std::string who = std::string(LinkName(link)) + "_RCmd - ";
  LinkPrint(link, quiet, RCmdFrame(command, n, send));
  std::string ack;
  // A count of 1 waits for only the acknowledge byte.
  LinkWait(link, quiet, 1, G.gSerTimeout, ack, error);
  if (error != 0) {
    LinkReset(link);
    return;
  }
  // Nothing without a fault: the selector reached no UART; taken as a format refusal.
  const int code = ack.empty() ? 0 : uint8_t(ack[0]);
  if (code == kRCmdAccept) {
    std::string answer;
    // The wait is for the r reply bytes plus the one check byte.
    LinkWait(link, quiet, r + 1, G.gSerTimeout, answer, error);
    if (error != 0) {
      error += kRCmdReplyFault;
      LinkReset(link);
      return;
    }
    int sum = kRCmdAccept;
    // The check byte and any bytes beyond r or beyond reply's size count toward the sum but are
    // not stored.
    for (size_t i = 0; i < answer.size(); ++i) {
      sum += uint8_t(answer[i]);
      if (int(i) < r && i < reply.size()) reply[i] = uint8_t(answer[i]);
    }
    sum &= 0xFF;
    if (sum != 0xFF) {
      error = kRCmdBadCheck;
      if (quiet == 0) ErrMsg(who + "Rcv CheckSum Error " + Hex(uint32_t(sum), 2));
    }
    return;
  }
  // Codes 0 to 4 index kRefusals. For example, code 2 gives error 10 and "Command Error ACK".
  if (code <= 4) {
    error = kRCmdRefused + code;
    if (quiet == 0) ErrMsg(who + kRefusals[code]);
  } else {
    error = kRCmdBadAck;
    if (quiet == 0) ErrMsg(who + "Bad Ack: " + Hex(uint32_t(code), 2));
  }
  // The pause comes before the reset on both refusal paths.
  plat::SleepFixed(kRefusalPauseMs);
  LinkReset(link);
}

void Zulp_RCmd(int Sx, int quiet, int command, int n, int r, std::span<const int32_t> send,
               std::span<int32_t> reply, int& error) {
  LinkRCmd(ZulpLink(Sx), quiet, command, n, r, send, reply, error);
}

void Tulp_RCmd(int quiet, int command, int n, int r, std::span<const int32_t> send, std::span<int32_t> reply,
               int& error) {
  LinkRCmd(TulpLink(), quiet, command, n, r, send, reply, error);
}
