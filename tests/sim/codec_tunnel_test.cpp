// The simulated codec modules behind the host processor's codec tunnel, seen through raw
// window accesses and through the module's answer to single frames.
#include "sim/codec_tunnel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "access/window.h"
#include "sim/codec_regs.h"
#include "sim/host_cpu.h"
#include "sim_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

class SimCodecTunnelTest : public SimTest {
 protected:
  sim::HostCpu& Host() { return *Sim().Find<sim::HostCpu>(); }
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }
  // One tunnel command through the window; returns the handshake byte.
  uint8_t Tunnel(int module, const Bytes& frame, int back, int kind = 2) {
    WinWr8(2, uint8_t(module));
    WinWr8(3, uint8_t(kind));
    WinWr16(4, uint16_t(frame.size()));
    WinWr16(6, uint16_t(back));
    for (size_t i = 0; i < frame.size(); ++i) WinWr8(8 + uint32_t(i), frame[i]);
    WinWr8(0, 0x74);
    WinWr8(1, 0x80);
    WinWr8(kDprDoorbell, 0);
    return WinRd8(1);
  }
  // One multi-module command (0x72) through the window; returns the error bytes 16 to 23.
  Bytes Multi(int mask, const Bytes& frame) {
    // Bytes 2-3 carry the frame length, byte 4 the module mask, and bytes 5-6 the value 500. After
    // command 0x72, each module's error byte sits at 16 plus its number.
    WinWr16(2, uint16_t(frame.size()));
    WinWr8(4, uint8_t(mask));
    WinWr16(5, 500);
    for (size_t i = 0; i < frame.size(); ++i) WinWr8(8 + uint32_t(i), frame[i]);
    WinWr8(0, 0x72);
    WinWr8(1, 0x80);
    WinWr8(kDprDoorbell, 0);
    EXPECT_EQ(WinRd8(1), 0) << "the processor's own status";
    Bytes errors;
    for (uint32_t m = 0; m < 8; ++m) errors.push_back(WinRd8(16 + m));
    return errors;
  }
  Bytes Reply(int n) {
    Bytes out;
    for (int i = 0; i < n; ++i) out.push_back(WinRd8(8 + uint32_t(i)));
    return out;
  }
  // Goes straight to the module model, with no window or processor in between.
  Bytes Answer(int module, const Bytes& frame, int back) {
    return sim::CodecTunnel::Answer(&Regs(), module, frame, back);
  }
};

TEST_F(SimCodecTunnelTest, AFittedModuleAnswersThroughTheMailbox) {
  // Opcode 10 is the 8-bit write: four header bytes, the 16-bit address 0x1234 low byte first, and
  // one data byte. The reply is the opcode and an acknowledge of 0.
  EXPECT_EQ(Tunnel(4, {10, 0, 1, 0, 0x34, 0x12, 0x5A}, 2), 0);
  EXPECT_EQ(Reply(2), (Bytes{10, 0}));
  EXPECT_EQ(Regs().Reg(4, 0x1234, 1), 0x5Au);
  // Opcode 11 reads the byte back. The reply echoes the frame's first six bytes, with byte 1 as
  // the acknowledge, and the value follows them.
  EXPECT_EQ(Tunnel(4, {11, 0, 1, 0, 0x34, 0x12, 0, 0}, 7), 0);
  EXPECT_EQ(Reply(7), (Bytes{11, 0, 1, 0, 0x34, 0x12, 0x5A}));
}

TEST_F(SimCodecTunnelTest, TheMultiModuleCommandReachesEveryModuleOfTheMask) {
  ExpectProtocolFaults({"a 32-bit write shorter than 12 bytes"});
  // Mask 0x7F fits modules 0 to 6, and bad_ack 0x04 makes module 2 refuse with code 0x5C.
  InstallSim("codec.modules = 0x7F\ncodec.bad_ack = 0x04\ncodec.bad_ack.code = 0x5C");
  // Pre-filled so that every error byte must be written, including a 0.
  for (uint32_t m = 0; m < 8; ++m) WinWr8(16 + m, 0xEE);  // stale bytes
  // Opcode 19, the 32-bit write: address 0x0100 and the data 0x0A0B0C0D, low byte first, 12 bytes
  // in all.
  const Bytes write32 = {19, 0, 1, 0, 0x00, 0x01, 0, 0, 0x0D, 0x0C, 0x0B, 0x0A};
  // Module 7 is not fitted, module 2 refuses every frame.
  EXPECT_EQ(Multi(0x87, write32), (Bytes{0, 0, 0x5C, 0, 0, 0, 0, 0xFF}));
  // Module 2 refused and modules 3 to 6 were outside the mask, so only modules 0 and 1 hold the
  // value.
  for (int m = 0; m < 8; ++m) EXPECT_EQ(Regs().Reg(m, 0x100, 4), m < 2 ? 0x0A0B0C0Du : 0u) << m;

  // The codec commands that only this road carries are taken; a malformed frame is not.
  EXPECT_EQ(Multi(0x03, {41, 0, 5, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0x80}), Bytes(8, 0));
  EXPECT_EQ(Multi(0x30, {43, 0}), Bytes(8, 0));
  // A six-byte 32-bit write is refused on module 0 with 0xFE and the expected fault.
  EXPECT_EQ(Multi(0x01, {19, 0, 1, 0, 0x10, 0}), (Bytes{0xFE, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(SimCodecTunnelTest, AnAbsentModuleLeavesAllOnesBehindTheOperation) {
  // Only module 0 is fitted, and the trace file records the tunnel operations.
  InstallSim("codec.modules = 0x01\ntrace = t.trc");
  for (int module : {1, 7, 8, 0xFF}) {
    // Unfitted module numbers, 8 and 0xFF included, still get handshake 0, while every reply byte
    // after the opcode is 0xFF.
    EXPECT_EQ(Tunnel(module, {11, 0, 1, 0, 0x10, 0, 0, 0}, 7), 0) << "the processor itself did its part";
    EXPECT_EQ(Reply(7), (Bytes{11, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})) << module;
  }
  EXPECT_EQ(Tunnel(0, {11, 0, 1, 0, 0x10, 0, 0, 0}, 7), 0);
  EXPECT_EQ(Reply(7)[1], 0);
  std::vector<std::string> lines = TraceLines("t.trc");
  // The trace notes the absent module's operation with acknowledge FF.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "# CODEC 1 op 0B ack FF"), lines.end());
}

TEST_F(SimCodecTunnelTest, AnotherTunnelKindIsNotKnown) {
  ExpectProtocolFaults({"command 74 with byte 3 = 01"});
  // Kind 1 is unknown: the handshake reports kUnknownCommand, and the write never reaches module
  // 0.
  EXPECT_EQ(Tunnel(0, {10, 0, 1, 0, 0x10, 0, 0x33}, 2, 1), sim::HostCpu::kUnknownCommand);
  EXPECT_EQ(Regs().Reg(0, 0x10, 1), 0u);
}

TEST_F(SimCodecTunnelTest, MalformedFramesAndUnknownOperationsAreRefused) {
  // These are frames whose length does not fit their opcode, an I/O board query in mode 1, width
  // code 3, an unknown opcode and an empty frame. The empty frame shows as -1 in the failure
  // message.
  const Bytes cases[] = {
      {10, 0, 1, 0, 0x10, 0, 0, 0x33},        // 8-bit write with a 3-byte address
      {8, 0, 1, 0, 0x10, 0x22},               // 16-bit write without its data
      {19, 0, 1, 0, 0x10, 0, 0, 0, 1, 2},     // 32-bit write cut short
      {11, 0, 1, 0, 0x10},                    // read without its full address
      {21, 0xFF, 0xA0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},  // I2C naming more than it carries
      {33, 0xFF, 1},                          // I/O board query, mode 1
      {46, 0xFF, 0x0B, 3, 0x10, 0, 0, 0, 1, 2, 3, 4},  // width code 3
      {99, 0, 1, 0},                          // not an operation
      {},
  };
  for (const Bytes& f : cases) {
    Bytes r = Answer(0, f, 4);
    EXPECT_EQ(r[1], sim::CodecRegs::kAckRefused) << int(f.empty() ? -1 : f[0]);
  }
  // None of these frames reached the register store.
  EXPECT_EQ(Regs().Reg(0, 0x10, 4), 0u) << "nothing written";
}

TEST_F(SimCodecTunnelTest, TheBadAcknowledgeKeyRefusesEveryFrameOfItsModules) {
  // Mask 0x06 is modules 1 and 2: any opcode there, 31 included, returns code 0x5C, while module 0
  // works as usual.
  InstallSim("codec.bad_ack = 0x06\ncodec.bad_ack.code = 0x5C");
  EXPECT_EQ(Answer(1, {10, 0, 1, 0, 0x10, 0, 0x33}, 2), (Bytes{10, 0x5C}));
  EXPECT_EQ(Answer(2, {31, 0, 0}, 2), (Bytes{31, 0x5C}));
  EXPECT_EQ(Answer(0, {10, 0, 1, 0, 0x10, 0, 0x33}, 2), (Bytes{10, 0}));
  EXPECT_EQ(Regs().Reg(1, 0x10, 1), 0u);
  EXPECT_EQ(Regs().Reg(0, 0x10, 1), 0x33u);
}

TEST_F(SimCodecTunnelTest, MultiRegisterFramesWorkRegisterByRegister) {
  // Write three 16-bit registers 8 apart; only the bytes carried are written.
  Answer(2, {46, 0xFF, 0x89, 5, 0x00, 0x01, 0, 0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}, 2);
  EXPECT_EQ(Regs().Reg(2, 0x100, 2), 0x2211u);
  EXPECT_EQ(Regs().Reg(2, 0x108, 2), 0x4433u);
  EXPECT_EQ(Regs().Reg(2, 0x110, 2), 0x6655u);
  // A 16-bit write leaves the next address untouched.
  EXPECT_EQ(Regs().Reg(2, 0x102, 2), 0u);
  // Eight bytes named over 32-bit registers would cover 0x200 and 0x208, but only four are
  // carried, so only 0x200 is written.
  Answer(2, {46, 0xFF, 0x8A, 7, 0x00, 0x02, 0, 0, 1, 2, 3, 4}, 2);  // 8 bytes named, 4 carried
  EXPECT_EQ(Regs().Reg(2, 0x200, 4), 0x04030201u);
  EXPECT_EQ(Regs().Reg(2, 0x208, 4), 0u);

  // Byte 2 = 0x81 reads the same three registers, and their six bytes follow the 8-byte echo.
  Bytes r = Answer(2, {46, 0xFF, 0x81, 5, 0x00, 0x01, 0, 0}, 14);
  EXPECT_EQ(Bytes(r.begin() + 8, r.end()), (Bytes{0x11, 0x22, 0x33, 0x44, 0x55, 0x66}));
  // With a 10-byte reply only the first two data bytes fit.
  r = Answer(2, {46, 0xFF, 0x81, 5, 0x00, 0x01, 0, 0}, 10);
  EXPECT_EQ(r.size(), 10u) << "a shorter reply takes what fits";
}

TEST_F(SimCodecTunnelTest, RegisterWidthsShareOneByteAddressedSpace) {
  // The 32-bit write at 0xFFFFFFFE puts its low half there and its high half at 0, low byte first.
  Regs().SetReg(5, 0xFFFFFFFE, 4, 0xA1B2C3D4);
  EXPECT_EQ(Regs().Reg(5, 0xFFFFFFFE, 2), 0xC3D4u);
  EXPECT_EQ(Regs().Reg(5, 0, 2), 0xA1B2u) << "addresses wrap";
  // Opcode 20 reads the four bytes back across the wrap, D4 first.
  EXPECT_EQ(Answer(5, {20, 0, 1, 0, 0xFE, 0xFF, 0xFF, 0xFF}, 12),
            (Bytes{20, 0, 1, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xD4, 0xC3, 0xB2, 0xA1}));
  // Opcode 9 reads 16 bits at address 0: B2 A1 after six reply bytes, with the rest of the
  // ten-byte reply zero.
  EXPECT_EQ(Answer(5, {9, 0, 1, 0, 0, 0, 0, 0}, 10), (Bytes{9, 0, 1, 0, 0, 0, 0xB2, 0xA1, 0, 0}));
}

TEST_F(SimCodecTunnelTest, I2cDevicesArePlacedPerModule) {
  // Each entry is module:bus:address, so module 0 has a device at A0 on bus 2 and module 7 one at
  // 30 on bus 0.
  InstallSim("codec.i2c = 0:2:A0, 7:0:30");
  EXPECT_NE(Regs().I2c(0).Registers(2, 0xA0), nullptr);
  EXPECT_NE(Regs().I2c(7).Registers(0, 0x30), nullptr);
  EXPECT_EQ(Regs().I2c(1).Registers(2, 0xA0), nullptr);

  // Opcode 21 to device address 0x30 with count 2 in byte 4 sends 0x05 and 0x99 after the 16-byte
  // header. Reply byte 8 is the device status.
  Bytes r = Answer(7, {21, 0xFF, 0x30, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x05, 0x99}, 16);
  EXPECT_EQ(r[1], 0);
  EXPECT_EQ(r[8], 0) << "the device answered";
  // To address 0x31, byte 4 counts the one byte sent (0x05) and byte 6 the one byte read back,
  // which arrives as 0x99 at reply byte 16.
  r = Answer(7, {21, 0xFF, 0x31, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x05}, 17);
  EXPECT_EQ(r[16], 0x99);
  // Module 6 has no device: the operation still acknowledges 0, and byte 8 reports kI2cNoDevice.
  r = Answer(6, {21, 0xFF, 0x30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 16);
  EXPECT_EQ(r[1], 0) << "the operation itself was carried out";
  EXPECT_EQ(r[8], sim::CodecRegs::kI2cNoDevice);
}

// A command of opcode and subcode, n bytes, byte 4 (the stream byte) given.
Bytes IpCommand(uint8_t opcode, uint8_t subcode, size_t n, uint8_t byte4 = 0) {
  // Zero-filled. Byte 4 is set only when the command has one, since four-byte commands end at byte
  // 3.
  Bytes c(n, 0);
  c[0] = opcode;
  c[1] = 0xFF;
  c[2] = subcode;
  if (n > 4) c[4] = byte4;
  return c;
}

TEST_F(SimCodecTunnelTest, IpCommandsAreTakenAtTheirSizeOrLonger) {
  const struct {
    uint8_t opcode, subcode;
    size_t size;
  } sizes[] = {{48, 3, 56}, {49, 0, 32}, {50, 0, 32}, {50, 1, 8},  {56, 0, 8},  {56, 1, 24}, {56, 2, 4},
               {57, 1, 24}, {57, 2, 4},  {58, 0, 16}, {59, 0, 8},  {59, 1, 40}, {60, 1, 40}, {60, 2, 4}};
  // Each pair is taken at its listed size and at eight bytes longer, and refused one byte short.
  for (const auto& c : sizes) {
    EXPECT_EQ(Answer(1, IpCommand(c.opcode, c.subcode, c.size), 2)[1], 0) << int(c.opcode) << "/" << int(c.subcode);
    EXPECT_EQ(Answer(1, IpCommand(c.opcode, c.subcode, c.size + 8), 2)[1], 0) << "longer is fine";
    EXPECT_EQ(Answer(1, IpCommand(c.opcode, c.subcode, c.size - 1), 2)[1], sim::CodecRegs::kAckRefused)
        << int(c.opcode) << "/" << int(c.subcode) << " one byte short";
  }
  // Subcodes not listed are refused even at a size their opcode takes.
  for (const Bytes& unknown : {IpCommand(48, 0, 56), IpCommand(49, 1, 32), IpCommand(58, 1, 16),
                               IpCommand(60, 0, 40), IpCommand(57, 0, 24)})
    EXPECT_EQ(Answer(1, unknown, 2)[1], sim::CodecRegs::kAckRefused) << int(unknown[0]) << "/" << int(unknown[2]);

  // The LR target size is the video output command in 8 bytes; command 0x37 takes 16.
  const Bytes lr = {50, 0, 0, 2, 0x10, 0x27, 0x20, 0x4E};
  EXPECT_EQ(Answer(3, lr, 2)[1], 0);
  ASSERT_NE(Regs().Ip(3).LrTargetSize(), nullptr);
  EXPECT_EQ(*Regs().Ip(3).LrTargetSize(), lr);
  EXPECT_EQ(Regs().Ip(3).Last(50, 0, 0), nullptr) << "no video output stream was set";
  // Nine bytes are neither the 8 of the LR form nor the 32 of the stream form.
  EXPECT_EQ(Answer(3, IpCommand(50, 0, 9), 2)[1], sim::CodecRegs::kAckRefused);
  EXPECT_EQ(Answer(3, IpCommand(0x37, 0, 16), 2)[1], 0);
  EXPECT_EQ(Answer(3, IpCommand(0x37, 0, 15), 2)[1], sim::CodecRegs::kAckRefused);
}

TEST_F(SimCodecTunnelTest, ModulesKeepTheLastIpCommandPerStream) {
  // Mask 0x7F with bad_ack 0x04: module 2 refuses every frame and module 7 is absent.
  InstallSim("codec.modules = 0x7F\ncodec.bad_ack = 0x04\ntrace = t.trc");
  // Byte 4 names the stream: 0x82 files under stream 2 and 0x05 under stream 5.
  const Bytes stream2 = IpCommand(49, 0, 32, 0x82), stream5 = IpCommand(49, 0, 32, 0x05);
  // Same stream with other content, to show the later command replacing the earlier one.
  Bytes stream2Again = stream2;
  stream2Again[5] = 0x6B;
  // Mask 0x83 is modules 0, 1 and 7, and module 7 reports 0xFF.
  EXPECT_EQ(Multi(0x83, stream2), (Bytes{0, 0, 0, 0, 0, 0, 0, 0xFF}));
  EXPECT_EQ(Multi(0x03, stream5), Bytes(8, 0));
  EXPECT_EQ(Multi(0x01, stream2Again), Bytes(8, 0));
  // Module 2's refusal shows as error byte 1 here.
  EXPECT_EQ(Multi(0x07, IpCommand(48, 3, 56)), (Bytes{0, 0, 1, 0, 0, 0, 0, 0})) << "module 2 refuses";
  EXPECT_EQ(Multi(0x01, IpCommand(56, 2, 4)), Bytes(8, 0));

  sim::CodecIpCommands& m0 = Regs().Ip(0);
  sim::CodecIpCommands& m1 = Regs().Ip(1);
  // Module 0 keeps only the later stream-2 command. Module 1, which never got it, still holds the
  // first.
  ASSERT_NE(m0.Last(49, 0, 2), nullptr);
  EXPECT_EQ(*m0.Last(49, 0, 2), stream2Again);
  EXPECT_EQ(*m1.Last(49, 0, 2), stream2);
  EXPECT_EQ(*m1.Last(49, 0, 5), stream5);
  EXPECT_NE(m0.Last(48, 3), nullptr);
  EXPECT_NE(m0.Last(56, 2), nullptr);
  // Taken counts every accepted command, replaced ones too: module 0 took five, and module 1 three
  // (two streams and 48/3).
  EXPECT_EQ(m0.Taken(), 5);
  EXPECT_EQ(m1.Taken(), 3);
  EXPECT_EQ(Regs().Ip(2).Taken(), 0);
  EXPECT_EQ(Regs().Ip(7).Taken(), 0) << "not fitted";
  std::vector<std::string> lines = TraceLines("t.trc");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "# CODEC 1 IP 31/00 stream 5, 32 bytes"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "# CODEC 0 IP 38/02, 4 bytes"), lines.end());
  // A refused command leaves no trace line.
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "# CODEC 2 IP 30/03, 56 bytes"), lines.end()) << "refused";
}

}  // namespace
