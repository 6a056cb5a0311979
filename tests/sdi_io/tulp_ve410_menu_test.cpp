// "N4M_2S DS125VE410", the TULP 2S board's menu, on module 0's board of type 4: its
// screen and keys, the start into the PIC's debug mode at 320000 baud, the port keys,
// the I2C scan and dumps on bus 1, and the 10GbE streaming start on both stream cores.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../ip/core_log.h"
#include "console/keycodes.h"
#include "menu_checks.h"
#include "sdi_io/tulp_menus.h"
#include "sim/codec_regs.h"
#include "sim/fpga_module.h"
#include "tulp_support.h"

namespace {

using Mode = sim::SdiPic::State;

class TulpVe410MenuTest : public TulpTest {
 protected:
  void SetUp() override {
    TulpTest::SetUp();
    Board("");
  }
  void Board(const std::string& scenario) { Unit("sdi.types = 0:04\n" + scenario); }
  void Menu(std::initializer_list<std::string> keys) { UntilWait(keys, Tulp_MenuVE410); }
  void MenuToEnd(std::initializer_list<std::string> keys) { ToEnd(keys, Tulp_MenuVE410); }
  sim::SdiPic& Pic() { return Boards().Pic(0); }
  // Whether the bytes came, in a row, among those the PIC heard.
  bool Heard(const Bytes& bytes) {
    const Bytes& heard = Pic().Received(0);
    return std::search(heard.begin(), heard.end(), bytes.begin(), bytes.end()) != heard.end();
  }
  sim::FpgaModules& Fpga() { return *Sim().Find<sim::FpgaModules>(); }
  // Every write to module 0's stream cores from now on.
  CoreLog& Log() {
    log_ = std::make_unique<CoreLog>(Sim().Find<sim::CodecRegs>()->Space(0), *Fpga().CodecRegsOf(0)->cores);
    return *log_;
  }
  std::unique_ptr<CoreLog> log_;
};

TEST_F(TulpVe410MenuTest, ScreenKeysAndTheStartIntoTheDebugMode) {
  Menu({});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "sdi_io/snapshots/tulp_ve410_menu.txt"));
  EXPECT_EQ(Line(1), "N4M_2S DS125VE410                                          <F1-F8> Module:1");
  EXPECT_EQ(Line(2), std::string(18, '-'));
  EXPECT_EQ(Line(4), " T04_A1    Comp=10  BootLdr=03  FWRev=01.23");
  EXPECT_EQ(Fg(4, 2), 14);
  EXPECT_EQ(Fg(1, 75), 14);
  EXPECT_EQ(Fg(6, 2), 7);
  // Detection, the board information, "DEBUG", the PIC's line and the link to 320000 baud.
  EXPECT_GE(Commands(2).size(), 1u);
  EXPECT_EQ(Commands(3), (std::vector<Bytes>{Bytes{'D', 'E', 'B', 'U', 'G'}}));
  EXPECT_TRUE(Heard({0x1B, 0x0C, 0x18}));
  EXPECT_EQ(Boards().CodecUart(0)->Divisor(), 313u);
  EXPECT_EQ(Pic().Mode(), Mode::Debug);
  EXPECT_EQ(Pic().Baud(), 320000);
  EXPECT_TRUE(Shown().empty());

  VSelMod(kVSelAll);
  Menu({});
  EXPECT_EQ(Text(1, 60, 16), "<F1-F8> Module:*");

  ExpectKeysReach(TulpMenuVE410Keys(), {{plat::KeyCode(KeyF1), "TvSelectModule"},
                                        {plat::KeyCode(KeyF8), "TvSelectModule"},
                                        {plat::KeyCode(KeyCtrlF5), "TvSelectModule"},
                                        {" ", "TvReinitKey"},
                                        {"o", "TvPortsOut"},
                                        {"I", "TvPortsIn"},
                                        {"1", "TvScanI2c"},
                                        {"2", "TvEepromDump"},
                                        {"e", "Tulp_Ve410EyeMenu"},
                                        {"F", "Tulp_Ve410EyeMenu2"},
                                        {"g", "TvStreamingG"},
                                        {"*", "TvStreamingDebug"},
                                        {"u", "TvI2cDump"},
                                        {"S", "tulp_menu::ShowPortStatus"},
                                        {"q", "quit"},
                                        {plat::KeyCode(KeyEsc), "quit"},
                                        {"3", ""},
                                        {"Z", ""}});
}

// The board menu stays in the debug mode after it is left; the TULP menu's redetection
// brings the board back.
TEST_F(TulpVe410MenuTest, TheDebugModeStaysAfterLeavingAndF1ToF8ReinitialiseOnTheNewModule) {
  MenuToEnd({"Q"});
  EXPECT_EQ(Pic().Mode(), Mode::Debug);
  EXPECT_FALSE(Heard({0x1B, 0x0D})) << "no ESC CR on leaving";
  EXPECT_EQ(Boards().Pic(3).Mode(), Mode::Application);
  MenuToEnd({"F4", "Q"});
  EXPECT_EQ(G.nMod, 3);
  EXPECT_EQ(Boards().Pic(3).Mode(), Mode::Debug);
  EXPECT_EQ(Boards().CodecUart(3)->Divisor(), 313u);
  // Space re-initialises too: one more "DEBUG".
  Board("");
  MenuToEnd({" ", "Q"});
  EXPECT_EQ(Commands(3).size(), 2u);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(TulpVe410MenuTest, PortStatusAndDirections) {
  Menu({"S"});
  EXPECT_EQ(Line(1), "PIC Port status:");
  EXPECT_EQ(Line(2), "1C 00 00");
  EXPECT_EQ(Line(4), "Press any key to continue");
  struct Case {
    std::string key;
    int a, b;
  } cases[] = {{"O", 0xF9, 0x32}, {"i", 0xFD, 0x2A}};
  for (const Case& c : cases) {
    Board("");
    MenuToEnd({c.key, "Q"});
    EXPECT_TRUE(Heard({0x1B, 0x01, uint8_t(c.a), 0x1B, 0x04, uint8_t(c.b)})) << c.key;
    EXPECT_EQ(Pic().PortDir(0), c.a) << c.key;
    EXPECT_EQ(Pic().PortDir(1), c.b) << c.key;
    EXPECT_EQ(Pic().PortLatch(0), 0) << "no data sent";
    EXPECT_EQ(Pic().PortLatch(1), 0);
  }
}

TEST_F(TulpVe410MenuTest, TheScanListsEachBusAndTheDumpsWorkOnBusOne) {
  Menu({"1"});
  const std::vector<std::string> want = {"Scan I2C Bus:0", "", "30", "", "", "Scan I2C Bus:1", "", "A0", "", "",
                                         "Scan I2C Bus:2", "", "",   "", "", "", "Press any key to continue"};
  for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(Line(int(k) + 1), want[k]) << k + 1;
  EXPECT_EQ(Text(3, 1, 4), "30  ");
  EXPECT_EQ(G.gTulpI2cBus, 0);

  // The EEPROM dump and the register dump reach their devices on bus 1 (an I2C fault
  // would show), and leave the bus at 0.
  Board("sdi.i2c = *:0:30:ve410 *:1:A0:eeprom100 *:1:6E:reg\n");
  Menu({"2"});
  EXPECT_EQ(G.gTulpI2cBus, 1) << "while the dump runs";
  Board("sdi.i2c = *:0:30:ve410 *:1:A0:eeprom100 *:1:6E:reg\n");
  MenuToEnd({"2", "Esc", "U", "Esc", "Q"});
  EXPECT_EQ(G.gTulpI2cBus, 0);
  EXPECT_TRUE(Shown().empty());
}

// "G" and "*": the second MAC address, the SFP control word, the bandwidth reduction and
// the open multicast tables on both cores, then the loop of the two ports; "*" says
// "Debug" and waits half a second first, and writes 0 as the control word.
TEST_F(TulpVe410MenuTest, StreamingStartOnBothCores) {
  struct Case {
    std::string key;
    uint32_t control;
    bool debug;
  } cases[] = {{"G", 0x20, false}, {"*", 0x00, true}};
  double firstAt[2] = {};
  for (int n = 0; n < 2; ++n) {
    const Case& c = cases[n];
    Board("");
    Menu({});
    CoreLog& log = Log();
    // 0x100C reads as the build time; what the start writes there is the SFP control.
    const sim::SfpControl& sfp = *Fpga().CodecRegsOf(0)->sfpControl;
    const long sfpWrites = sfp.Writes();
    const double start = NowMs();
    MenuToEnd({c.key, "Q"});
    std::vector<std::pair<uint32_t, uint32_t>> want = {{0x132C, 0x029A}, {0x1328, 0x3E01C000}, {0x1338, 0x0E},
                                                       {0x1378, 0x0E}};
    for (uint32_t i = 0; i < 32; ++i) {
      want.emplace_back(0x1324, 0x80 + i);
      want.emplace_back(0x1330, 0xFFFFFFFF);
      want.emplace_back(0x1364, 0x80 + i);
      want.emplace_back(0x1370, 0xFFFFFFFF);
    }
    const auto pairs = log.Pairs();
    ASSERT_GT(pairs.size(), want.size()) << c.key;
    EXPECT_EQ(std::vector(pairs.begin(), pairs.begin() + long(want.size())), want) << c.key;
    EXPECT_GT(sfp.Writes(), sfpWrites) << c.key;
    EXPECT_EQ(sfp.Value(), c.control) << c.key;
    for (uint32_t i = 0; i < 32; ++i) {
      EXPECT_EQ(Fpga().CodecRegsOf(0)->cores->HashWord(0, 0x80 + i), 0xFFFFFFFFu);
      EXPECT_EQ(Fpga().CodecRegsOf(0)->cores->HashWord(1, 0x80 + i), 0xFFFFFFFFu);
    }
    EXPECT_EQ(Fpga().CodecRegsOf(0)->cores->Written(0, 0x3C), 9u) << "SFP1's stream 4 started";
    EXPECT_EQ(Seen("Debug"), c.debug) << c.key;
    firstAt[n] = log.writes.front().ms - start;
  }
  EXPECT_GE(firstAt[1] - firstAt[0], 500);
  EXPECT_LT(firstAt[1] - firstAt[0], 600);
}

}  // namespace
