// The switch routines of the host board against the simulated switches: the reset lines,
// the MAC address read, check and write through the switch's command line, and the two
// terminals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/host_uart.h"
#include "console/keycodes.h"
#include "host_storage/basic_term.h"
#include "host_storage/host_storage_menus.h"
#include "host_storage/vsc_switch.h"
#include "install_presenter.h"
#include "screen_log.h"
#include "settings/global_vars.h"
#include "sim/host_cpu.h"
#include "sim/vsc_switch.h"
#include "sim_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Fixture for the switch routines. It installs the simulated board, resets the host UART state,
// selects the host type through gEnQ3M and installs a screen log whose errors the tests compare.
class VscHostTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // Every test starts on the default scenario, and some start another one later through Start.
    Start("");
  }
  // The UART state is reset only after the simulation is installed, and the screen log is
  // installed last. log_ then always points to the log of the latest Start.
  void Start(const std::string& scenario) {
    InstallSim(scenario);
    ResetHostUartState();
    // With 3 the reset routine takes its Q4M path. The D3OD test sets 2 instead.
    G.gEnQ3M = 3;
    log_ = &ScreenLog::Install();
  }
  sim::VscSwitch& Switch(int uart = 1) { return Sim().Find<sim::VscSwitches>()->Switch(uart); }
  // The given bytes fill the front of the address, and any byte not given stays zero.
  static sim::VscSwitch::Mac MacOf(std::initializer_list<uint8_t> bytes) {
    sim::VscSwitch::Mac mac{};
    std::copy(bytes.begin(), bytes.end(), mac.begin());
    return mac;
  }
  const Lines& Errors() const { return log_->Errors(); }

  ScreenLog* log_ = nullptr;
};

TEST_F(VscHostTest, TheCheckGivesTheSerialNumberOfTheSwitchsAddress) {
  struct Case {
    sim::VscSwitch::Mac mac;
    const char* text;
    int serial;
  };
  // Serial = the last two bytes + 90 while the fourth byte is 0x0A and the top is 0x029A3E. For
  // example, 0x1FFF gives 8191 + 90 = 8281. A value of 0x2000 or more, another OUI, or a fourth
  // byte of 0x09 is refused with -1.
  const Case cases[] = {
      {MacOf({0x02, 0x9A, 0x3E, 0x0A, 0x00, 0x00}), "02-9A-3E-0A-00-00", 90},
      {MacOf({0x02, 0x9A, 0x3E, 0x0A, 0x1F, 0xFF}), "02-9A-3E-0A-1F-FF", 8281},
      {MacOf({0x02, 0x9A, 0x3E, 0x0A, 0x20, 0x00}), "02-9A-3E-0A-20-00", -1},
      {MacOf({0x02, 0x9A, 0x3F, 0x0A, 0x00, 0x00}), "02-9A-3F-0A-00-00", -1},
      {MacOf({0x02, 0x9A, 0x3E, 0x09, 0xFF, 0xFF}), "02-9A-3E-09-FF-FF", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Switch().SetMacAddress(c.mac);
    log_->ClearErrors();
    // Only an invalid address raises the error, which waits for a key.
    if (c.serial < 0) Press({"x"});
    std::string mac;
    int serial = 0;
    VSC_ChkMacAdd(mac, serial);
    EXPECT_EQ(mac, c.text);
    EXPECT_EQ(serial, c.serial);
    EXPECT_EQ(Errors(), c.serial < 0 ? Lines{"Invalid VSC Mac Address"} : Lines{});
    EXPECT_EQ(Keys().Left(), 0u);
  }
  // Each check leaves the switch at its top level with nothing left to read.
  EXPECT_EQ(Switch().Lines(), (Lines{"Up", "system config", "Up", "Up", "system config", "Up", "Up", "system config",
                                     "Up", "Up", "system config", "Up", "Up", "system config", "Up"}));
  EXPECT_EQ(Switch().Overflows(), 0);
  EXPECT_EQ(Switch().Divisor(), 1085) << "the switch's console runs at 115200 baud";
}

TEST_F(VscHostTest, ASilentSwitchFailsTheCheckWhateverWasReadBefore) {
  std::string mac;
  int serial = 0;
  // The healthy desk's default switch gives serial 100.
  VSC_ChkMacAdd(mac, serial);
  EXPECT_EQ(serial, 100) << "the healthy desk's switch";

  Start("vsc = silent");
  Press({"x", "x"});
  // A silent switch raises two errors, each waiting for one of the two queued keys. The serial
  // becomes -1 even though the earlier call had set 100.
  VSC_ChkMacAdd(mac, serial);
  EXPECT_EQ(Errors(), (Lines{"VSC_RdMacAdd - RxD data error!", "Invalid VSC Mac Address"}));
  EXPECT_EQ(mac, "XX-XX-XX-XX-XX-XX  SN=????");
  EXPECT_EQ(serial, -1);

  // The read alone leaves the numbers it was given.
  Press({"x"});
  // The read fails on the silent switch, so the 7 and 8 passed in come back untouched.
  int32_t oui = 7, nic = 8;
  VSC_RdMacAdd(mac, oui, nic);
  EXPECT_EQ(oui, 7);
  EXPECT_EQ(nic, 8);
}

TEST_F(VscHostTest, TheReadSplitsTheAddressIntoItsHalves) {
  std::string mac;
  int32_t oui = 0, nic = 0;
  Switch().SetMacAddress(MacOf({0x02, 0x9A, 0x3E, 0x0A, 0x12, 0xCD}));
  VSC_RdMacAdd(mac, oui, nic);
  EXPECT_EQ(mac, "02-9A-3E-0A-12-CD");
  // The first three bytes make the OUI and the last three make the NIC value.
  EXPECT_EQ(oui, 0x029A3E);
  EXPECT_EQ(nic, 0x0A12CD);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(VscHostTest, TheWriteStoresTheAddressAndReadsItBack) {
  VSC_WrMacAdd("02-9A-3E-0A-00-07");
  EXPECT_EQ(Switch().MacText(), "02-9A-3E-0A-00-07");
  EXPECT_TRUE(Errors().empty());
  EXPECT_FALSE(Switch().InDebugLevel());
  // The address is written at the debug hardware level and "E" leaves it. The write then reads the
  // address back through system config, and the switch ends outside the debug level.
  EXPECT_EQ(Switch().Lines(), (Lines{"Up", "debug hw config", "CONFIG MAC 02-9A-3E-0A-00-07", "E", "Up",
                                     "system config", "Up"}));
  EXPECT_EQ(Switch().Overflows(), 0);

  // Lower case is stored, but never matches the upper-cased read-back.
  Press({"x"});
  VSC_WrMacAdd("02-9a-3e-0a-00-08");
  EXPECT_EQ(Switch().MacText(), "02-9A-3E-0A-00-08");
  EXPECT_EQ(Errors(), Lines{"VSC_WrMacAdd - RdBack err: 02-9a-3e-0a-00-08/02-9A-3E-0A-00-08"});

  // A malformed address changes nothing.
  log_->ClearErrors();
  Press({"x"});
  VSC_WrMacAdd("02-9A-3E-0A-00");
  // The malformed text is not stored, and the error shows it beside the address read back.
  EXPECT_EQ(Switch().MacText(), "02-9A-3E-0A-00-08");
  EXPECT_EQ(Errors(), Lines{"VSC_WrMacAdd - RdBack err: 02-9A-3E-0A-00/02-9A-3E-0A-00-08"});
}

TEST_F(VscHostTest, ResetPulsesTheLineOfTheTarget) {
  const int64_t t0 = NowMs();
  // Target 1 holds the line for 100 ms, takes 1300 ms in all and prints the Q4M title.
  ResetVsc7420(1);
  EXPECT_EQ(Switch(1).Resets(), 1);
  EXPECT_EQ(Switch(1).LastHoldNs(), 100000000);
  EXPECT_EQ(NowMs() - t0, 1300);
  EXPECT_EQ(Text(1, 1, 19), "Reset VSC7420 - Q4M");

  // Targets 2 and 3 also hold for 100 ms but take 800 ms in all and print nothing. The screen is
  // cleared first so that row 1 proves it.
  for (int target : {2, 3}) {
    Screen().Cls();
    const int64_t t1 = NowMs();
    ResetVsc7420(target);
    EXPECT_EQ(Switch(target).Resets(), 1) << target;
    EXPECT_EQ(Switch(target).LastHoldNs(), 100000000) << target;
    EXPECT_EQ(NowMs() - t1, 800) << target;
    EXPECT_EQ(Row(1), std::string(80, ' ')) << "nothing printed";
  }
  EXPECT_EQ(Switch(1).Resets(), 1);

  Press({"x"});
  // Target 4 is refused with an error that waits for the queued key, and no switch is reset again.
  ResetVsc7420(4);
  EXPECT_EQ(Errors(), Lines{"Invalid VSC Target supplied"});
  for (int uart : {1, 2, 3}) EXPECT_EQ(Switch(uart).Resets(), 1);
}

TEST_F(VscHostTest, OnTheD3odTheHostControlRegisterResetsTheSwitch) {
  std::vector<std::pair<int, int>> writes;
  // The hook records, for each 0xE1 request whose byte at offset 2 is 1, the bytes at offsets 3
  // and 16, and answers 0.
  Sim().Find<sim::HostCpu>()->On(0xE1, [&](sim::Unit& u) {
    if (u.Peek(2, 1) == 1) writes.push_back({int(u.Peek(3, 1)), int(u.Peek(16, 1))});
    return uint8_t(0);
  });
  G.gEnQ3M = 2;
  ResetVsc7420(1);
  // The D3OD path writes 1 and then 0 with the same byte 4, and the simulated switch sees no reset
  // pulse.
  EXPECT_EQ(writes, (std::vector<std::pair<int, int>>{{4, 1}, {4, 0}}));
  EXPECT_EQ(Text(1, 1, 20), "Reset VSC7420 - D3OD");
  EXPECT_EQ(Switch(1).Resets(), 0);
}

TEST_F(VscHostTest, TheSwitchTerminalShowsWhatComesAndSendsTheKeys) {
  // The switch's line carries one byte at a time: this text goes before the echo.
  Switch().SendAt(NowMs() * 1000000, "A\x1b" "B\x07" "CD\x08" "E\x7f\x01\r\n");
  Press({"U", "p", "Enter"});
  // The later keys arrive as Ctrl-Z = 0x03, Up = ESC [ A, Del = 0x7F, F1 = "CONFIG\r" and F2 =
  // "?\r", in the order of their times. F12 exits 200 ms after F2.
  PressAt(NowMs() + 200, "Ctrl-Z");
  PressAt(NowMs() + 201, "Up");
  PressAt(NowMs() + 202, "Del");
  PressAt(NowMs() + 203, "F1");
  PressAt(NowMs() + 204, "F2");
  PressAt(NowMs() + 400, "F12");
  // The headless presenter counts the bell that the 0x07 in the text rings.
  auto& presenter = InstallPresenter<plat::HeadlessPresenter>();
  GbeSwitchTerminal();
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(Text(1, 1, 52), "Gbe Switch Terminal  <F1>CONFIG  <F2>Help  <F12>Exit");
  // Backspace steps back over "D"; the bell sounds; ESC, ^A are shown as codes, DEL as it is.
  EXPECT_EQ(Trimmed(Row(3)), "A<1B>BCE\x7f<01>");
  EXPECT_EQ(presenter.Bells(), 1);
  // The reply to "Up" and its prompt; the switch echoes what it takes as part of a line.
  EXPECT_EQ(Trimmed(Row(4)), "Up");
  EXPECT_EQ(Trimmed(Row(5)), ">[A\x7f" "CONFIG");
  EXPECT_EQ(Trimmed(Row(6)), ">?");
  EXPECT_EQ(Trimmed(Row(7)), ">");
  EXPECT_EQ(Switch().Received(), "Up\r\x03\x1b[A\x7f" "CONFIG\r?\r");
  EXPECT_EQ(Switch().Divisor(), 1085);
}

TEST_F(VscHostTest, TheBasicTerminalTalksWithTheBoardsPort) {
  Press({"a", "b"});
  // Esc arrives 50 ms after "a" and "b", which ends the terminal.
  PressAt(NowMs() + 50, "Esc");
  BasicTerm(2);
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(Text(1, 1, 34), "< BASIC TERM - PRESS ESC TO EXIT >");
  EXPECT_EQ(Trimmed(Row(2)), "ab");
  // Only port 2's switch received the keys, and port 1 received nothing.
  EXPECT_EQ(Switch(2).Received(), "ab");
  EXPECT_TRUE(Switch(1).Received().empty());

  // A port that does not exist is refused at once.
  Press({"x"});
  // Port 4 is refused before the terminal opens, with an error that waits for the queued key.
  BasicTerm(4);
  EXPECT_EQ(Errors(), Lines{"Invalid serial port # supplied"});
  EXPECT_EQ(Keys().Left(), 0u);
}

}  // namespace
