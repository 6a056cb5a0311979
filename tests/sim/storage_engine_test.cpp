// The simulated transfer engine between the host board's module and the storage board's,
// driven through both modules' register spaces, and the faults of the two memories it
// moves between.
#include "sim/storage_engine.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/board_linux.h"
#include "sim/board_memory.h"
#include "sim/fpga_module.h"
#include "sim/host_cpu.h"
#include "sim/host_services.h"
#include "sim/host_space.h"
#include "sim/scenario.h"
#include "sim_fixture.h"

namespace {

constexpr uint32_t kFpga = sim::HostSpace::kFpgaBase;

class StorageEngineTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Install("");
  }
  void Install(const std::string& scenario) {
    InstallSim(scenario);
    engine_ = Sim().Find<sim::StorageEngine>();
  }
  sim::HostSpace& HostRegs() { return Sim().Find<sim::HostCpu>()->Space(); }
  sim::HostSpace& StorageRegs() { return Sim().Find<sim::FpgaModules>()->StorageSpace(); }
  void H(uint32_t off, uint32_t v) { HostRegs().Write(kFpga + off, 4, v); }
  void S(uint32_t off, uint32_t v) { StorageRegs().Write(off, 4, v); }
  uint32_t Hr(uint32_t off) { return HostRegs().Read(kFpga + off, 4); }
  uint32_t Sr(uint32_t off) { return StorageRegs().Read(off, 4); }
  // Both cores 0x1300 running, each with its stream's destination resolved.
  void CoresUp() {
    for (int side = 0; side < 2; ++side) {
      auto w = [&](uint32_t off, uint32_t v) { side ? S(off, v) : H(off, v); };
      w(0x1320, 0x280);
      w(0x1314, 0);
    }
  }
  sim::PictureMemory& Hbuf() { return Sim().Find<sim::HostServices>()->Hbuf(); }
  sim::BoardMemory& Ddr() { return Sim().Find<sim::BoardLinuxNet>()->Board(0).Ddr(0); }
  // 1 KB of host memory at a KB address, every byte the value.
  void FillHost(uint32_t kb, uint8_t value) {
    sim::PictureMemory::Burst b;
    b.fill(value);
    for (uint32_t i = 0; i < 8; ++i) Hbuf().Write(kb * 8 + i, b);
  }
  uint8_t HostByte(uint32_t kb) { return Hbuf().Byte(kb * 8, 0); }
  uint8_t StorageByte(uint32_t kb, uint32_t at = 0) { return uint8_t(Ddr().Read(kb * 1024 + at, 1)); }
  // A command of one segment (+ 0 ID word, + 8 address, + 12 length | bit 31).
  void Command(uint32_t at, uint32_t id, uint32_t address1KB, uint32_t units) {
    H(at, id);
    H(at + 8, address1KB * 8);
    H(at + 12, units | 0x80000000u);
  }

  sim::StorageEngine* engine_ = nullptr;
};

TEST_F(StorageEngineTest, TheHostReceiveLandsBlocksThroughItsSegmentsInOrder) {
  CoresUp();
  // ID 5 armed for 2 KB at KB 0x100 and 4 KB at KB 0x200, in one command.
  H(0x13C0, 5);
  H(0x13C8, 0x100 * 8);
  H(0x13CC, 1);
  H(0x13C8, 0x200 * 8);
  H(0x13CC, 0x80000002);
  EXPECT_EQ(Hr(0x13D8), 6u << 16) << "ID 5 in the high half";
  // A channel of group 1 sends six blocks of one buffer to ID 5: block j holds j + 1.
  for (uint32_t j = 0; j < 6; ++j) {
    std::array<uint8_t, 1024> b;
    b.fill(uint8_t(j + 1));
    Ddr().WriteBytes((0x4000 + j) * 1024, b.data(), b.size());
  }
  S(0x2304, 0x9000);
  S(0x2310, 5 << 16 | 5);        // 6 rows, 6 blocks
  S(0x2314, 0 << 20 | 5 << 16);  // G 0, S 5, X 0, F 0, h 1
  S(0x2318, 0x4000);
  S(0x2300, 0xF03);
  EXPECT_EQ((std::vector<int>{HostByte(0x100), HostByte(0x101), HostByte(0x200), HostByte(0x203)}),
            (std::vector<int>{1, 2, 3, 6}));
  EXPECT_EQ(Hr(0x13D8), 0u);
  EXPECT_EQ(Hr(0x1140), 1u << (4 + 5));
  EXPECT_EQ(Sr(0x23F8), 1u << 2);
  EXPECT_EQ(Sr(0x23F4), 6u);

  // Again, with ID 5 done: every packet is an overflow; a write of ones clears the end bit.
  S(0x2300, 0xF01);
  EXPECT_EQ(Hr(0x1310), 6u);
  EXPECT_EQ(Hr(0x1318), 12u) << "every packet received is counted good first";
  H(0x1140, 1u << 9);
  EXPECT_EQ(Hr(0x1140), 0u);
  S(0x23F8, 4);
  EXPECT_EQ(Sr(0x23F8), 0u);

  // 0x13C4 bit 0 disarms every ID; 0x20 leaves them.
  Command(0x13C0, 2, 0, 10);
  H(0x13C4, 0x20);
  EXPECT_EQ(Hr(0x13D4), 20u);
  H(0x13C4, 0xF1);
  EXPECT_EQ(Hr(0x13D4), 0u);
}

TEST_F(StorageEngineTest, TheStorageStripesWritesParityAndStartsAfreshAfterEachTransfer) {
  CoresUp();
  // ID 3: n = 2 data buffers, N+ = 2 (buffers 2 and 3 hold the row parity), 4 blocks.
  for (uint32_t k = 0; k < 4; ++k) S(0x2400 + 64 * 3 + 4 * k, 0x1000 * (k + 1));
  S(0x2600 + 4 * 3, 2 << 20 | 3 << 16 | 3);
  for (uint32_t j = 0; j < 4; ++j) FillHost(0x50 + j, uint8_t(1 << j));
  Command(0x1380, 0x403, 0x50, 2);  // the ID word's high byte plays no part
  EXPECT_EQ((std::vector<int>{StorageByte(0x1000), StorageByte(0x2000), StorageByte(0x1001), StorageByte(0x2001)}),
            (std::vector<int>{1, 2, 4, 8}));
  EXPECT_EQ((std::vector<int>{StorageByte(0x3000), StorageByte(0x4000), StorageByte(0x3001), StorageByte(0x4001)}),
            (std::vector<int>{3, 3, 12, 12}));
  EXPECT_EQ(Sr(0x2628), 1u << 3);
  EXPECT_EQ(Sr(0x1140), 1u << (4 + 3));
  EXPECT_EQ(Sr(0x1318), 4u);
  // The next transfer of the ID starts at block 0 again.
  S(0x2628, 0xFFFFFF);
  FillHost(0x50, 0x77);
  Command(0x1380, 3, 0x50, 2);
  EXPECT_EQ(StorageByte(0x1000), 0x77);
  EXPECT_EQ(Sr(0x2628), 1u << 3);
  // An ID never described: overflows.
  Command(0x1380, 6, 0x50, 1);
  EXPECT_EQ(Sr(0x1310), 2u);
}

TEST_F(StorageEngineTest, ChannelsRebuildSendOrStayIdleAsTheirWordsSay) {
  CoresUp();
  // Buffers 0 to 2 of a stripe of h = 3 at 0x100, 0x200, 0x300 (parity at 0x300), 2 rows.
  const uint8_t data[2][2] = {{0x11, 0x22}, {0x44, 0x88}};
  for (uint32_t k = 0; k < 2; ++k)
    for (uint32_t r = 0; r < 2; ++r) Ddr().Write((0x100 * (k + 1) + r) * 1024, 1, data[r][k]);
  for (uint32_t r = 0; r < 2; ++r) Ddr().Write((0x300 + r) * 1024, 1, uint32_t(data[r][0] ^ data[r][1]));
  // Channel 1 of group 0: G = 1 rebuilds buffer 0 from buffers 1 and 2 and sends nothing.
  S(0x2244, 0x900);
  S(0x2250, 1 << 16 | 3);
  S(0x2254, 1 << 20 | 1 << 16 | 0 << 8 | 1 << 4 | 1);  // h 2
  S(0x2258, 0x200 | 1 << 23);
  S(0x2258, 0x300 | 2 << 23);
  S(0x2200, 0xF03);  // channel 0 was never programmed: idle
  EXPECT_EQ(engine_->Runs(0), 0);
  EXPECT_EQ(engine_->Runs(1), 1);
  EXPECT_EQ((std::vector<int>{StorageByte(0x900), StorageByte(0x901)}), (std::vector<int>{0x11, 0x44}));
  EXPECT_EQ(engine_->LinkPackets(), 0);
  EXPECT_EQ(Sr(0x23F8), 2u);
  // A new C + 4 empties the queue: the channel stays idle however often its group runs.
  S(0x2244, 0x900);
  S(0x2200, 0xF03);
  EXPECT_EQ(engine_->Runs(1), 1);
}

TEST_F(StorageEngineTest, LateFlagsShowOnTheReadAfterTheLateOnes) {
  Install("storage.engine.late = 2");
  CoresUp();
  S(0x2400, 0x10);
  S(0x2600, 0 << 20 | 0 << 16 | 0);  // one buffer, 1 KB
  Command(0x1380, 0, 0, 1);          // 2 KB: the second block starts the transfer again
  EXPECT_EQ(Sr(0x2628), 0u);
  EXPECT_EQ(Sr(0x2628), 0u);
  EXPECT_EQ(Sr(0x2628), 1u);
  EXPECT_EQ(Sr(0x1140), 0u) << "each register counts its own reads";
}

TEST_F(StorageEngineTest, WithoutAStreamOnBothCoresATransferIsLostWhole) {
  H(0x1320, 0x280);
  H(0x1314, 0);  // only the host's core runs
  S(0x2400, 0x10);
  S(0x2600, 0);
  Command(0x1380, 0, 0, 1);
  EXPECT_EQ(Sr(0x2628), 0u);
  EXPECT_EQ(Sr(0x1318) + Sr(0x130C) + Sr(0x1310), 0u);
  EXPECT_EQ(engine_->LinkPackets(), 0);
}

TEST_F(StorageEngineTest, ASingleModuleBenchHasNoEngine) {
  Install("fpga.wiring = single");
  EXPECT_FALSE(engine_->Fitted());
}

TEST(StorageMemoryTest, FaultsShowInWhatIsReadAndBulkReadsMeetTheSame) {
  sim::BoardMemory m;
  m.SetSize(uint64_t(1) << 20);  // 1 MB: addresses wrap
  m.Write(0x100004, 4, 0x44332211);
  EXPECT_EQ(m.Read(4, 4), 0x44332211u);
  m.SetAddressLine(12);  // 0x1000 reaches 0
  m.Write(0x1010, 1, 0xAB);
  EXPECT_EQ(m.Read(0x10, 1), 0xABu);
  m.SetStuckBit(9, 1);  // word bit 9: bit 1 of the word's third byte
  EXPECT_EQ(m.Read(0x20, 4), 0x00020000u);
  m.AddFault(0x21, 0x000000FF);  // the last byte of word 0x21 reads inverted
  EXPECT_EQ(m.Read(0x84, 4), 0xFF020000u);
  // A bulk read across the wrap and the ignored line gives what byte reads give.
  std::vector<uint8_t> bulk(0x3000);
  m.ReadBytes(0xFF000, bulk.data(), bulk.size());
  for (uint32_t i = 0; i < bulk.size(); i += 7)
    ASSERT_EQ(bulk[i], m.Read(0xFF000 + i, 1)) << i;
  // A bulk write reaches the cells byte writes reach: 0x7FEFF's cell (that of 0x7EEFF)
  // stays.
  std::vector<uint8_t> out(0x2000, 0x5A);
  m.WriteBytes(0x7FF00, out.data(), out.size());
  for (uint32_t a = 0x7FF00; a < 0x81F00; a += 5) ASSERT_EQ(m.Read(a, 1), 0x5Au) << a;
  EXPECT_EQ(m.Read(0x7EEFF, 1), 0u);
}

TEST(StorageMemoryTest, TheStorageBoardDdrTakesItsScenarioFaults) {
  sim::Scenario s;
  std::string error;
  ASSERT_TRUE(s.ParseText("storage.ddr.size = 2\nstorage.ddr.faults = 80000:1 3:80000000", "t", error)) << error;
  sim::BoardMemory m;
  m.TakeStorageFaults(s);
  EXPECT_EQ(m.Read(3, 1), 0x01u) << "word 0x80000 is word 0 of 2 MB";
  EXPECT_EQ(m.Read(0x200003, 1), 0x01u);
  EXPECT_EQ(m.Read(0x0C, 1), 0x80u);
  EXPECT_FALSE(s.ParseText("storage.ddr.faults = 10:0", "t", error));
  EXPECT_FALSE(s.ParseText("storage.regs = 2FF8", "t", error));
}

TEST(PictureMemoryFaultTest, AStuckBitAndAnAddressLineOfThePictureMemory) {
  sim::Scenario s;
  std::string error;
  ASSERT_TRUE(s.ParseText("host.hbuf.stuck_bit = 24\nhost.hbuf.stuck_level = 1\nhost.hbuf.address_line = 3", "t",
                          error))
      << error;
  sim::PictureMemory m(s);
  sim::PictureMemory::Burst b{};
  for (uint32_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 2);
  m.Write(7, b);
  const sim::PictureMemory::Burst r = m.Read(7);
  // Bytes 8 to 15 reach the cells of 0 to 7 (the later writes stay); bit 24 is bit 0 of
  // each word's first byte.
  EXPECT_EQ(r[0], uint8_t(16 | 1));
  EXPECT_EQ(r[8], uint8_t(16 | 1));
  EXPECT_EQ(r[9], 18);
  EXPECT_EQ(r[16], uint8_t(48 | 1));

  ASSERT_TRUE(s.ParseText("host.hbuf.address_line = 10", "t", error));
  sim::PictureMemory n(s);
  n.Write(8 + 3, b);  // burst bit 3 (byte bit 10) is not decoded
  EXPECT_EQ(n.Read(3)[1], 2);
}

}  // namespace
