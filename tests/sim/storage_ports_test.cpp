// The storage board module's memory port and loop reset register, and the SAS debug
// copies between the board's DDR and the controller's disk buffer.
#include "sim/storage_ports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "sim/board_linux.h"
#include "sim/host_services.h"
#include "sim_fixture.h"

namespace {

// The control word (0x1084) sets the direction and length, the address (0x1080) is a word address,
// so 0x40 is byte 0x100, and each access to 0x1088 moves one word of the run; a word past the run
// is dropped and counted.
TEST(StorageMemPortTest, RunsOfWordsWrittenAndReadFromTheStart) {
  sim::BoardMemory ddr;
  sim::StorageMemPort port(ddr);
  port.Write(0x1084, 4, 0x81000007);  // write 8 bytes
  port.Write(0x1080, 4, 0x40);
  port.Write(0x1088, 4, 0x11111111);
  port.Write(0x1088, 4, 0x22222222);
  port.Write(0x1088, 4, 0x33333333);  // beyond the run
  EXPECT_EQ(ddr.Read(0x100, 4), 0x11111111u);
  EXPECT_EQ(ddr.Read(0x104, 4), 0x22222222u);
  EXPECT_EQ(ddr.Read(0x108, 4), 0u);
  EXPECT_EQ(port.Dropped(), 1);
  EXPECT_EQ(port.Read(0x1084, 4), 0x81000007u);
  EXPECT_EQ(port.Read(0x1080, 4), 0x40u);

  // With bit 31 clear the run reads: from word 0x41 (byte 0x104), then word 0x42, which is 0; a
  // third read is past the run and counted as dropped.
  port.Write(0x1084, 4, 0x01000007);  // read 8 bytes from word 0x41
  port.Write(0x1080, 4, 0x41);
  EXPECT_EQ(port.Read(0x1088, 4), 0x22222222u);
  EXPECT_EQ(port.Read(0x1088, 4), 0u) << "word 0x42";
  EXPECT_EQ(port.Dropped(), 1);
  EXPECT_EQ(port.Read(0x1088, 4), 0u);
  EXPECT_EQ(port.Dropped(), 2);
}

TEST(StorageMemPortTest, ControlWordWithAnotherBurstStartsNothing) {
  sim::BoardMemory ddr;
  sim::StorageMemPort port(ddr);
  // Both control words start no run, so each data write is dropped and the memory stays 0.
  for (uint32_t control : {0x82000003u, 0x80000003u}) {
    port.Write(0x1084, 4, control);
    port.Write(0x1080, 4, 0);
    port.Write(0x1088, 4, 0xAA);
    EXPECT_EQ(ddr.Read(0, 4), 0u) << std::hex << control;
  }
  EXPECT_EQ(port.Dropped(), 2);
}

TEST(StorageLoopResetTest, WritesAreRecordedAndReadsReachTheRegisterFile) {
  sim::HostSpace regs;
  regs.Write(0x1010, 4, 0x29022000);
  // Writes are only recorded, in order; reads go through to the register file given to ReadFrom.
  sim::StorageLoopReset reg;
  reg.ReadFrom(&regs);
  reg.Write(0x1010, 4, 1);
  reg.Write(0x1010, 4, 3);
  EXPECT_EQ(reg.Writes(), (std::vector<uint32_t>{1, 3}));
  EXPECT_EQ(reg.Read(0x1010, 4), 0x29022000u) << "the build date";
  EXPECT_EQ(regs.Read(0x1010, 4), 0x29022000u);
}

class SasDebugCopyTest : public SimTest {
 protected:
  sim::BoardLinux& Board() { return Sim().Find<sim::BoardLinuxNet>()->Board(0); }
  // A 64-byte request, with bytes 0 and 1 set to 0x80 0x05 and the address and count big-endian in
  // bytes 4 to 7 and 8 to 11, goes to port 1979; the reply's first byte must be 0.
  void Copy(uint32_t address, uint32_t count) {
    std::vector<uint8_t> d(64, 0);
    d[0] = 0x80, d[1] = 0x05;
    for (int i = 0; i < 4; ++i) {
      d[size_t(4 + i)] = uint8_t(address >> (24 - 8 * i));
      d[size_t(8 + i)] = uint8_t(count >> (24 - 8 * i));
    }
    sim::UdpRequest r;
    r.address = 0xA9FE0003;
    r.port = 1979;
    r.datagram = d;
    r.maxReply = 2048;
    r.timeoutMs = 200;
    std::vector<uint8_t> reply;
    EXPECT_EQ(Sim().Find<sim::HostServices>()->Peer().Exchange(Sim(), r, reply), 0);
    ASSERT_FALSE(reply.empty());
    EXPECT_EQ(reply[0], 0);
  }
};

TEST_F(SasDebugCopyTest, FromTheDdrIntoTheBufferAndBackElsewhere) {
  sim::BoardMemory& ddr = Board().Ddr();
  ddr.Write(0x1000, 4, 0xCAFEF00D);
  ddr.Write(0x1FFC, 4, 0x12345678);
  ddr.Write(0x2000, 4, 0x99);  // behind the copied bytes
  // A count with bit 31 set copies 0x1000 bytes from the DDR into the buffer's start, so the word
  // at 0x2000 is not copied and the buffer beyond 0x1000 stays 0.
  Copy(0x1000, 0x80001000);
  EXPECT_EQ(Board().SasBuffer().Read(0, 4), 0xCAFEF00Du) << "the buffer from its start";
  EXPECT_EQ(Board().SasBuffer().Read(0xFFC, 4), 0x12345678u);
  EXPECT_EQ(Board().SasBuffer().Read(0x1000, 4), 0u);
  // Without bit 31 the buffer goes back to the DDR at the address given.
  Copy(0x8000, 0x1000);
  EXPECT_EQ(ddr.Read(0x8000, 4), 0xCAFEF00Du);
  EXPECT_EQ(ddr.Read(0x8FFC, 4), 0x12345678u);
  EXPECT_EQ(ddr.Read(0x9000, 4), 0u);
  ASSERT_EQ(Board().SasTransfers().size(), 2u);
  // The count is recorded as written, bit 31 included.
  EXPECT_EQ(Board().SasTransfers()[0].count, 0x80001000u);
}

}  // namespace
