// The driver of the host-to-storage transfer engine: the register words the send and
// receive commands, the transfer descriptors and the transmit channels write, the refusals
// of what would not fit, and the status panels, against the simulated engine.
#include "host_storage/l4m_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/tq27m_access.h"
#include "console/screen_draw.h"
#include "sim/host_services.h"
#include "l4m_support.h"

namespace {

using W = sim::StorageEngine::Written;
using Writes = std::vector<W>;

W Host(uint32_t offset, uint32_t value) { return {true, offset, value}; }
W Storage(uint32_t offset, uint32_t value) { return {false, offset, value}; }

class L4mEngineTest : public L4mTfTest {};

TEST_F(L4mEngineTest, TheLengthIsRoundedHalvesToEven) {
  struct Case {
    int x, d, want;
  };
  for (const Case& c : {Case{128, 2, 64}, Case{129, 2, 64}, Case{131, 2, 66}, Case{130, 2, 65}, Case{130, 4, 32},
                        Case{134, 4, 34}, Case{130, 5, 26}, Case{64008, 9, 7112}, Case{1, 2, 0}, Case{3, 2, 2},
                        Case{7, 0, 0}})
    EXPECT_EQ(TfRound(c.x, c.d), c.want) << c.x << " / " << c.d;
}

TEST_F(L4mEngineTest, SendCommandsTakeOneSegmentOrTwo) {
  // One segment: the address in 128-byte units, 64 units of 2 KB with bit 31.
  EXPECT_EQ(WritesOf([] { Q4m_StartTfTx(kHostSx, 0, 3, 0x20000, 128); }),
            (Writes{Host(0x1380, 3), Host(0x1388, 0x00100000), Host(0x138C, 0x80000040)}));
  // Two: 0x3FFF units, then the rest 0x3FFF x 16 higher; the ID word's high byte.
  EXPECT_EQ(WritesOf([] { Q4m_StartTfTx(kHostSx, 4, 1, 0x80000, 34000); }),
            (Writes{Host(0x1380, 0x401), Host(0x1388, 0x00400000), Host(0x138C, 0x00003FFF),
                    Host(0x1388, 0x0043FFF0), Host(0x138C, 0x80000269)}));
  EXPECT_TRUE(Errors().empty());

  // 32761 units is more than the engine manages: said, and written all the same.
  Press({"a"});
  EXPECT_EQ(WritesOf([] { Q4m_StartTfTx(kHostSx, 0, 0, 0, 65522); }),
            (Writes{Host(0x1380, 0), Host(0x1388, 0), Host(0x138C, 0x3FFF), Host(0x1388, 0x3FFF0),
                    Host(0x138C, 0x80003FFA)}));
  EXPECT_EQ(Errors(), std::vector<std::string>{"Not managed - Too big Tf:32761"});
  // 32767 units do not fit two segments: nothing at all is written.
  Press({"a"});
  EXPECT_TRUE(WritesOf([] { Q4m_StartTfTx(kHostSx, 0, 0, 0, 65534); }).empty());
  EXPECT_EQ(Errors().back(), "Not managed - Too big Tf:32767");
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(L4mEngineTest, ReceiveCommandsSetTheModeFirst) {
  EXPECT_EQ(WritesOf([] { Q4m_StartTfRx(kHostSx, 5, 0x14000, 130); }),
            (Writes{Host(0x13C4, 0x20), Host(0x13C0, 5), Host(0x13C8, 0xA0000), Host(0x13CC, 0x80000041)}));
  // The engine holds the ID armed for its KB: 130 in the high half of 0x13D8.
  EXPECT_EQ(Reg(kHostSx, kTfRemaining + 8), 130u << 16);
}

TEST_F(L4mEngineTest, TheDescriptorTableThenItsControlWordAndText) {
  std::string text;
  EXPECT_EQ(WritesOf([&] { L4m_SetTfDesc(kStorageSx, 1, 128, 4, 1, 0x10000, 0x1000, text); }),
            (Writes{Storage(0x2440, 0x10000), Storage(0x2444, 0x11000), Storage(0x2448, 0x12000),
                    Storage(0x244C, 0x13000), Storage(0x2450, 0x14000), Storage(0x2604, 0x0014007F)}));
  EXPECT_EQ(text, "ID=1 Sz1KB=0080 N=04 N+1 Bas1KB=0010000 Stp1KB=01000 BasB=04000000 StpB=400000");

  // Without parity the last buffer is n - 1; two parity buffers take n + 1.
  EXPECT_EQ(WritesOf([&] { L4m_SetTfDesc(kStorageSx, 7, 130, 2, 0, 0x70000, 0x100, text); }),
            (Writes{Storage(0x25C0, 0x70000), Storage(0x25C4, 0x70100), Storage(0x261C, 0x00010081)}));
  EXPECT_EQ(text, "ID=7 Sz1KB=0082 N=02 N+0 Bas1KB=0070000 Stp1KB=00100 BasB=1C000000 StpB=040000");
  EXPECT_EQ(WritesOf([&] { L4m_SetTfDesc(kStorageSx, 0, 64, 14, 2, 0, 1, text); }).size(), 17u);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(L4mEngineTest, ADescriptorPastSixteenBuffersIsRefused) {
  std::string text = "before";
  Press({"a"});
  EXPECT_TRUE(WritesOf([&] { L4m_SetTfDesc(kStorageSx, 1, 128, 16, 1, 0x10000, 0x1000, text); }).empty());
  EXPECT_EQ(Errors(), std::vector<std::string>{"L4m_SetTfDesc - Bad buffer count: 16"});
  EXPECT_EQ(text, "");
}

TEST_F(L4mEngineTest, AReturnChannelAsTheReturnRunProgramsIt) {
  // Preset 1's channel 0x2200: source 1, buffer 3 skipped, group 2, rebuild at 0x81000.
  EXPECT_EQ(WritesOf([] { L4m_SetTxChannel(kStorageSx, 0, 0, 1, 128, 4, 1, 3, 2, 0x10000, 0x1000, 0x81000); }),
            (Writes{Storage(0x2204, 0x81000), Storage(0x2208, 0x81000), Storage(0x220C, 0),
                    Storage(0x2210, 0x001F007F), Storage(0x2214, 0x00210313), Storage(0x2218, 0x00010000),
                    Storage(0x2218, 0x00811000), Storage(0x2218, 0x01012000), Storage(0x2218, 0x02014000)}));
  // Group 1, channel 1, X = 1: u = 0, 2, 3, 4.
  const Writes w = WritesOf([] { L4m_SetTxChannel(kStorageSx, 1, 1, 0, 128, 4, 1, 1, 1, 0, 0x1000, 0x80000); });
  ASSERT_EQ(w.size(), 9u);
  EXPECT_EQ(w[4], Storage(0x2354, 0x00100113));
  EXPECT_EQ((Writes{w[5], w[6], w[7], w[8]}), (Writes{Storage(0x2358, 0), Storage(0x2358, 0x01002000),
                                                      Storage(0x2358, 0x01803000), Storage(0x2358, 0x02004000)}));
  // No skip (F = 0): X stands as h, and the queue is the h data buffers.
  const Writes f0 = WritesOf([] { L4m_SetTxChannel(kStorageSx, 0, 1, 2, 130, 5, 0, 1, 0, 0x20000, 0x1000, 0); });
  ASSERT_EQ(f0.size(), 10u);
  EXPECT_EQ(f0[3], Storage(0x2250, 0x00190081)) << "L = 26, 130 blocks";
  EXPECT_EQ(f0[4], Storage(0x2254, 0x00020504));
  EXPECT_EQ(f0[9], Storage(0x2258, 0x02024000));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(L4mEngineTest, AChannelPastSixteenBuffersOrSkippingPast255IsRefused) {
  Press({"a", "a", "a"});
  EXPECT_TRUE(WritesOf([] { L4m_SetTxChannel(kStorageSx, 0, 0, 1, 128, 17, 1, 3, 2, 0, 0x1000, 0); }).empty());
  // X is looked at as given, before F = 0 puts h in its place.
  EXPECT_TRUE(WritesOf([] { L4m_SetTxChannel(kStorageSx, 0, 0, 1, 128, 4, 0, 256, 2, 0, 0x1000, 0); }).empty());
  EXPECT_TRUE(WritesOf([] { L4m_SetTxChannel(kStorageSx, 0, 0, 1, 128, 0, 1, 3, 2, 0, 0x1000, 0); }).empty());
  EXPECT_EQ(Errors(), (std::vector<std::string>{"L4m_SetTxChannel - Bad buffer count: 17",
                                                "L4m_SetTxChannel - Bad buffer count: 256",
                                                "L4m_SetTxChannel - Bad buffer count: 0"}));
}


TEST_F(L4mEngineTest, TheHostPanelShowsItsValuesAndOnlyTheFlagsDecideOk) {
  TfParams p = Preset(1);
  Q4mL4m_TfSend(p);
  L4mQ4m_TfReturn(p);
  Tq27m_Wr32(kStorageSx, kTfTxGroup0, kTfTxStart);  // group 0 again, nothing armed: overflows
  int ok = 0;
  Q4m_TfStatusPanel(kHostSx, 3, 2, -1, ok);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(Text(3, 13, 8), "00001010");
  EXPECT_EQ(Fg(3, 13), 14) << "no expectation: yellow";
  EXPECT_EQ(Text(4, 13, 8), "00000000");
  EXPECT_EQ(Fg(4, 13), 10);
  EXPECT_EQ(Text(5, 13, 1), "0");
  // KB due: IDs 0, 2 and 4 to 7 (n1KB) in the low and high halves at columns 6 and 17.
  for (int row = 6; row <= 9; ++row) {
    EXPECT_EQ(Text(row, 6, 4), "0080") << row;
    EXPECT_EQ(Text(row, 17, 4), row < 8 ? "0000" : "0080") << row;
    EXPECT_EQ(Fg(row, 6), 14);
  }
  // Every packet received is a good one, also those then dropped as overflows.
  const std::vector<std::string> counters = {"00000000", "00000100", "00000000", "00000200", "00000000"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Text(11 + i, 13, 8), counters[size_t(i)]) << i;
  EXPECT_EQ(Fg(12, 13), 12) << "overflows are red, and do not change ok";
  EXPECT_EQ(Fg(14, 13), 10) << "good packets are green";
  EXPECT_EQ(Fg(11, 13), 10);

  Q4m_TfStatusPanel(kHostSx, 3, 2, 0, ok);
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(Fg(3, 13), 12);
}

TEST_F(L4mEngineTest, TheStorageReceiveAndTransmitPanels) {
  Install("storage.regs = 2620:11 2624:22 262C:33 27F8:44 27FC:55 2FF8:9A410008");
  EXPECT_EQ(Reg(kStorageSx, 0x2FF8), 0x9A410008u);
  TfParams p = Preset(1);
  Q4mL4m_TfSend(p);
  ClrScr();
  L4m_RxStatusPanel(kStorageSx, 5, 43);
  const std::vector<std::string> rows = {"00000011", "00000022", "0000000F", "00000033", "00000044",
                                         "00000055", "000000F0"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(Text(5 + i, 43, 8), rows[size_t(i)]) << i;
    EXPECT_EQ(Fg(5 + i, 43), 14);
  }
  EXPECT_EQ(Text(12, 43, 8), std::string(8, ' '));
  EXPECT_EQ(Text(16, 43, 8), "00000200") << "four transfers of 128 packets";
  EXPECT_EQ(Fg(16, 43), 10);
  EXPECT_EQ(Fg(13, 43), 10);

  L4mQ4m_TfReturn(p);
  L4m_TxStatusPanel(kStorageSx, 3, 71);
  EXPECT_EQ(Text(3, 71, 8) + Text(4, 71, 8), "00000F0300000F03");
  EXPECT_EQ(Text(5, 71, 8), "0000000F") << "all four channels done";
  EXPECT_EQ(Text(6, 71, 8), "00000100") << "the two that send, 128 blocks each";
  EXPECT_EQ(Fg(6, 71), 14);
}

TEST_F(L4mEngineTest, TheUdpPanelFetchesTheTenRegistersInOneBatch) {
  TfParams p = Preset(1);
  Q4mL4m_TfSend(p);
  L4m_TfStatusPanelUdp(kStorageSx, 3, 2);
  const std::vector<uint8_t>& d = Sim().Find<sim::HostServices>()->UdpRequests().back().datagram;
  std::vector<uint8_t> want = {0x00, 0x11, 0x00, 0x00, 0x00, 50};  // the code, the item bytes
  for (uint32_t reg : {0x1140u, 0x13D0u, 0x13D4u, 0x13D8u, 0x13DCu, 0x130Cu, 0x1310u, 0x1314u, 0x1318u, 0x131Cu})
    for (uint8_t b : {uint8_t(2), uint8_t(0xFF), uint8_t(0x20), uint8_t(reg >> 8), uint8_t(reg)}) want.push_back(b);
  ASSERT_GE(d.size(), want.size());  // a datagram is sent with at least 64 bytes
  EXPECT_EQ(std::vector<uint8_t>(d.begin(), d.begin() + long(want.size())), want);
  EXPECT_EQ(Text(3, 13, 8), "00001111") << "the storage module's end flags";
  EXPECT_EQ(Fg(3, 13), 14) << "no ok rule";
  EXPECT_EQ(Text(14, 13, 8), "00000200");
  EXPECT_EQ(Fg(14, 13), 14);
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
