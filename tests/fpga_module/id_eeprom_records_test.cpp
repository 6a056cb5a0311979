// The temperature and transceiver records of the module ID EEPROMs, against the simulated
// modules' ID EEPROMs.
#include "fpga_module/id_eeprom_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eeprom_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// On modules never calibrated: their temperature records are blank.
class TempInfTest : public EepromTest {
 protected:
  void SetUp() override {
    EepromTest::SetUp();
    Install("fpga.eeprom.temp_records = blank");
  }
  struct Rec {
    int size = 24, version = 0xDA01;
    int64_t date = 0;
    int ambient = 0, h1 = 0, h2 = 0, h3 = 0;
  };
  // The routine returns the fields and the status through its arguments. status is a local copy,
  // and the return shows what the call left in it.
  int Burn(int Sx, int mode, Rec& r, int address, int status) {
    TQ27m_BurnEepr_TempInf1(Sx, mode, r.size, r.version, r.date, r.ambient, r.h1, r.h2, r.h3, address, status);
    return status;
  }
  Bytes Cells(int Sx, int from, int count) {
    const Bytes& c = IdEeprom(Sx).Cells();
    return Bytes(c.begin() + from, c.begin() + from + count);
  }
};

TEST_F(TempInfTest, ARecordWrittenAndVerifiedReadsBackSound) {
  // The ambient value 24 * 256 + 128 = 0x1880 is stored as 18 80.
  Rec w{24, 0xDA01, 1767268800, 24 * 256 + 128, 420, 425, 0x3FF};
  EXPECT_EQ(Burn(kCodec2, kEeprWriteVerify, w, 256, 7), 7) << "a good verify leaves the status";
  const uint32_t sum = 0x1B + 0x51 + 0x4F + 0x4C + 0xDA + 0x01 + 0x18 + 0x69 + 0x56 + 0x61 + 0xC0 + 0x18 + 0x80 + 0x01 +
                       0xA4 + 0x01 + 0xA9 + 0x03 + 0xFF;
  // After two zero bytes come the 16-bit sum, signature, version, size, a four-byte date and four
  // 16-bit values, all big-endian. The sum covers bytes 4 to 23, here 1731 = 0x06C3.
  EXPECT_EQ(Cells(kCodec2, 256, 24), (Bytes{0, 0, uint8_t(sum >> 8), uint8_t(sum), 0x1B, 0x51, 0x4F, 0x4C, 0xDA, 0x01,
                                            0x00, 0x18, 0x69, 0x56, 0x61, 0xC0, 0x18, 0x80, 0x01, 0xA4, 0x01, 0xA9,
                                            0x03, 0xFF}));
  EXPECT_EQ(IdEeprom(kCodec2).Cells()[280], 0xFF) << "nothing beyond the record";

  Rec r{-1, -1, -1, -1, -1, -1, -1};
  // Reading through 0x0202 returns what was written through kCodec2, and a sound read sets status
  // 0.
  EXPECT_EQ(Burn(0x0202, kEeprRead, r, 256, 9), 0);
  EXPECT_EQ(r.size, 24);
  EXPECT_EQ(r.version, 0xDA01);
  EXPECT_EQ(r.date, 1767268800);
  EXPECT_EQ(r.ambient, 24 * 256 + 128);
  EXPECT_EQ(std::vector<int>({r.h1, r.h2, r.h3}), std::vector<int>({420, 425, 0x3FF}));

  // The second record starts at 280, right after the 24 bytes of the first.
  Rec second{24, 0xDA02, 5, -256, 1, 2, 3};
  EXPECT_EQ(Burn(0x0001, kEeprWrite, second, 280, 4), 4) << "a write alone never touches the status";
  EXPECT_EQ(Burn(0x0001, kEeprRead, r, 280, 4), 0);
  EXPECT_EQ(r.version, 0xDA02);
  // -256 is stored as its low 16 bits and read back without sign extension.
  EXPECT_EQ(r.ambient, 0xFF00) << "read as the two bytes stand";
  EXPECT_TRUE(Errors().empty());
}

TEST_F(TempInfTest, ReadStatusSaysWhatIsWrongAndBlankReadsAsThree) {
  Rec r;
  // Size reads from one byte as 255, the 16-bit fields read as 0xFFFF and the date as 0xFFFFFFFF.
  EXPECT_EQ(Burn(kCodec2, kEeprRead, r, 256, 0), 3);
  EXPECT_EQ(r.version, 0xFFFF);
  EXPECT_EQ(r.size, 255);
  EXPECT_EQ(r.date, 0xFFFFFFFF);
  EXPECT_EQ(std::vector<int>({r.ambient, r.h1, r.h2, r.h3}), std::vector<int>(4, 0xFFFF));

  Rec w{24, 0xDA01, 100, 200, 300, 400, 500};
  Burn(kCodec2, kEeprWrite, w, 256, r.size);
  // Byte 20 is the high byte of h2, so 0x0190 becomes 0x1190. The sum no longer fits, which gives
  // status 1.
  IdEeprom(kCodec2).Cells()[256 + 20] ^= 0x10;
  EXPECT_EQ(Burn(kCodec2, kEeprRead, r, 256, 0), 1);
  EXPECT_EQ(r.h2, 400 ^ 0x1000) << "the outputs are filled all the same";
  Burn(kCodec2, kEeprWrite, w, 256, r.size);
  // The signature's last byte and the sum's low byte both rise by one, so only the signature
  // fault, status 2, remains.
  IdEeprom(kCodec2).Cells()[256 + 7] = 0x4D;
  IdEeprom(kCodec2).Cells()[256 + 3] += 1;  // the sum fits the new signature
  EXPECT_EQ(Burn(kCodec2, kEeprRead, r, 256, 0), 2);
}

TEST_F(TempInfTest, AVerifyThatFindsOtherBytesCountsThem) {
  Rec w{24, 0xDA01, 100, 200, 300, 400, 500};
  Burn(kCodec2, kEeprWrite, w, 256, w.size);
  IdEeprom(kCodec2).Cells()[256 + 12] = 0x77;
  IdEeprom(kCodec2).Cells()[256 + 23] = 0x77;
  KeysFor(1);
  // Bytes 12 and 23 differ, so Ner is 2, and the error waits for the one key queued.
  EXPECT_EQ(Burn(kCodec2, kEeprVerify, w, 256, 0), 1);
  EXPECT_EQ(Errors(), std::vector<std::string>{"TQ27m_BurnEepr_TempInf1 - Verify EEPR Failed - Sx=200 Ner: 2"});
  EXPECT_EQ(IdEeprom(kCodec2).Cells()[256 + 12], 0x77) << "a verify writes nothing";
  EXPECT_EQ(Keys().Left(), 0u);
}

class GxDataTest : public EepromTest {
 protected:
  void SetUp() override {
    EepromTest::SetUp();
    // Fill and the tests index module 0 to 7, lane 0 to 23, and up to 16, 12, 8 and 16 entries per
    // part.
    gp_.Dim(0, 7, 0, 23, 0, 15);
    fdfe_.Dim(0, 7, 0, 23, 0, 11);
    tulp_.Dim(0, 7, 0, 23, 0, 7);
    fpma_.Dim(0, 7, 0, 23, 0, 15);
  }
  // The default -9 shows whether a call sets the status.
  int Burn(int mode, int module, int lane, int address, int status = -9) {
    TQ27m_BurnEepr_GxData(kCodec2, mode, size_, version_, module, lane, gp_, fdfe_, tulp_, fpma_, address, status);
    return status;
  }
  // Entry values of one lane: each part counts on from its own start.
  void Fill(int module, int lane) {
    for (int e = 0; e < 16; ++e) gp_(module, lane, e) = 0x10 + e;
    for (int e = 0; e < 12; ++e) fdfe_(module, lane, e) = 0x40 + e;
    for (int e = 0; e < 8; ++e) tulp_(module, lane, e) = 0x60 + e;
    for (int e = 0; e < 16; ++e) fpma_(module, lane, e) = 0x70 + e;
  }
  // Modules without stored presets: the preset area is blank.
  std::string Bench() const override { return "fpga.eeprom.presets =\n"; }
  int size_ = 64, version_ = 0xDB01;
  BArr3<int32_t> gp_, fdfe_, tulp_, fpma_;
};

TEST_F(GxDataTest, ARecordOfOneLaneGoesToTheEepromAndBackIntoAnotherLane) {
  Fill(3, 17);
  gp_(3, 17, 0) = -5;       // stored as its low 8 bits
  fpma_(3, 17, 2) = 0xFB;   // a signed entry
  fpma_(3, 17, 4) = 0x1FB;  // an unsigned one, masked
  EXPECT_EQ(Burn(kEeprWriteVerify, 3, 17, 304), 0);
  const Bytes& c = IdEeprom(kCodec2).Cells();
  // After a 12-byte header come gp in bytes 12 to 27, fdfe in 28 to 39, tulp in 40 to 47 and fpma
  // in 48 to 63. That is 12 + 16 + 12 + 8 + 16 = 64 bytes.
  EXPECT_EQ(Bytes(c.begin() + 304 + 4, c.begin() + 304 + 12), (Bytes{0x1B, 0x51, 0x4F, 0x4C, 0xDB, 0x01, 0x00, 0x40}));
  EXPECT_EQ(c[304 + 12], 0xFB);
  EXPECT_EQ(c[304 + 28], 0x40);
  EXPECT_EQ(c[304 + 47], 0x67);
  EXPECT_EQ(c[304 + 50], 0xFB);
  EXPECT_EQ(c[304 + 52], 0xFB);
  EXPECT_EQ(c[304 + 64], 0xFF);

  size_ = version_ = -1;
  // A read fills the lane given, not the one written, and sets size and version from the header.
  EXPECT_EQ(Burn(kEeprRead, 5, 19, 304), 0);
  EXPECT_EQ(size_, 64);
  EXPECT_EQ(version_, 0xDB01);
  EXPECT_EQ(gp_(5, 19, 0), 0xFB) << "GpDB entries are unsigned";
  EXPECT_EQ(gp_(5, 19, 15), 0x1F);
  EXPECT_EQ(fdfe_(5, 19, 11), 0x4B);
  EXPECT_EQ(tulp_(5, 19, 7), 0x67);
  EXPECT_EQ(fpma_(5, 19, 0), 0x70);
  EXPECT_EQ(fpma_(5, 19, 2), -5) << "entries 0 to 3 are signed";
  EXPECT_EQ(fpma_(5, 19, 4), 251);
  EXPECT_EQ(fpma_(5, 19, 15), 0x7F);
  EXPECT_EQ(fpma_(3, 17, 4), 0x1FB) << "the source lane is left as it was";
  EXPECT_TRUE(Errors().empty());
}

TEST_F(GxDataTest, AnUnsoundRecordLeavesTheDataBasesAlone) {
  fpma_(1, 2, 3) = 42;
  // A blank record gives status 3 and leaves every entry untouched.
  EXPECT_EQ(Burn(kEeprRead, 1, 2, 368), 3);
  EXPECT_EQ(version_, 0xFFFF);
  EXPECT_EQ(size_, 255);
  EXPECT_EQ(fpma_(1, 2, 3), 42);
  EXPECT_EQ(gp_(1, 2, 0), 0);

  Fill(1, 2);
  Burn(kEeprWrite, 1, 2, 432);
  // Byte 40 is tulp entry 0. The flipped bit breaks the sum, so the read returns 1 and lane (0, 0)
  // keeps its 99.
  IdEeprom(kCodec2).Cells()[432 + 40] ^= 1;
  Fill(0, 0);
  tulp_(0, 0, 0) = 99;
  EXPECT_EQ(Burn(kEeprRead, 0, 0, 432), 1);
  EXPECT_EQ(tulp_(0, 0, 0), 99);
}

TEST_F(GxDataTest, TheAddressMustLieInTheSlotsAndEveryLegalCallStartsFromStatusZero) {
  struct Case {
    int address;
    std::string message;
  } cases[] = {{300, "TQ27m_BurnEepr_GxData Illegal Base address: 012C"},
               {303, "TQ27m_BurnEepr_GxData Illegal Base address: 012F"},
               {816, "TQ27m_BurnEepr_GxData Illegal Base address: 0330"}};
  Bus(kCodec2).KeepLog(true);
  // 300 and 303 lie below 304, and 816 above 815. Each refused call returns status 5 and prints
  // the address in hex.
  for (const Case& c : cases) {
    errors_->shown.clear();
    KeysFor(1);
    EXPECT_EQ(Burn(kEeprWrite, 0, 0, c.address, 0), 5);
    EXPECT_EQ(Errors(), std::vector<std::string>{c.message});
  }
  EXPECT_TRUE(Bus(kCodec2).Log().empty()) << "nothing sent";
  EXPECT_EQ(Keys().Left(), 0u);
  Fill(7, 23);
  // Byte 815 + 63 holds fpma entry 15, 0x70 + 15, and the status 5 passed in is reset to 0.
  EXPECT_EQ(Burn(kEeprWrite, 7, 23, 815, 5), 0) << "the last slot start accepted; the record reaches beyond";
  EXPECT_EQ(IdEeprom(kCodec2).Cells()[815 + 63], 0x7F);
  EXPECT_EQ(Burn(9, 7, 23, 815, 5), 0) << "an unknown mode does nothing but the status";
}

TEST_F(GxDataTest, AVerifyPrintsEachDifferingByteAndCountsThem) {
  Fill(2, 17);
  Burn(kEeprWrite, 2, 17, 496);
  IdEeprom(kCodec2).Cells()[496 + 13] = 0x10;
  IdEeprom(kCodec2).Cells()[496 + 60] = 0xA5;
  Screen().Cls();
  Screen().Locate(5, 1);
  KeysFor(1);
  EXPECT_EQ(Burn(kEeprVerify, 2, 17, 496), 1);
  // Each differing byte prints as the read value, then the expected one. Byte 13 (gp entry 1)
  // reads 0x10 against 0x11, and byte 60 (fpma entry 12) reads 0xA5 against 0x7C.
  EXPECT_EQ(Row(5).substr(0, 20), "0010-0011 00A5-007C ");
  EXPECT_EQ(Errors(), std::vector<std::string>{"TQ27m_BurnEepr_GxData - Verify EEPR Failed - Sx=200 Ner: 2"});
}

}  // namespace
