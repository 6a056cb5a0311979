// The codec module firmware's file transfers and FPGA configuration slots, request by
// request: the file header it checks before it keeps a file or runs a script, the
// presence answer, selections that run from the next reboot, and the scenario's stored
// and running configurations and full cards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/codec_firmware.h"
#include "sim_fixture.h"

namespace {

using Fw = sim::CodecFirmware;

class CodecFirmwareTest : public SimTest {
 protected:
  Fw& Firmware() { return *Sim().Find<Fw>(); }
  // One request to module m: the bytes given, the rest of the slot 0; the ACK.
  uint8_t Run(int m, const std::vector<uint8_t>& request) {
    slot_.assign(1024, 0);
    std::copy(request.begin(), request.end(), slot_.begin());
    return Firmware().Execute(m, slot_);
  }
  // A request whose name (and NUL) stands from byte 4.
  uint8_t Named(int m, uint8_t command, uint8_t sub, const std::string& name) {
    std::vector<uint8_t> r = {command, 0xFF, sub, 0};
    r.insert(r.end(), name.begin(), name.end());
    r.push_back(0);
    return Run(m, r);
  }
  // A whole stream in blocks of 512 (the first starts it), then the script request.
  uint8_t SendAndRun(int m, const std::vector<uint8_t>& stream) {
    for (size_t at = 0; at < stream.size(); at += 512) {
      const size_t n = std::min<size_t>(512, stream.size() - at);
      std::vector<uint8_t> r = {34, 0xFF, 0, uint8_t(at == 0), uint8_t(n), uint8_t(n >> 8), 0, 0,
                                uint8_t(at), uint8_t(at >> 8), uint8_t(at >> 16), 0};
      r.insert(r.end(), stream.begin() + long(at), stream.begin() + long(at + n));
      if (const uint8_t ack = Run(m, r); ack != 0) return ack;
    }
    return Run(m, {34, 0xFF, 1});
  }
  // A stream with a header as the PC builds it and the file behind it.
  static std::vector<uint8_t> Stream(uint32_t word, const std::string& path, const std::string& script,
                                     const std::vector<uint8_t>& file) {
    std::vector<uint8_t> s(1024, 0);
    s[0] = 1, s[2] = 0x00, s[3] = 0x04;
    for (int i = 0; i < 4; ++i) s[size_t(4 + i)] = uint8_t(word >> (8 * i));
    std::copy(path.begin(), path.end(), s.begin() + 308);
    std::copy(script.begin(), script.end(), s.begin() + 564);
    s.insert(s.end(), file.begin(), file.end());
    return s;
  }
  std::string Reply() const { return std::string(reinterpret_cast<const char*>(&slot_[4])); }

  std::vector<uint8_t> slot_;
};

TEST_F(CodecFirmwareTest, TheScriptRequestChecksTheHeaderKeepsTheFileAndRunsItsScript) {
  ExpectProtocolFaults({"script run on a stream without a valid file header"});
  const std::vector<uint8_t> file = {1, 2, 3, 4, 5};
  ASSERT_EQ(SendAndRun(3, Stream(12, "/tmp/upd_n4m_2020_05.tar.gz", "upd_n4m_2020.sh", file)), 0);
  EXPECT_EQ(Firmware().Mod(3).files.at("/tmp/upd_n4m_2020_05.tar.gz"), file);
  EXPECT_EQ(Firmware().Mod(3).scripts, std::vector<std::string>{"upd_n4m_2020.sh"});
  // A single file (word 5) is kept and runs nothing.
  ASSERT_EQ(SendAndRun(3, Stream(5, "data/app/qol/x.tar.gz", "", {9})), 0);
  EXPECT_EQ(Firmware().Mod(3).files.at("data/app/qol/x.tar.gz"), std::vector<uint8_t>{9});
  EXPECT_EQ(Firmware().Mod(3).scripts.size(), 1u);

  struct Case {
    const char* what;
    std::vector<uint8_t> stream;
  } cases[] = {
      {"first byte not 1", Stream(12, "/tmp/a", "a.sh", file)},
      {"size not 1024", Stream(12, "/tmp/a", "a.sh", file)},
      {"unknown command word", Stream(7, "/tmp/a", "a.sh", file)},
      {"package without a script", Stream(12, "/tmp/a", "", file)},
      {"single file with a script", Stream(5, "/tmp/a", "a.sh", file)},
      {"no path", Stream(12, "", "a.sh", file)},
      {"path without its NUL", Stream(12, std::string(256, 'p'), "a.sh", file)},
      {"script without its NUL", Stream(12, "/tmp/a", std::string(256, 's'), file)},
      {"header cut short", Stream(12, "/tmp/a", "a.sh", {})},
  };
  cases[0].stream[0] = 2;
  cases[1].stream[2] = 1;
  cases[8].stream.resize(1000);
  for (const Case& c : cases) {
    EXPECT_EQ(SendAndRun(5, c.stream), Fw::kAckBadHeader) << c.what;
  }
  EXPECT_TRUE(Firmware().Mod(5).files.empty());
  EXPECT_TRUE(Firmware().Mod(5).scripts.empty());
}

TEST_F(CodecFirmwareTest, PresenceSelectionAndRebootFollowTheSlots) {
  InstallSim("codec.fpga.default = FACTORY\n"
             "codec.fpga.stored = 2:Sz^N4M^0000ABCD00000010.rbf.gz 2:Sz^N4M_E^1.rbf.gz 6:Sz^N4M_E^1.rbf.gz\n"
             "codec.fpga.running = 2:Sz^N4M^0000ABCD00000010.rbf.gz");
  const std::string id = "Sz^N4M^0000ABCD00000010";
  EXPECT_EQ(Firmware().Mod(2).slots[0].name, id + ".rbf.gz") << "stored from the first free slot";
  EXPECT_EQ(Firmware().Mod(2).slots[1].name, "Sz^N4M_E^1.rbf.gz");
  EXPECT_EQ(Firmware().Mod(6).slots[0].name, "Sz^N4M_E^1.rbf.gz");

  struct Case {
    int module;
    std::string id;
    uint8_t answer;
  } cases[] = {
      {2, id, 3},                    // stored and running
      {2, "Sz^N4M_E^1", 1},          // stored only
      {6, id, 0},                    // another module's card
      {2, id + ".rbf.gz", 0},        // the file's name is no id
      {2, "Sz^N4M", 0},              // a part of an id
      {2, "", 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Named(c.module, 39, 1, c.id), 0);
    EXPECT_EQ(slot_[4], c.answer) << c.module << " " << c.id;
  }

  // Selected by id: still the old one until the reboot.
  ASSERT_EQ(Named(2, 39, 3, "Sz^N4M_E^1"), 0);
  ASSERT_EQ(Run(2, {39, 0xFF, 0}), 0);
  EXPECT_EQ(Reply(), id + ".rbf.gz");
  ASSERT_EQ(Run(2, {34, 0xFF, 10}), 0);
  ASSERT_EQ(Run(2, {39, 0xFF, 0}), 0);
  EXPECT_EQ(Reply(), "Sz^N4M_E^1.rbf.gz");
  ASSERT_EQ(Named(2, 39, 1, "Sz^N4M_E^1"), 0);
  EXPECT_EQ(slot_[4], 3);
  EXPECT_EQ(Firmware().Mod(2).reboots, 1);

  // Cleared slots: the next reboot falls back to the default.
  ASSERT_EQ(Run(2, {39, 0xFF, 10, 0, 0x54, 0x4F, 0x4C, 0x53, 0x21, 0x52, 0x4C, 0x43}), 0);
  ASSERT_EQ(Run(2, {39, 0xFF, 0}), 0);
  EXPECT_EQ(Reply(), "Sz^N4M_E^1.rbf.gz") << "what the FPGA holds runs on";
  ASSERT_EQ(Run(2, {34, 0xFF, 10}), 0);
  ASSERT_EQ(Run(2, {39, 0xFF, 0}), 0);
  EXPECT_EQ(Reply(), "FACTORY");

  // A running configuration that no slot holds is not booted again.
  EXPECT_EQ(Named(6, 39, 3, id), Fw::kAckNoConfig);
  ASSERT_EQ(Run(6, {34, 0xFF, 10}), 0);
  ASSERT_EQ(Run(6, {39, 0xFF, 0}), 0);
  EXPECT_EQ(Reply(), "FACTORY");
}

TEST_F(CodecFirmwareTest, AFullCardRefusesEveryBlockAndThirtyTwoSlotsFill) {
  InstallSim("codec.fpga.full = 0x10");
  std::vector<uint8_t> start = {39, 0xFF, 4, 0x81, 'X'};
  ASSERT_EQ(Run(4, start), 0);
  EXPECT_EQ(Run(4, {39, 0xFF, 4, 0, 1, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 7}), Fw::kAckCardFull);
  ASSERT_EQ(Run(3, start), 0);
  EXPECT_EQ(Run(3, {39, 0xFF, 4, 0, 1, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 7}), 0) << "module 3 has room";

  // 32 slots take 32 names; the 33rd finds none, and a name already stored replaces its
  // slot.
  for (int i = 0; i <= 32; ++i) {
    const std::string name = "C" + std::to_string(i);
    std::vector<uint8_t> r = {39, 0xFF, 4, 0x81};
    r.insert(r.end(), name.begin(), name.end());
    ASSERT_EQ(Run(1, r), 0);
    EXPECT_EQ(Run(1, {39, 0xFF, 4, 0x82}), i < 32 ? 0 : Fw::kAckNoSlot) << i;
  }
  ASSERT_EQ(Run(1, {39, 0xFF, 4, 0x81, 'C', '5'}), 0);
  EXPECT_EQ(Run(1, {39, 0xFF, 4, 0x82}), 0);
  ASSERT_EQ(Run(1, {39, 0xFF, 5, 31}), 0);
  EXPECT_EQ(Reply(), "C31");
}

}  // namespace
