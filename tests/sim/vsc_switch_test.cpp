// The Ethernet switch behind the host board's UART pair at 0x352: the line that needs
// the 115200-baud set-up, the reset line with the loader's start-up and its autoboot,
// the loader's sum check, and the application's MAC address and VLAN table.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "access/window.h"
#include "sim/vsc_switch.h"
#include "sim_fixture.h"

namespace {

class VscSwitchTest : public SimTest {
 protected:
  // The switch used is number 1 of the VscSwitches model.
  sim::VscSwitch& Switch() { return Sim().Find<sim::VscSwitches>()->Switch(1); }
  // Register access is indexed: the register number is written to the index side of port 0x352,
  // then the value goes through the data side.
  void Wr(int reg, int value) {
    PortIdxWr8(0x352, uint8_t(reg));
    PortWr8(0x352, uint8_t(value));
  }
  int Rd(int reg) {
    PortIdxWr8(0x352, uint8_t(reg));
    return PortRd8(0x352);
  }
  // Registers 0 and 1 take the divisor low byte then high byte, and register 3 = 1 follows them.
  // For 1085 that is 0x3D and then 0x04.
  void SetUpUart(int divisor) {
    Wr(0, divisor & 0xFF);
    Wr(1, divisor >> 8);
    Wr(3, 1);
  }
  // Each byte goes to register 2, which the tests also read for the sending-busy bit.
  void Send(const std::string& text) {
    for (char c : text) Wr(2, static_cast<unsigned char>(c));
  }
  // Everything that has arrived.
  std::string Received() {
    std::string s;
    // Register 5 masked with 0x7F is the count waiting, and register 4 yields one byte per read.
    // The loop reads again until the count is zero, so bytes that arrive while reading are also
    // taken.
    for (int n = Rd(5) & 0x7F; n > 0; n = Rd(5) & 0x7F)
      for (int i = 0; i < n; ++i) s += char(Rd(4));
    return s;
  }
  // Register 7 set and then cleared counts as one reset, as Resets() shows.
  void Pulse() {
    Wr(7, 1);
    Wr(7, 0);
  }
};

TEST_F(VscSwitchTest, TheLineNeeds115200Baud) {
  // With divisor 13021, bytes never reach the switch and nothing is answered.
  SetUpUart(13021);
  Send("abc\r");
  Clock().Advance(50000);
  EXPECT_EQ(Received(), "");
  EXPECT_TRUE(Switch().Received().empty());
  SetUpUart(1085);
  Send("abc\r");
  // Bit 0 of register 2 is 0 while bytes are still going out and 1 once they have gone.
  EXPECT_EQ(Rd(2) & 1, 0) << "busy while the bytes go";
  Clock().Advance(50000);
  EXPECT_EQ(Rd(2) & 1, 1);
  // The application echoes the line, adds the line feed, then gives its ">" prompt.
  EXPECT_EQ(Received(), "abc\r\n>");
}

TEST_F(VscSwitchTest, AfterResetTheLoaderWaitsASecondForItsKey) {
  SetUpUart(1085);
  Pulse();
  EXPECT_EQ(Switch().Resets(), 1);
  // At 0.9 s the banner is out but the application has not started. By 1.1 s it has, and nothing
  // typed kept the loader.
  Clock().Advance(900000);
  EXPECT_EQ(Received(), "\r\nVSC7420 loader\r\nENTER or CTRL-C: stay in loader\r\n");
  Clock().Advance(200000);
  EXPECT_EQ(Received(), "Starting application\r\n>");
  EXPECT_FALSE(Switch().InLoader());

  Pulse();
  Clock().Advance(500000);
  // Drains the banner so only the loader's answer to CTRL-C remains.
  Received();
  Send("\x03");
  Clock().Advance(1000000);
  EXPECT_EQ(Received(), "\r\nboot> ");
  EXPECT_TRUE(Switch().InLoader());
}

TEST_F(VscSwitchTest, TheLoaderKeepsOnlyAnImageWithTheRightSum) {
  ExpectProtocolFaults({"image of area 1 with the sum 4", "for an area not erased"});
  // With no firmware, the switch answers in the loader from the start, with its "boot>" prompt.
  InstallSim("vsc.firmware = missing");
  SetUpUart(1085);
  // program 1 2 5 announces 2 bytes for area 1 that should sum to 5. The bytes 0x01 and 0x03 sum
  // to 4, so the loader refuses them and reports a protocol fault.
  Send("ERASE 1\r\nprogram 1 2 5\r\n");
  Clock().Advance(500000);
  EXPECT_EQ(Received(), "\r\nErasing area 1 Done\r\nboot> c");
  Send("\x01\x03");
  Clock().Advance(10000);
  EXPECT_EQ(Received(), "\r\nSum error\r\nboot> ");
  EXPECT_TRUE(Switch().Image("1").empty());

  // An area needs a fresh erase after any failed program, even with the same arguments.
  Send("program 1 2 5\r\n");
  Clock().Advance(100000);
  EXPECT_EQ(Received(), "\r\nNot erased\r\nboot> ") << "the failed image used the erase up";
}

TEST_F(VscSwitchTest, SystemConfigReportsTheAddressWithinTheFifo) {
  InstallSim("vsc.mac = 02-9a-3e-0a-12-cd");
  SetUpUart(1085);
  Send("system config\r");
  // The whole answer has to fit the receive buffer unread. It stays within the 127 that the 0x7F
  // count mask allows, so Overflows() stays 0.
  Clock().Advance(100000);  // nobody reads meanwhile
  const std::string answer = Received();
  EXPECT_EQ(answer, "system config\r\nSystem Name: VSC7420\r\nMAC address: 02-9A-3E-0A-12-CD\r\n>");
  EXPECT_LE(answer.size(), 127u);
  EXPECT_EQ(Switch().Overflows(), 0);
}

TEST_F(VscSwitchTest, TheDebugLevelStoresAWellFormedAddressKeptAcrossResets) {
  SetUpUart(1085);
  auto say = [&](const std::string& line) {
    Send(line + "\r");
    Clock().Advance(100000);
    return Received();
  };
  EXPECT_EQ(say("CONFIG MAC 02-9A-3E-0A-00-07"), "CONFIG MAC 02-9A-3E-0A-00-07\r\n>") << "not outside the level";
  // "02-9A-3E-0A-00-0A" is the address before any store.
  EXPECT_EQ(Switch().MacText(), "02-9A-3E-0A-00-0A");
  EXPECT_EQ(say("Debug HW Config"), "Debug HW Config\r\nDEBUG>");
  EXPECT_TRUE(Switch().InDebugLevel());
  // Rejected forms, in order: five groups, a non-hex digit, colons, a trailing word, and no
  // address. Each one leaves the stored address alone.
  for (const char* bad : {"CONFIG MAC 02-9A-3E-0A-00", "CONFIG MAC 02-9A-3E-0A-00-0G", "CONFIG MAC 02:9A:3E:0A:00:07",
                          "CONFIG MAC 02-9A-3E-0A-00-07 x", "CONFIG MAC"})
    EXPECT_EQ(say(bad), std::string(bad) + "\r\nInvalid MAC address\r\nDEBUG>") << bad;
  EXPECT_EQ(Switch().MacText(), "02-9A-3E-0A-00-0A");
  // Command and hex digits are accepted in lower case, and the address is stored in upper case.
  EXPECT_EQ(say("config mac 02-9a-3e-0a-00-07"), "config mac 02-9a-3e-0a-00-07\r\nMAC address stored\r\nDEBUG>");
  EXPECT_EQ(say("E"), "E\r\n>");
  EXPECT_FALSE(Switch().InDebugLevel());
  EXPECT_EQ(Switch().MacText(), "02-9A-3E-0A-00-07");

  // A reset leaves the level; the address stays.
  say("debug hw config");
  Pulse();
  // 1.1 s lets the loader hand over to the application, and Received() then drains the start-up
  // text.
  Clock().Advance(1100000);
  Received();
  EXPECT_FALSE(Switch().InDebugLevel());
  EXPECT_EQ(say("system config"), "system config\r\nSystem Name: VSC7420\r\nMAC address: 02-9A-3E-0A-00-07\r\n>");

  // A silent console acts on its lines all the same.
  InstallSim("vsc = silent");
  SetUpUart(1085);
  EXPECT_EQ(say("debug hw config"), "");
  EXPECT_EQ(say("CONFIG MAC 02-9A-3E-0A-00-01"), "");
  EXPECT_EQ(Switch().MacText(), "02-9A-3E-0A-00-01");
}

TEST_F(VscSwitchTest, VlanLinesFillTheTableThatTheConfigurationLists) {
  SetUpUart(1085);
  // The answer without the echo, read every 10 ms as the program's switch commands do.
  auto say = [&](const std::string& line) {
    Send(line + "\r");
    std::string r;
    for (int poll = 0; poll < 10; ++poll) {
      Clock().Advance(10000);
      r += Received();
    }
    return r.substr(line.size());
  };
  EXPECT_EQ(say("VLAN Configuration"), "\r\nNo VLAN configured\r\n>");
  for (const char* line : {"Up", "VLAN delete 1-4094", "VLAN add 1 1,6-7", "VLAN add 10 1-5,8-9", "VLAN add 100 1-5,8-9",
                           "VLAN pvid 1,6-7 1", "VLAN pvid 2,8-9 none", "VLAN pvid 3-5 10",
                           "VLAN port type 3-7 unaware", "VLAN port type 1-2,8-9 c-port"})
    EXPECT_EQ(say(line), "\r\n>") << line;
  // Ports are grouped by equal PVID and type. Port 1 (PVID 1, c-port) and ports 6-7 (PVID 1,
  // unaware) stay apart because their types differ.
  EXPECT_EQ(say("VLAN Configuration"),
            "\r\nVLAN 1: ports 1,6-7\r\nVLAN 10: ports 1-5,8-9\r\nVLAN 100: ports 1-5,8-9"
            "\r\nPorts 1: PVID 1 c-port\r\nPorts 2,8-9: PVID none c-port\r\nPorts 3-5: PVID 10 unaware"
            "\r\nPorts 6-7: PVID 1 unaware\r\n>");
  EXPECT_EQ(Switch().Overflows(), 0);
  EXPECT_EQ(Switch().Vlans().at(10), (std::set<int>{1, 2, 3, 4, 5, 8, 9}));

  // Bad lines change nothing; deleting takes VLANs out; the defaults empty it all.
  for (const char* bad : {"VLAN add 0 1", "VLAN add 4095 1", "VLAN add 5 11", "VLAN add 5 3-2", "VLAN add 5 1,",
                          "VLAN pvid 1 x", "VLAN port type 1 trunk", "VLAN frobnicate", "VLAN delete 1-x"})
    EXPECT_EQ(say(bad), "\r\nInvalid parameter\r\n>") << bad;
  EXPECT_EQ(Switch().Vlans().size(), 3u);
  // The range 10-100 deletes VLANs 10 and 100 and keeps VLAN 1.
  EXPECT_EQ(say("VLAN delete 10-100"), "\r\n>");
  EXPECT_EQ(Switch().Vlans().size(), 1u);
  EXPECT_EQ(say("System Restore Default"), "\r\n>");
  EXPECT_EQ(say("VLAN Configuration"), "\r\nNo VLAN configured\r\n>");
}

}  // namespace
