// The IP module menu on the simulated unit: its screen and keys, the IP stream and PTP
// commands, the register sequences of its stream keys on a spy over the module's
// registers, the hash filters, the static addresses and the two monitors.
#include "ip/ip_module_menu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../transceiver/xcvr_support.h"
#include "console/keycodes.h"
#include "frames.h"
#include "host_files.h"
#include "ip/ip_menus.h"
#include "menu_checks.h"
#include "reg_spy.h"
#include "sim/codec_aes67.h"
#include "sim/codec_audio_units.h"
#include "sim/host_cpu.h"
#include "sim/stream_cores.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Pairs = RegSpy::Pairs;

// Packs a dotted address high octet first: Ip(239, 0, 5, 1) is 0xEF000501.
constexpr uint32_t Ip(int a, int b, int c, int d) { return uint32_t(a) << 24 | uint32_t(b) << 16 | uint32_t(c) << 8 | uint32_t(d); }
// Port words, each holding one 16-bit value in both halves.
constexpr uint32_t kP1 = 0x27112711, kP18 = 0x27222722;

// Bytes from a text of hexadecimal pairs, then zeros up to n.
Bytes HexBytes(const std::string& text, size_t n) {
  Bytes b;
  // Takes two digits every three characters, so pairs need exactly one separator; "32" gives the
  // single byte 0x32.
  for (size_t i = 0; i + 1 < text.size(); i += 3) b.push_back(uint8_t(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16)));
  // Pads with zeros up to n, and cuts a longer list to n.
  b.resize(n, 0);
  return b;
}

class IpModuleMenuTest : public XcvrTest {
 protected:
  // A unit of the scenario, a spy over the registers of a module.
  void Start(const std::string& scenario = "", int module = 0) {
    Install(scenario);
    // The spy covers registers 0x1000 to 0x2FFF of the given module index, which is one less than
    // the Fn key that selects it.
    spy_ = std::make_unique<RegSpy>(Regs().Space(module), 0x1000, 0x2FFF);
  }
  RegSpy& Spy() { return *spy_; }
  // The menu with these keys; it must leave by its own quit key.
  void Run(std::initializer_list<std::string> keys) {
    Press(keys);
    ShowIpModuleMenu();
    // Every key must be used, the quit key included; a leftover key means the menu left early.
    EXPECT_EQ(Keys().Left(), 0u);
  }
  // The menu until the keys run out, its screen left as at the last wait.
  void RunUntilWait(std::initializer_list<std::string> keys) {
    Press(keys);
    // The menu throws KeysExhausted once it waits past the list, so the screen shows the state at
    // that wait.
    EXPECT_THROW(ShowIpModuleMenu(), plat::KeysExhausted);
  }
  const Bytes* IpCmd(int module, int opcode, int subcode, int stream) {
    // The last record of that opcode, subcode and stream the module took, or nullptr when none
    // came.
    return Regs().Ip(module).Last(opcode, subcode, stream);
  }
  sim::StreamCores& Cores(int module) { return *Fpga().CodecRegsOf(module)->cores; }

  std::unique_ptr<RegSpy> spy_;
};

TEST_F(IpModuleMenuTest, ScreenKeysAndModuleSelection) {
  Start();
  RunUntilWait({});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "ip/snapshots/ip_module_menu.txt"));
  EXPECT_EQ(Text(1, 1, 30), " Menu IP             Module: 1");
  EXPECT_EQ(Text(1, 40, 6), "Sx=002");

  RunUntilWait({"F3"});
  EXPECT_EQ(Text(1, 1, 30), " Menu IP             Module: 3");
  EXPECT_EQ(Text(1, 40, 6), "Sx=202");
  RunUntilWait({"F6", "F7", "Esc", "F12", "?"});
  // After F6, none of F7, F12, Esc or an unlisted key changes the module.
  EXPECT_EQ(Text(1, 1, 30), " Menu IP             Module: 6") << "F7, F12, Esc and unlisted keys stay";
  EXPECT_EQ(Text(1, 40, 6), "Sx=502");
  // q leaves the menu; the next entry starts again at module 1.
  Run({"F4", "q"});
  RunUntilWait({});
  EXPECT_EQ(Text(1, 40, 6), "Sx=002") << "module 1 at every entry";

  // Each key paired with the handler it must reach; an empty name means the key does nothing.
  std::vector<std::pair<plat::KeyCode, std::string>> reach = {
      {KeyF1, "SelectIpModule"}, {KeyF6, "SelectIpModule"}, {KeyF7, ""}, {KeyF12, ""}, {KeyEsc, ""},
      {"0", "TestRegs"},         {"1", "VideoIn1"},          {"2", "VideoIn2"}, {"3", "VideoOutOn"},
      {"4", "VideoOutOff"},      {"5", "AudioInOff"},        {"6", "AudioInOn"}, {"7", "HashFilter"},
      {"8", "HashFilter"},       {"9", "HashFilter"},        {"?", ""}};
  const std::vector<std::pair<char, std::string>> letters = {
      {'q', "quit"},          {'a', "IpAutoTestA"},     {'b', "IpAutoTestB"},   {'t', "SelTestPointMenu"},
      {'p', "EnablePtp"},     {'s', "SetPtpParams"},    {'c', "StaticAddress1"}, {'d', "StaticAddress2"},
      {'e', "VideoRxOn"},     {'g', "VideoRxOff"},      {'f', "VideoTxOn"},     {'h', "VideoTxOff"},
      {'i', "AncRxOn"},       {'k', "AncRxOff"},        {'j', "AncTxOn"},       {'l', "AncTxOff"},
      {'w', "AesRxOn"},       {'y', "AesRxOff"},        {'x', "AesTxOn"},       {'z', "AesTxOff"},
      {'m', "HashAllOpen"},   {'n', "HashAllShut"},     {'o', "AudioDelayMonitor"}, {'r', "TxStampMonitor"},
      {'u', ""},              {'v', ""}};
  for (const auto& [c, name] : letters) {
    reach.emplace_back(std::string(1, c), name);
    // Each letter's upper case must reach the same handler as its lower case.
    reach.emplace_back(std::string(1, char(c - 'a' + 'A')), name);
  }
  ExpectKeysReach(IpModuleMenuKeys(), reach);
}

TEST_F(IpModuleMenuTest, StreamCommandsGoToModuleZeroAndStopKeysSendTheLastSetUp) {
  Start();
  // Key 4 before any set-up: an all-zero record.
  Run({"4", "q"});
  ASSERT_NE(IpCmd(0, 50, 0, 0), nullptr);
  EXPECT_EQ(*IpCmd(0, 50, 0, 0), HexBytes("32", 32));

  Run({"F3", "1", "Q"});
  const Bytes key1 = HexBytes("31 00 00 00 80 6B 11 05 0A C8 05 0A EF 00 05 01 00 00 0A 80", 32);
  ASSERT_NE(IpCmd(0, 49, 0, 0), nullptr);
  EXPECT_EQ(*IpCmd(0, 49, 0, 0), key1);
  // Word 4 of the mailbox carries the module mask and word 5 the time-out, checked here with their
  // widths of one and two bytes.
  EXPECT_EQ(Sim().Peek(4, 1), 1u) << "module mask";
  EXPECT_EQ(Sim().Peek(5, 2), 1000u) << "time-out";
  EXPECT_EQ(Regs().Ip(2).Taken(), 0) << "module 0 whatever the selection";
  Run({"1", "4", "Q"});
  // The stop record is the last set-up with the opcode byte set to 50 and byte 4 (0x80, stream 0
  // on) cleared to 0.
  Bytes off = key1;
  off[0] = 50;
  off[4] = 0;
  EXPECT_EQ(*IpCmd(0, 50, 0, 0), off) << "key 4 after key 1 sends its record, stream 0 off";
  Run({"4", "Q"});
  EXPECT_EQ(*IpCmd(0, 50, 0, 0), HexBytes("32", 32)) << "the records start at zero at each entry";
  Run({"2", "Q"});
  // Key 2 differs from key 1 only in bytes 15 and 19.
  EXPECT_EQ(*IpCmd(0, 49, 0, 0), HexBytes("31 00 00 00 80 6B 11 05 0A C8 05 0A EF 00 05 02 00 00 0A 81", 32));

  // Three draws because bytes 12 and 13, the source port, vary; only their range is checked, the
  // rest must match exactly.
  for (int draw = 0; draw < 3; ++draw) {
    Run({"3", "Q"});
    const Bytes& sent = *IpCmd(0, 50, 0, 0);
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 12), HexBytes("32 00 00 00 80 01 00 00 EF E8 01 0A", 12));
    EXPECT_GE(sent[12], 0x80) << "a source port from 0x8000 up";
    EXPECT_EQ(Bytes(sent.begin() + 14, sent.end()), HexBytes("7F BC", 18));
  }

  const int before = Regs().Ip(0).Taken();
  Run({"6", "Q"});
  // Key 6 sends 16 records, one per stream, as subcode 1.
  EXPECT_EQ(Regs().Ip(0).Taken(), before + 16);
  ASSERT_NE(IpCmd(0, 57, 1, 5), nullptr);
  EXPECT_EQ(*IpCmd(0, 57, 1, 5), HexBytes("39 00 01 01 85 22 12 02 00 00 00 00 00 00 00 00 EF 00 04 21", 32));
  // Streams 5 and 15 differ in byte 4 (0x85 against 0x8F), byte 6 and byte 19.
  EXPECT_EQ(*IpCmd(0, 57, 1, 15), HexBytes("39 00 01 01 8F 22 36 02 00 00 00 00 00 00 00 00 EF 00 04 23", 32));
  Run({"6", "5", "Q"});
  // Key 5 after key 6 takes the last audio record sent, stream 15's, and clears its byte 4.
  EXPECT_EQ(*IpCmd(0, 57, 1, 0), HexBytes("39 00 01 01 00 22 36 02 00 00 00 00 00 00 00 00 EF 00 04 23", 32))
      << "key 5 sends the last audio record, stream 0 off";
  EXPECT_TRUE(Errors().empty());
}

TEST_F(IpModuleMenuTest, PtpParametersGoToTheSelectedModule) {
  Start();
  // F2 selects module 2, index 1; the answers 127, 2 and 4 land twice, at bytes 9, 8 and 10 and
  // again at 13, 12 and 14.
  Run({"F2", "s", "e", "Enter", "127", "Enter", "2", "Enter", "4", "Enter", "Q"});
  ASSERT_NE(IpCmd(1, 58, 0, -1), nullptr);
  EXPECT_EQ(*IpCmd(1, 58, 0, -1), HexBytes("3A FF 00 00 01 00 00 00 02 7F 04 00 02 7F 04 00", 16));
  EXPECT_TRUE(Shown("Set Ptp Params Module 2"));
  EXPECT_TRUE(Shown(" 6. INTEROP AES SMPTE 4"));
  EXPECT_TRUE(Shown(" 2. Master/Slave 2"));
  for (const char* answer : {"E", "d", ""}) {
    // Only a lower-case e goes on to the questions; E, d and an empty answer send the header bytes
    // alone.
    Run({"F2", "S", answer, "Enter", "Q"});
    EXPECT_EQ(*IpCmd(1, 58, 0, -1), HexBytes("3A FF", 16)) << answer;
  }
  // Nothing is range-checked: the domain goes as its low byte.
  Run({"F2", "S", "e", "Enter", "300", "Enter", "7", "Enter", "2", "Enter", "Q"});
  // 300 goes as its low byte: 300 & 0xFF = 0x2C.
  EXPECT_EQ(*IpCmd(1, 58, 0, -1), HexBytes("3A FF 00 00 01 00 00 00 07 2C 02 00 07 2C 02 00", 16));
  // Module 0 takes no PTP record whichever module was selected.
  EXPECT_EQ(Regs().Ip(0).Taken(), 0);
  EXPECT_TRUE(Errors().empty());

  Start("codec.bad_ack = 0x04");
  Run({"F3", "S", "d", "Enter", "F9", "Q"});
  // A bad acknowledge from the module is reported once, naming module index 2 after F3.
  EXPECT_EQ(Errors(), std::vector<std::string>{"PtpCmd - Bad Ack - nMod=2"});
}

TEST_F(IpModuleMenuTest, EnablePtpWritesTheMailboxItself) {
  Start();
  std::vector<uint32_t> seen;
  sim::HostCpu& cpu = *Sim().Find<sim::HostCpu>();
  Run({"P", "Q"});
  // P with the default host handler: the enable flag goes to the host CPU as bytes 0 and 1,
  // through one run of command 0x75.
  EXPECT_EQ(cpu.PtpEnable(), (std::array<uint8_t, 2>{0, 1}));
  EXPECT_EQ(cpu.Runs(0x75), 1);
  // A custom handler for command 0x75 reads mailbox bytes 0 to 3 as the host sees them.
  cpu.On(0x75, [&seen](sim::Unit& u) {
    for (uint32_t i = 0; i < 4; ++i) seen.push_back(u.Peek(i, 1));
    return uint8_t(0);
  });
  Run({"p", "Q"});
  EXPECT_EQ(seen, (std::vector<uint32_t>{0x75, 0x80, 0x00, 0x01}));
  EXPECT_TRUE(Errors().empty());

  // A host fault on command 0x75 gives a single "Wack ErSta: " line, whatever status follows.
  Start("host.cpu = error\nhost.cpu.fault_cmd = 0x75");
  ExpectProtocolFaults();
  Run({"P", "F9", "Q"});
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].rfind("Wack ErSta: ", 0), 0u) << Errors()[0];
}

TEST_F(IpModuleMenuTest, StaticAddressesOfBothCores) {
  Start("", 2);
  // F3 with the spy on module index 2; C asks a node number, here 5, added to 192.168.0.0.
  Run({"F3", "C", "5", "Enter", "Q"});
  const Pairs c = {{0x133C, 8},          {0x1320, 0x87},       {0x131C, 0x029A}, {0x1318, 0x3E02C005},
                   {0x1300, 0xC0A80005}, {0x1304, 0xFFFFFF00}, {0x1308, 0xC0A80001}, {0x1320, 0x80},
                   {0x1320, 0x280}};
  EXPECT_EQ(Spy().PairsOf(), c);
  // The first write, to the stream control at 0x133C, is one byte wide; the rest are four.
  EXPECT_EQ(Spy().writes[0].width, 1) << "the stream control as one byte";
  EXPECT_EQ(Spy().writes[1].width, 4);
  // The 5 s wait the screen announces falls between the last two control writes.
  EXPECT_GE(Spy().writes[8].ms - Spy().writes[7].ms, 5000);
  EXPECT_TRUE(Shown("Node number:5"));
  EXPECT_TRUE(Shown("Wait 5 seconds so that SFP1 physical link,... has time to establish !"));
  EXPECT_EQ(Cores(2).Written(0, 0x20), 0x280u);

  Spy().writes.clear();
  // Node 300 is 0x12C, so D sets 0xC0A8012C on the second core, whose first write is 6 rather than
  // the first core's 8.
  Run({"F3", "d", "300", "Enter", "Q"});
  const Pairs d = {{0x137C, 6},          {0x1360, 0x87},       {0x135C, 0x029A}, {0x1358, 0x3E02C12C},
                   {0x1340, 0xC0A8012C}, {0x1344, 0xFFFFFF00}, {0x1348, 0xC0A80001}, {0x1360, 0x80},
                   {0x1360, 0x280}};
  EXPECT_EQ(Spy().PairsOf(), d);
  EXPECT_TRUE(Shown("Wait 5 seconds so that SFP2 physical link,... has time to establish !"));
  // Neither static address set-up writes a hash word on either core.
  for (int core = 0; core < 2; ++core) EXPECT_EQ(Cores(2).Writes(core, 0x24), 0) << "no hash word";
}

// The Part's register sequences of the stream keys, written out.
Pairs VideoRx(bool on) {
  // Channel n's registers start at 0x1400 + 0x40 n.
  auto v = [](int n) { return 0x1400u + 0x40u * uint32_t(n); };
  Pairs p;
  // The off sequence starts with two extra writes to the first channel before the common reset.
  if (!on) p = {{0x141C, 1}, {0x1420, 0x0F}};
  p.push_back({0x141C, 0});
  for (int n = 0; n < 4; ++n) p.push_back({v(n) + 0x20, 0x0F});
  for (int n = 0; n < 4; ++n) p.push_back({v(n) + 0x30, 2});
  if (!on) return p;
  // The last octets of the four channels' groups: 1, 2, 3 and again 1.
  const int last[] = {1, 2, 3, 1};
  // Two passes over the channels: selector 1 with 239.0.4.x groups, then selector 0 with
  // 239.0.5.x.
  for (int n = 0; n < 4; ++n) p.insert(p.end(), {{v(n) + 0x1C, 1}, {v(n) + 0x28, Ip(239, 0, 4, last[n])}, {v(n) + 0x2C, kP1}});
  for (int n = 0; n < 4; ++n) p.insert(p.end(), {{v(n) + 0x1C, 0}, {v(n) + 0x28, Ip(239, 0, 5, last[n])}, {v(n) + 0x2C, kP1}});
  p.push_back({0x141C, 0});
  for (int n = 0; n < 4; ++n) p.push_back({v(n) + 0x20, 0x2B2});
  for (int n = 0; n < 4; ++n) p.push_back({v(n) + 0x30, 0x30005});
  for (int n = 0; n < 4; ++n) p.push_back({v(n) + 0x34, 0});
  return p;
}
// A stream on a core (0x1300 or 0x1340).
void Stream(Pairs& p, uint32_t core, uint32_t stream, uint32_t group, uint32_t ports = kP1) {
  // Port word at +0x0C, group at +0x10, and the stream number last at +0x14.
  p.insert(p.end(), {{core + 0x0C, ports}, {core + 0x10, group}, {core + 0x14, stream}});
}
Pairs VideoTx(bool on) {
  Pairs p;
  if (on) {
    // Three streams on the first core and four on the second, then six channel words cleared, and
    // 0x210 at 0x1400 only when on.
    Stream(p, 0x1300, 0, Ip(239, 0, 5, 1));
    Stream(p, 0x1300, 1, Ip(239, 0, 5, 2));
    Stream(p, 0x1300, 4, Ip(239, 0, 5, 5));
    Stream(p, 0x1340, 2, Ip(239, 0, 5, 3));
    Stream(p, 0x1340, 3, Ip(239, 0, 5, 4));
    Stream(p, 0x1340, 5, Ip(239, 0, 5, 6));
    Stream(p, 0x1340, 8, Ip(239, 0, 4, 1));
  }
  for (uint32_t n = 0; n < 6; ++n) p.push_back({0x1400 + 0x40 * n, 0});
  if (on) p.push_back({0x1400, 0x210});
  return p;
}
Pairs AncRx(bool on) {
  // Each of the four ancillary channels is at 0x1620 + 0x40 n, with sub-channels 0 and 1 chosen
  // through its first word.
  auto a = [](int n) { return 0x1620u + 0x40u * uint32_t(n); };
  Pairs p;
  for (int n = 0; n < 4; ++n) p.insert(p.end(), {{a(n), 0}, {a(n) + 4, 0x0F}, {a(n), 1}, {a(n) + 4, 0x0F}});
  for (int n = 0; n < 4; ++n) p.push_back({a(n) + 0x14, 0});
  if (!on) return p;
  for (int n = 0; n < 4; ++n)
    p.insert(p.end(), {{a(n), 0}, {a(n) + 0x0C, Ip(239, 0, 5, 128 + 2 * n)}, {a(n) + 0x10, kP1},
                       {a(n), 1}, {a(n) + 0x0C, Ip(239, 0, 5, 129 + 2 * n)}, {a(n) + 0x10, kP18}});
  p.insert(p.end(), {{0x1620, 2}, {0x162C, Ip(239, 0, 4, 128)}, {0x1630, kP1}});
  p.insert(p.end(), {{0x1620, 0}, {0x1624, 0x80B2}, {0x1634, 0x20001}});
  return p;
}
Pairs AncTx(bool on) {
  Pairs p;
  if (on) {
    // Two streams per group: 0x20 and 0x21 share 128, 0x22 and 0x23 share 129, and so on to 131 on
    // the second core; odd streams use kP18.
    for (uint32_t s = 0x20; s < 0x24; ++s) Stream(p, 0x1300, s, Ip(239, 0, 5, 128 + int(s - 0x20) / 2), s & 1 ? kP18 : kP1);
    for (uint32_t s = 0x24; s < 0x28; ++s) Stream(p, 0x1340, s, Ip(239, 0, 5, 128 + int(s - 0x20) / 2), s & 1 ? kP18 : kP1);
    Stream(p, 0x1340, 0x28, Ip(239, 0, 4, 128));
  }
  for (uint32_t n = 0; n < 6; ++n) {
    const uint32_t b = 0x1600 + 0x40 * n;
    p.insert(p.end(), {{b, 0}, {b + 4, 0}, {b, 1}, {b + 4, 0}});
  }
  // Only the on sequence ends with the first channel's set-up words.
  if (on) p.insert(p.end(), {{0x1600, 0}, {0x1604, 0x8303}});
  return p;
}
Pairs AesRx(bool on) {
  Pairs p;
  if (!on) {
    // Off clears all 16 entries with 0x0F, then the masks and the enable at 0x15E4.
    for (uint32_t i = 0; i < 16; ++i) p.insert(p.end(), {{0x15C0, i}, {0x15C4, 0x0F}});
    p.insert(p.end(), {{0x15D8, 0xFFFFFFFF}, {0x15DC, 0xFFFFFFFF}, {0x15E4, 0}});
    return p;
  }
  for (uint32_t i = 0; i < 4; ++i) p.insert(p.end(), {{0x15C0, i}, {0x15CC, Ip(239, 0, 5, 32 + int(i))}, {0x15D0, kP1}});
  for (uint32_t i = 8; i < 12; ++i) p.insert(p.end(), {{0x15C0, i}, {0x15CC, Ip(239, 0, 4, 24 + int(i))}, {0x15D0, kP1}});
  for (uint32_t i = 0; i < 4; ++i) p.insert(p.end(), {{0x15C0, i}, {0x15C4, 0x112}});
  for (uint32_t i = 8; i < 12; ++i) p.insert(p.end(), {{0x15C0, i}, {0x15C4, 0x52}});
  for (uint32_t w : {0x80000000u, 0x80010001u, 0x80800002u, 0x80810003u, 0x81000004u, 0x81010005u, 0x81800006u,
                     0x81810007u})
    p.push_back({0x15D4, w});
  // The on sequence also writes 0x2018, outside the audio block, before the masks and the enable.
  p.insert(p.end(), {{0x2018, 0xF1}, {0x15D8, 0xFF}, {0x15DC, 0}, {0x15E4, 1}});
  return p;
}
Pairs AesTx(bool on) {
  Pairs p;
  if (on) {
    for (uint32_t k = 0; k < 4; ++k) {
      // Streams 0x10 to 0x13 go on the first core with 239.0.5.x, and 0x18 to 0x1B on the second
      // with 239.0.4.x, both from octet 32.
      Stream(p, 0x1300, 0x10 + k, Ip(239, 0, 5, 32 + int(k)));
      Stream(p, 0x1340, 0x18 + k, Ip(239, 0, 4, 32 + int(k)));
    }
    p.push_back({0x1588, 0x60});
  }
  for (uint32_t i = 0; i < 16; ++i) p.insert(p.end(), {{0x1580, i}, {0x1584, 0}});
  if (on)
    for (uint32_t i = 0; i < 4; ++i) p.insert(p.end(), {{0x1580, i}, {0x1584, 0x10011 + 0x200 * i}});
  return p;
}

TEST_F(IpModuleMenuTest, StreamKeysWriteTheirSequencesOnTheSelectedModule) {
  Start("", 4);
  struct Case {
    const char* key;
    Pairs want;
    // The elapsed clock must fall in [pauseMs, pauseMs + 200).
    int pauseMs;  // the clock spent in all
  };
  const Case cases[] = {
      {"E", VideoRx(true), 400},  {"g", VideoRx(false), 0}, {"F", VideoTx(true), 500}, {"h", VideoTx(false), 500},
      {"I", AncRx(true), 400},    {"k", AncRx(false), 500}, {"J", AncTx(true), 500},   {"l", AncTx(false), 500},
      {"W", AesRx(true), 5400},   {"y", AesRx(false), 0},   {"X", AesTx(true), 400},   {"z", AesTx(false), 0},
  };
  for (const Case& c : cases) {
    Spy().writes.clear();
    const int64_t start = NowMs();
    Run({"F5", c.key, "Q"});
    EXPECT_EQ(Spy().PairsOf(), c.want) << c.key;
    EXPECT_GE(NowMs() - start, c.pauseMs) << c.key;
    EXPECT_LT(NowMs() - start, c.pauseMs + 200) << c.key;
    // Every register write of these sequences is four bytes wide.
    for (const RegSpy::Entry& e : Spy().writes) EXPECT_EQ(e.width, 4) << c.key << " " << std::hex << e.address;
  }
  // Channel 1's control word lies over the audio unit's registers 0x1462 and 0x1463: the
  // word at 0x1460 is the channel's, and the audio unit hears nothing of it.
  // (The word as written: a read of it gives the channel's packet-buffer status.)
  EXPECT_EQ(Regs().Space(4).Plain(0x1460, 4), 0x0Fu);
  // No write of any sequence reaches module index 4's audio units.
  EXPECT_TRUE(Sim().Find<sim::CodecAudioUnits>()->Writes(4).empty());
  // The pauses stand where the Part puts them: W's 5 s before the channel map.
  Spy().writes.clear();
  Run({"F5", "W", "Q"});
  // The first write of the channel map's first word; an index above 0 leaves a write before it to
  // measure the gap from.
  const int map = Spy().IndexOf(0x15D4, 0x80000000);
  ASSERT_GT(map, 0);
  EXPECT_GE(Spy().writes[size_t(map)].ms - Spy().writes[size_t(map - 1)].ms, 5000);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(IpModuleMenuTest, HashFiltersOfBothCores) {
  Start();
  // F4 selects module index 3; key 7 fills both cores' hash tables.
  Run({"F4", "7", "Q"});
  const std::vector<std::pair<int, uint32_t>> core1 = {{2, 0x08000000}, {5, 0x00200000}, {6, 0x00000004},
                                                       {9, 0x10240000}, {20, 0x80000000}, {21, 0x00008000},
                                                       {22, 0x00004000}, {26, 0x00000010}, {27, 0x00000100},
                                                       {31, 0x40000000}};
  // Words not listed in core1 must read 0.
  auto word = [&core1](int i) {
    for (const auto& [w, v] : core1)
      if (w == i) return v;
    return 0u;
  };
  // The first core's 32 hash words lie at indices 128 to 159.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(Cores(3).HashWord(0, 128 + uint32_t(i)), word(i)) << i;
  const std::string saved = ReadRaw(progDir_ + "/hash.txt");
  // The saved file lists word 9 as 00004280, the second core's value, not the first core's
  // 0x10240000.
  EXPECT_NE(saved.find("\r\n09            00004280\r\n"), std::string::npos) << saved;
  EXPECT_TRUE(Shown("Init Hash table filtering for FPGA"));
  const uint32_t core2Word9 = Cores(3).HashWord(1, 137);
  EXPECT_EQ(core2Word9, 0x00004280u);

  // Key 9: 239.0.5.1 alone; the second core keeps its three groups.
  Run({"F4", "9", "Q"});
  for (int i = 0; i < 32; ++i) {
    // Key 9 leaves four words with one bit each; every other word of the first core reads zero.
    const uint32_t want = i == 2 ? 0x08000000u : i == 9 ? 0x10000000u : i == 22 ? 0x4000u : i == 26 ? 0x10u : 0u;
    EXPECT_EQ(Cores(3).HashWord(0, 128 + uint32_t(i)), want) << i;
  }
  EXPECT_EQ(Cores(3).HashWord(1, 137), core2Word9);
  // Module index 0 took no writes at 0x30, so the hash keys reach only the selected module.
  EXPECT_EQ(Cores(0).Writes(0, 0x30), 0) << "only the selected module";

  // M opens every word on both cores, and n shuts them all.
  Run({"F4", "M", "Q"});
  for (int core = 0; core < 2; ++core)
    for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(Cores(3).HashWord(core, 128 + i), 0xFFFFFFFFu) << core << " " << i;
  Run({"F4", "n", "Q"});
  for (int core = 0; core < 2; ++core)
    for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(Cores(3).HashWord(core, 128 + i), 0u) << core << " " << i;
  EXPECT_TRUE(Errors().empty());
}

TEST_F(IpModuleMenuTest, TestRegistersAndTestPoint) {
  Start("", 1);
  Run({"F2", "0", "Q"});
  // Key 0 on module index 1 writes 0 to 3 to four successive byte registers, one byte each.
  EXPECT_EQ(Spy().PairsOf(), (Pairs{{0x1030, 0}, {0x1031, 1}, {0x1032, 2}, {0x1033, 3}}));
  for (const RegSpy::Entry& e : Spy().writes) EXPECT_EQ(e.width, 1);
}

// The values a monitor showed on a row, in the order shown, after a label.
std::vector<std::string> ShownAfter(const Frames& frames, int row, const std::string& label) {
  std::vector<std::string> v;
  for (const Frames::Shot& s : frames.shots) {
    const std::string text = s.RowText(row);
    if (text.rfind(label, 0) != 0) continue;
    std::string value = text.substr(label.size());
    // A value of only spaces becomes empty: find_last_not_of gives npos, and npos + 1 wraps to 0.
    value.erase(value.find_last_not_of(' ') + 1);
    // Only changes are kept, so a value held across many frames counts once.
    if (v.empty() || v.back() != value) v.push_back(value);
  }
  return v;
}

TEST_F(IpModuleMenuTest, AudioDelayMonitorStepsTheDelay) {
  Start();
  Press({"F2", "W"});
  // W brings up the audio receivers; O opens the monitor with two answers of 0.
  Press({"O", "0", "Enter", "0", "Enter"});
  Frames& frames = Frames::Install();
  // The keys wait 6 s so W's pause of about 5.4 s has passed before the monitor takes them.
  const int64_t t = NowMs() + 6000;
  PressAt(t, "+");
  PressAt(t + 300, "+");
  PressAt(t + 600, "-");
  PressAt(t + 900, "x");
  PressAt(t + 1000, "Q");
  ShowIpModuleMenu();
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(ShownAfter(frames, 5, " Audio Delay 1 : "), (std::vector<std::string>{"2 ms", "3 ms", "2 ms"}));
  EXPECT_EQ(ShownAfter(frames, 6, " Audio Delay 2 : "), (std::vector<std::string>{"2 ms", "3 ms", "2 ms"}));
  EXPECT_EQ(Sim().Find<sim::CodecAes67>()->Delay(1, 0), 120);
  // The second audio keeps its own delay value; only the one chosen with the answers changes.
  EXPECT_EQ(Sim().Find<sim::CodecAes67>()->Delay(1, 1), 96) << "only the audio selected";
  bool heading = false;
  for (const Frames::Shot& s : frames.shots)
    heading = heading || (s.RowText(1).rfind("Audio 0 Delay monitoring in Module 1 :", 0) == 0 &&
                          s.RowText(2).rfind(std::string(35, '-') + " ", 0) == 0);
  EXPECT_TRUE(heading);
  // The stream receives: its write stamps run on.
  const std::vector<std::string> stamps = ShownAfter(frames, 3, " RX Write Timestamp : ");
  ASSERT_GE(stamps.size(), 2u);
  // Stamps are shown in hexadecimal, so they are parsed as such to compare.
  EXPECT_LT(std::stoul(stamps.front(), nullptr, 16), std::stoul(stamps.back(), nullptr, 16));
}

TEST_F(IpModuleMenuTest, TxStampMonitorRunsOnFromANewStamp) {
  // The bounds below count the stamp as 48 per millisecond, the scenario's delay.
  Start("codec.aes67.delay = 48");
  // x starts the audio transmitters before the monitor opens with r.
  Run({"x", "Q"});
  Press({"r"});
  Frames& frames = Frames::Install();
  const int64_t t = NowMs() + 500;
  // T asks for a new stamp, here 1000, at half a second into the run.
  PressAt(t, "T");
  for (char c : std::string("1000")) PressAt(t + 10, std::string(1, c));
  PressAt(t + 20, "Enter");
  PressAt(t + 1020, "q");
  PressAt(t + 1100, "Q");
  ShowIpModuleMenu();
  EXPECT_EQ(Keys().Left(), 0u);
  const std::vector<std::string> stamps = ShownAfter(frames, 3, " TX Timestamp : ");
  std::vector<uint32_t> v;
  for (const std::string& s : stamps) v.push_back(uint32_t(std::stoul(s, nullptr, 16)));
  ASSERT_GE(v.size(), 4u);
  size_t reset = 1;
  while (reset < v.size() && v[reset] > v[reset - 1]) ++reset;
  ASSERT_LT(reset, v.size()) << "the stamp rose, then started again from the new stamp";
  EXPECT_GE(v[reset], 1000u);
  // Within 100 ms of the restart the stamp is still below 1000 + 4800.
  EXPECT_LT(v[reset], 1000u + 48 * 100);
  EXPECT_GT(v.back(), 1000u + 48 * 900) << "a second later";
  EXPECT_TRUE(frames.Shown(8, 1, "New TX tiemstamp :1000", 7, 0));
  EXPECT_TRUE(frames.Shown(1, 1, "TX Timestamp Monitoring in Module 0 :", 7, 0));
}

}  // namespace
