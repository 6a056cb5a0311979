// The simulated FPGA blocks the transceiver test menu drives: the codec modules' FPLL,
// input lock, output PLL bits, processor bus, bridge and DMA, and the host board
// module's transfer engines.
#include <gtest/gtest.h>

#include <cstdint>

#include "sim/codec_regs.h"
#include "sim/fpga_module.h"
#include "sim/host_cpu.h"
#include "sim_fixture.h"

namespace {

// Every register access in these cases goes to codec module 2, so only the scenario entries below
// that begin with 2 reach it.
constexpr int kM = 2;

class CodecXcvrModelsTest : public SimTest {
 protected:
  sim::FpgaModules& Fpga() { return *Sim().Find<sim::FpgaModules>(); }
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }
  // Reads and writes take a width in bytes, 4 unless given; a width of 1 reaches a single byte,
  // such as the input bytes from 0x1020 onward.
  uint32_t Rd(uint32_t a, int w = 4) { return Regs().Reg(kM, a, w); }
  void Wr(uint32_t a, uint32_t v, int w = 4) { Regs().SetReg(kM, a, w, v); }
  sim::HostSpace& Host() { return Sim().Find<sim::HostCpu>()->Space(); }
  // Host offsets are relative to HostSpace::kFpgaBase, so the transfer engine's registers are
  // named by their offset in the host board's module.
  uint32_t HostRd(uint32_t off) { return Host().Read(sim::HostSpace::kFpgaBase + off, 4); }
  void HostWr(uint32_t off, uint32_t v) { Host().Write(sim::HostSpace::kFpgaBase + off, 4, v); }
};

TEST_F(CodecXcvrModelsTest, TheFpllClockFollowsItsCounters) {
  ExpectProtocolFaults({"write of the read-only clock word"});
  // At power-up the clock is 74250 x 32 / 8 = 297000, and the word at 0x1244, the difference from
  // that value, starts at 0.
  EXPECT_EQ(Rd(0x1240), 297000u) << "M 32, N 1, C0 8 at power-up";
  EXPECT_EQ(Rd(0x1244), 0u);
  Wr(0x8000, 2);
  Wr(0x8000 + 4 * 0x110, 6);  // C0
  Wr(0x8000 + 4 * 0x111, 8);  // C0 bit 8: 262
  // After C0 becomes 262 the clock is 74250 x 32 / 262 = 9068 by integer division, and the
  // difference word reads 9068 - 297000 = -287932 as a signed value.
  EXPECT_EQ(Rd(0x1240), 74250u * 32 / 262);
  EXPECT_EQ(int32_t(Rd(0x1244)), int32_t(74250 * 32 / 262) - 297000);
  // This write is the one expected protocol fault, and the value 5 is dropped.
  Wr(0x1240, 5);
  EXPECT_EQ(Rd(0x1240), 74250u * 32 / 262) << "read only";
  // Writing 3 here instead of 2 makes the counter write below count as untaken, yet that write
  // still reaches the counter, since the clock then reads 0.
  Wr(0x8000, 3);
  Wr(0x8000 + 4 * 0x12C, 0);  // N 0 written without the bus
  EXPECT_EQ(Rd(0x1240), 0u) << "no clock while N is 0";
  EXPECT_EQ(Fpga().CodecRegsOf(kM)->fpll->UntakenWrites(), 1);
  // 0x1248 holds whatever is written, unlike the clock word beside it.
  Wr(0x1248, 0x10116);
  EXPECT_EQ(Rd(0x1248), 0x10116u);
}

TEST_F(CodecXcvrModelsTest, AnInputLocksAtTheModeAndRateOfItsSignal) {
  // Each signals and status entry begins with module 2, and its second field picks the input byte:
  // 1 for 0x1021, 2 for 0x1022, 0 for 0x1020. The status entry's 3F is the byte input 0 shows.
  InstallSim("fpga.inputs.signals = 2:1:4:08 2:2:5:00\nfpga.inputs.status = 2:0:3F\nfpga.outputs.pll50 = 0xA5");
  sim::GxBlock& gx = *Fpga().CodecGx(kM);
  EXPECT_EQ(Rd(0x1021, 1), 0u) << "mode 0 at power-up";
  Wr(0x1021, 0xA0, 1);
  EXPECT_EQ(Rd(0x1021, 1), 0x28u) << "3G level B at 2970: locked, with its flags";
  // Channel 8's word 0x13A is the rate input 1 locks against, so changing it alone drops the lock
  // and the byte reads 0.
  gx.SetWord(8, 0x13A, 0x08);
  EXPECT_EQ(Rd(0x1021, 1), 0u) << "the rate of the wrong standard";
  // SD: mode 0 at 1485 Mb/s.
  EXPECT_EQ(Rd(0x1022, 1), 0u);
  // Setting channel 10's word locks input 2, which then reads 0x20.
  gx.SetWord(10, 0x13A, 0x08);
  EXPECT_EQ(Rd(0x1022, 1), 0x20u);
  EXPECT_EQ(Rd(0x1020, 1), 0x3Fu) << "an input without a signal keeps its byte";
  Wr(0x1020, 0x11, 1);
  EXPECT_EQ(Rd(0x1020, 1), 0x11u);
  // The outputs' PLL bits beside the temperature history.
  EXPECT_EQ(Rd(0x1060, 1), 0xA5u);
  // A 4-byte write here picks history entry 1, whose number comes back in bits 15-12.
  Wr(0x1060, 1);
  EXPECT_EQ(Rd(0x1060) >> 12 & 0xF, 1u) << "the history's entry, as written";
}

TEST_F(CodecXcvrModelsTest, TheProcessorBusReachesRegistersInTheirWindowAndMemoryElsewhere) {
  ExpectProtocolFaults({"channel select written"});  // register 0x1000 taken as any register
  // The processor bus address 0xFF201000 lands on the module's register 0x1000, so on this bus the
  // register window starts at 0xFF200000.
  Regs().BusWrite(kM, 0xFF201000u, 7);
  EXPECT_EQ(Rd(0x1000), 7u);
  // Addresses outside the register window go to the module's processor memory, and a bus read and
  // a direct Memory read see the same word.
  for (uint32_t a : {0x1C000000u, 0xFFE00000u, 0xFF400000u}) {
    Regs().BusWrite(kM, a, a ^ 0x5A5A5A5Au);
    EXPECT_EQ(Regs().BusRead(kM, a), a ^ 0x5A5A5A5Au);
    EXPECT_EQ(Regs().Memory(kM).Read(a, 4), a ^ 0x5A5A5A5Au);
  }
  EXPECT_EQ(Regs().BusRead(kM + 1, 0x1C000000u), 0u) << "each module's processor has its own memory";
}

TEST_F(CodecXcvrModelsTest, TheBridgeTakesTheWordsOfItsCommandOnly) {
  ExpectProtocolFaults({"bridge data word"});
  sim::CodecDma& dma = *Fpga().CodecRegsOf(kM)->dma;
  // A data word sent before any command has nowhere to go and is counted as dropped.
  Wr(0x1088, 1);
  EXPECT_EQ(dma.BridgeDropped(), 1) << "no command yet";
  // The low bits hold the byte count less one: 7 for 8 bytes, so two 4-byte words are taken.
  Wr(0x1084, 0x80000007);  // 8 bytes
  Wr(0x1080, 0x40);
  // The first two words land at 0x40 and 0x44, and the third goes past the 8 bytes and is dropped,
  // bringing the count to 2.
  for (uint32_t v : {10u, 11u, 12u}) Wr(0x1088, v);
  EXPECT_EQ(dma.FpgaWord(0x40), 10u);
  EXPECT_EQ(dma.FpgaWord(0x44), 11u);
  EXPECT_EQ(dma.FpgaWord(0x48), 0u);
  EXPECT_EQ(dma.BridgeDropped(), 2);
  EXPECT_EQ(Rd(0x1084), 0x80000007u);
}

TEST_F(CodecXcvrModelsTest, TheDmaRunsItsTableOnlyWhileEnabled) {
  sim::CodecDma& dma = *Fpga().CodecRegsOf(kM)->dma;
  // Two descriptors at 0x100: 8 bytes to FPGA 0x20, then the last, 4 bytes to 0x80.
  const uint32_t table[8] = {0x20, 7, 0x1000, 0, 0x80, 0x80000003u, 0x2000, 0};
  for (uint32_t i = 0; i < 8; ++i) Regs().BusWrite(kM, 0x100 + 4 * i, table[i]);
  Regs().BusWrite(kM, 0x1000, 0x11);
  Regs().BusWrite(kM, 0x1004, 0x22);
  Regs().BusWrite(kM, 0x2000, 0x33);
  // Before the enable write to 0x101C, writing the table address starts nothing and the status
  // stays 0.
  Wr(0x10A4, 0x100);
  EXPECT_EQ(Rd(0x1140), 0u) << "not enabled";
  Wr(0x101C, 0x1F);
  // Once enabled, the same write runs both descriptors: 0x1000 and 0x1004 go to FPGA 0x20 and
  // 0x24, 0x2000 goes to 0x80, and status bit 1 is set.
  Wr(0x10A4, 0x100);
  EXPECT_EQ(Rd(0x1140), 2u);
  EXPECT_EQ(dma.WriteBlocks(), 2);
  EXPECT_EQ(dma.FpgaWord(0x24), 0x22u);
  EXPECT_EQ(dma.FpgaWord(0x80), 0x33u);
  // Back: the FPGA words into the processor's memory.
  dma.SetFpgaWord(0x20, 0x99);
  // 0x10A0 walks the same table the other way, so FPGA 0x20 goes to processor 0x1000, and bit 0
  // joins bit 1 for a status of 3.
  Wr(0x10A0, 0x100);
  EXPECT_EQ(Rd(0x1140), 3u);
  EXPECT_EQ(Regs().BusRead(kM, 0x1000), 0x99u);
  // Writing 2 clears bit 1 only, leaving 3 & ~2 = 1.
  Wr(0x1140, 2);
  EXPECT_EQ(Rd(0x1140), 1u) << "a written bit clears";
}

TEST_F(CodecXcvrModelsTest, TheTransferEngineReceivesBackOnlyThroughARunningCore) {
  // With late set to 2, a transfer's status shows only on the third status read; the first two
  // reads return 0.
  InstallSim("fpga.kway.late = 2");
  sim::KwayEngine& k = *Fpga().HostRegs()->kway;
  constexpr uint32_t K = 0x19C0, kCore = 0x16C0;
  // A send sets bit 31 of the slot's word 0. The last step shows that without it, a size word
  // starts no transfer.
  auto send = [&](int n, uint32_t id, uint32_t sizeWord) {
    HostWr(K + 0x40 * n, 0x80000000u);
    HostWr(K + 0x40 * n + 4, id << 16);
    HostWr(K + 0x40 * n + 0x10, sizeWord);
  };
  // Channel 6's room is set to 0x1000 and reads back at 0x21C, and receiving uses it up.
  HostWr(K + 0x204, 1);
  HostWr(K + 0x200, 0x0E);  // channel 6
  HostWr(K + 0x20C, 0x1000);
  EXPECT_EQ(HostRd(K + 0x21C), 0x1000u) << "channel 6 in the low half";
  send(1, 0x0E, 0x80800000u);
  EXPECT_EQ(HostRd(K + 0x38), 0u);
  EXPECT_EQ(HostRd(K + 0x38), 0u);
  // With no core running, the receive times out, and bit 22 (0x00400000) joins bit 1.
  EXPECT_EQ(HostRd(K + 0x38), 0x00400002u) << "late by two reads; no stream: receive time-out";
  EXPECT_EQ(k.Packets(1), 4);

  // The core brought up and its stream resolved.
  HostWr(kCore + 0x20, 0x87);
  HostWr(kCore + 0x20, 0x280);
  HostWr(kCore + 0x14, 0);
  // Writing all ones clears the whole status, since every written bit clears.
  HostWr(K + 0x38, 0xFFFFFFFF);
  send(1, 0x0E, 0x80800000u);
  // The loop spends the two late reads and one more. The status then stays until cleared, so the
  // fourth read still shows it.
  for (int i = 0; i < 3; ++i) HostRd(K + 0x38);
  // Through the running core, bit 14 (0x00004000) replaces the time-out bit, and the core counts
  // the 4 packets.
  EXPECT_EQ(HostRd(K + 0x38), 0x00004002u);
  EXPECT_EQ(HostRd(kCore + 0x18), 4u) << "packets received by the core";
  EXPECT_EQ(HostRd(K + 0x21C), 0u) << "the room used";
  HostWr(K + 0x38, 0xFFFFFFFF);
  send(1, 0x0E, 0x80800000u);
  for (int i = 0; i < 3; ++i) HostRd(K + 0x38);
  EXPECT_EQ(HostRd(K + 0x38), 0x00400002u) << "no room left";
  // Only bit 22 is written, so 0x00400002 becomes 2.
  HostWr(K + 0x38, 0x00400000);
  EXPECT_EQ(HostRd(K + 0x38), 0x2u) << "only the written bits clear";
  // A valid word 0 is needed.
  HostWr(K + 0xC0, 0);
  HostWr(K + 0xD0, 0x80800000u);
  EXPECT_EQ(k.Transfers(), 3);
}

}  // namespace
