#include "host_storage/vsc_switch.h"

#include <algorithm>
#include <string>

#include "access/host_qmm.h"
#include "access/host_uart.h"
#include "access/window.h"
#include "base/text.h"
#include "console/msgline.h"
#include "fpga_module/id_eeprom.h"
#include "host_storage/settings.h"
#include "platform/io.h"

namespace {

constexpr int kQ4mHost = 3;
constexpr int kHostUart = 1;
// The switch's console runs at 115200 baud only; every exchange asks for that rate.
constexpr int kVscBaud = 1;
constexpr int kVscProduct = 4;  // the switch's MAC allocation

// The reset lines: bit 0 of register 7 of the host board's UART pair, the host control
// register 4 of the D3OD, register 0x37 of a codec base board's pair.
constexpr int kHostVscPort = 0x352, kHostVscReset = 7;
constexpr int kD3odVscReset = 4;
constexpr int kBaseVscReset = 0x37;
constexpr int kSettleMs = 500, kPulseMs = 100, kStartMs = 700;

constexpr int kCmdWaitMs = 100, kMacWaitMs = 1000, kLeaveWaitMs = 50;
constexpr int kReplyBytes = 512, kShortBytes = 64;
constexpr char kMacKey[] = "MAC address";
constexpr size_t kMacFromKey = 13;  // "MAC address: "
constexpr size_t kMacLen = 17;

void PulseReset(int port, int index) {
  PortIdxWr8(port, uint8_t(index));
  PortWr8(port, 1);
  plat::SleepFixed(kPulseMs);
  PortIdxWr8(port, uint8_t(index));
  PortWr8(port, 0);
  plat::SleepFixed(kStartMs);
}

void VscSend(const std::string& line) {
  std::string text = line + "\r";
  int none = 0;
  SerSendRecv(kHostUart, kVscBaud, int(text.size()), none, text);
}

// What has arrived, at most limit bytes ("" for nothing).
std::string VscReceive(int limit) {
  std::string text;
  int n = limit;
  SerSendRecv(kHostUart, kVscBaud, 0, n, text);
  return n > 0 ? text : std::string();
}

// "Up" to leave any level the switch was left in, and its answer drained.
void VscTopLevel(int waitMs) {
  VscSend("Up");
  plat::SleepFixed(waitMs);
  SerFlush(kHostUart, kVscBaud);
}

}  // namespace

void ResetVsc7420(int target) {
  plat::Screen& s = plat::Scr();
  switch (target) {
    case 1:
      if (G.gEnQ3M == kQ4mHost) {
        s.PrintLine("Reset VSC7420 - Q4M");
        plat::SleepFixed(kSettleMs);
        PulseReset(kHostVscPort, kHostVscReset);
      } else {
        s.PrintLine("Reset VSC7420 - D3OD");
        plat::SleepFixed(kSettleMs);
        WrQmmBrdReg(kD3odVscReset, 1);
        plat::SleepFixed(kPulseMs);
        WrQmmBrdReg(kD3odVscReset, 0);
        plat::SleepFixed(kStartMs);
      }
      break;
    case 2:
    case 3:
      PulseReset(target == 2 ? 0x310 : 0x312, kBaseVscReset);
      break;
    default:
      ErrMsg("Invalid VSC Target supplied");
      break;
  }
}

void VSC_RdMacAdd(std::string& mac, int32_t& oui, int32_t& nic) {
  VscTopLevel(kCmdWaitMs);
  VscSend("system config");
  plat::SleepFixed(kCmdWaitMs);
  const std::string reply = VscReceive(kReplyBytes);
  const size_t at = reply.find(kMacKey);
  if (at == std::string::npos) {
    ErrMsg("VSC_RdMacAdd - RxD data error!");
    mac = "XX-XX-XX-XX-XX-XX  SN=????";
    return;
  }
  mac = UCase(reply.substr(std::min(reply.size(), at + kMacFromKey), kMacLen));
  auto pairs = [&](size_t from) {
    std::string digits;
    for (size_t i = from; i < from + 8 && i < mac.size(); i += 3) digits += mac.substr(i, 2);
    return ValHex(digits);
  };
  oui = pairs(0);
  nic = pairs(9);
  VscTopLevel(0);
}

void VSC_WrMacAdd(const std::string& mac) {
  VscTopLevel(kCmdWaitMs);
  VscSend("debug hw config");
  plat::SleepFixed(kCmdWaitMs);
  VscReceive(kShortBytes);
  VscSend("CONFIG MAC " + mac);
  plat::SleepFixed(kMacWaitMs);
  VscReceive(kShortBytes);
  VscSend("E");
  plat::SleepFixed(kLeaveWaitMs);
  VscReceive(kShortBytes);
  std::string readBack;
  int32_t oui = 0, nic = 0;
  VSC_RdMacAdd(readBack, oui, nic);
  if (readBack != mac) ErrMsg("VSC_WrMacAdd - RdBack err: " + mac + "/" + readBack);
}

void VSC_ChkMacAdd(std::string& mac, int& serial) {
  // From 0 on every call: a switch that does not answer must not pass with the numbers
  // of an earlier read.
  int32_t oui = 0, nic = 0;
  VSC_RdMacAdd(mac, oui, nic);
  int first = 0, last = 0, macs = 0;
  int32_t prefix = 0, base = 0;
  TQ27m_GenMacAdd(kVscProduct, first, last, macs, prefix, base);
  serial = nic - base + first;
  if (oui != prefix || serial < first || serial > last) {
    ErrMsg("Invalid VSC Mac Address");
    serial = -1;
  }
}
