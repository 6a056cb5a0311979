// "Test 10Gbe Menu" of the older codec modules: SFP1 on transceiver channel 11, SFP2 on
// 12, each port a set of address words and bytes in place of a stream core:
//   address words (IPv4, mask, gateway)   SFP1 0x11E0..0x11E8   SFP2 0x1200..0x1208
//   stream words (port pair, destination) SFP1 0x11EC, 0x11F0   SFP2 0x120C, 0x1210
//   receive counters (+0x0C to +0x1C)     SFP1 0x11EC..0x11FC   SFP2 0x120C..0x121C
//   control byte (0x87, then 0x80)        0x1402                0x1403
//   run byte (2 running, 1 stream set-up) 0x1404                0x1405
//   stream number bytes                   0x1406, 0x140A        0x1407, 0x140B
//   node byte                             0x1408                0x1409
//   start byte                            0x140C (9, 0xC9)      0x140D (0, 0x40)
//   status byte 0x1400: link, address resolution pending  bits 1, 5   bits 0, 4
// The counters are cleared by a pulse on bit 4 of byte 0x1001.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

#include "access/tq27m_xcvr.h"
#include "base/numtext.h"
#include "base/text.h"
#include "console/key_numeric.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "ip/ten_gbe_menus.h"
#include "platform/io.h"
#include "platform/paths.h"
#include "transceiver/eye_monitor.h"
#include "transceiver/xcvr_adj_menus.h"
#include "transceiver/xcvr_reconfig.h"
#include "transceiver/xcvr_test_menu.h"

namespace {

constexpr int kOmSfp1Lane = 11, kOmSfp2Lane = 12;
constexpr uint32_t kOmStatus = 0x1400;
constexpr uint32_t kOmPulse = 0x1001, kOmPulseBit = 0x10;
constexpr uint32_t kOmMode = 0x1002, kOmModeValue = 9, kOmEnable = 0x1003, kOmEnableValue = 1;
constexpr uint32_t kOmConfigure = 0x87, kOmAddressed = 0x80;
constexpr int kOmRun = 2, kOmStreamSetup = 1;
constexpr uint32_t kOmPortPair = 0xC222C111;
constexpr uint32_t kOmNodeNet = 0xC0A80000u, kOmNodeMask = 0xFFFFFF00u, kOmGateway = 0xC0A80001u;
constexpr int kOmArpTries = 2048;
constexpr int kOmPromptRow = 18, kOmRetryRow = 19;
constexpr int kOmWaitSeconds = 5;

// One port's places in the older map.
struct OmPort {
  const char* name;
  int lane;
  int32_t address;  // IPv4; mask + 4, gateway + 8, port pair + 0x0C, destination + 0x10
  uint32_t control, run, stream1, stream2, node, start;
  int streamNumber;
  int setupStart, goStart;
  int linkBit, pendingBit;
};
constexpr OmPort kOmSfp1 = {"SFP1", kOmSfp1Lane, 0x11E0, 0x1402, 0x1404, 0x1406, 0x140A, 0x1408, 0x140C,
                            4,      9,           0xC9,   0x02,   0x20};
constexpr OmPort kOmSfp2 = {"SFP2", kOmSfp2Lane, 0x1200, 0x1403, 0x1405, 0x1407, 0x140B, 0x1409, 0x140D,
                            3,      0,           0x40,   0x01,   0x10};

void OmSay(const std::string& text) { plat::Scr().PrintLine(text); }

// The older lanes' fixed transmitter and receiver settings (no rate or PLL selection),
// then the receiver equaliser of key 5 on the port's lane only.
void OmLaneSettings(int lane) {
  const int tx = 2 * lane + 1, rx = 2 * lane;
  Xcvr_WrPmaParam(tx, XcvrParam::PO1, -10);
  Xcvr_WrPmaParam(tx, XcvrParam::PO2, 0);
  Xcvr_WrPmaParam(tx, XcvrParam::PR1, -5);
  Xcvr_WrPmaParam(tx, XcvrParam::PR2, 0);
  Xcvr_WrPmaParam(tx, XcvrParam::VOD, 31);
  Xcvr_WrPmaParam(rx, XcvrParam::DCG, 16);
  Xcvr_WrPmaParam(rx, XcvrParam::ACG, 17);
  Xcvr_WrPmaParam(rx, XcvrParam::VGA, 4);
  Xcvr_WrByte(0x1000, (2 * lane) & 0xFF);
  ReCfg_Modify32(0, 3, 2);
  ReCfg_Modify32(0x47C, 0x30, 0x10);
  ReCfg_Modify32(0x430, 0x07, 5);
  ReCfg_Modify32(0x470, 0xE0, 0x40);
  ReCfg_Modify32(0, 3, 3);
}

// Keys S and T: the port configuring, its lane set, the node asked, its addresses, then
// five seconds for the link and the port running. No MAC address in this map.
void OmStaticAddress(const OmPort& p) {
  if (&p == &kOmSfp1) {
    Xcvr_WrByte(kOmMode, kOmModeValue);
    Xcvr_WrByte(kOmEnable, kOmEnableValue);
    Xcvr_WrByte(p.start, 0);
  }
  Xcvr_WrByte(p.control, kOmConfigure);
  OmLaneSettings(p.lane);
  plat::Scr().Locate(kOmPromptRow, 1);
  const int node = XcvrAskDec("Node number:");
  Xcvr_WrByte(p.node, node & 0xFF);
  Xcvr_WrDW(p.address, kOmNodeNet + uint32_t(node));
  Xcvr_WrDW(p.address + 4, kOmNodeMask);
  Xcvr_WrDW(p.address + 8, kOmGateway);
  Xcvr_WrByte(p.control, kOmAddressed);
  OmSay("Wait" + StrS(kOmWaitSeconds) + " seconds so that " + p.name + " physical link,... has time to establish !");
  plat::SleepKey(kOmWaitSeconds * 1000);
  Xcvr_WrByte(p.run, kOmRun);
}
void OmStaticSfp1() { OmStaticAddress(kOmSfp1); }
void OmStaticSfp2() { OmStaticAddress(kOmSfp2); }

// The port's two status bits: bit 0 the link, bit 4 a resolution pending.
int OmStatusClass(const OmPort& p) {
  const int s = Xcvr_RdByte(kOmStatus);
  return ((s & p.linkBit) ? 0x01 : 0) | ((s & p.pendingBit) ? 0x10 : 0);
}

// Keys D and B: one stream to 192.168.0.d in the single style; the resolution retried
// by writing the first stream number byte again, at most 2048 tries.
void OmSingleStream(const OmPort& p) {
  Xcvr_WrByte(p.start, p.setupStart);
  Xcvr_WrByte(p.run, kOmStreamSetup);
  plat::Scr().Locate(kOmPromptRow, 1);
  const int node = XcvrAskDec("Destination Node number");
  Xcvr_WrDW(p.address + 0x0C, kOmPortPair);
  Xcvr_WrDW(p.address + 0x10, kOmNodeNet + uint32_t(node));
  Xcvr_WrByte(p.stream1, p.streamNumber);
  Xcvr_WrByte(p.stream2, p.streamNumber);
  int status = OmStatusClass(p);
  for (int k = 1; status == 0x11; ++k) {
    plat::Scr().Locate(kOmRetryRow, 1);
    OmSay("ARP" + StrS(k) + " request unanswered!");
    if (k == kOmArpTries) break;
    Xcvr_WrByte(p.stream1, p.streamNumber);
    status = OmStatusClass(p);
  }
  if (!(status & 0x01)) {
    OmSay("Linkstatus error!");
  } else if (status != 0x01) {
    OmSay("ARP request error!");
  } else if (UCase(Trim(plat::LineInput("Start Streaming (Y/N)"))) == "Y") {
    Xcvr_WrByte(p.start, p.goStart);
    OmSay("Start Streaming!");
  } else {
    OmSay("Streaming ready (ARP cache OK) but not started!");
  }
  KeyWait();
}
void OmStreamSfp1() { OmSingleStream(kOmSfp1); }
void OmStreamSfp2() { OmSingleStream(kOmSfp2); }

// Key G: the counters of both ports until a key other than a blank; a blank clears
// them by a pulse on bit 4 of 0x1001.
void OmMonitor() {
  ClrScr();
  OmSay("10Gbe monitoring:");
  OmSay("-----------------");
  for (;;) {
    const plat::KeyCode key = plat::Inkey();
    Xcvr_10GbeCounterRowsAt(kOmSfp1.address, kOmSfp2.address);
    if (key == " ") {
      const int v = Xcvr_RdByte(kOmPulse);
      Xcvr_WrByte(kOmPulse, v | kOmPulseBit);
      Xcvr_WrByte(kOmPulse, v & ~kOmPulseBit);
    } else if (!key.empty()) {
      return;
    }
  }
}

// One phase step of the dump: the centre count, and when it is low enough the counts
// of every vertical offset, each capped at 0xFFFF. Returns the counts taken.
int OmOdiStep(std::ofstream& file, int lane, int rate, int step) {
  Xcvr_WrByte(0x1000, (2 * lane) & 0xFF);
  ReCfg_Modify32(0, 3, 2);
  ReCfg_Modify32(0x50C, 0x03, 2);
  ReCfg_Modify32(0x510, 0xFB, (rate & 2) ? 0x8A : 0x0A);
  ReCfg_Modify32(0x514, 0x80, (rate & 1) ? 0x80 : 0);
  ReCfg_Modify32(0x5A0, 0xE7, 0xC3);
  const int centre = Xcvr_OdiPatChk(step, 0);
  int taken = 1;
  plat::Screen& s = plat::Scr();
  s.Locate(20, 1);
  s.Print(StrS(step) + StrS(centre) + "          ");
  std::string line = Hex(uint32_t(step), 2) + "  " + Hex(uint32_t(centre), 8);
  if (centre <= 0xFFF) {
    for (int offset = -kOdiOffsetMax; offset <= kOdiOffsetMax; ++offset) {
      const int count = Xcvr_OdiPatChk(step, offset);
      ++taken;
      line += " " + Hex(uint32_t(std::min(std::max(count, 0), 0xFFFF)), 4);
    }
  }
  file << line << "\r\n";
  ReCfg_Modify32(0x5A0, 0xFF, 0x22);
  ReCfg_Modify32(0x50C, 0x03, 0);
  ReCfg_Modify32(0, 3, 3);
  return taken;
}

}  // namespace

// Key C: the eye-monitor dump "odi.txt" in the current folder, then how many counts
// it took and in how many seconds.
void Xcvr_10GbeOdiDump() {
  constexpr const char* kName = "odi.txt";
  plat::Kill(kName);
  std::ofstream file(plat::HostPath(kName), std::ios::binary | std::ios::trunc);
  plat::Scr().Locate(kOmPromptRow, 1);
  const int lane = XcvrAskDec("IN selection (0=SGMII,1=SDI in1,2=SDI in2,3=SDI in3,...):");
  const int rate = XcvrAskDec("Data Rate (0: <2Gbps, 1: 2Gbps..5Gbps, 2: 5Gbps..10Gbps, 3: >10Gbps):");
  if (!file) ErrMsg(std::string("Xcvr_10GbeOdiDump - Write failed: ") + kName);
  const double start = plat::Timer();
  long counts = 0;
  for (int step = 1; step <= kOdiSteps; ++step) counts += OmOdiStep(file, lane, rate, step);
  file.close();
  const double seconds = std::floor(std::max(plat::Timer() - start, 0.0));
  plat::Scr().NewLine();
  OmSay("Nb Cmd Sent : " + StrS(int32_t(counts)) + " in " + StrS(int32_t(std::min(seconds, 2.0e9))) + "s");
  AnyKeyWait();
}

namespace {

constexpr MenuRow kOmRows[] = {
    {1, 29, "Test 10Gbe Menu"},
    {2, 29, "---------------"},
    {4, 1, "S : Set Static IP address SFP1          T : Set Static IP address SFP2"},
    {0, 1, "D : Streaming from SFP1                 B : Streaming from SFP2"},
    {0, 1, "4 : Read converged AC and VGA values    3 : Read converged DFE values"},
    {0, 1, "5 : Set EQ_BW_SEL, SlewRate and Term    6 : Read EQ_BW_SEL, SlewRate and Term"},
    {0, 1, "9 : CTLE=Manual,DFE=Disable adapt       0 : CTLE=Manual,DFE=Continuous adapt"},
    {0, 1, "8 : CTLE=Triggered,DFE=Disable adapt    1 : CTLE=Triggered,DFE=Continuous adapt"},
    {0, 1, "2 : CTLE=Manual,DFE=Manual              C : Debug ODI"},
    {0, 1, "G : Check 10Gbe Error counters          7 : Adj PMA param"},
    {25, 1, "Q, q or Esc to Quit"},
};

// In the order the keys are tested.
constexpr MenuKey<> kOmKeys[] = {
    {{"Q", "q", KeyEsc}, MENU_QUIT},
    {{"G", "g"}, MENU_CALL(OmMonitor)},
    {{"4"}, MENU_CALL(Xcvr_10GbeOldShowCtle)},
    {{"5"}, MENU_CALL(Xcvr_10GbeOldSetEq)},
    {{"6"}, MENU_CALL(Xcvr_10GbeOldShowEq)},
    {{"7"}, MENU_CALL(Xcvr_PmaAdjMenu, kOmSfp1Lane, kOmSfp2Lane)},
    {{"8"}, MENU_CALL(Xcvr_10GbeOldCtleTrigDfeOff)},
    {{"9"}, MENU_CALL(Xcvr_10GbeOldDfeOff)},
    {{"0"}, MENU_CALL(Xcvr_10GbeOldDfeContinuous)},
    {{"1"}, MENU_CALL(Xcvr_10GbeOldCtleTrigDfeContinuous)},
    {{"2"}, MENU_CALL(Xcvr_10GbeOldDfeManual)},
    {{"3"}, MENU_CALL(Xcvr_10GbeOldShowDfe)},
    {{"T", "t"}, MENU_CALL(OmStaticSfp2)},
    {{"S", "s"}, MENU_CALL(OmStaticSfp1)},
    {{"B", "b"}, MENU_CALL(OmStreamSfp2)},
    {{"D", "d"}, MENU_CALL(OmStreamSfp1)},
    {{"C", "c"}, MENU_CALL(Xcvr_10GbeOdiDump)},
};

constexpr Menu<> kOmMenu{.rows = kOmRows, .keys = kOmKeys, .cursorRow = 25, .cursorCol = 20};

}  // namespace

std::span<const MenuKey<>> TenGbeOldMenuKeys() { return kOmKeys; }

void Xcvr_10GbeMenuOld() { RunMenu(kOmMenu); }
