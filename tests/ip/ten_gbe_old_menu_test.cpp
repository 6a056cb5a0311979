// The older "Test 10Gbe Menu" on a simulated codec module with the older byte map of
// its SFP ports: the screen and key table, the port and stream keys, the counters and
// their clearing pulse, the adaptation keys with their pulses, and the eye dump file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../transceiver/xcvr_support.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "ip/ten_gbe_menus.h"
#include "menu_checks.h"
#include "platform/paths.h"
#include "platform/scripted_keys.h"
#include "reg_spy.h"
#include "transceiver/xcvr_reconfig.h"

namespace {

using Pairs = RegSpy::Pairs;

// Each test starts on the older byte map, with three spies on the ranges the older menu writes.
class TenGbeOldMenuTest : public XcvrTest {
 protected:
  void SetUp() override {
    XcvrTest::SetUp();
    Start("");
  }
  void Start(const std::string& extra) {
    // The old spies are dropped before Install builds a new module.
    spies_.clear();
    Install("fpga.ip.map = old\n" + extra);
    TQ27m_LoadOdiPhaseTab();  // as the start-up loads it, for the eye dump
    sim::HostSpace& space = Regs().Space(kXcvrModule);
    // Byte registers 0x1001 to 0x1003, the ports' address words 0x11E0 to 0x121F, and the port
    // bytes 0x1400 to 0x140D.
    spies_.push_back(std::make_unique<RegSpy>(space, 0x1001, 0x1003));
    spies_.push_back(std::make_unique<RegSpy>(space, 0x11E0, 0x121F));
    spies_.push_back(std::make_unique<RegSpy>(space, 0x1400, 0x140D));
  }
  // The menu with the keys typed ahead; it must leave by its own quit key.
  void Menu(std::initializer_list<std::string> keys) {
    Press(keys);
    Press({"q"});
    Xcvr_10GbeMenuOld();
  }
  // Every write the spies saw, in order of time (bytes and words alike).
  std::vector<RegSpy::Entry> Writes() const {
    // stable_sort keeps each spy's own order; writes with the same ms from different spies come
    // out in the order the spies were added.
    std::vector<RegSpy::Entry> all;
    for (const auto& s : spies_) all.insert(all.end(), s->writes.begin(), s->writes.end());
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.ms < b.ms; });
    return all;
  }
  Pairs PairsOf() const {
    Pairs p;
    for (const RegSpy::Entry& e : Writes()) p.emplace_back(e.address, e.value);
    return p;
  }
  // Every value written to one address, across all spies, in time order.
  std::vector<uint32_t> At(uint32_t address) const {
    std::vector<uint32_t> v;
    for (const RegSpy::Entry& e : Writes())
      if (e.address == address) v.push_back(e.value);
    return v;
  }
  void Forget() {
    // Only the logs are cleared; the spies stay attached.
    for (auto& s : spies_) s->writes.clear();
  }
  int Pma(int lane, int number) {
    int value = 0;
    Xcvr_RdPmaParam(lane, number, value);
    return value;
  }

  std::vector<std::unique_ptr<RegSpy>> spies_;
};

// An empty queue makes the menu draw and then throw at its first key read.
TEST_F(TenGbeOldMenuTest, ScreenAndKeys) {
  Press({});
  EXPECT_THROW(Xcvr_10GbeMenuOld(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "ip/snapshots/ten_gbe_old_menu.txt"));
  // E, L, H and ? reach nothing in this menu.
  ExpectKeysReach(TenGbeOldMenuKeys(), {{"Q", "quit"},
                                        {"q", "quit"},
                                        {plat::KeyCode(KeyEsc), "quit"},
                                        {"g", "OmMonitor"},
                                        {"4", "Xcvr_10GbeOldShowCtle"},
                                        {"5", "Xcvr_10GbeOldSetEq"},
                                        {"6", "Xcvr_10GbeOldShowEq"},
                                        {"7", "Xcvr_PmaAdjMenu"},
                                        {"8", "Xcvr_10GbeOldCtleTrigDfeOff"},
                                        {"9", "Xcvr_10GbeOldDfeOff"},
                                        {"0", "Xcvr_10GbeOldDfeContinuous"},
                                        {"1", "Xcvr_10GbeOldCtleTrigDfeContinuous"},
                                        {"2", "Xcvr_10GbeOldDfeManual"},
                                        {"3", "Xcvr_10GbeOldShowDfe"},
                                        {"t", "OmStaticSfp2"},
                                        {"S", "OmStaticSfp1"},
                                        {"b", "OmStreamSfp2"},
                                        {"D", "OmStreamSfp1"},
                                        {"c", "Xcvr_10GbeOdiDump"},
                                        {"E", ""},
                                        {"L", ""},
                                        {"H", ""},
                                        {"?", ""}});
}

TEST_F(TenGbeOldMenuTest, AStaticAddressUsesTheByteMapAndTheFixedLaneValues) {
  // q comes 6 s later so the 5-second link wait ends before the menu quits.
  Press({"S", "3", "Enter"});
  PressAt(NowMs() + 6000, "q");
  Xcvr_10GbeMenuOld();
  // SFP1's sequence: the bytes 0x1002 and 0x1003, then the run byte 0x1402 set to 0x87, node 3 at
  // 0x1408, the address, mask and gateway words, 0x80 at 0x1402 and finally 2 at 0x1404.
  const Pairs want = {{0x1002, 9},          {0x1003, 1},          {0x140C, 0},          {0x1402, 0x87},
                      {0x1408, 3},          {0x11E0, 0xC0A80003}, {0x11E4, 0xFFFFFF00}, {0x11E8, 0xC0A80001},
                      {0x1402, 0x80},       {0x1404, 2}};
  EXPECT_EQ(PairsOf(), want);
  const std::vector<RegSpy::Entry> w = Writes();
  ASSERT_EQ(w.size(), want.size());
  // w[8] is 0x1402 = 0x80 and w[9] is 0x1404 = 2, which must come at least 5 s later.
  EXPECT_GE(w[9].ms - w[8].ms, 5000) << "the run byte after the wait";
  // Byte registers are written 1 byte wide and the address words 4 bytes wide.
  EXPECT_EQ(w[0].width, 1);
  EXPECT_EQ(w[5].width, 4);
  // SFP1 always uses lane 11, whose PMA parameters are fixed rather than typed.
  const std::vector<int> lane = {-10, 0, -5, 0, 31, 16, 17, 4};
  for (int p = 0; p < 8; ++p) EXPECT_EQ(Pma(11, p), lane[size_t(p)]) << "parameter " << p;
  // Lane 11 is register channel 22.
  EXPECT_EQ(Word(22, 0x11F) & 0x30, 0x10u) << "the equaliser of key 5";
  EXPECT_TRUE(Shown("Node number:3"));
  EXPECT_TRUE(Shown("Wait 5 seconds so that SFP1 physical link,... has time to establish !"));
  EXPECT_EQ(Reg(0x1400, 1), 0x03u) << "both links up, nothing pending";

  Forget();
  // SFP2 uses the next byte of each pair (0x1403, 0x1409, 0x1405) and words 0x20 above SFP1's,
  // with lane 12.
  Press({"t", "9", "Enter"});
  PressAt(NowMs() + 6000, "q");
  Xcvr_10GbeMenuOld();
  EXPECT_EQ(PairsOf(), (Pairs{{0x1403, 0x87},
                              {0x1409, 9},
                              {0x1200, 0xC0A80009},
                              {0x1204, 0xFFFFFF00},
                              {0x1208, 0xC0A80001},
                              {0x1403, 0x80},
                              {0x1405, 2}}));
  EXPECT_EQ(Pma(12, 0), -10);
  EXPECT_EQ(Pma(12, 7), 4);
}

TEST_F(TenGbeOldMenuTest, SingleStreamsResolveAndStartByTheirStartBytes) {
  // This scenario leaves the first ARP requests unanswered, so 0x1406 is rewritten on each retry
  // before the stream starts.
  Start("fpga.ip.arp = 3\n");
  Menu({"D", "4", "Enter", "y", "Enter", "a"});
  EXPECT_EQ(At(0x1406), (std::vector<uint32_t>{4, 4, 4, 4})) << "the first byte again on each retry";
  EXPECT_EQ(At(0x140A), std::vector<uint32_t>{4});
  // 0x140C gets 9 before the address is resolved, and 0xC9 once the stream starts.
  EXPECT_EQ(At(0x140C), (std::vector<uint32_t>{9, 0xC9}));
  EXPECT_EQ(At(0x1404), std::vector<uint32_t>{1});
  EXPECT_EQ(At(0x11EC), std::vector<uint32_t>{0xC222C111});
  EXPECT_EQ(At(0x11F0), std::vector<uint32_t>{0xC0A80004});
  EXPECT_TRUE(Shown("ARP 3 request unanswered!"));
  EXPECT_FALSE(Shown("ARP 4 request unanswered!"));
  EXPECT_TRUE(Shown("Start Streaming!"));

  // SFP2 with its link down: no start.
  Start("fpga.ip.down = 3:2\n");
  Menu({"B", "7", "Enter", "a"});
  EXPECT_EQ(At(0x140D), std::vector<uint32_t>{0});
  EXPECT_EQ(At(0x1407), std::vector<uint32_t>{3});
  EXPECT_EQ(At(0x140B), std::vector<uint32_t>{3});
  EXPECT_EQ(At(0x1210), std::vector<uint32_t>{0xC0A80007});
  EXPECT_TRUE(Shown("Linkstatus error!"));

  // A destination that never answers.
  Start("fpga.ip.arp = -1\n");
  // The ARP start byte is written 2048 times before the menu gives up with an error.
  Menu({"B", "7", "Enter", "a"});
  EXPECT_EQ(At(0x1407).size(), 2048u);
  EXPECT_TRUE(Shown("ARP request error!"));
  EXPECT_EQ(At(0x140D), std::vector<uint32_t>{0});
}

TEST_F(TenGbeOldMenuTest, TheCountersAreClearedByAPulse) {
  Start("fpga.counters.codec = 3:11EC:5 3:1218:1234\n");
  // The clear pulse must keep the other bits of 0x1001 as they were.
  SetReg(0x1001, 0x41, 1);
  Forget();
  PressAt(NowMs(), "G");
  PressAt(NowMs() + 50, " ");
  PressAt(NowMs() + 100, "x");
  PressAt(NowMs() + 150, "q");
  Xcvr_10GbeMenuOld();
  EXPECT_TRUE(Shown("10Gbe Rx CRC Error   : 00000005   00000000"));
  EXPECT_TRUE(Shown("10Gbe Rx pkt OK      : 00000000   00001234"));
  EXPECT_TRUE(Shown("10Gbe Rx pkt OK      : 00000000   00000000"));
  EXPECT_FALSE(Shown("UDP TX framing error"));
  // The blank writes 0x51 and then 0x41 again, a pulse on bit 4 that clears the counters once.
  EXPECT_EQ(At(0x1001), (std::vector<uint32_t>{0x51, 0x41}));
  EXPECT_EQ(Mod().oldPorts->Clears(), 1);
}

TEST_F(TenGbeOldMenuTest, TheAdaptationKeysPulseAndDoNotWait) {
  // Every block access is recorded, so the writes to 0x524 can be checked in order.
  Gx().RecordAccesses(true);
  Menu({"8", "a"});
  // Key 8 acts on channels 22 and 24, the fixed lanes of SFP1 and SFP2.
  for (int ch : {22, 24}) {
    SCOPED_TRACE(ch);
    EXPECT_EQ(Word(ch, 0x48C / 4) & 0x0E, 2u);
    EXPECT_EQ(Word(ch, 0x520 / 4) & 0x1F, 0x1Cu);
    EXPECT_EQ(Word(ch, 0x56C / 4) & 0x15, 0x15u);
    EXPECT_EQ(Word(ch, 0x580 / 4) & 0x01, 0u);
    std::vector<uint32_t> pulses;
    for (const sim::GxBlock::Access& a : Gx().Accesses())
      if (a.write && a.channel == ch && a.offset == 0x524) pulses.push_back(a.value & 0x70);
    EXPECT_EQ(pulses, (std::vector<uint32_t>{0x10, 0x10, 0x50, 0x50, 0x70})) << "0x10, then bit 6 0-1, bit 5 0-1";
    EXPECT_EQ(Word(ch, 0x100) & 0x40, 0u) << "no start";
  }
  // The pulses trigger adaptation in the hardware; the menu starts none through the simulator and
  // does not wait.
  EXPECT_EQ(Gx().Adaptations(), 0);
  EXPECT_TRUE(ShownIn("Any key to continue"));
  EXPECT_EQ(Row(1).substr(28, 15), "Test 10Gbe Menu") << "back after the key";

  // Key 0 sets different bits on each lane: bit 0 of 0x598 on channel 24, while 0x59C on channel
  // 22 stays clear.
  Menu({"0", "a"});
  EXPECT_EQ(Word(22, 0x59C / 4) & 1, 0u);
  EXPECT_EQ(Word(24, 0x598 / 4) & 1, 1u);
}

TEST_F(TenGbeOldMenuTest, TheTapsAndTheEqualiserOfTheFixedLanes) {
  // Value 25 set on lane 22 shows in SFP1's column; SFP2's lane shows 00.
  SetWord(22, 0x11F, 0x25);
  Menu({"6", "a"});
  EXPECT_TRUE(Shown("EQ_BW_SEl reg   (hexa) :    25      00"));
  EXPECT_FALSE(ShownIn("one_stage_enable"));
  Menu({"3", "a"});
  EXPECT_TRUE(Shown("                               TAP1  TAP2  TAP3  TAP4  TAP5  TAP6  TAP7"));
  EXPECT_TRUE(Shown("Converged DFE tap for SFP1 :    0     0     0     0     0     0     0"));
}

TEST_F(TenGbeOldMenuTest, TheEyeDumpWritesOneLineAPhaseStep) {
  {
    // A stale 300-line file under the upper-case name must not survive the dump.
    std::ofstream old(plat::HostPath("ODI.TXT"), std::ios::binary);
    for (int i = 0; i < 300; ++i) old << "stale line\r\n";
  }
  // Input 20 and value 3, then a key to close; the dump writes one CRLF-ended line per phase step,
  // 128 in all.
  Menu({"C", "20", "Enter", "3", "Enter", "a"});
  std::ifstream in(plat::HostPath("odi.txt"), std::ios::binary);
  ASSERT_TRUE(in);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    ASSERT_FALSE(line.empty());
    ASSERT_EQ(line.back(), '\r');
    line.pop_back();
    lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 128u) << "the file made again";
  long counts = 0;
  for (int step = 1; step <= 128; ++step) {
    const std::string& line = lines[size_t(step - 1)];
    SCOPED_TRACE(line);
    EXPECT_EQ(line.substr(0, 4), Hex(uint32_t(step), 2) + "  ");
    // Steps 40 to 87 lie in the opening: each line has a 12-character head then 63 five-character
    // fields for offsets -31 to +31, so offset 0 is field 31.
    const bool open = step >= 40 && step <= 87;
    if (open) {
      EXPECT_EQ(line.substr(0, 12), Hex(uint32_t(step), 2) + "  00000000");
      ASSERT_EQ(line.size(), 12u + 63 * 5);
      EXPECT_EQ(line.substr(12 + 31 * 5, 5), " 0000") << "offset 0 in the middle";
      EXPECT_NE(line.substr(12, 5), " 0000") << "offset -31 lies outside the opening";
    }
    // A full line counts 64 commands and a short one 1; if only steps 40 to 87 are full, that is
    // 48 × 64 + 80 = 3152.
    counts += line.size() > 12 ? 64 : 1;
  }
  EXPECT_TRUE(Shown("Nb Cmd Sent : " + StrS(int32_t(counts)) + " in "));
  EXPECT_TRUE(ShownIn("IN selection (0=SGMII,1=SDI in1,2=SDI in2,3=SDI in3,...):20"));
  // Input 20 is register channel 40, where the rate bits, the 0x5A0 byte and the returned bus are
  // checked.
  EXPECT_EQ(Word(40, 0x510 / 4) & 0xFB, 0x8Au) << "rate bit 1";
  EXPECT_EQ(Word(40, 0x514 / 4) & 0x80, 0x80u) << "rate bit 0";
  EXPECT_EQ(Word(40, 0x5A0 / 4) & 0xFF, 0x22u);
  EXPECT_EQ(Word(40, 0) & 3, 3u) << "the bus given back";
}

}  // namespace
