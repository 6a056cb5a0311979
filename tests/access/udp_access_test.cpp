// Single-command UDP wrappers against the simulated board Linux: wire formats, and the
// module registers they share with the other roads.
#include "access/udp_access.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/udp_cmd.h"
#include "access/settings.h"
#include "udp_support.h"

namespace {

class UdpAccessTest : public UdpTest {};

TEST_F(UdpAccessTest, ATypedReadGoesOutWithItsFieldsBigEndian) {
  // Module register offsets sit under the 0xFF200000 window, so offset 0x4058 is reached as
  // 0xFF204058.
  Module().Write(0x4058, 4, 0x9A110007);
  EXPECT_EQ(uint32_t(URd32(0xFF204058)), 0x9A110007u);
  ASSERT_EQ(Sent().size(), 1u);
  // Bytes 6-7 carry the element count 1 and bytes 8-11 the address, both big-endian; byte 4 is the
  // width code, which reads 2 here and 3 in the 64-bit write below.
  EXPECT_EQ(Head(Sent()[0], 12),
            (std::vector<uint8_t>{0x00, 0x02, 0x00, 0x00, 0x02, 0x00, 0x00, 0x01, 0xFF, 0x20, 0x40, 0x58}));
  // The short request is padded out to 64 bytes, and its reply may be up to 256 bytes long.
  EXPECT_EQ(Sent()[0].datagram.size(), 64u);
  EXPECT_EQ(Sent()[0].maxReply, 256);
}

TEST_F(UdpAccessTest, TypedWritesAndReadsOfEveryWidthMeetTheModuleRegisters) {
  // A value wider than the access is cut to its width: 0x1AB as 8 bits stores 0xAB, and 0x12345 as
  // 16 bits stores 0x2345.
  EXPECT_GT(UWr8(0xFF204010, 0x1AB), 0);
  EXPECT_GT(UWr16(0xFF204020, 0x12345), 0);
  EXPECT_GT(UWr32(0xFF204030, int32_t(0xCAFEF00D)), 0);
  EXPECT_GT(UWr64(0xFF204040, int64_t(0x0102030405060708)), 0);
  EXPECT_EQ(Module().Read(0x4010, 1), 0xABu);
  EXPECT_EQ(Module().Read(0x4020, 2), 0x2345u);
  EXPECT_EQ(Module().Read(0x4030, 4), 0xCAFEF00Du);
  EXPECT_EQ(Module().Read(0x4040, 4), 0x05060708u) << "the register space is little-endian";
  EXPECT_EQ(Module().Read(0x4044, 4), 0x01020304u);
  // The 64-bit write carries its element big-endian from byte 12.
  const sim::UdpRequest& w64 = Sent().back();
  EXPECT_EQ(std::vector<uint8_t>(w64.datagram.begin() + 4, w64.datagram.begin() + 20),
            (std::vector<uint8_t>{3, 0, 0, 1, 0xFF, 0x20, 0x40, 0x40, 1, 2, 3, 4, 5, 6, 7, 8}));

  EXPECT_EQ(URd8(0xFF204010), 0xAB);
  EXPECT_EQ(URd16(0xFF204020), 0x2345);
  // At 0x30 the register bytes of 0xCAFEF00D are 0D F0 FE CA, so a 16-bit read at 0x31 takes F0 FE
  // and gives 0xFEF0.
  EXPECT_EQ(URd16(0xFF204031), 0xFEF0) << "any alignment";
  EXPECT_EQ(URd64(0xFF204040), int64_t(0x0102030405060708));
  // Below the FPGA window lies the board's DDR, apart from the registers.
  EXPECT_GT(UWr32(0x10, 0x55), 0);
  EXPECT_EQ(Board().Ddr().Read(0x10, 4), 0x55u);
  EXPECT_EQ(Module().Read(0x4010, 1), 0xABu);
}

TEST_F(UdpAccessTest, VersionText) {
  std::string text;
  UGetVersion(text, 0);
  EXPECT_EQ(text, "TQ27L Linux Kernel 4.19.0 - Flags : 00000001");
  EXPECT_EQ(Head(Sent()[0], 4), (std::vector<uint8_t>{0, 1, 0, 0}));
  EXPECT_EQ(Sent()[0].maxReply, 1280);

  // Nothing back: an empty text, and quiet keeps the host's line off the screen.
  InstallSim("linux.fault = silent");
  text = "old";
  // gUdpQuiet reads 0 again after the quiet call, so quiet holds for one call only.
  UGetVersion(text, 1);
  EXPECT_EQ(text, "");
  EXPECT_EQ(G.gUdpQuiet, 0);
  EXPECT_FALSE(Anywhere("Service UDP Error"));
  // The second call is not quiet, so its error message waits for a key; the pressed key answers
  // it.
  Press({"x"});
  UGetVersion(text, 0);
  EXPECT_TRUE(Shown("Service UDP Error QmmCmdAck=0x0 iRes=0"));
}

TEST_F(UdpAccessTest, FlagsComeOnlyFromAFlagReply) {
  InstallSim("linux.flags = 0x80000003");
  EXPECT_EQ(uint32_t(UGetFlags()), 0x80000003u);
  // gUdpPeerNoAck follows bit 0 of the flags: 0x80000003 has it set, 2 does not.
  EXPECT_EQ(G.gUdpPeerNoAck, 1);

  InstallSim("linux.flags = 2");
  EXPECT_EQ(UGetFlags(), 2);
  EXPECT_EQ(G.gUdpPeerNoAck, 0);

  // A bad status, or no reply with a buffer whose bytes 4-7 would read as bit 0 set.
  for (std::string fault : {"error", "silent"}) {
    SCOPED_TRACE(fault);
    InstallSim("linux.fault = " + fault + "\nlinux.flags = 1");
    G.gUdpPeerNoAck = 1;
    // The host's "nothing received" lines of a silent board.
    if (fault == "silent") Press({"x", "x"});
    // Leaves 02 00 00 01 at bytes 4-7 when no reply replaces them.
    URd32(0);
    EXPECT_EQ(UGetFlags(), 0);
    EXPECT_EQ(G.gUdpPeerNoAck, 0);
  }
}

TEST_F(UdpAccessTest, PciConfiguration) {
  int32_t data = 0x11223344;
  EXPECT_GT(UPciCfg(1, 1, 2, 3, 0x10, data), 0);
  EXPECT_EQ(Board().PciReg(1, 2, 3, 0x10), 0x11223344u);
  // Byte 4 is the write flag, the caller's first argument; bytes 5-7 are the three location
  // numbers, bytes 8-11 the register and bytes 12-15 the data, all big-endian.
  EXPECT_EQ(Head(Sent()[0], 16),
            (std::vector<uint8_t>{0x80, 0, 0, 0, 1, 1, 2, 3, 0, 0, 0, 0x10, 0x11, 0x22, 0x33, 0x44}));
  data = 0;
  EXPECT_GT(UPciCfg(0, 1, 2, 3, 0x10, data), 0);
  EXPECT_EQ(data, 0x11223344);
  // A read of a location with nothing in it still succeeds: it returns the reply length 8 and
  // stores 0.
  EXPECT_EQ(UPciCfg(0, 1, 2, 4, 0x10, data), 8) << "the reply length";
  EXPECT_EQ(data, 0) << "another function";

  InstallSim("linux.fault = error");
  data = 7;
  // A bad status gives -1 and a message; no reply at all gives -2.
  EXPECT_EQ(UPciCfg(0, 0, 0, 0, 0, data), -1);
  EXPECT_TRUE(Anywhere("Error"));
  InstallSim("linux.fault = silent");
  Press({"x"});
  EXPECT_EQ(UPciCfg(0, 0, 0, 0, 0, data), -2);
}

TEST_F(UdpAccessTest, SasCommands) {
  int32_t count = 0x400;
  EXPECT_GT(UCmd_DbgSas0(count, 0x2000, 1), 0);
  // With its last argument 1, the call sets bit 31 in the caller's count, so 0x400 becomes
  // 0x80000400.
  EXPECT_EQ(uint32_t(count), 0x80000400u) << "the direction bit stays in the caller's count";
  count = 0x800;
  // The board records this transfer, code 0x8006 below, and still answers with a refusal.
  EXPECT_EQ(UCmd_DbgSas1(count, 0, 0), -1) << "refused: the disk-test microcode does not run";
  ASSERT_EQ(Board().SasTransfers().size(), 2u);
  EXPECT_EQ(Board().SasTransfers()[0].offset, 0x2000u);
  EXPECT_EQ(Board().SasTransfers()[0].count, 0x80000400u);
  EXPECT_EQ(Board().SasTransfers()[1].code, 0x8006);
  EXPECT_EQ(Sent()[1].timeoutMs, 10510);

  std::array<uint8_t, 32>& phy = Board().SasPhy(3);
  for (int i = 0; i < 32; ++i) phy[size_t(i)] = uint8_t(i + 1);
  UdpSasPhyRec rec;
  EXPECT_GT(UGetSasPhy(3, rec), 0);
  // The record fields take the PHY bytes big-endian at fixed offsets: value0 from bytes 0-7,
  // sasAddress from 16-23, value24 from 24-27, linkRate byte 28 and phyMask byte 29.
  EXPECT_EQ(rec.value0, 0x0102030405060708u);
  EXPECT_EQ(rec.bytes8[0], 9);
  EXPECT_EQ(rec.sasAddress, 0x1112131415161718u);
  EXPECT_EQ(rec.value24, 0x191A1B1Cu);
  EXPECT_EQ(rec.linkRate, 0x1D);
  EXPECT_EQ(rec.phyMask, 0x1E);
  EXPECT_EQ(rec.bytes30[1], 0x20);

  InstallSim("linux.fault = error");
  count = 1;
  EXPECT_EQ(UCmd_DbgSas1(count, 0, 0), -1);
  UdpSasPhyRec untouched;
  EXPECT_EQ(UGetSasPhy(0, untouched), -1);
  // A failed read leaves the caller's record as it was.
  EXPECT_EQ(untouched.linkRate, 0);

  InstallSim();
  EXPECT_GT(UCmd23(-2), 0);
  EXPECT_EQ(Board().Cmd23s(), (std::vector<int32_t>{-2}));
}

}  // namespace
