// The host board's memories as the simulated unit answers them: the 8 KB DPRAM by its
// three register pairs, the PC's port output and the host processor; the CBI window onto
// the codec modules' mailbox memories; the 32 KB PC DPRAM's faults; the reset byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/window.h"
#include "platform/port_io.h"
#include "sim/codec_mailbox.h"
#include "sim/host_cpu.h"
#include "sim/host_regfile.h"
#include "sim_fixture.h"

namespace {

constexpr uint32_t kDprHost = 0xFF228000u;
constexpr uint32_t kCbi = 0xFF230000u;

class HostMemoriesTest : public SimTest {
 protected:
  sim::HostCpu& Host() { return *Sim().Find<sim::HostCpu>(); }
  sim::HostSpace& Space() { return Host().Space(); }
  sim::Dpr8k& Dpr() { return Sim().Find<sim::HostRegFile>()->TheDpr8k(); }
  sim::CodecMailbox& Mbx() { return *Sim().Find<sim::CodecMailbox>(); }
  void Reg(int port, int index, int value) {
    PortIdxWr8(port, uint8_t(index));
    PortWr8(port, uint8_t(value));
  }
  // Address of a pair's DPRAM counter, its data register selected.
  void At(int port, int address) {
    Reg(port, 0x30, address & 0xFF);
    Reg(port, 0x31, address >> 8);
    PortIdxWr8(port, 0x32);
  }
};

TEST_F(HostMemoriesTest, EachPairReachesTheDpramWithACounterOfItsOwn) {
  At(0x350, 0x1FFE);
  for (int v : {0x11, 0x22, 0x33}) PortWr8(0x350, uint8_t(v));  // the last wraps to 0
  At(0x354, 0x0100);
  std::string why;
  for (int v : {0x44, 0x55}) EXPECT_TRUE(plat::OutPort8(0x354, uint8_t(v), why)) << "the PC's own port output";
  EXPECT_EQ(Dpr().Address(0), 1);
  EXPECT_EQ(Dpr().Address(1), 0x102);
  EXPECT_EQ(Dpr().Address(2), 0) << "untouched";

  // The host processor sees the same bytes, a long lowest byte first.
  EXPECT_EQ(Space().Read(kDprHost + 0x1FFE, 2), 0x2211u);
  EXPECT_EQ(Space().Read(kDprHost, 1), 0x33u);
  EXPECT_EQ(Space().Read(kDprHost + 0x100, 4), 0x00005544u);
  Space().Write(kDprHost + 0x200, 4, 0x02050104);
  At(0x356, 0x200);
  std::vector<int> got;
  for (int i = 0; i < 4; ++i) got.push_back(PortRd8(0x356));
  EXPECT_EQ(got, (std::vector<int>{0x04, 0x01, 0x05, 0x02}));
  // The counter and the index read back.
  PortIdxWr8(0x356, 0x30);
  EXPECT_EQ(PortRd8(0x356), 0x04);
  EXPECT_EQ(PortIdxRd8(0x356), 0x30);
  EXPECT_EQ(PortIdxRd8(0x354), 0x32);
  // Other registers of the further pairs keep what was written, each pair its own.
  Reg(0x354, 0x60, 0x5A);
  PortIdxWr8(0x354, 0x60);
  EXPECT_EQ(PortRd8(0x354), 0x5A);
  PortIdxWr8(0x356, 0x60);
  EXPECT_EQ(PortRd8(0x356), 0x00);
  PortIdxWr8(0x350, 0x60);
  EXPECT_EQ(PortRd8(0x350), 0x00);
}

TEST_F(HostMemoriesTest, DpramFaultsReachEveryRoad) {
  InstallSim("host.dpr8k.stuck_bit = 3\nhost.dpr8k.stuck_level = 1");
  Space().Write(kDprHost + 5, 1, 0x00);
  At(0x350, 5);
  EXPECT_EQ(PortRd8(0x350), 0x08);
  EXPECT_EQ(Space().Read(kDprHost + 5, 1), 0x08u);
  EXPECT_EQ(Dpr().Stored(5), 0x00) << "the cell holds what was written";

  InstallSim("host.dpr8k.address_line = 12");
  At(0x350, 0x1005);
  PortWr8(0x350, 0x77);
  EXPECT_EQ(Space().Read(kDprHost + 5, 1), 0x77u) << "offset 0x1005 reaches 0x0005";
  EXPECT_EQ(Space().Read(kDprHost + 0x1005, 1), 0x77u);
}

TEST_F(HostMemoriesTest, TheCbiWindowReachesEachModulesMailboxMemoryByItsOwnPage) {
  Space().Write(kCbi + 0x2A, 1, 0x12);
  EXPECT_EQ(Space().Read(kCbi + 0x2A, 1), 0x12u);
  Space().Write(kCbi + 0x40 + 32 * 2 + 4, 4, 0x44332211);  // module 2
  Space().Write(kCbi + 0x180 + 32 * 7 + 30, 2, 0xBBAA);   // module 7, the window's end
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Mbx().DprByte(2, 0x12 * 32 + 4 + i), 0x11 * (i + 1)) << i;
  EXPECT_EQ(Mbx().DprByte(7, 0x12 * 32 + 30), 0xAA);
  EXPECT_EQ(Mbx().DprByte(7, 0x12 * 32 + 31), 0xBB);
  EXPECT_EQ(Space().Read(kCbi + 0x40 + 32 * 2 + 5, 2), 0x3322u);
  EXPECT_EQ(Mbx().Page(), 0) << "the PC side's page register is another";
  // Another page, another byte.
  Space().Write(kCbi + 0x2A, 1, 0x13);
  EXPECT_EQ(Space().Read(kCbi + 0x40 + 32 * 2 + 4, 1), 0u);

  // Faults: a stuck data bit of one module, and an undecoded page bit.
  InstallSim("codec.cbi.stuck = 2:5:1 3:0:0\ncodec.cbi.page_line = 7");
  Space().Write(kCbi + 0x2A, 1, 0x81);
  Space().Write(kCbi + 0x40 + 32 * 2, 1, 0x01);
  Space().Write(kCbi + 0x40 + 32 * 3, 1, 0x01);
  EXPECT_EQ(Mbx().DprByte(2, 32), 0x01) << "page 0x81 reached page 1; the store is true";
  EXPECT_EQ(Space().Read(kCbi + 0x40 + 32 * 2, 1), 0x21u);
  EXPECT_EQ(Space().Read(kCbi + 0x40 + 32 * 3, 1), 0x00u);
  EXPECT_EQ(Space().Read(kCbi + 0x40 + 32 * 1, 1), 0x00u) << "module 1 is sound";

  // Modules of a base board that is not fitted float.
  InstallSim("codec.base2.id = 0xFF");
  Space().Write(kCbi + 0x40 + 32 * 4, 1, 0x01);
  EXPECT_EQ(Space().Read(kCbi + 0x40 + 32 * 4, 1), 0xFFu);
  EXPECT_EQ(Mbx().DprByte(4, 0), 0);
}

TEST_F(HostMemoriesTest, PcDprFaultsInvertThePcsReadsOnly) {
  InstallSim("host.dpr.faults = 200:1 0:80 7FFE:0F");
  WinWr8(0x200, 0x10);
  WinWr8(0, 0x01);
  WinWr8(0x7FFE, 0xA5);
  EXPECT_EQ(WinRd8(0x200), 0x11);
  EXPECT_EQ(WinRd16(0x1FF), 0x1100) << "a wide read holds the fault at its byte";
  EXPECT_EQ(WinRd8(0), 0x81);
  EXPECT_EQ(WinRd8(0x7FFE), 0xAA);
  EXPECT_EQ(Sim().Peek(0x200, 1), 0x10u) << "the processor reads what was written";
}

TEST_F(HostMemoriesTest, OnlyAOneInTheResetByteHoldsTheProcessor) {
  ExpectProtocolFaults({"reset byte written 50"});
  WinWr8(kDprHostReset, 0x50);
  EXPECT_FALSE(Host().HeldInReset());
  WinWr8(kDprHostReset, 1);
  EXPECT_TRUE(Host().HeldInReset());
  WinWr8(kDprHostReset, 0);
  EXPECT_FALSE(Host().HeldInReset());
}

}  // namespace
