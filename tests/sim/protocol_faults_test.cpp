// Protocol faults: what each model records when the program does what its board does not
// allow, how the record is kept and traced, and how the test fixture fails a test that
// let one pass unasked.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "sim/audio_board.h"
#include "sim/board_linux.h"
#include "sim/codec_firmware.h"
#include "sim/codec_module_pics.h"
#include "sim/fpga_module.h"
#include "sim/host_cpu.h"
#include "sim/protocol_faults.h"
#include "sim/sdi_boards.h"
#include "sim_fixture.h"

namespace {

class ProtocolFaultsTest : public SimTest {
 protected:
  sim::Unit& U() { return Sim(); }
  sim::HostCpu& Cpu() { return *Sim().Find<sim::HostCpu>(); }
  // The failures the fixture's check of the faults gives, caught.
  std::vector<std::string> CheckFailures() {
    testing::TestPartResultArray failures;
    {
      testing::ScopedFakeTestPartResultReporter catcher(
          testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      CheckProtocolFaults();
    }
    std::vector<std::string> out;
    for (int i = 0; i < failures.size(); ++i) out.push_back(failures.GetTestPartResult(i).message());
    return out;
  }
};

// One wrong move on each road of the default unit, and the fault it leaves.
TEST_F(ProtocolFaultsTest, EachModelRecordsWhatItsBoardDoesNotAllow) {
  ExpectProtocolFaults();  // every case below means to cause one
  // A frame for an SDI PIC in its application: command 2, no data, a sum one too high.
  const std::vector<uint8_t> badSum = {0x80, 0x02, 0x00, 0x00, 0x00, 0x08, 0x03, 0x0F, 0x0F, 0x07, 0x0C};
  struct Case {
    const char* what;
    std::function<void(sim::Unit&)> act;
    std::string fault;
  } cases[] = {
      {"doorbell without the pending mark",
       [](sim::Unit& u) {
         u.Write(0, 1, 0x01);
         u.Write(1, 1, 0x00);
         u.Write(0x7FFF, 1, 0);
       },
       "host processor: doorbell for command 01 without the pending mark: byte 1 holds 00"},
      {"unknown host command",
       [](sim::Unit& u) {
         u.Write(0, 1, 0x77);
         u.Write(1, 1, 0x80);
         u.Write(0x7FFF, 1, 0);
       },
       "host processor: unknown command 77"},
      {"another tunnel",
       [](sim::Unit& u) {
         u.Write(3, 1, 0x01);
         u.Write(0, 1, 0x74);
         u.Write(1, 1, 0x80);
         u.Write(0x7FFF, 1, 0);
       },
       "codec tunnel: command 74 with byte 3 = 01, not 2 (the tunnel)"},
      {"unknown codec module command",
       [](sim::Unit& u) {
         std::vector<uint8_t> slot(sim::CodecFirmware::kRequestLen, 0);
         slot[0] = 99;
         u.Find<sim::CodecFirmware>()->Execute(3, slot);
       },
       "codec firmware: module 3: unknown command 99"},
      {"SDI PIC frame with a wrong sum",
       [&badSum](sim::Unit& u) {
         for (uint8_t b : badSum) u.Find<sim::SdiIoBoards>()->Pic(4).Take(0, b, 115200, 0);
       },
       "SDI PIC link 4: frame of command 02 refused: sum 0083, not 0082"},
      {"GS word without bit 5",
       [](sim::Unit& u) {
         const std::array<uint8_t, 6> word{0x80, 0x80, 0, 0, 0, 0};  // unit 1
         u.Find<sim::SdiIoBoards>()->Pic(1).Gs().Word(word);
       },
       "SDI PIC link 1 GS chain: command word byte 0 80: bit 5 must be 1 and bit 4 0"},
      {"module PIC command it does not know",
       [](sim::Unit& u) {
         sim::ModulePic& pic = u.Find<sim::CodecModulePics>()->Pic(5);
         for (int i = 0; i < 3; ++i) pic.Take(0x99, i * sim::kMs);
       },
       "codec module 5 PIC: unknown application command 99"},
      {"EEPROM address cut short",
       [](sim::Unit& u) {
         const std::array<uint8_t, 1> half{0x00};
         u.Find<sim::HostCpu>()->I2c().Transfer(1, 0xA0, half, {});
       },
       "host I2C EEPROM 1:A0: address of 1 bytes, not 2"},
      {"SPI program without the write enable",
       [](sim::Unit& u) {
         const std::array<uint8_t, 5> program{0x02, 0, 0, 0, 0x5A};
         u.Find<sim::FpgaModules>()->Flash().Transfer(program, {});
       },
       "SPI flash: command 02 without the write enable"},
      {"wide channel select",
       [](sim::Unit& u) { u.Find<sim::HostCpu>()->Space().Write(0xFF201000u, 4, 2); },
       "host module transceiver block: channel select written 4 bytes wide: it selects nothing"},
      {"write where the audio window has nothing",
       [](sim::Unit& u) { u.Find<sim::HostCpu>()->Space().Write(sim::AudioBoard::kWindow + 200, 1, 0); },
       "audio board: write of window offset 200, where nothing is"},
      {"unknown UDP command",
       [](sim::Unit& u) {
         sim::UdpRequest r;
         r.datagram.assign(64, 0);
         r.datagram[0] = 0x12, r.datagram[1] = 0x34;
         r.maxReply = 64;
         std::vector<uint8_t> reply;
         u.Find<sim::BoardLinuxNet>()->Board(0).Exchange(u, r, reply);
       },
       "Linux board 169.254.0.3: unknown command 1234"},
      {"genlock ID byte written", [](sim::Unit& u) { u.Write(0x1B303, 1, 0); },
       "genlock board: write of 00 to the read-only ID byte"},
  };
  for (const Case& c : cases) {
    InstallSim();
    c.act(Sim());
    EXPECT_EQ(ProtocolFaults(), std::vector<std::string>{c.fault}) << c.what;
  }
}

TEST_F(ProtocolFaultsTest, TheFixtureFailsATestOnAFaultItDidNotAskFor) {
  U().Write(0x7FFF, 1, 2);
  const std::vector<std::string> failures = CheckFailures();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_THAT(failures[0], testing::HasSubstr("protocol fault: host processor: doorbell written 02, not 0"));
  EXPECT_TRUE(ProtocolFaults().empty()) << "checked and forgotten";

  // Asked for by its text: only that one passes.
  ExpectProtocolFaults({"doorbell written 02"});
  U().Write(0x7FFF, 1, 2);
  U().Write(0x7FFF, 1, 3);
  EXPECT_THAT(CheckFailures(), testing::ElementsAre(testing::HasSubstr("doorbell written 03, not 0")));

  // A unit replaced in the middle of a test hands its faults to the check first.
  U().Write(0x7FFF, 1, 4);
  testing::TestPartResultArray failures2;
  {
    testing::ScopedFakeTestPartResultReporter catcher(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures2);
    InstallSim();
  }
  ASSERT_EQ(failures2.size(), 1);
  EXPECT_THAT(failures2.GetTestPartResult(0).message(), testing::HasSubstr("doorbell written 04"));

  // Any fault, when the test says so without texts.
  ExpectProtocolFaults();
  U().Write(0x7FFF, 1, 5);
  EXPECT_TRUE(CheckFailures().empty());
}

TEST_F(ProtocolFaultsTest, TheRecordKeepsTheFirstFaultsCountsTheRestAndTracesEach) {
  ExpectProtocolFaults({"doorbell written", "chip register: worse"});
  InstallSim("trace = t.trc");
  for (size_t i = 0; i < sim::ProtocolFaults::kKept + 10; ++i) U().Write(0x7FFF, 1, 1);
  EXPECT_EQ(U().Faults().Count(), sim::ProtocolFaults::kKept + 10);
  EXPECT_EQ(U().Faults().All().size(), sim::ProtocolFaults::kKept);
  EXPECT_EQ(ProtocolFaults().back(), "(10 more)");
  const std::vector<std::string> trace = TraceLines("t.trc");
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "# PROTOCOL FAULT host processor: doorbell written 01, not 0"),
            long(sim::ProtocolFaults::kKept + 10));

  // A part built alone keeps its faults in its own record; bound, in the unit's.
  sim::FaultPort alone("chip");
  sim::FaultPort part("register");
  part.Under(alone);
  part("bad");
  EXPECT_EQ(alone.Record().Lines(), std::vector<std::string>{"chip register: bad"});
  alone.BindTo(U().Faults());
  U().Faults().Clear();
  part("worse");
  EXPECT_EQ(ProtocolFaults(), std::vector<std::string>{"chip register: worse"});
}

}  // namespace
