// The transfer engine, bridge and DMA tests of the transceiver test menu, against the
// host module's simulated engines and codec module 3's data movers.
#include <gtest/gtest.h>

#include <string>

#include "transceiver/xcvr_test_menu.h"
#include "xcvr_support.h"

namespace {

// Tests that drive the transceiver menu's K-way, proxy, bridge and DMA routines by queuing keys
// with Press or PressAt, then calling the menu function and checking the simulated engines'
// counters, registers, memory and the lines shown on screen. The fixture's accessors reach into
// the host module's K-way and proxy engines and codec module 3's DMA model. The Kway overload with
// arguments queues the loop count, Enter and a closing key before running Xcvr_KwayTest, so each
// test sets up faults with Install first. Screen and error checks read everything shown since the
// fixture started unless the rows are cleared.
class XcvrTransferTest : public XcvrTest {
 protected:
  sim::KwayEngine& Kway() { return *HostMod().kway; }
  sim::KwayEngine& Proxy() { return *HostMod().proxy; }
  sim::CodecDma& Dma() { return *Mod().dma; }
  // Reads through the module's bus rather than its register file, which is where the DMA
  // descriptor tables and buffers land.
  uint32_t Cpu(uint32_t address) { return Regs().BusRead(kXcvrModule, address); }
  // Keys must be queued before the call because the menu routine reads them while it runs: first
  // the loop count, then Enter, then the key that ends the run.
  void Kway(int transfers, const std::string& loops) {
    Press({loops, "Enter", "a"});
    Xcvr_KwayTest(transfers);
  }
};

TEST_F(XcvrTransferTest, TwoTransfersLoopBackWithTheirStatus) {
  // Three iterations of two transfers give the six transfers and one receive reset per iteration
  // checked below.
  Kway(2, "3");
  EXPECT_EQ(Kway().RxResets(), 3);
  EXPECT_EQ(Kway().Transfers(), 6);
  EXPECT_EQ(Kway().Packets(0), 12);
  EXPECT_EQ(Kway().Packets(2), 12);
  EXPECT_TRUE(Shown("Iteration number : 3"));
  EXPECT_TRUE(Shown("Nbr of PKT transmitted for itf 2: 12"));
  EXPECT_TRUE(Shown("Irq (b24=rx_err,b23:b16=rx_to,b15:b8=rx_eotf,b7:b0=tx_eotf): 00006005"));
  EXPECT_TRUE(Shown("Nbr of packet received : 8"));
  EXPECT_TRUE(Shown("All tf ok!"));
  EXPECT_FALSE(ShownIn("Bad IRQ value"));
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(HostMod().cores->Written(2, 0x10), 0xC0A87F03u) << "the core streams to 192.168.127.3";
}

TEST_F(XcvrTransferTest, AWrongStatusStopsTheLoopWithItsIteration) {
  // The faulty status starts at the second iteration, so the first passes and the loop stops on
  // the second.
  Install("fpga.kway.bad_from = 2");
  Kway(1, "5");
  EXPECT_EQ(Kway().RxResets(), 2) << "stopped at the second iteration";
  EXPECT_TRUE(Shown("Bad IRQ value : 01000004  nl = 2  Expected IRQ value : 00004004"));
  EXPECT_TRUE(Shown("Error! - Iteration = 2 IRQ = 01000004"));
  EXPECT_TRUE(Shown("Remaining_sz_ID76 = 00000000 (at offset 0x00001BDC)"));
  EXPECT_TRUE(Shown("b31:b8=flush_event,b7:b4=to_val,b3:b2=NU,b1=dis_ena_1KB,b0=rst -> 000000F0"));
  EXPECT_TRUE(Shown("Rx_pkt_err = 00000000"));
  EXPECT_FALSE(ShownIn("All tf ok!"));
}

TEST_F(XcvrTransferTest, ALoopCountOfZeroRuns100) {
  // Zero is taken as the default loop count of 100 rather than as no loops.
  Kway(1, "0");
  EXPECT_EQ(Kway().RxResets(), 100);
  EXPECT_TRUE(Shown("All tf ok!"));
}

TEST_F(XcvrTransferTest, AStatusOnTheTenthTryIsGoodOnTheEleventhItIsLate) {
  // A status that arrives after nine polls is still accepted.
  Install("fpga.kway.late = 9");
  Kway(1, "2");
  EXPECT_FALSE(ShownIn("Bad IRQ value"));
  EXPECT_TRUE(Shown("All tf ok!"));

  // Ten polls is one too many: the wrong value is reported, but the loop goes on because the
  // status read afterwards is right.
  Install("fpga.kway.late = 10");
  Kway(2, "1");
  EXPECT_TRUE(Shown("Bad IRQ value : 00000000  nl = 1  Expected IRQ value : 00006005"));
  EXPECT_FALSE(ShownIn("Error!")) << "the status read afterwards is right";
  EXPECT_TRUE(Shown("All tf ok!"));
}

TEST_F(XcvrTransferTest, AStreamCoreThatIsNotUpTimesTheReceiveOut) {
  Install("fpga.ip.link = down");
  Press({"1", "Enter", "a", "a"});  // the loops, the link error of the stream start, the end
  Xcvr_KwayTest(1);
  EXPECT_TRUE(Shown("Error! - Iteration = 1 IRQ = 00400004"));
  EXPECT_EQ(Errors(), std::vector<std::string>{"Sx=0001 Udp_StaStream - BasAdd:16C0 - Linkstatus error!"});
}

TEST_F(XcvrTransferTest, TheProxyPrintsItsCountersAndGivesUpAfterTenSeconds) {
  Press({"a"});
  Xcvr_ProxyTest();
  EXPECT_TRUE(Shown("0: 1"));
  EXPECT_TRUE(Shown("2: 1"));
  EXPECT_TRUE(Shown("IRQ: 5"));
  EXPECT_EQ(HostMod().cores->Written(3, 0x10), 0xC0A87F05u);

  // No status: the lines come after 10 s by themselves (before the key at 15 s) ...
  Install("fpga.kway.late = 1000000");
  // The key is due only at 15 s, so the lines shown earlier come from the 10 s timeout.
  PressAt(NowMs() + 15000, "a");
  Xcvr_ProxyTest();
  EXPECT_TRUE(Shown("IRQ: 0"));
  // ... or at a key, which is taken.
  screens_->rows.clear();
  const int64_t start = NowMs();
  PressAt(start + 500, "x");
  PressAt(start + 600, "a");
  Xcvr_ProxyTest();
  // The run ends at the second key, 600 ms in, not at the first key or the timeout.
  EXPECT_EQ(NowMs() - start, 600);
  EXPECT_TRUE(Shown("IRQ: 0"));
}

TEST_F(XcvrTransferTest, TheBridgeWritesItsWordsFromTheStartAddress) {
  Press({"100", "Enter", "82", "Enter", "4", "Enter"});
  Xcvr_BridgeBlockWrite();
  // The burst answer 82 is kept as 0x82 in the top byte, and the count of four words appears as
  // 0xF, one less than the 16 bytes.
  EXPECT_EQ(Reg(0x1084), 0x8200000Fu) << "burst cut to 7 bits, 16 bytes";
  EXPECT_EQ(Reg(0x1017, 1), 0x80u);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(Dma().FpgaWord(0x100 + 4 * k), 0xFFFFFFFFu - k);
  EXPECT_EQ(Dma().BridgeWords(), 4);
  EXPECT_EQ(Dma().BridgeDropped(), 0);
  EXPECT_TRUE(Shown("Start address (hexa)100"));

  Press({"200", "Enter", "1", "Enter", "0", "Enter"});
  Xcvr_BridgeBlockWrite();
  EXPECT_EQ(Reg(0x1080), 0x100u) << "a count of 0 writes nothing";
  // The word counter adds up across runs, so it stays at the first run's 4.
  EXPECT_EQ(Dma().BridgeWords(), 4);

  // A count past what one command carries is cut to it; a key ends the writes.
  Press({"0", "Enter", "0", "Enter", "FFFFFFFF", "Enter"});
  // A key 20 ms in ends the long write early, so fewer than 0x400000 words get through even though
  // the count was cut to 0xFFFFFF.
  PressAt(NowMs() + 20, "x");
  Xcvr_BridgeBlockWrite();
  EXPECT_EQ(Reg(0x1084), 0x80FFFFFFu);
  EXPECT_GT(Dma().BridgeWords(), 4);
  EXPECT_LT(Dma().BridgeWords(), 0x400000);
}

TEST_F(XcvrTransferTest, TheDmaMovesTheBlocksOutAndBackThroughTheDescriptorTables) {
  Press({"1", "Enter", "3", "Enter"});
  Xcvr_DmaTest();
  constexpr uint32_t kBase = 0xFFE00000u, kRead = kBase + 0x400, kWrite = kBase + 0x20400;
  for (uint32_t i : {0u, 1u, 31u}) {
    // Each table holds 32 descriptors of 16 bytes each, and the second table starts 0x200 past the
    // first; every block spans 0x1000 bytes.
    const uint32_t t1 = kBase + 16 * i, t2 = kBase + 0x200 + 16 * i;
    EXPECT_EQ(Cpu(t1), 0x1000 * i);
    // Only the last descriptor, index 31, carries the 0x80000000 bit.
    EXPECT_EQ(Cpu(t1 + 4), (i == 31 ? 0x80000000u : 0) | 0x10000FFFu) << i;
    EXPECT_EQ(Cpu(t1 + 8), kRead + 0x1000 * i);
    EXPECT_EQ(Cpu(t1 + 12), 0u);
    EXPECT_EQ(Cpu(t2 + 8), kWrite + 0x1000 * i);
  }
  EXPECT_EQ(Dma().WriteBlocks(), 32);
  EXPECT_EQ(Dma().ReadBlocks(), 32);
  // Out and back: the first block of the read buffer holds what the write buffer held.
  for (uint32_t w : {0u, 1u, 1023u}) EXPECT_EQ(Cpu(kRead + 4 * w), w);
  EXPECT_EQ(Dma().FpgaWord(4 * 1023), 1023u);
  EXPECT_EQ(Reg(0x101C), 0x00031F00u) << "the cache attributes kept, the engines off";
  EXPECT_EQ(Reg(0x1140), 0u) << "both bits cleared";
  EXPECT_TRUE(Shown("IRQ status (Hexa) :00000002"));
  EXPECT_TRUE(Shown("IRQ status (Hexa) :00000001"));
  EXPECT_TRUE(Shown("FPGA_BASE_ADD_FOR_DMA (Hexa) = 00000000"));
  EXPECT_TRUE(Shown("HPS_BASE_ADD_FOR_DMA_RD (Hexa) = FFE00400"));
  EXPECT_TRUE(Shown("HPS_BASE_ADD_FOR_DMA_WR (Hexa) = FFE20400"));
  EXPECT_EQ(Reg(0xC00000), 0u) << "processor memory, not registers";

  // Answering zeros moves the tables and buffers from 0xFFE00000 to 0x1C000000, with the same
  // layout.
  Press({"0", "Enter", "0", "Enter"});
  Xcvr_DmaTest();
  EXPECT_EQ(Cpu(0x1C000000u + 16 * 31 + 4), 0x90000FFFu);
  EXPECT_EQ(Cpu(0x1C000200u + 8), 0x1C020400u);
  EXPECT_TRUE(Shown("HPS_BASE_ADD_FOR_DMA_RD (Hexa) = 1C000400"));
}

}  // namespace
