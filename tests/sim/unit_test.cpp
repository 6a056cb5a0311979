// The frame of the simulated unit: memory, models and their ranges, the trace.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "access/window.h"
#include "platform/io.h"
#include "sim/host_cpu.h"
#include "sim/trace.h"
#include "sim_fixture.h"

namespace {

// A register that counts milliseconds of the clock, and a status byte that reads 0x80
// (busy) three times and then 0: the kinds of reads with effects that boards have.
class ClockedRegs final : public sim::Model {
 public:
  const char* Name() const override { return "clocked registers"; }
  void Attach(sim::Unit& u) override {
    u.AttachRange(*this, 0x40000, 0x40003);
    u.AttachPorts(*this, 0x3A0, 1);
  }
  uint32_t Read(sim::Unit& u, uint32_t off, int width) override {
    if (off == 0x1B3A0) return busyReads_ > 0 ? (--busyReads_, 0x80u) : 0u;
    u.Poke(0x40000, 4, uint32_t(plat::Timer() * 1000.0 + 0.5));
    return u.Peek(off, width);
  }
  void Write(sim::Unit&, uint32_t off, int, uint32_t) override {
    if (off == 0x1B3A0) busyReads_ = 3;
  }

 private:
  int busyReads_ = 0;
};

class UnitTest : public SimTest {};

TEST_F(UnitTest, UnservedBytesArePlainLittleEndianMemory) {
  WinWr32(0x100, 0x44332211);
  EXPECT_EQ(WinRd8(0x100), 0x11);
  EXPECT_EQ(WinRd16(0x102), 0x4433);
  WinWr8(0x1C0FF, 0x5A);
  EXPECT_EQ(Sim().Peek(0x1C0FF, 1), 0x5Au);
  EXPECT_EQ(Sim().Memory()[0x103], 0x44);
}

TEST_F(UnitTest, AccessesOutsideTheWindowReadAllOnesAndStoreNothing) {
  WinWr32(sim::kWindowSize - 2, 0);
  EXPECT_EQ(WinRd32(sim::kWindowSize - 2), 0xFFFFFFFFu);
  EXPECT_EQ(WinRd8(sim::kWindowSize), 0xFF);
  EXPECT_EQ(WinRd16(0xFFFFFFFF), 0xFFFF);
  EXPECT_EQ(Sim().Peek(sim::kWindowSize - 2, 2), 0u) << "the part inside was not written either";
}

TEST_F(UnitTest, ModelsAnswerTheirRangesWithReadsThatHaveEffects) {
  Sim().Add(std::make_unique<ClockedRegs>());
  EXPECT_EQ(WinRd32(0x40000), 0u);
  Clock().Advance(1500 * 1000);
  EXPECT_EQ(WinRd32(0x40000), 1500u) << "the counter follows the clock";
  PortWr8(0x3A0, 1);
  EXPECT_EQ(PortRd8(0x3A0), 0x80);
  EXPECT_EQ(PortRd8(0x3A0), 0x80);
  EXPECT_EQ(PortRd8(0x3A0), 0x80);
  EXPECT_EQ(PortRd8(0x3A0), 0x00) << "the busy status clears after three reads";
  EXPECT_EQ(Sim().Owner(0x40004), nullptr);
  EXPECT_NE(Sim().Owner(0x1B3A0), nullptr);
}

TEST_F(UnitTest, RangesOfTwoModelsMayNotOverlap) {
  class Squatter final : public sim::Model {
   public:
    const char* Name() const override { return "squatter"; }
    void Attach(sim::Unit& u) override { u.AttachRange(*this, 0x7FF0, 0x7FFD); }
  };
  EXPECT_THROW(Sim().Add(std::make_unique<Squatter>()), std::logic_error);
}

TEST_F(UnitTest, ARangeOwnsExactlyItsBytesAcrossLinesAndPages) {
  // A range from inside a page's first line across the page border into a line of the
  // next page, and a one-byte range right after it.
  class Span final : public sim::Model {
   public:
    Span(uint32_t first, uint32_t last) : first_(first), last_(last) {}
    const char* Name() const override { return "span"; }
    void Attach(sim::Unit& u) override { u.AttachRange(*this, first_, last_); }

   private:
    uint32_t first_, last_;
  };
  sim::Model& span = Sim().Add(std::make_unique<Span>(0x40080, 0x41180));
  sim::Model& next = Sim().Add(std::make_unique<Span>(0x41181, 0x41181));
  const struct {
    uint32_t off;
    const sim::Model* owner;
  } cases[] = {{0x4007F, nullptr}, {0x40080, &span}, {0x400FF, &span}, {0x40100, &span}, {0x40FFF, &span},
               {0x41000, &span},   {0x410FF, &span}, {0x41180, &span}, {0x41181, &next}, {0x41182, nullptr},
               {0x411FF, nullptr}, {0x41200, nullptr}};
  for (const auto& c : cases) EXPECT_EQ(Sim().Owner(c.off), c.owner) << std::hex << c.off;
  WinWr16(0x41180, 0x1234);  // across the two owners: each keeps its byte as plain memory
  EXPECT_EQ(WinRd16(0x41180), 0x1234);
}

TEST_F(UnitTest, AnAccessAcrossOwnersReachesEachByteOnItsOwn) {
  sim::HostCpu* host = Sim().Find<sim::HostCpu>();
  ASSERT_NE(host, nullptr);
  // Bytes 0x7FFC to 0x7FFF: memory, reset byte (1 = hold), memory, doorbell (0).
  WinWr8(0, 0x01);
  WinWr8(1, 0x80);
  WinWr32(0x7FFC, 0x00AB01CD);
  EXPECT_TRUE(host->HeldInReset());
  EXPECT_EQ(WinRd8(1), 0x80) << "a held processor ignores the doorbell";
  EXPECT_EQ(WinRd32(0x7FFC), 0x00AB01CDu);
}

TEST_F(UnitTest, TheTraceShowsEveryAccessAndCommandInOrder) {
  InstallSim("trace = t.trc");
  WinWr8(0, 0x01);
  WinWr8(1, 0x80);
  WinWr8(0x7FFF, 0);
  EXPECT_EQ(WinRd8(1), 0x00);
  EXPECT_EQ(WinRd16(2), 0x0301);
  WinWr32(0x1C000, 0xDEADBEEF);
  EXPECT_EQ(TraceLines("t.trc"), (std::vector<std::string>{"00000 8 W 01", "00001 8 W 80", "07FFF 8 W 00",
                                                           "# CMD 01 status 00", "00001 8 R 00", "00002 16 R 0301",
                                                           "1C000 32 W DEADBEEF"}));
  EXPECT_EQ(sim::Trace::AccessLine(0x1B2A4, 1, false, 0xFF), "1B2A4 8 R FF");
}

}  // namespace
