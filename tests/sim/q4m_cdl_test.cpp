// The simulated CDL of the gen-4 host board: its configuration port in the register file
// and its registers in the host processor's space.
#include "sim/q4m_cdl.h"

#include <gtest/gtest.h>

#include <string>

#include "sim/scenario.h"

namespace {

// Parses the scenario text and builds the CDL from it; a parse failure fails the test but still
// returns a CDL built from the scenario as it then stands.
sim::Cdl Make(const std::string& text) {
  sim::Scenario s;
  std::string error;
  EXPECT_TRUE(s.ParseText(text, "test", error)) << error;
  return sim::Cdl(s);
}

// Writing 0 then 1 to port 17 starts a configuration and lets it run; only bytes written to port
// 16 after that are received, and the given number of reads follows the last byte.
void Configure(sim::Cdl& cdl, int bytes, long reads) {
  cdl.WritePort(17, 0);
  cdl.WritePort(17, 1);
  for (int i = 0; i < bytes; ++i) cdl.WritePort(16, uint8_t(i));
  for (long i = 0; i < reads; ++i) cdl.ReadPort();
}

TEST(CdlTest, ConfiguredAfterDataAndItsStartUpReads) {
  sim::Cdl cdl = Make("q4m.cdl = unconfigured\nq4m.cdl.init_reads = 10");
  EXPECT_EQ(cdl.ReadPort(), 0);
  cdl.WritePort(16, 0x55);
  EXPECT_TRUE(cdl.Received().empty()) << "no byte is taken before a start";
  cdl.WritePort(17, 0);
  cdl.WritePort(16, 0x55);
  EXPECT_TRUE(cdl.Received().empty()) << "nor before the control lets it run";
  // This makes two starts in all, counting the one above; with init_reads = 10, nine reads after
  // the three bytes still give 0, so the next read is the tenth.
  Configure(cdl, 3, 9);
  EXPECT_EQ(cdl.ReadPort(), 1) << "the tenth read after the last byte";
  EXPECT_EQ(cdl.Received().size(), 3u);
  EXPECT_EQ(cdl.Ones(), 1);
  EXPECT_EQ(cdl.Starts(), 2);

  cdl.WritePort(17, 0);
  EXPECT_EQ(cdl.ReadPort(), 0) << "a start drops the configuration";
  Configure(cdl, 0, 100);
  EXPECT_EQ(cdl.ReadPort(), 0) << "no data, no configuration";

  // A failing CDL takes every one of the 50 bytes yet never reads back as configured, even after
  // 100 reads.
  sim::Cdl failing = Make("q4m.cdl = failing\nq4m.cdl.init_reads = 1");
  Configure(failing, 50, 100);
  EXPECT_EQ(failing.ReadPort(), 0);
  EXPECT_EQ(failing.Received().size(), 50u);
}

TEST(CdlTest, RegistersAnswerOnlyWhenConfigured) {
  sim::Cdl cdl = Make("q4m.cdl = unconfigured\nq4m.cdl.init_reads = 0\nq4m.cdl.version = A3.14");
  // The index register sits one above the data register at kRegs; both read 0xFF until the CDL is
  // configured.
  const uint32_t data = sim::Cdl::kRegs, index = data + 1;
  cdl.Write(index, 1, 3);
  EXPECT_EQ(cdl.Read(index, 1), 0xFFu);
  EXPECT_EQ(cdl.Read(data, 1), 0xFFu);
  Configure(cdl, 1, 1);
  cdl.Write(index, 1, 3);
  EXPECT_EQ(cdl.Read(index, 1), 3u) << "the index reads back";
  // Version A3.14 reads back through the index: register 3 gives 0x14 and register 0 gives 0xA3.
  EXPECT_EQ(cdl.Read(data, 1), 0x14u);
  cdl.Write(data, 1, 0x99);
  EXPECT_EQ(cdl.Read(data, 1), 0x14u) << "the versions are read-only";
  cdl.Write(index, 1, 0);
  EXPECT_EQ(cdl.Read(data, 1), 0xA3u);
  cdl.Write(index, 1, 0x80);
  cdl.Write(data, 1, 0x42);
  // A two-byte read at the data address gives the data in the low byte and the index in the high
  // byte, so 0x42 and 0x80 make 0x8042.
  EXPECT_EQ(cdl.Read(data, 2), 0x8042u) << "data, then index";
  EXPECT_EQ(cdl.Reg(0x80), 0x42);
}

}  // namespace
