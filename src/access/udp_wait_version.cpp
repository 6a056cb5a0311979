#include <cmath>
#include <string>
#include <vector>

#include "access/host_udp_service.h"
#include "access/settings.h"
#include "access/udp_access.h"
#include "access/udp_update.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "platform/io.h"

namespace {

constexpr int kRow = 24;
constexpr int kGreen = 2, kLightRed = 12, kWhite = 15;
constexpr int kFlushLimit = 256;
// Consecutive datagrams a flush takes before it gives up: a peer that never stops
// sending is an error.
constexpr int kFlushMost = 10;

// Empties the host's UDP receive queue of replies that came too late. false on an error
// (the queue does not run dry, or the host service failed); result is the last one.
bool Flush(int64_t& flushed, int& result) {
  std::vector<uint8_t> sink(kFlushLimit);
  for (int n = 0;; ++n) {
    result = QmmServUdp(uint32_t(G.gUdp_TargetIp), G.gUdp_TargetPort, {}, 0, sink, kFlushLimit, 0, 0);
    if (result < -98) return false;
    if (result <= 0) return true;
    flushed += result;
    if (n == kFlushMost) return false;
  }
}

}  // namespace

void UWaitVersion(std::string& text, int attempts, int& ok) {
  plat::Screen& s = plat::Scr();
  s.Cls();
  int64_t flushed = 0;
  int result = 0;
  bool error = false, found = false;
  for (int it = 0; it <= attempts; ++it) {
    MsgLine(it == 0 ? kMsgSaveShow : kMsgShow, kRow, kGreen, kWhite, "Wait Version on UDP - It " + std::to_string(it));
    plat::SleepKey(10);
    // With the peer not behind the host board there is nothing to flush.
    if (G.gUdp_PC != 1 && !Flush(flushed, result)) {
      error = true;
      break;
    }
    UGetVersion(text, 1);
    if (text.find("Kernel") != std::string::npos) {
      found = true;
      break;
    }
    plat::SleepKey(1000);
    MsgLine(kMsgShow, kRow, kGreen, kWhite,
            "Wait Version on UDP - " + StrZ(int32_t(std::nearbyint(it / 2.0)), 2) +
                "    Byte Flushed:" + std::to_string(flushed));
    if (plat::KeyPending()) {
      plat::Inkey();
      MsgLine(kMsgClear, kRow, kGreen, kWhite, "");
      ok = 0;
      return;
    }
  }
  if (error) {
    MsgLine(kMsgShow, kRow, kLightRed, kWhite, "Udp Cmd Error - iRes=" + std::to_string(result));
    WaitKey();
    ok = 0;
  } else {
    if (flushed > 0) {
      MsgLine(kMsgShow, kRow, kLightRed, kWhite, "Some Data Flushed! " + std::to_string(flushed));
      plat::SleepKey(1000);
    }
    if (found) {
      ok = 1;
    } else {
      // Bytes flushed are no sign of life: only the kernel's version text is.
      MsgLine(kMsgShow, kRow, kLightRed, kWhite, "Wait Version Timeout!");
      WaitKey();
      ok = 0;
    }
  }
  MsgLine(kMsgClear, kRow, kGreen, kWhite, "");
}
