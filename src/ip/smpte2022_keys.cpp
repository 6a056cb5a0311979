// The SMPTE 2022 keys of "Test 10Gbe Menu": four receive channels and six transmit
// channels of the selected codec module switched on and off with a fixed plan of
// multicast groups, the receive packet buffers shown and their phase moved, and a test
// point chosen. Channel k's registers are the block at 0x1400 + 0x40 k.
#include <array>
#include <cstdint>
#include <string>

#include "access/tq27m_xcvr.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "ip/ten_gbe_menus.h"
#include "platform/io.h"
#include "transceiver/xcvr_test_menu.h"

namespace {

constexpr int32_t kSmChannels = 0x1400, kSmChannelStep = 0x40;
constexpr int32_t kSmTxControl = 0x00, kSmRxControl = 0x20, kSmGroup = 0x28, kSmMode = 0x30, kSmPhase = 0x34;
constexpr int32_t kSmTestPoint = 0x143C, kSmTestSelect = 0x1004;
constexpr uint32_t kSmTestSelectValue = 12;
constexpr uint32_t kSmRxOff = 0x0F, kSmRxOn = 0x12, kSmModeOff = 2, kSmModeOn = 0x20005, kSmModeNextPage = 0x24005;
constexpr uint32_t kSmTxSfp1 = 0x10, kSmTxSfp2 = 0x20;
constexpr int kSmRxCount = 4, kSmTxCount = 6;
constexpr int kSmRxPauseMs = 400, kSmTxPauseMs = 500, kSmStatusPauseMs = 100;
constexpr int32_t kSmPhaseStep = 1920;
constexpr int32_t kSmSfp1Core = 0x1300, kSmSfp2Core = 0x1340;
constexpr int32_t kSmPorts = 0x0C, kSmDest = 0x10, kSmStream = 0x14;
constexpr int kSmPromptRow = 18, kSmKeyLineRow = 24;

int32_t SmBlock(int k) { return kSmChannels + kSmChannelStep * k; }

// The test plan: stream k goes from the core named to the group; receive channel k
// (k below 4) takes the same group.
struct SmStream {
  int32_t core;
  uint32_t ports, group;
};
constexpr std::array<SmStream, kSmTxCount> kSmPlan = {{{kSmSfp2Core, 0xC222C111, 0xE100000A},
                                                       {kSmSfp1Core, 0xC222C111, 0xE100000D},
                                                       {kSmSfp2Core, 0xC444C333, 0xE100000B},
                                                       {kSmSfp1Core, 0xC444C333, 0xE100000E},
                                                       {kSmSfp2Core, 0xC666C555, 0xE100000C},
                                                       {kSmSfp1Core, 0xC666C555, 0xE100000F}}};

// One word to the same register of the first count channels.
void SmEach(int count, int32_t offset, uint32_t value) {
  for (int k = 0; k < count; ++k) Xcvr_WrDW(SmBlock(k) + offset, value);
}

// E: every step over the four channels before the next, through the off state.
void SmReceiveOn() {
  SmEach(kSmRxCount, kSmRxControl, kSmRxOff);
  SmEach(kSmRxCount, kSmMode, kSmModeOff);
  for (int k = 0; k < kSmRxCount; ++k) Xcvr_WrDW(SmBlock(k) + kSmGroup, kSmPlan[size_t(k)].group);
  plat::SleepKey(kSmRxPauseMs);
  SmEach(kSmRxCount, kSmPhase, 0);
  SmEach(kSmRxCount, kSmRxControl, kSmRxOn);
  SmEach(kSmRxCount, kSmMode, kSmModeOn);
}

// X.
void SmReceiveOff() {
  SmEach(kSmRxCount, kSmRxControl, kSmRxOff);
  SmEach(kSmRxCount, kSmMode, kSmModeOff);
}

// F: the plan into the cores' stream tables (the stream number last), then every
// channel off, and on again from the core that holds its stream. No link or address
// check: the channels send whatever the cores can carry.
void SmStreamOn() {
  for (size_t k = 0; k < kSmPlan.size(); ++k) {
    const SmStream& s = kSmPlan[k];
    Xcvr_WrDW(s.core + kSmPorts, s.ports);
    Xcvr_WrDW(s.core + kSmDest, s.group);
    Xcvr_WrDW(s.core + kSmStream, uint32_t(k));
  }
  SmEach(kSmTxCount, kSmTxControl, 0);
  plat::SleepKey(kSmTxPauseMs);
  for (size_t k = 0; k < kSmPlan.size(); ++k)
    Xcvr_WrDW(SmBlock(int(k)) + kSmTxControl, kSmPlan[k].core == kSmSfp1Core ? kSmTxSfp1 : kSmTxSfp2);
}

// Z.
void SmStreamOff() {
  SmEach(kSmTxCount, kSmTxControl, 0);
  plat::SleepKey(kSmTxPauseMs);
}

void SmAt(int row, int col, const std::string& text) {
  plat::Screen& s = plat::Scr();
  s.Locate(row, col);
  s.Print(text);
}

// The four packet buffers, each field under the first letter of its heading.
void SmDrawStatus() {
  for (int k = 0; k < kSmRxCount; ++k) {
    const uint32_t v = Xcvr_RdDW(SmBlock(k) + kSmRxControl);
    SmAt(2 + 5 * k, 20, " -== Channel " + std::to_string(k) + " Status ==-");
    SmAt(4 + 5 * k, 1, " Wr Pkt          Frame cnt       Wr Buff         Rd Buff");
    SmAt(5 + 5 * k, 1,
         " " + Hex(v & 0xFFFF, 4) + std::string(12, ' ') + Hex(v >> 16 & 0xFF, 2) + std::string(14, ' ') +
             Hex(v >> 16 & 7, 1) + std::string(15, ' ') + Hex(v >> 24 & 0xF, 1));
  }
  SmAt(kSmKeyLineRow, 1, " <+> : Increment Read Page       <Up/Down> : Adjust output phase");
}

// A: the screen is cleared once; the phase starts at 0 on every visit and is written
// only when moved.
void SmBufferStatus() {
  ClrScr();
  int64_t phase = 0;
  for (;;) {
    SmDrawStatus();
    const plat::KeyCode key = UCase(WaitKey());
    if (key == "Q") return;
    if (key == "+") {
      SmEach(kSmRxCount, kSmMode, kSmModeNextPage);
      plat::SleepFixed(kSmStatusPauseMs);
    } else if (key == KeyUp || key == KeyDown) {
      phase += key == KeyUp ? kSmPhaseStep : -kSmPhaseStep;
      SmEach(kSmRxCount, kSmPhase, uint32_t(uint64_t(phase)));
      plat::SleepFixed(kSmStatusPauseMs);
    }
  }
}

// *: the test point register chosen, then the point.
void SmTestPoint() {
  Xcvr_WrDW(kSmTestSelect, kSmTestSelectValue);
  plat::Scr().Locate(kSmPromptRow, 1);
  Xcvr_WrDW(kSmTestPoint, uint32_t(XcvrAskDec("Test point:")));
}

}  // namespace

void Xcvr_Smpte2022Key(int key) {
  switch (key) {
    case 'E': return SmReceiveOn();
    case 'X': return SmReceiveOff();
    case 'F': return SmStreamOn();
    case 'Z': return SmStreamOff();
    case 'A': return SmBufferStatus();
    case '*': return SmTestPoint();
    default: return;
  }
}
