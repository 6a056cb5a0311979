// The VE410 debug log: the four channels of one retimer polled without pause into
// "Ve410_log.txt", channels reset on request, so that a channel's behaviour after a reset
// can be read from the file.
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "pic/sdi_app_cmds.h"
#include "pic/sdi_bridge.h"
#include "pic/sdi_debug.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "sdi_io/zulp_ve410_menu.h"

namespace {

constexpr char kVdLogFile[] = "Ve410_log.txt";
constexpr int kVdChannels = 4;
constexpr int kVdRegSelect = 0xFF, kVdRegReset = 0x00, kVdResetValue = 0x0F;
constexpr int kVdRegEye = 0x27, kVdRegStatus = 0x02;

// The whole milliseconds since the start, as the 6-digit field of a line.
std::string VdElapsed(double start) {
  const double ms = std::floor((plat::Timer() - start) * 1000.0);
  return StrZ(ms > 2147483647.0 ? INT32_MAX : int32_t(ms), 6);
}

void VdSelect(int Sx, int bus, int address, int channel) {
  Zulp_I2cRmw(Sx, bus, address, kVdRegSelect, 0xFF, 4 + channel);
}

// One poll line: per channel the eye openings in decimal and status and CTLE setting in
// hexadecimal.
std::string VdPoll(int Sx, int bus, int address, double start) {
  std::string line = VdElapsed(start) + "  ";
  std::array<int32_t, 2> eye{}, status{};
  for (int c = 0; c < kVdChannels; ++c) {
    VdSelect(Sx, bus, address, c);
    Zulp_I2cRd(Sx, bus, address, kVdRegEye, 2, eye);
    Zulp_I2cRd(Sx, bus, address, kVdRegStatus, 2, status);
    line += StrZ(eye[0] & 0xFF, 3) + " " + StrZ(eye[1] & 0xFF, 3) + " " + HexByte(status[0]) + " " +
            HexByte(status[1]) + "    ";
  }
  return line;
}

// The channels a key resets: first and last, false for none.
bool VdResetRange(const std::string& key, int& first, int& last) {
  if (key == "Z") {
    first = 0;
    last = 3;
  } else if (key == "D") {
    first = 0;
    last = 1;
  } else if (key.size() == 1 && key[0] >= '1' && key[0] <= '4') {
    first = last = key[0] - '1';
  } else {
    return false;
  }
  return true;
}

}  // namespace

void Zulp_VE410_Debug(int& Sx, int& bus, int& address, int& level) {
  int type = 0, revision = 0, comp = 0, error = 0;
  std::string key, desc;
  Zulp_RCmd_BrdInfo(Sx, 1, type, revision, comp, key, desc, error);
  Zulp_EnterDebug(Sx);
  plat::Screen& s = plat::Scr();
  s.PrintLine(" Zulp_VE410_Debug - Debug Level" + Hex(uint32_t(level)));
  s.PrintLine(" 1=ResCh1 2=ResCh2 3=ResCh3 4=ResCh4 D=ResCh12  Z=ResCh1234");
  plat::ChDir(plat::ExePath());
  std::ofstream log(plat::HostPath(kVdLogFile), std::ios::binary | std::ios::trunc);
  if (!log) {
    ErrMsg(std::string("Zulp_VE410_Debug - Write failed: ") + kVdLogFile);
    Zulp_ExitDebug(Sx);
    return;
  }
  const double start = plat::Timer();
  for (;;) {
    log << VdPoll(Sx, bus, address, start) << "\r\n";
    const plat::KeyCode pressed = plat::Inkey();
    if (pressed == KeyEsc) break;
    int first = 0, last = 0;
    if (!VdResetRange(UCase(pressed), first, last)) continue;
    const std::string request =
        VdElapsed(start) + "  Reset Request " + Hex(uint32_t(first)) + "." + Hex(uint32_t(last));
    log << request << "\r\n";
    s.PrintLine(request);
    for (int c = first; c <= last; ++c) {
      VdSelect(Sx, bus, address, c);
      Zulp_I2cRmw(Sx, bus, address, kVdRegReset, 0xFF, kVdResetValue);
    }
  }
  log.close();
  Zulp_ExitDebug(Sx);
}
