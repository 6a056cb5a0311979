// The codec FPGAs' OSD port decoder, the codec channels' directions, the download mode
// and the bounds of picture memory in the simulated unit.
#include "sim/codec_osd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/host_mailbox.h"
#include "access/window.h"
#include "sim/host_channels.h"
#include "sim/host_services.h"
#include "sim_fixture.h"

namespace {

class CodecOsdSimTest : public SimTest {
 protected:
  sim::CodecOsd& Osd() { return *Sim().Find<sim::CodecOsd>(); }
  // Writes the register index once, then sends every data byte to the same port, so a multi-byte
  // load goes to one register.
  void Reg(int port, int reg, std::initializer_list<int> data) {
    PortIdxWr8(port, uint8_t(reg));
    for (int d : data) PortWr8(port, uint8_t(d));
  }
};

TEST_F(CodecOsdSimTest, TheCommonPortReachesEveryFittedFpgaAndEachPortOnlyItsOwn) {
  // Mask 0x7F fits modules 0 to 6, and module 7 is absent.
  InstallSim("codec.modules = 0x7F");
  // 0x306 is the common port of the codec FPGAs, while 0x30A and 0x308 are the own ports of
  // modules 1 and 0.
  Reg(0x306, 0x05, {0x11});
  Reg(0x332, 0x05, {0x22});  // module 7 is not fitted: its port floats
  Reg(0x30A, 0x06, {0x33});
  for (int m = 0; m < 7; ++m) EXPECT_EQ(Osd().Of(m).regs[5], 0x11) << m;
  EXPECT_EQ(Osd().Of(7).regs[5], 0);
  EXPECT_EQ(Osd().Of(1).regs[6], 0x33);
  EXPECT_EQ(Osd().Of(0).regs[6], 0);
  // A register written again without an index write keeps the last byte; the log keeps
  // the load.
  Reg(0x308, 0x07, {1, 2, 3});
  EXPECT_EQ(Osd().Of(0).regs[7], 3);
  // The load log keeps one entry per register load, with its byte count and bytes, although the
  // register kept only the last byte.
  EXPECT_EQ(Osd().Of(0).loads.back().count, 3);
  EXPECT_EQ(Osd().Of(0).loads.back().bytes, (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(CodecOsdSimTest, GpioFpgasTakeTheirOwnPortsAndTheCommonGpioPort) {
  // Mask 0x1F fits modules 0 to 4, so the sixth GPIO port, module 5's, reaches no FPGA.
  InstallSim("codec.modules = 0x1F");
  const int ports[] = {0x30C, 0x30E, 0x324, 0x326, 0x32C, 0x32E};
  // 0x304 is the common GPIO port. The loop then writes bank 2's text through each module's own
  // GPIO port, with the attribute byte 0x83 ahead of one character.
  Reg(0x304, 0x05, {0x11});
  for (int m = 0; m < 6; ++m) Reg(ports[m], 0x40 + 0x10, {0x83, 'a' + m});
  for (int m = 0; m < 5; ++m) {
    SCOPED_TRACE(m);
    EXPECT_EQ(Osd().Gpio(m).regs[5], 0x11);
    // The attribute byte takes no cell, so cell 0 holds the character and cell 1 stays zero.
    EXPECT_EQ(Osd().GpioCodes(m, 2, 0, 2), (std::string{char('a' + m), '\0'}));
    EXPECT_EQ(Osd().Gpio(m).banks[2].cells[0].attribute, 3);
    EXPECT_TRUE(Osd().Of(m).loads.empty()) << "the codec FPGA takes none of it";
  }
  EXPECT_TRUE(Osd().Gpio(5).loads.empty()) << "module 5 is not fitted";
  // Module 1's port 0x30E last got 'a' + 1.
  EXPECT_EQ(PortRd8(0x30E), 'b') << "a GPIO data byte reads what was written";
  Reg(0x306, 0x05, {0x22});
  EXPECT_EQ(Osd().Gpio(0).regs[5], 0x11) << "the codec FPGAs' common port is not the GPIO one";
  // The common GPIO port is the OSD's, not the genlock board's, whose ID byte stays.
  EXPECT_EQ(PortRd8(0x303), 0xD0);
  // A GPIO FPGA keeps the font protocol of the codec FPGAs, and its fault names it.
  ExpectProtocolFaults({"GPIO of module 1 font byte while the character generator control is not 1"});
  // Register 0x60 takes font bytes. The control was never set to 1 here, so the byte is dropped
  // and counted on the GPIO FPGA alone.
  Reg(0x30E, 0x60, {1});
  EXPECT_EQ(Osd().Gpio(1).fontDropped, 1);
  EXPECT_EQ(Osd().Of(1).fontDropped, 0);
}

TEST_F(CodecOsdSimTest, TextCellsTakeTheAttributeInForceAndAdvance) {
  // Registers 0x8C and 0x8D set the text address's low and high bytes, 0xFFE here. Port 0x320
  // belongs to module 2.
  Reg(0x320, 0x80 + 0x0C, {0xFE});
  Reg(0x320, 0x80 + 0x0D, {0x0F});  // cell 0xFFE: the text memory wraps at 4096
  // A byte with bit 7 set sets the attribute from its low five bits (0x85 gives 5, 0x9F gives
  // 0x1F). Other bytes are characters stored at the address, which then advances.
  Reg(0x320, 0x80 + 0x10, {0x85, 'a', 'b', 0x9F, 'c', 'd'});
  const auto& b = Osd().Of(2).banks[3];
  EXPECT_EQ(Osd().Codes(2, 3, 0xFFE, 4), "abcd");
  EXPECT_EQ(b.cells[0xFFE].attribute, 5);
  EXPECT_EQ(b.cells[0xFFF].attribute, 5);
  EXPECT_EQ(b.cells[0].attribute, 0x1F);
  // The address counter runs on past 4096 to 0x1002, while the cells used wrap to 0 and 1.
  EXPECT_EQ(b.textAddress, 0x1002);
  EXPECT_EQ(Osd().Codes(2, 0, 0, 2), std::string(2, '\0')) << "another bank";
}

TEST_F(CodecOsdSimTest, TheCharacterGeneratorTakesFontBytesOnlyWhileItsControlIsOne) {
  ExpectProtocolFaults({"font byte while the character generator control is not 1", "font byte past the font's end"});
  // Register 0x62 is the character generator control. These two font bytes arrive before it is 1,
  // so they are dropped.
  Reg(0x306, 0x61, {0});
  Reg(0x306, 0x60, {1, 2});
  EXPECT_EQ(Osd().Of(4).fontDropped, 2);
  EXPECT_EQ(Osd().Of(4).fontTaken, 0);
  // With the control at 1 (and 0x61 written 0 first), three bytes are taken, and the third lands
  // in font byte 2.
  Reg(0x306, 0x62, {1});
  Reg(0x306, 0x61, {0});
  Reg(0x306, 0x60, {7, 8, 9});
  Reg(0x306, 0x62, {0});
  EXPECT_EQ(Osd().Of(4).fontTaken, 3);
  EXPECT_EQ(Osd().Of(4).font[2], 9);
  // This is one byte more than a whole font. Module 0 already took the 3 bytes sent on the common
  // port, so taken ends at kFontBytes + 3 and dropped at 2 + 1.
  std::vector<int> full(sim::CodecOsd::kFontBytes + 1, 5);
  Reg(0x308, 0x62, {1});
  Reg(0x308, 0x61, {0});
  PortIdxWr8(0x308, 0x60);
  for (int v : full) PortWr8(0x308, uint8_t(v));
  EXPECT_EQ(Osd().Of(0).fontTaken, sim::CodecOsd::kFontBytes + 3);
  EXPECT_EQ(Osd().Of(0).fontDropped, 3) << "the byte past a whole font";
}

TEST_F(CodecOsdSimTest, ALayoutIsTheLastRunOfSingleLoadsOfRegistersZeroToSeventeen) {
  EXPECT_TRUE(Osd().LastLayout(0).empty());
  // Single-byte loads of registers 0 to 17, in order, on the common port; module 3 sees them.
  for (int r = 0; r < 18; ++r) Reg(0x306, r, {r + 100});
  // A later three-byte load of register 16 does not replace the layout.
  Reg(0x306, 0x10, {0x98, 0, 0});
  std::vector<uint8_t> want;
  for (int r = 0; r < 18; ++r) want.push_back(uint8_t(r + 100));
  EXPECT_EQ(Osd().LastLayout(3), want);
  // Register 17 gets two bytes here, so this run is no layout and the earlier one stays the last.
  for (int r = 0; r < 17; ++r) Reg(0x306, r, {1});
  Reg(0x306, 17, {1, 2});
  EXPECT_EQ(Osd().LastLayout(3), want) << "a register written twice is no layout load";
}

TEST_F(CodecOsdSimTest, StartsSetTheDirectionOfTheModuleThatPlaysOrRecords) {
  InstallSim("codec.modules = 0x0F");
  auto& ch = *Sim().Find<sim::HostChannels>();
  // Clears command bytes 2 to 23 and sets byte 2 to the source channel and module (high and low
  // nibble). Byte 4 gets the playing module, then the helper waits for the acknowledge.
  auto start = [](int code, int b2, int b4) {
    for (uint32_t o = 2; o < 24; ++o) DprWr8(o, 0);
    DprWr8(2, uint8_t(b2));
    DprWr8(4, uint8_t(b4));
    DprIssue(uint8_t(code));
    WaitDprAck(100, 1);
  };
  // Byte 5 of the channel area is the direction byte. A play start sets bit 2 (0x81 to 0x85), and
  // a record start clears it again.
  ch.ChannelArea(1)[5] = 0x81;
  start(0xA1, 0x23, 1);  // source channel 2 of module 3, module 1 plays
  EXPECT_EQ(ch.ChannelArea(1)[5], 0x85);
  // Only the playing module's area changes; the source module 3's is left alone.
  EXPECT_EQ(ch.ChannelArea(3)[5], 0);
  start(0xA0, 0x21, 0);  // channel 2 of module 1 records
  EXPECT_EQ(ch.ChannelArea(1)[5], 0x81);
  // Module 6 is outside mask 0x0F, so its area stays zero.
  start(0xA1, 0, 6);  // module 6 is not fitted
  EXPECT_EQ(ch.ChannelArea(6)[5], 0);
}

TEST_F(CodecOsdSimTest, PictureMemoryEndsAtItsLastBurst) {
  ExpectProtocolFaults({"runs past burst FFFFFFFF"});
  auto& hbuf = Sim().Find<sim::HostServices>()->Hbuf();
  // Byte 2 takes the 16-bit burst count and byte 4 the 32-bit first burst. The status comes back
  // in byte 1.
  auto move = [](int code, uint64_t burst, int count) {
    DprWrLe(2, uint32_t(count), 2);
    DprWrLe(4, uint32_t(burst), 4);
    DprIssue(uint8_t(code));
    WaitDprAck(100, 0);
    return DprRd8(1);
  };
  // Bursts kBursts - 2 and kBursts - 1 are the last two, so this move fits.
  EXPECT_EQ(move(0xA5, sim::PictureMemory::kBursts - 2, 2), 0);
  EXPECT_EQ(hbuf.BurstsWritten(), 2u);
  // Starting on the last burst, two bursts run one past the end. Both commands are refused, and
  // the written count stays 2.
  EXPECT_EQ(move(0xA5, sim::PictureMemory::kBursts - 1, 2), sim::HostServices::kBadRequest);
  EXPECT_EQ(move(0xA6, sim::PictureMemory::kBursts - 1, 2), sim::HostServices::kBadRequest);
  EXPECT_EQ(hbuf.BurstsWritten(), 2u);
}

}  // namespace
