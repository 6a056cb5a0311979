/*
 * Implements the PIC application commands once, over a ModPicLink, with TQ27n_ and Picx_ wrappers
 * that pick the link. Each command is a PicCmd3 text. A status read is split in two: StatusQuery
 * resets and sends, and RcvStatus later takes the answer without waiting, so the query must come
 * first and leave the PIC time to reply. GetStatus sends and waits in one call. Reboot reaches
 * codec-board modules by selecting each with VSelMod.
 */
#include "pic/module_pic_cmds.h"

#include <cstdio>

#include "access/codec_mbx.h"
#include "pic/settings.h"
#include "pic/module_pic_link.h"
#include "platform/io.h"

namespace {

constexpr int kCyRun = 0x41;
constexpr int kCyReset = 0x42;

// Two upper-case hex digits of the low byte: 0x1A5 gives "A5".
std::string Hex2(int v) {
  char b[4];
  std::snprintf(b, sizeof b, "%02X", unsigned(v & 0xFF));
  return b;
}

void ExitBoot(const ModPicLink& link) {
  link.Reset();
  link.Send("\x1BG");
}

void StatusQuery(const ModPicLink& link) {
  link.Reset();
  link.Send(PicCmd3(kPicStatusQuery));
}

// The status answer when it is complete; returns the application version (-1 without).
int RcvStatus(const ModPicLink& link, std::string& text, int& flags, int& ok) {
  std::string a;
  int error = 0;
  // A timeout of 0 with quiet 1 takes only what has already arrived. A partial answer counts as
  // none.
  link.Rcv(kModPicStatusLen, 0, a, 1, error);
  if (error != 0 || a.size() != size_t(kModPicStatusLen)) {
    ok = 0;
    flags = 0;
    text = "---------";
    return -1;
  }
  ok = 1;
  flags = AnswerByte(a, 14);
  // For example, bytes 01 02 03 04 give "0102/0304" and a return of 0x0304.
  text = Hex2(AnswerByte(a, 15)) + Hex2(AnswerByte(a, 16)) + "/" + Hex2(AnswerByte(a, 17)) + Hex2(AnswerByte(a, 18));
  return AnswerByte(a, 17) * 256 + AnswerByte(a, 18);
}

void KeyCmd(const ModPicLink& link, const std::string& key, int& powerBase) {
  int cmd = -1;
  // Any key not listed sends nothing. "E" only changes powerBase: 32 becomes 33, and any other
  // value becomes 32.
  if (key == "0") cmd = powerBase;
  else if (key == "1") cmd = powerBase + 2;
  else if (key == "2") cmd = powerBase + 6;
  else if (key == "3") cmd = powerBase + 14;
  else if (key == "4") cmd = powerBase + 30;
  else if (key == "5") cmd = powerBase + 22;
  else if (key == "E") powerBase = powerBase == 32 ? 33 : 32;
  else if (key == "X") cmd = kCyReset;
  else if (key == "Y") cmd = kCyRun;
  if (cmd >= 0) link.Send(PicCmd3(cmd));
}

}  // namespace

void TQ27n_PicExitBoot() { ExitBoot(CodecPicLink()); }
void Picx_ExitBoot(int port, int base) { ExitBoot(HostPicLink(port, base)); }

void TQ27n_PicStatusQuery() { StatusQuery(CodecPicLink()); }
void Picx_StatusQuery(int port, int base) { StatusQuery(HostPicLink(port, base)); }

void TQ27n_PicRcvStatus(std::string& text, int& flags, int& ok) { RcvStatus(CodecPicLink(), text, flags, ok); }

void Picx_RcvStatus(int port, int base, std::string& text, int& flags, int& ok) {
  const int app = RcvStatus(HostPicLink(port, base), text, flags, ok);
  // A version of 0x0203 gives 2, 0x0110 gives 1, and no answer gives 0.
  G.gL4mKind = app < 0 ? 0 : app >= 0x200 ? 2 : 1;
}

void TQ27n_PicGetStatus(int& flags, std::array<int, 7>& readings, std::string& blText, std::string& appText) {
  const ModPicLink link = CodecPicLink();
  link.Send(PicCmd3(kPicStatusQuery));
  std::string a;
  int error = 0;
  link.Rcv(kModPicStatusLen, 1000, a, 0, error);
  // On error, flags and readings are zeroed, but the version texts are still built from whatever
  // bytes arrived.
  if (error != 0) {
    flags = 0;
    readings.fill(0);
  } else {
    flags = AnswerByte(a, 14);
    readings = ModPicReadings(a);
  }
  blText = ModPicVersionText(a, 15);
  appText = ModPicVersionText(a, 17);
}

std::array<int, 7> ModPicReadings(const std::string& answer) {
  std::array<int, 7> readings{};
  for (size_t i = 0; i < readings.size(); ++i)
    readings[i] = 4 * AnswerByte(answer, 2 * i) + AnswerByte(answer, 2 * i + 1) / 64;
  return readings;
}

std::string ModPicVersionText(const std::string& answer, int offset) {
  return Hex2(AnswerByte(answer, size_t(offset))) + "." + Hex2(AnswerByte(answer, size_t(offset + 1)));
}

void TQ27n_PicReboot(int all) {
  // Only the value 1 means all modules; any other value acts on the selected module.
  if (all == 1) {
    // Every present module is sent to its bootloader before any UART is reset, and the 200 ms
    // pause covers the restart.
    for (int n = 0; n <= G.gModMax; ++n)
      if (VSelMod(n) == 0) PicSendStr(PicCmd3(kPicToBootloader));
    plat::SleepFixed(200);
    for (int n = 0; n <= G.gModMax; ++n)
      if (VSelMod(n) == 0) TQ27n_PicUartReset();
    // The selection ends on module 0, not on the module chosen before.
    VSelMod(0);
  } else {
    PicSendStr(PicCmd3(kPicToBootloader));
    plat::SleepFixed(200);
    TQ27n_PicUartReset();
  }
  plat::SleepFixed(100);
}

void TQ27n_PicKeyCmd(const std::string& key, int& powerBase) { KeyCmd(CodecPicLink(), key, powerBase); }

void Picx_KeyCmd(int port, int base, const std::string& key, int& powerBase) {
  KeyCmd(HostPicLink(port, base), key, powerBase);
}
