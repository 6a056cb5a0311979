// I2C EEPROMs behind the PIC: page-wise writes with ready polling, reads, the random
// test, loading and verifying files, and the faults: a device that stays busy, a PIC that
// does not answer, a file too large.
#include "pic/sdi_eeprom.h"

#include <gtest/gtest.h>

#include <numeric>

#include "platform/paths.h"
#include "sdi_bridge_support.h"

namespace {

constexpr char kNotReady[] = "I2C WR EEPR wait for EEPROM ready time out!";

class SdiEepromTest : public SdiBridgeTest {
 protected:
  // The write requests among the I2C requests (probes and reads left out).
  static std::vector<HeardI2c> WritesIn(const std::vector<HeardI2c>& all) {
    std::vector<HeardI2c> out;
    // Keeps a request only if it is not a probe and asks for no bytes back (r == 0); a read asks
    // for its count, as the read test's 16 shows.
    for (const HeardI2c& h : all)
      if (!IsProbe(h) && h.r == 0) out.push_back(h);
    return out;
  }
  // Gives n consecutive values from `from`: Counting(3, 0x40) is 0x40, 0x41, 0x42. The cell at
  // offset + i is then expected to hold from + i.
  static std::vector<int32_t> Counting(int n, int from = 0) {
    std::vector<int32_t> v(static_cast<size_t>(n));
    std::iota(v.begin(), v.end(), from);
    return v;
  }
};

TEST_F(SdiEepromTest, AWriteGoesPageByPageWithinPagesAndWaitsUntilTheDeviceIsReadyAfterEach) {
  // Each count is the data bytes of one page-bounded write plus its address bytes. eeprom100 from
  // 0 with 20 bytes gives pages 0–7, 8–15 and 16–19, so 8+1, 8+1 and 4+1 are 9, 9 and 5.
  // eeprom2000 from 0x1D with 40 bytes gives 0x1D–0x1F, 0x20–0x3F and 0x40–0x44, so 3+2, 32+2 and
  // 5+2 are 5, 34 and 7. eeprom10000 ends exactly at 0x10000.
  struct Case {
    const char* device;
    int size, offset, count;
    std::vector<std::vector<uint8_t>> heads;  // address bytes of each write
    std::vector<size_t> counts;               // bridge data counts (address bytes and data)
  } cases[] = {
      {"eeprom100", 0x100, 0, 20, {{0x00}, {0x08}, {0x10}}, {9, 9, 5}},
      {"eeprom8000", 0x8000, 0x1000, 64, {{0x10, 0x00}}, {66}},
      {"eeprom2000", 0x2000, 0x1D, 40, {{0x00, 0x1D}, {0x00, 0x20}, {0x00, 0x40}}, {5, 34, 7}},
      {"eeprom1000", 0x1000, 0x0FFC, 4, {{0x0F, 0xFC}}, {6}},
      {"eeprom10000", 0x10000, 0xFFF0, 16, {{0xFF, 0xF0}}, {18}},
  };
  for (const Case& c : cases) {
    InDebug(std::string("sdi.i2c = *:1:A0:") + c.device + "\n");
    const int Sx = 0x0502;
    Fast(Sx);
    const std::vector<int32_t> data = Counting(c.count, 0x40);
    Zulp_EprWr(Sx, 1, 0xA0, c.size, c.offset, c.count, data);
    const std::vector<HeardI2c> heard = I2cHeardBy(Sx);
    const std::vector<HeardI2c> writes = WritesIn(heard);
    ASSERT_EQ(writes.size(), c.heads.size()) << c.device;
    for (size_t i = 0; i < writes.size(); ++i) {
      // The first written byte is the device address, as in the read test's {0xA0, 0x12, 0x30}.
      // Size minus one is therefore the address bytes plus the data, and the head is compared from
      // index 1.
      EXPECT_EQ(writes[i].written.size() - 1, c.counts[i]) << c.device << " write " << i;
      EXPECT_TRUE(std::equal(c.heads[i].begin(), c.heads[i].end(), writes[i].written.begin() + 1)) << c.device << i;
    }
    // Each write is followed by probes until one is acknowledged: three refused, one taken.
    ASSERT_EQ(heard.size(), 5 * writes.size()) << c.device;
    // With five requests per write, each index that is a multiple of 5 is a write, and the four
    // after it are its probes.
    for (size_t i = 0; i < heard.size(); ++i) EXPECT_EQ(IsProbe(heard[i]), i % 5 != 0) << c.device << i;
    for (int i = 0; i < c.count; ++i) ASSERT_EQ(Eeprom(Sx).At(c.offset + i), 0x40 + i) << c.device << i;
    // The cell just past the range still holds 0xFF, so no write ran over the count.
    EXPECT_EQ(Eeprom(Sx).At(c.offset + c.count), 0xFF) << c.device;
  }
  // A device that answers the first probe after a write: one probe each, no message.
  InDebug("sdi.i2c.busy_tries = 0\n");
  const int Sx = FastTulp(3);
  G.gTulpI2cBus = 1;
  Tulp_EprWr(0xA0, 0x100, 0x10, 16, Counting(16));
  // Four requests: the 16 bytes go in two writes, and each gets a single acknowledged probe.
  EXPECT_EQ(I2cHeardBy(Sx).size(), 4u);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SdiEepromTest, AReadSendsTheOffsetInTheDevicesAddressBytesAndAsksForTheCount) {
  InDebug("sdi.i2c = 0:1:A0:eeprom10000 0:1:A2:eeprom100\n");
  const int Sx = 0x0000;
  Fast(Sx);
  for (int i = 0; i < 16; ++i) Eeprom(Sx).Set(0x1230 + i, uint8_t(i * 3));
  // There are 17 slots preset to -1, so the last one shows that the read fills only `count`
  // entries.
  std::vector<int32_t> data(17, -1);
  Zulp_EprRd(Sx, 1, 0xA0, 0x10000, 0x1230, 16, data);
  // The 64 KB device takes two address bytes, high first: 0x1230 goes as 0x12, 0x30, and r asks
  // for the 16 bytes.
  EXPECT_EQ(I2cHeardBy(Sx), (std::vector<HeardI2c>{{1, 0x0F, {0xA0, 0x12, 0x30}, 16}}));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(data[size_t(i)], i * 3);
  EXPECT_EQ(data[16], -1);
  PicOf(Sx).ClearReceived();
  Eeprom(Sx, 1, 0xA2).Set(0xFE, 0x77);
  Zulp_EprRd(Sx, 1, 0xA2, 0x100, 0xFE, 1, data);
  // The 256-byte device at 0xA2 takes a single address byte.
  EXPECT_EQ(I2cHeardBy(Sx), (std::vector<HeardI2c>{{1, 0x0F, {0xA2, 0xFE}, 1}}));
  EXPECT_EQ(data[0], 0x77);
}

TEST_F(SdiEepromTest, TheRandomTestPassesOnASoundDeviceAndCountsAStuckByte) {
  InDebug("sdi.i2c.busy_tries = 1\n");
  const int Sx = 0x0100;
  Fast(Sx);
  std::string result;
  // ok starts at 7 so the checks below see whether the test sets it.
  int ok = 7;
  Zulp_EprRndTest(Sx, 1, 0xA0, 0x100, result, ok);
  EXPECT_EQ(result, " Rnd Write & Verify + Clear OK");
  EXPECT_EQ(ok, 1);
  for (int i = 0; i < 0x100; ++i) ASSERT_EQ(Eeprom(Sx).At(i), 0xFF) << "cleared " << i;
  // 0x100 / 8 is 32 page writes for the pattern, and 32 more for the clear.
  EXPECT_EQ(Eeprom(Sx).WriteCycles(), 2 * 0x100 / 8) << "pattern and clear, page by page";

  // Byte 0x45 stays 0x00 whatever is written, so the verify counts one error.
  Eeprom(Sx).Stick(0x45, 0x00);
  Zulp_EprRndTest(Sx, 1, 0xA0, 0x100, result, ok);
  EXPECT_EQ(result, " Rnd Write & Verify Failed - Ner=0001");
  EXPECT_EQ(ok, 0);

  // No device: nothing but the probe; the flag stays.
  PicOf(Sx).ClearReceived();
  ok = 7;
  Zulp_EprRndTest(Sx, 1, 0xA4, 0x100, result, ok);
  EXPECT_EQ(result, "Bad I2C Ack Before test");
  EXPECT_EQ(ok, 7);
  // Only the probe reaches the bus; the test writes nothing to a device that does not acknowledge.
  EXPECT_EQ(I2cHeardBy(Sx).size(), 1u);
  // Smaller than a block: nothing to test, which passes.
  FastTulp(2);
  G.gTulpI2cBus = 1;
  Tulp_EprRndTest(0xA0, 16, result, ok);
  EXPECT_EQ(result, " Rnd Write & Verify + Clear OK");
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SdiEepromTest, LoadAndVerifyMoveAFileIn32ByteBlocks) {
  InDebug("sdi.i2c = *:1:A0:eeprom2000\n");
  const int Sx = 0x0001;
  Fast(Sx);
  std::vector<uint8_t> file(40);
  std::iota(file.begin(), file.end(), uint8_t(0x80));
  ASSERT_TRUE(plat::WriteBytes("image.bin", file));
  Zulp_EprLoad(Sx, 1, 0xA0, 0x2000, 0, "image.bin");
  const std::vector<HeardI2c> writes = WritesIn(I2cHeardBy(Sx));
  ASSERT_EQ(writes.size(), 2u);
  // The file starts at offset 0, so its 40 bytes split on the 32-byte block into 32 and 8. Each
  // write carries the device byte and two address bytes.
  EXPECT_EQ(writes[0].written.size(), 1u + 2 + 32);
  EXPECT_EQ(writes[1].written.size(), 1u + 2 + 8);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(Eeprom(Sx).At(i), 0x80 + i) << i;
  // The row just above the cursor holds the load's report of the file length.
  EXPECT_NE(Screen().RowText(Screen().CsrLin() - 1).find("File length: 40"), std::string::npos);

  Zulp_EprVerify(Sx, 1, 0xA0, 0x2000, 0, "image.bin");
  EXPECT_TRUE(Shown().empty());
  Eeprom(Sx).Set(5, 0);
  Eeprom(Sx).Set(33, 0);
  // Three keys, one for each of the three messages below.
  Press({"x", "x", "x"});
  Zulp_EprVerify(Sx, 1, 0xA0, 0x2000, 0, "image.bin");
  // The offsets reported are one above the zero-based cells changed: cell 5 is reported as 6 and
  // cell 33 as 34.
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Verify failed @offset  6", "Verify failed @offset  34",
                                               "Verify EEPROM failed!"}));

  // From a start offset (the Tulp layer), and the refusals.
  ClearShown();
  const int tulpSx = FastTulp(2);
  G.gTulpI2cBus = 1;
  // 0x1FD8 + 40 is exactly 0x2000, so the file fits and ends in the last cell.
  Tulp_EprLoad(0xA0, 0x2000, 0x1FD8, "image.bin");
  EXPECT_EQ(Eeprom(tulpSx).At(0x1FFF), 0x80 + 39) << "to the last byte";
  Press({"x", "x", "x"});
  PicOf(tulpSx).ClearReceived();
  // 0x1FD9 + 40 is 0x2001, one byte past the end, so the load is refused.
  Tulp_EprLoad(0xA0, 0x2000, 0x1FD9, "image.bin");
  Tulp_EprLoad(0xA0, 0x2000, 0, "missing.bin");
  Tulp_EprVerify(0xA0, 0x2000, 0, "missing.bin");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Tulp_EprLoad - File too large for the EEPROM: image.bin",
                                               "File missing.bin Not found!"}));
  // The received log was cleared just before, so it shows that neither the refused load nor the
  // missing files sent anything to the PIC.
  EXPECT_TRUE(HeardBy(tulpSx).empty()) << "nothing written";
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(SdiEepromTest, ADeviceThatStaysBusyOrAPicThatDoesNotAnswerGivesOneMessageAChunk) {
  InDebug("sdi.i2c.eeprom = stuck\n");
  const int Sx = 0x1502;
  Fast(Sx);
  Press({"x"});
  Zulp_EprWr(Sx, 1, 0xA0, 0x100, 0, 8, Counting(8));
  EXPECT_EQ(Shown(), std::vector<std::string>{kNotReady});
  // The 8 bytes fit in one page, so there is one write, and then every allowed probe is refused.
  EXPECT_EQ(I2cHeardBy(Sx).size(), 1u + kSdiEprReadyProbes);
  EXPECT_EQ(Keys().Left(), 0u);

  // Silent: the write fails on the link, and so does the first probe, which ends the wait.
  InDebug("sdi.debug.silent = 0x7FF\n");
  Fast(Sx);
  G.gSerTimeout = 2;
  ClearShown();
  // Four keys, one for each message expected below; none may be left over.
  Press({"x", "x", "x", "x"});
  Zulp_EprWr(Sx, 1, 0xA0, 0x100, 0, 8, Counting(8));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Zulp_ComWait - Timout Error 0-1", kNotReady,
                                               "Zulp_ComWait - Timout Error 0-1", kNotReady}));
  EXPECT_EQ(I2cHeardBy(Sx).size(), 2u) << "the write and one probe";
  EXPECT_EQ(Keys().Left(), 0u);
}

}  // namespace
