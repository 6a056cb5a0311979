// The MACOM chain of the older layer's MACOM board: frames with the chip select around
// them, a register read over two frames, a write, and device numbers out of range.
#include "pic/tulp_macom.h"

#include <gtest/gtest.h>

#include <vector>

#include "sdi_bridge_support.h"

namespace {

class TulpMacomTest : public SdiBridgeTest {
 protected:
  // Every board a MACOM board in its debug mode; the link of Tulp channel 2.
  int MacomLink() {
    InDebug("sdi.type = 6\n");
    return FastTulp(2);
  }
  sim::MacomChain& Chain(int Sx) { return PicOf(Sx).Macom(); }
  // The PIC's port A writes and SPI exchanges, in order, as heard: "A:xx" or the bytes.
  static std::vector<Bytes> Commands(const Bytes& heard) {
    std::vector<Bytes> out;
    for (size_t i = 0; i + 2 < heard.size();) {
      if (heard[i] != 0x1B) {
        ++i;
        continue;
      }
      const size_t n = heard[i + 1] == 0x00 ? 3 + size_t(heard[i + 2]) : 3;
      out.emplace_back(heard.begin() + long(i + 1), heard.begin() + long(std::min(heard.size(), i + n)));
      i += n;
    }
    return out;
  }
};

TEST_F(TulpMacomTest, AReadTakesTheDevicesAnswerFromTheSecondFrameWithTheChipSelectLowOnlyDuringEach) {
  const int Sx = MacomLink();
  Chain(Sx).SetReg(2, 0x10, 0xA7);
  Chain(Sx).SetReg(4, 0x10, 0x11);
  int value = -1;
  Tulp_MAC_SPI_Rd(2, 0x10, value);
  EXPECT_EQ(value, 0xA7);
  const Bytes idle(8, 0xFF);
  Bytes read{0x00, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x90, 0xFF, 0xFF, 0xFF};
  Bytes second{0x00, 0x08};
  second.insert(second.end(), idle.begin(), idle.end());
  EXPECT_EQ(Commands(HeardBy(Sx)),
            (std::vector<Bytes>{{0x02, 0x00}, read, {0x02, 0x20}, {0x02, 0x00}, second, {0x02, 0x20}}));
  EXPECT_EQ(Chain(Sx).Frames(), 2) << "both frames reached the chips: selected";
  EXPECT_EQ(PicOf(Sx).PortLatch(0), 0x20) << "released between frames";

  PicOf(Sx).ClearReceived();
  Tulp_MAC_SPI_Wr(4, 0x05, 0x3C);
  EXPECT_EQ(Commands(HeardBy(Sx)), (std::vector<Bytes>{{0x02, 0x00},
                                                       {0x00, 0x08, 0x05, 0x3C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                                                       {0x02, 0x20}}));
  EXPECT_EQ(Chain(Sx).Reg(4, 0x05), 0x3C);
  Tulp_MAC_SPI_Rd(4, 0x05, value);
  EXPECT_EQ(value, 0x3C);
  Tulp_MAC_SPI_Wr(1, 0x7E, 0x01);
  Tulp_MAC_SPI_Rd(1, 0x7E, value);
  EXPECT_EQ(value, 0x01);
  EXPECT_EQ(Chain(Sx).Reg(3, 0x7E), 0x00);

  // The frame routine itself: answers from bytes 7, 5, 3 and 1 of the reply.
  for (int chip = 1; chip <= 4; ++chip) Chain(Sx).SetReg(chip, 0x20, uint8_t(0x40 + chip));
  int a1 = 0, a2 = 0, a3 = 0, a4 = 0;
  Tulp_MAC_SPI_Frame(0xA0, 0xA0, 0xA0, 0xA0, 0, 0, 0, 0, a1, a2, a3, a4);
  Tulp_MAC_SPI_Frame(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, a1, a2, a3, a4);
  EXPECT_EQ((std::vector<int>{a1, a2, a3, a4}), (std::vector<int>{0x41, 0x42, 0x43, 0x44}));
  EXPECT_TRUE(Shown().empty());
}

TEST_F(TulpMacomTest, ADeviceNumberOutsideOneToFourSendsNothing) {
  const int Sx = MacomLink();
  for (int device : {0, 5, -1}) {
    Press({"x", "x"});
    int value = 77;
    Tulp_MAC_SPI_Rd(device, 0x10, value);
    Tulp_MAC_SPI_Wr(device, 0x10, 0x01);
    EXPECT_EQ(value, 77);
  }
  EXPECT_EQ(HeardBy(Sx), Bytes{});
  EXPECT_EQ(Shown(), (std::vector<std::string>{
                         "Tulp_MAC_SPI_Rd - Bad device number: 0", "Tulp_MAC_SPI_Wr - Bad device number: 0",
                         "Tulp_MAC_SPI_Rd - Bad device number: 5", "Tulp_MAC_SPI_Wr - Bad device number: 5",
                         "Tulp_MAC_SPI_Rd - Bad device number:-1", "Tulp_MAC_SPI_Wr - Bad device number:-1"}));
}

}  // namespace
