// What the codec modules show of themselves besides their mailbox requests: the mailbox
// memory both sides reach (the PC by pages, the module as its registers), the FPGAs'
// port check register, and the time-code inserter with its field counter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "access/codec_mbx_cmds.h"
#include "access/genlock_waits.h"
#include "access/window.h"
#include "settings/global_vars.h"
#include "sim/codec_mailbox.h"
#include "sim/codec_regs.h"
#include "sim/codec_timecode.h"
#include "sim_fixture.h"

namespace {

class CodecDprSimTest : public SimTest {
 protected:
  // A unit of the scenario with the codec boards selected from the PC.
  void Start(const std::string& scenario) {
    InstallSim(scenario);
    G.gModAct = 0xFF;
    G.gNmmBrdCache = G.gNmmPageCache = -1;
    VSelCod(1);
  }
  sim::CodecMailbox& Mbx() { return *Sim().Find<sim::CodecMailbox>(); }
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }
  sim::CodecTimecode& Tc() { return *Sim().Find<sim::CodecTimecode>(); }
  // Bytes of module m's slot on a page, through its base board's port.
  void HostWrite(int m, int page, int at, const std::vector<uint8_t>& bytes) {
    VSelMod(m);
    VSetPage(page);
    VSetAddInc(VMbxSlotAddr(m) + at);
    for (uint8_t b : bytes) PortWr8(G.gSelModPort, b);
  }
  std::vector<uint8_t> HostRead(int m, int page, int at, int count) {
    VSelMod(m);
    VSetPage(page);
    VSetAddInc(VMbxSlotAddr(m) + at);
    std::vector<uint8_t> out;
    for (int i = 0; i < count; ++i) out.push_back(PortRd8(G.gSelModPort));
    return out;
  }
};

TEST_F(CodecDprSimTest, TheMailboxPagesAreTheModulesOwnRegisters) {
  Start("");
  // Page p, byte j of the slot is register 0x4000 + 32 p + j of that module only.
  HostWrite(3, 0x10, 4, {0x11, 0x22, 0x33, 0x44});
  EXPECT_EQ(Regs().Reg(3, 0x4204, 4), 0x44332211u);
  EXPECT_EQ(Regs().Reg(2, 0x4204, 4), 0u);
  HostWrite(6, 0xFF, 31, {0x5A});
  EXPECT_EQ(Regs().Reg(6, 0x5FFF, 1), 0x5Au);
  // What the module writes the PC reads; beyond 0x5FFF the registers are its own.
  Regs().SetReg(7, 0x4020, 4, 0xA1B2C3D4u);
  EXPECT_EQ(HostRead(7, 1, 0, 4), (std::vector<uint8_t>{0xD4, 0xC3, 0xB2, 0xA1}));
  Regs().SetReg(7, 0x5FFE, 4, 0x04030201u);
  EXPECT_EQ(HostRead(7, 0xFF, 30, 2), (std::vector<uint8_t>{0x01, 0x02}));
  EXPECT_EQ(Regs().Reg(7, 0x6000, 2), 0x0403u);
  Regs().SetReg(7, 0x6000, 1, 0x99);
  EXPECT_EQ(HostRead(7, 0, 0, 1), (std::vector<uint8_t>{0}));
}

TEST_F(CodecDprSimTest, ARequestThatWritesTheMailboxMemoryKeepsWhatItWrote) {
  Start("");
  VSelMod(2);
  // Bytes 1000 and 128 lie on pages 31 and 4 of the slot, among the request's pages
  // (beyond the bytes these requests and replies take).
  VWr8(0x4000 + 1000, 0x5A);
  std::vector<int32_t> block(64);
  for (int i = 0; i < 64; ++i) block[size_t(i)] = 0x80 + i;
  VWrBlkLong(0x4000 + 128, 2, 64, 4, block);
  EXPECT_EQ(Mbx().DprByte(2, 1000), 0x5A);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(Mbx().DprByte(2, 128 + i), 0x80 + i) << i;
  std::vector<int32_t> back(64);
  VRdBlk(0x4000 + 128, 0, 64, 1, back, 0);
  EXPECT_EQ(back, block);
  EXPECT_EQ(VRd8(0x4000 + 1000), 0x5A);
}

TEST_F(CodecDprSimTest, FlippedBitsShowOnlyInTheModulesOwnReads) {
  Start("codec.dpr.flip = 0:200:01 0:201:F0");
  HostWrite(0, 0x10, 0, {0x40, 0x41, 0x42});
  EXPECT_EQ(Regs().Reg(0, 0x4200, 4), 0x0042B141u);
  EXPECT_EQ(Regs().Reg(0, 0x4202, 1), 0x42u);
  EXPECT_EQ(Regs().Reg(1, 0x4200, 1), 0u) << "another module";
  EXPECT_EQ(HostRead(0, 0x10, 0, 2), (std::vector<uint8_t>{0x40, 0x41})) << "the PC reads true";
  VSelMod(0);
  EXPECT_EQ(VRd32(0x4200), 0x0042B141u);
}

TEST_F(CodecDprSimTest, ThePortCheckGivesTheRegisterBeforeItThenItsByte) {
  Start("codec.port.flip = 0x40");
  for (int port : {0x308, 0x330}) {
    PortIdxWr8(port, 0xFF);
    PortWr8(port, 0x3C);
    PortIdxWr8(port, 0x77);
    EXPECT_EQ(PortIdxRd8(port), 0x77) << port;
    PortIdxWr8(port, 0xFF);
    const uint8_t first = PortRd8(port), second = PortRd8(port), third = PortRd8(port);
    if (port == 0x330) {
      EXPECT_EQ(first, 0x76) << "module 6 reads bit 0 inverted";
      EXPECT_EQ(second, 0x3D);
    } else {
      EXPECT_EQ(first, 0x77);
      EXPECT_EQ(second, 0x3C);
      EXPECT_EQ(third, 0x3C);
    }
  }
  // Any other register reads the byte last written at the port.
  PortIdxWr8(0x30A, 0x12);
  PortWr8(0x30A, 0x34);
  EXPECT_EQ(PortRd8(0x30A), 0x34);
}

TEST_F(CodecDprSimTest, TheTimeCodeInserterKeepsBothBlocksAndCountsFields) {
  Start("genlock.std = 625i");
  VSelMod(5);
  VWr32(0x2144, 0x80);
  for (uint32_t d = 0; d < 8; ++d) VWr32(0x2140, d + 1);
  VWr32(0x2144, 0xA0);
  for (uint32_t d = 0; d < 8; ++d) VWr32(0x2140, 0x10 + d);
  EXPECT_EQ(Tc().Digits(5, 0), (sim::CodecTimecode::Block{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Tc().Digits(5, 1), (sim::CodecTimecode::Block{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}));
  EXPECT_EQ(VRd32(0x2144), 0xA0u);

  // The counter keeps what is written and steps at each field start (20 ms at 625i).
  Glk_WaitVcntFld(0, 1);
  VWr32(0x114C, 0xFE);
  EXPECT_EQ(VRd32(0x114C), 0xFEu);
  Glk_WaitVcntAny(25);
  EXPECT_EQ(VRd32(0x114C), 0xFEu) << "the same field";
  for (int f = 1; f <= 3; ++f) {
    Glk_WaitVcntAny(25);
    EXPECT_EQ(VRd32(0x114C), 0xFEu + uint32_t(f)) << f;
  }
  EXPECT_EQ(Tc().Counter(4), Tc().Counter(3)) << "modules not written count from the start alike";

  // Every third field start is missed.
  Start("codec.tc.skip = 3");
  VSelMod(0);
  Glk_WaitVcntFld(0, 1);
  VWr32(0x114C, 0);
  std::vector<uint32_t> counts;
  for (int f = 0; f < 7; ++f) {
    Glk_WaitVcntAny(25);
    counts.push_back(VRd32(0x114C));
  }
  EXPECT_EQ(counts, (std::vector<uint32_t>{0, 1, 2, 2, 3, 4, 4}));
}

}  // namespace
