// The dual-port RAMs as the host side reaches them, and the host FPGA's generators: the
// codec video FPGA's CBI window onto the modules' mailbox memories (pages, control
// bytes, faults), the PC DPRAM's faulty bits and a held processor's mailbox, the move
// generator's copies and the pattern generator's status.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "access/window.h"
#include "sim/codec_mailbox.h"
#include "sim/codec_regs.h"
#include "sim/host_cpu.h"
#include "sim/host_generators.h"
#include "sim/host_services.h"
#include "sim/scenario.h"
#include "sim_fixture.h"

namespace {

using sim::CodecMailbox;
// The byte at this address picks which 32-byte page of each module's mailbox memory the module
// windows show, one value for all eight windows.
constexpr uint32_t kCbiPage = CodecMailbox::kCbiBase + 0x2A;
// Byte 0 of module m's window.
uint32_t Window(int m) { return CodecMailbox::kCbiBase + uint32_t(CodecMailbox::SlotAddr(m)); }

class DpramWindowsTest : public SimTest {
 protected:
  sim::HostCpu& Host() { return *Sim().Find<sim::HostCpu>(); }
  sim::HostSpace& Space() { return Host().Space(); }
  CodecMailbox& Mbx() { return *Sim().Find<CodecMailbox>(); }
  sim::HostSpace& Module(int m) { return Sim().Find<sim::CodecRegs>()->Space(m); }
  sim::HostGenerators& Gen() { return *Sim().Find<sim::HostGenerators>(); }
  sim::PictureMemory& Hbuf() { return Sim().Find<sim::HostServices>()->Hbuf(); }
};

TEST_F(DpramWindowsTest, TheCbiWindowIsEachModulesMailboxMemoryPageByPage) {
  for (int m = 0; m < 8; ++m) {
    // Byte 3 of page 5 is byte 5 x 32 + 3 = 163 past kDprRegs in the module's own space.
    Space().Write(kCbiPage, 1, 0x05);
    Space().Write(Window(m) + 3, 1, uint32_t(0x30 + m));
    EXPECT_EQ(Module(m).Read(CodecMailbox::kDprRegs + 5 * 32 + 3, 1), uint32_t(0x30 + m)) << m;
    Module(m).Write(CodecMailbox::kDprRegs + 200 * 32 + 31, 1, uint32_t(0x80 + m));
    // 200 is above 127, so the page register keeps all eight bits.
    Space().Write(kCbiPage, 1, 200);  // all 8 bits of the page
    EXPECT_EQ(Space().Read(Window(m) + 31, 1), uint32_t(0x80 + m)) << m;
  }
  EXPECT_EQ(Window(5), 0xFF2300E0u);
  EXPECT_EQ(Window(6), 0xFF230240u);
  // Wider accesses, the first byte lowest, across two modules' windows.
  Space().Write(Window(1) - 2, 4, 0x44332211);
  EXPECT_EQ(Mbx().DprByte(0, 200 * 32 + 30), 0x11);
  EXPECT_EQ(Mbx().DprByte(0, 200 * 32 + 31), 0x22);
  EXPECT_EQ(Mbx().DprByte(1, 200 * 32), 0x33);
  EXPECT_EQ(Space().Read(Window(1), 2), 0x4433u);
  EXPECT_EQ(Space().Read(kCbiPage, 1), 200u);
}

TEST_F(DpramWindowsTest, ControlBytesOfBothBasesAreRecordedAndTheSecondReachesTheAudioWindow) {
  // Each control byte write is recorded with its address, and the control byte reads back the last
  // value written, 1.
  Space().Write(CodecMailbox::kCbiControl, 1, 0);
  Space().Write(CodecMailbox::kCbiControl, 1, 1);
  Space().Write(CodecMailbox::kCbiSecondControl, 1, 0x5A);
  std::vector<std::pair<uint32_t, int>> got;
  for (const auto& w : Mbx().CbiControlWrites()) got.push_back({w.address, w.value});
  const uint32_t first = CodecMailbox::kCbiControl, second = CodecMailbox::kCbiSecondControl;
  EXPECT_EQ(got, (std::vector<std::pair<uint32_t, int>>{{first, 0}, {first, 1}, {second, 0x5A}}));
  EXPECT_EQ(Space().Read(CodecMailbox::kCbiControl, 1), 1u);
  // The audio window's DPRAM byte (page 0, byte 0x2B) holds it.
  EXPECT_EQ(Space().Read(CodecMailbox::kCbiSecondControl, 1), 0x5Au);
}

TEST_F(DpramWindowsTest, CbiFaultsInvertTheirBitsOnTheHostSideOnly) {
  // Each fault entry is module:page:byte:mask in hex. So 2:5:3:1 flips bit 0 of module 2's byte 3
  // on page 5, and 7:0:1F:F0 flips the top four bits of module 7's byte 31 on page 0.
  InstallSim("codec.dpram.faults = 2:5:3:1, 7:0:1F:F0\n");
  Space().Write(kCbiPage, 1, 5);
  Space().Write(Window(2) + 3, 1, 0x40);
  // The host reads 0x40 XOR 1 = 0x41, while the stored byte and the module's own read stay 0x40.
  EXPECT_EQ(Space().Read(Window(2) + 3, 1), 0x41u);
  EXPECT_EQ(Space().Read(Window(3) + 3, 1), 0x00u) << "another module's byte is sound";
  EXPECT_EQ(Mbx().DprByte(2, 5 * 32 + 3), 0x40) << "what was written is kept";
  EXPECT_EQ(Module(2).Read(CodecMailbox::kDprRegs + 5 * 32 + 3, 1), 0x40u) << "the module reads it true";
  Space().Write(kCbiPage, 1, 0);
  EXPECT_EQ(Space().Read(Window(7) + 31, 1), 0xF0u);
  Space().Write(kCbiPage, 1, 1);
  EXPECT_EQ(Space().Read(Window(7) + 31, 1), 0x00u) << "on its page only";

  // These are refused: module 8 (modules run 0 to 7), page 0x100 (past eight bits), byte 0x20
  // (past 32 bytes), mask 0, and an entry with no mask.
  for (const char* bad : {"8:0:0:1", "0:100:0:1", "0:0:20:1", "0:0:0:0", "0:0:0"}) {
    sim::Scenario s;
    std::string error;
    EXPECT_FALSE(s.ParseText(std::string("codec.dpram.faults = ") + bad + "\n", "t", error)) << bad;
  }
}

TEST_F(DpramWindowsTest, PcDprFaultsInvertTheirBitsFromTheWindowOnly) {
  // Each entry is offset:mask in hex, and every masked bit reads inverted through the window.
  InstallSim("host.dpr.faults = 0:1 1234:8 7FFE:80\n");
  for (uint32_t off : {0x0u, 0x1234u, 0x7FFEu}) WinWr8(off, 0x46);
  // 0x46 XOR 1 is 0x47, XOR 8 is 0x4E and XOR 0x80 is 0xC6.
  EXPECT_EQ(WinRd8(0x0), 0x47);
  EXPECT_EQ(WinRd8(0x1234), 0x4E);
  EXPECT_EQ(WinRd8(0x7FFE), 0xC6);
  // A 16-bit read at 0x1233 takes the unwritten byte at 0x1233 as its low byte and the faulted
  // 0x4E at 0x1234 as its high byte.
  EXPECT_EQ(WinRd16(0x1233), 0x4E00);
  EXPECT_EQ(Sim().Peek(0x1234, 1), 0x46u) << "the processor's view is true";
  // These are refused: offset 0x8000 (past 0x7FFF), mask 0, no mask, and a five-digit offset.
  for (const char* bad : {"8000:1", "10:0", "10", "12345:1"}) {
    sim::Scenario s;
    std::string error;
    EXPECT_FALSE(s.ParseText(std::string("host.dpr.faults = ") + bad + "\n", "t", error)) << bad;
  }
}

TEST_F(DpramWindowsTest, AHeldProcessorsMailboxIsMemoryAndItStartsAfreshWhenReleased) {
  // Writing 1 to kDprHostReset holds the processor, so the 256 writes after it are stored and read
  // back as plain memory.
  WinWr8(kDprHostReset, 1);
  for (uint32_t off = 0; off < 0x100; ++off) WinWr8(off, uint8_t(off));
  EXPECT_EQ(WinRd8(1), 0x01);
  EXPECT_TRUE(Host().WroteAll(2, 0xFF));
  WinWr8(kDprHostReset, 0);
  // The next request is only what is written from now on.
  EXPECT_FALSE(Host().WroteAny(2, 0xFF));
  WinWr8(0, 0x01);
  WinWr8(1, 0x80);
  // The doorbell makes the processor reply in the mailbox: byte 1 is cleared and byte 2 carries 1.
  WinWr8(kDprDoorbell, 0);
  EXPECT_EQ(WinRd8(1), 0x00);
  EXPECT_EQ(WinRd8(2), 0x01) << "version major";
  EXPECT_TRUE(ProtocolFaults().empty());
}

TEST_F(DpramWindowsTest, AMoveCopiesItsCountOfBurstsAsReadBeforeWritten) {
  for (uint32_t b = 0; b < 4; ++b) {
    sim::PictureMemory::Burst burst{};
    burst.fill(uint8_t(0x10 + b));
    Hbuf().Write(0x100 + b, burst);
  }
  // Overlapping: source 0x100 to 0x103 onto 0x102 to 0x105.
  Space().Write(sim::HostGenerators::kSource, 4, 0x40000100);
  Space().Write(sim::HostGenerators::kDest, 4, 0x102);
  Space().Write(sim::HostGenerators::kControl, 2, 0x90);
  // The count is the last write before the move appears, and as the later write of 0 shows, each
  // count write is recorded as a move.
  Space().Write(sim::HostGenerators::kCount, 2, 4);
  for (uint32_t b = 0; b < 4; ++b) EXPECT_EQ(Hbuf().Byte(0x102 + b, 5), 0x10 + b) << b;
  ASSERT_EQ(Gen().Moves().size(), 1u);
  EXPECT_TRUE(Gen().Moves()[0].flag);
  EXPECT_EQ(Gen().Moves()[0].count, 4u);
  EXPECT_EQ(Space().Read(sim::HostGenerators::kControl, 2), 0x90u);
  // A count of 0 moves nothing, and is recorded.
  Space().Write(sim::HostGenerators::kCount, 2, 0);
  EXPECT_EQ(Gen().Moves().size(), 2u);
}

TEST_F(DpramWindowsTest, ThePatternGeneratorKeepsItsSelectionAndReadsItsStatus) {
  InstallSim("host.patgen.status = 0x9F\n");
  // The select word keeps 0x1A. The write of 0 to the status is recorded like the other write, yet
  // the status still reads the scenario's 0x9F.
  Space().Write(sim::HostGenerators::kSelect, 2, 0x001A);
  Space().Write(sim::HostGenerators::kStatus, 2, 0);
  EXPECT_EQ(Space().Read(sim::HostGenerators::kSelect, 1), 0x1Au);
  EXPECT_EQ(Space().Read(sim::HostGenerators::kStatus, 2), 0x9Fu);
  EXPECT_EQ(Gen().Writes().size(), 2u);
}

}  // namespace
