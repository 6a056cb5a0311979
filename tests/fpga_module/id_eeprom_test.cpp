// The production record of the module ID EEPROMs: MAC allocation, burn, check and MAC
// read, against the simulated modules' ID EEPROMs.
#include "fpga_module/id_eeprom.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "eeprom_support.h"
#include "sim/id_eeprom.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Records reach the EEPROM in three ways: burned through the routine, planted by Store with a
// fitting checksum, or copied raw to keep a broken checksum.
class IdEepromTest : public EepromTest {
 protected:
  // A batch template as the batch files give it: header, name, product, PCB, batch,
  // feature and component; serial number, MAC addresses and checksum left 0.
  static EeprImage Template(int product, int size, const std::string& name = "TQ27N Codec") {
    EeprImage t{};
    // Bytes 0 to 3 hold the checksum, 8 and 9 layout version 1, and 10 and 11 the size big-endian.
    const int head[] = {0, 0, 0, 0, 0x1B, 0x51, 0x4F, 0x4C, 0, 1, size >> 8, size & 0xFF};
    std::copy(std::begin(head), std::end(head), t.begin());
    for (size_t i = 0; i < name.size(); ++i) t[12 + i] = uint8_t(name[i]);
    t[44] = product;
    // The info text shows byte 48 as hex 1A, byte 49 as decimal 007, and the eight bytes from 52
    // as 0003.8001 and 1234.5678.
    t[48] = 0x1A;
    t[49] = 7;
    const int fc[] = {0x00, 0x03, 0x80, 0x01, 0x12, 0x34, 0x56, 0x78};
    std::copy(std::begin(fc), std::end(fc), t.begin() + 52);
    return t;
  }
  // The -1 and "unset" defaults reveal any output the check leaves unwritten.
  struct Check {
    int serial = -1, ok = -1;
    std::string name, info, mac, error = "unset";
  };
  Check ChkEeprInfo(int Sx) {
    Check c;
    TQ27m_ChkEeprInfo(Sx, c.serial, c.name, c.info, c.mac, c.error, c.ok);
    return c;
  }
  static uint32_t Sum(const Bytes& b, int from, int to) {
    uint32_t s = 0;
    for (int i = from; i < to; ++i) s += b[size_t(i)];
    return s;
  }
  // Puts a record at the start of the module's ID EEPROM with a checksum that fits it.
  void Store(int Sx, Bytes record) {
    // The size comes from the record itself, so a spoilt size changes what the sum covers. The sum
    // runs from byte 4 to size - 1 and goes big-endian into bytes 0 to 3.
    const int size = record[10] * 256 + record[11];
    const uint32_t sum = Sum(record, 4, size);
    for (int i = 0; i < 4; ++i) record[size_t(i)] = uint8_t(sum >> (24 - 8 * i));
    // Copies the whole record, including any bytes beyond size.
    std::copy(record.begin(), record.end(), IdEeprom(Sx).Cells().begin());
  }
  static Bytes Shipped(sim::IdProduct p, int serial) { return sim::ShippedIdRecord(p, serial); }
};

TEST_F(IdEepromTest, GenMacAddGivesEachProductItsRangeAndTheRangesFollowOneAnother) {
  struct Case {
    int product, first, last, macs;
    int32_t base;
  } cases[] = {{1, 90, 32857, 8, 0x1C000}, {2, 86, 8277, 28, 0x5C000}, {3, 90, 8281, 6, 0x94000},
               {4, 90, 8281, 1, 0xA0000}};
  for (const Case& c : cases) {
    int first = 0, last = 0, macs = 0;
    int32_t prefix = 0, base = 0;
    TQ27m_GenMacAdd(c.product, first, last, macs, prefix, base);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
    EXPECT_EQ(macs, c.macs);
    EXPECT_EQ(prefix, 0x029A3E);
    EXPECT_EQ(base, c.base);
  }
  // Each range ends where the next begins. Product 1 has 32857 - 90 + 1 = 32768 serials times 8
  // MACs = 0x40000, and 0x1C000 + 0x40000 = 0x5C000.
  for (size_t i = 0; i + 1 < std::size(cases); ++i)
    EXPECT_EQ(cases[i].base + (cases[i].last - cases[i].first + 1) * cases[i].macs, cases[i + 1].base);

  int first = 1, last = 2, macs = 3;
  int32_t prefix = 4, base = 5;
  KeysFor(1);
  // The unknown product 5 shows the error, waits for a key and leaves all five outputs as passed.
  TQ27m_GenMacAdd(5, first, last, macs, prefix, base);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"TQ27m_GenMacAdd Error - Bad BValue for Sx: 0x005"}));
  EXPECT_EQ(std::vector<int>({first, last, macs, prefix, base}), std::vector<int>({1, 2, 3, 4, 5}));
}

TEST_F(IdEepromTest, BurnCompletesTheTemplateWritesItAndTheCheckPasses) {
  EeprImage image = Template(1, 108);
  // Serial 90 is product 1's first, so its first MAC suffix is 0x1C000 + (90 - 90) * 8, in bytes
  // 60 to 65. The eighth, 0x1C007, fills bytes 102 to 107, so the size is 60 + 8 * 6 = 108.
  TQ27m_BurnEepr(kCodec2, 0, image, 90);
  const Bytes& e = IdEeprom(kCodec2).Cells();
  EXPECT_EQ(Bytes(e.begin() + 4, e.begin() + 8), (Bytes{0x1B, 0x51, 0x4F, 0x4C}));
  EXPECT_EQ(Bytes(e.begin() + 10, e.begin() + 12), (Bytes{0x00, 0x6C}));
  EXPECT_EQ(Bytes(e.begin() + 45, e.begin() + 48), (Bytes{0x00, 0x00, 0x5A}));
  EXPECT_EQ(Bytes(e.begin() + 60, e.begin() + 66), (Bytes{0x02, 0x9A, 0x3E, 0x01, 0xC0, 0x00}));
  EXPECT_EQ(Bytes(e.begin() + 102, e.begin() + 108), (Bytes{0x02, 0x9A, 0x3E, 0x01, 0xC0, 0x07}));
  const uint32_t sum = Sum(e, 4, 108);
  EXPECT_EQ(Bytes(e.begin(), e.begin() + 4), (Bytes{uint8_t(sum >> 24), uint8_t(sum >> 16), uint8_t(sum >> 8),
                                                     uint8_t(sum)}));
  for (int i = 0; i < 108; ++i) EXPECT_EQ(image[size_t(i)], e[size_t(i)]) << "the image is completed too: " << i;

  const Check c = ChkEeprInfo(kCodec2);
  EXPECT_EQ(c.ok, 1);
  EXPECT_EQ(c.error, "");
  EXPECT_EQ(c.mac, "02-9A-3E-01-C0-00");
  EXPECT_EQ(c.serial, 90);
  EXPECT_EQ(c.name, "TQ27N Codec");
  // The text shows product 01, serial 00090, then bytes 48, 49 and 52 to 59.
  EXPECT_EQ(c.info, "01  00090  1A  007  0003.8001  1234.5678");
  EXPECT_EQ(ChkEeprInfo(0x0202).ok, 1) << "the same module through the host board";
  EXPECT_TRUE(Errors().empty());
}

TEST_F(IdEepromTest, TheMacRangeOfEachSerialNumber) {
  struct Case {
    int Sx, product, size, serial;
    std::string first, last;
  } cases[] = {
      {0x0001, 2, 228, 100, "02-9A-3E-05-C1-88", "02-9A-3E-05-C1-A3"},
      {0x0001, 2, 228, 86, "02-9A-3E-05-C0-00", "02-9A-3E-05-C0-1B"},
      {0x0700, 1, 108, 32857, "02-9A-3E-05-BF-F8", "02-9A-3E-05-BF-FF"},  // just below product 2
      {0x0003, 3, 96, 8281, "02-9A-3E-09-FF-FA", "02-9A-3E-09-FF-FF"},   // just below the switch
  };
  // Serial 100 of product 2 gets 0x5C000 + (100 - 86) * 28 = 0x5C188, and its 28th MAC is 0x5C1A3.
  // Sizes follow 60 + 6 * MACs: 228 for 28, 108 for 8, 96 for 6.
  for (const Case& c : cases) {
    EeprImage image = Template(c.product, c.size);
    TQ27m_BurnEepr(c.Sx, 0, image, c.serial);
    const Check k = ChkEeprInfo(c.Sx);
    EXPECT_EQ(k.ok, 1) << c.serial << " " << k.error;
    EXPECT_EQ(k.mac, c.first);
    std::string last;
    // The last MAC is rebuilt from the image's final six entries, which the burn completes in
    // place.
    for (int i = c.size - 6; i < c.size; ++i) last += (last.empty() ? "" : "-") + HexByte(image[size_t(i)]);
    EXPECT_EQ(last, c.last);
  }
  EXPECT_TRUE(Errors().empty());
}

TEST_F(IdEepromTest, ABurnRefusedChangesNeitherTheImageNorTheEeprom) {
  struct Case {
    int Sx, product, size, serial;
    std::string message;
  } cases[] = {
      {0x0001, 2, 228, 85, "TQ27m_BurnEepr Error - Invalid Serial Number: 85"},
      {0x0001, 2, 228, 8278, "TQ27m_BurnEepr Error - Invalid Serial Number: 8278"},
      {kCodec2, 3, 96, 100, "TQ27m_BurnEepr Error - Bad Product ID: Exp=1 Cfg=3"},
      {0x0205, 1, 108, 100, "TQ27m_BurnEepr Error - Bad Product ID: Exp=0 Cfg=1"},
      {kCodec2, 1, 107, 100, "TQ27m_BurnEepr Error - Nbyte_Exp=108 Nbyte_Cfg=107"},
  };
  // Serials 85 and 8278 lie one outside product 2's range of 86 to 8277. The other cases give a
  // product or size the address does not expect. Each refusal shows one error, waits for a key and
  // sends nothing on the bus.
  for (const Case& c : cases) {
    errors_->shown.clear();
    Bus(c.Sx).KeepLog(true);
    Bus(c.Sx).ClearLog();
    EeprImage image = Template(c.product, c.size);
    const EeprImage before = image;
    KeysFor(1);
    TQ27m_BurnEepr(c.Sx, 0, image, c.serial);
    EXPECT_EQ(Errors(), std::vector<std::string>{c.message});
    EXPECT_EQ(Keys().Left(), 0u);
    EXPECT_EQ(image, before);
    EXPECT_TRUE(Bus(c.Sx).Log().empty()) << c.message;
  }
}

TEST_F(IdEepromTest, AVerifyOnlyBurnWritesNothingAndCountsTheBytesThatDiffer) {
  Install("fpga.eeprom = blank");
  EeprImage image = Template(1, 108);
  KeysFor(1);
  // Mode 1 only verifies, so against the blank EEPROM every image byte other than 0xFF counts as
  // differing.
  TQ27m_BurnEepr(kCodec2, 1, image, 1234);
  const long differ = std::count_if(image.begin(), image.begin() + 108, [](int32_t b) { return b != 0xFF; });
  EXPECT_EQ(Errors(), std::vector<std::string>{"Verify EEPR Failed - Sx=200 SN=1234 Ner: " + std::to_string(differ)});
  EXPECT_EQ(IdEeprom(kCodec2).Cells(), Bytes(8192, 0xFF));
  EXPECT_EQ(Bytes(image.begin() + 45, image.begin() + 48), (Bytes{0x00, 0x04, 0xD2})) << "completed all the same";

  // Written through a stuck bit: the record lands, but does not read back.
  Install("fpga.eeprom.stuck_bit = 0\nfpga.eeprom.stuck_level = 1");
  image = Template(1, 108);
  KeysFor(1);
  TQ27m_BurnEepr(0x0300, 0, image, 95);
  // With bit 0 stuck at 1 every cell reads odd, so the even image bytes are the ones that fail.
  // The serial prints with four digits.
  const long even = std::count_if(image.begin(), image.begin() + 108, [](int32_t b) { return !(b & 1); });
  EXPECT_EQ(Errors().back(), "Verify EEPR Failed - Sx=300 SN=0095 Ner: " + std::to_string(even));
  EXPECT_EQ(IdEeprom(0x0300).Cells()[44], 1);
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(IdEepromTest, EveryModuleOfTheHealthyDeskHasASoundRecord) {
  // Each path of the healthy desk reaches a sound record.
  for (int Sx : {0x0001, 0x0003, 0x0000, 0x0100, 0x0202, 0x0300, 0x0402, 0x0500, 0x0600, 0x0702}) {
    const Check c = ChkEeprInfo(Sx);
    EXPECT_EQ(c.ok, 1) << Sx;
    EXPECT_EQ(c.error, "") << Sx;
  }
  EXPECT_EQ(ChkEeprInfo(0x0402).serial, 104);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(IdEepromTest, TheCheckReportsTheFirstFaultInItsOrder) {
  const Bytes codec = Shipped(sim::IdProduct::Codec, 102);
  struct Case {
    std::function<void(Bytes&)> spoil;
    bool reseal;  // a checksum made to fit the spoilt record
    std::string error;
  } cases[] = {
      {[](Bytes& r) { r[4] = 0x1C; }, true, "No Signature!  "},
      {[](Bytes& r) { r[4] = 0x1C, r[3] ^= 1; }, false, "No Signature!  "},
      {[](Bytes& r) { r[50] ^= 0x40; }, false, "ChkSum Err!    "},
      {[](Bytes& r) { r[9] = 2; }, true, "Layout Version!"},
      {[](Bytes& r) { r[44] = 2; }, true, "Bad Prod ID!   "},
      {[](Bytes& r) { r[44] = 0; }, true, "Bad Prod ID!   "},
      {[](Bytes& r) { r[11] = 102; }, true, "Bad Info Size  "},
      {[](Bytes& r) { r[47] = 89; }, true, "SN out of range"},
      {[](Bytes& r) { r[45] = 1; }, true, "SN out of range"},
      {[](Bytes& r) { r[60 + 12 + 5] ^= 1; }, true, "Err MacAdd #03"},
      {[](Bytes& r) { r[60 + 12 + 5] ^= 1, r[60 + 30 + 1] = 0; }, true, "Err MacAdd #03"},
      {[](Bytes& r) { r[60 + 42] = 0x12; }, true, "Err MacAdd #08"},
      {[](Bytes& r) { r[47] = 103; }, true, "Err MacAdd #01"},
  };
  // A changed signature reports No Signature! with or without a fitting sum, so it is checked
  // before the sum. r[45] = 1 makes the serial 65536 + 102, above 32857. Byte 60 + 12 + 5 ends MAC
  // index 2, reported 1-based as #03, and with #06 spoilt too only the first is named. Serial 103
  // shifts every expected MAC, so #01 fails first.
  for (const Case& c : cases) {
    Bytes r = codec;
    c.spoil(r);
    if (c.reseal) {
      Store(kCodec2, r);
    } else {
      std::copy(r.begin(), r.end(), IdEeprom(kCodec2).Cells().begin());
    }
    const Check k = ChkEeprInfo(kCodec2);
    EXPECT_EQ(k.error, c.error);
    EXPECT_EQ(k.ok, 0) << c.error;
    // The name is read and formatted even when the check fails.
    EXPECT_EQ(k.name, "TQ27N") << "formatted all the same";
  }
  // A storage record through the codec board: the product is checked before the size.
  Store(kCodec2, Shipped(sim::IdProduct::Storage, 100));
  // Through kCodec2 the storage record fails on product before size. Through 0x0003 it is sound.
  EXPECT_EQ(ChkEeprInfo(kCodec2).error, "Bad Prod ID!   ");
  EXPECT_EQ(ChkEeprInfo(0x0003).ok, 1) << "but sound on its own road";
  EXPECT_TRUE(Errors().empty()) << "the check shows nothing";
}

TEST_F(IdEepromTest, ABlankEepromIsTooBigAndIsShownAsRead) {
  Install("fpga.eeprom = blank");
  Bus(kCodec2).KeepLog(true);
  const Check c = ChkEeprInfo(kCodec2);
  EXPECT_EQ(c.error, "Size too high  ");
  EXPECT_EQ(c.ok, 0);
  // The refused size of 0xFFFF still leaves two bus transfers, the second reading 240 bytes. The
  // fields are then formatted from 0xFF bytes.
  ASSERT_EQ(Bus(kCodec2).Log().size(), 2u);
  EXPECT_EQ(Bus(kCodec2).Log()[1].readCount, 240u);
  EXPECT_EQ(c.name, std::string(32, '\xFF'));
  EXPECT_EQ(c.serial, 0xFFFFFF);
  EXPECT_EQ(c.info, "FF  EEEEE  FF  255  FFFF.FFFF  FFFF.FFFF");
  EXPECT_EQ(c.mac, "FF-FF-FF-FF-FF-FF");
}

TEST_F(IdEepromTest, NameTextsStopAtTheFirstZeroAndBlankControlCharacters) {
  Bytes r = Shipped(sim::IdProduct::Codec, 102);
  const std::string full = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123\t5";
  std::copy(full.begin(), full.end(), r.begin() + 12);
  Store(kCodec2, r);
  const Check c = ChkEeprInfo(kCodec2);
  // The 32-byte name needs no zero byte, and the tab shows as a space.
  EXPECT_EQ(c.name, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123 5") << "32 characters, no 0 byte";
  EXPECT_EQ(c.ok, 1);
  // A zero byte at position 3 ends the name after "ABC".
  r[12 + 3] = 0;
  Store(kCodec2, r);
  EXPECT_EQ(ChkEeprInfo(kCodec2).name, "ABC");
}

TEST_F(IdEepromTest, GetEeprMacReadsAnAddressOrFallsBack) {
  int32_t low = 0, high = 0;
  int ok = -1;
  TQ27m_GetEeprMac(kCodec2, 3, low, high, ok);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(high, 0x029A);
  // The low word joins prefix byte 0x3E to the 24-bit suffix 0x1C063, and the high word holds
  // 0x029A.
  EXPECT_EQ(low, 0x3E01C063) << "serial 102: suffix 0x1C000 + 12 x 8 + 3";
  TQ27m_GetEeprMac(0x0001, 27, low, high, ok);
  EXPECT_EQ(ok, 1);
  // For serial 100 of product 2, the suffix is base 0x5C000 + (100 - 86) * 28 + index 27.
  EXPECT_EQ(low, int32_t(0x3E05C000 + 14 * 28 + 27));

  struct Case {
    std::string scenario;
    std::function<void(Bytes&)> spoil;
    int index;
    std::string message;
  } cases[] = {
      {"fpga.eeprom = blank", nullptr, 4, "TQ27m_GetEeprMac Sx=0x200 - NbytEepr too high!"},
      {"", [](Bytes& r) { r[5] = 0; }, 3, "TQ27m_GetEeprMac Sx=0x200 - No Signature!"},
      {"", [](Bytes& r) { r[100] ^= 1; }, 3, "TQ27m_GetEeprMac Sx=0x200 - ChkSum Err!"},
      {"", [](Bytes& r) { r[60 + 18] = 0x03, r[0] = 0xFF; }, 3, "TQ27m_GetEeprMac Sx=0x200 - ChkSum Err!"},
      {"", [](Bytes& r) { r[60 + 18] = 0x03; }, 3, "TQ27m_GetEeprMac Sx=0x200 - Invalid Mac Add!"},
      {"", nullptr, 31, "TQ27m_GetEeprMac Sx=0x200 - Invalid Mac Add!"},  // behind the record
      {"", nullptr, 33, "TQ27m_GetEeprMac Sx=0x200 - Invalid Mac Add!"},  // behind the image
      {"", nullptr, -1, "TQ27m_GetEeprMac Sx=0x200 - Invalid Mac Add!"},
  };
  // Byte 60 + 18 starts MAC index 3, the one requested. With byte 0 spoilt too, the sum fault is
  // reported first. Indexes 31, 33 and -1 fall outside the codec record's 8 MACs.
  for (const Case& c : cases) {
    Install(c.scenario);
    if (c.spoil) {
      Bytes r = Shipped(sim::IdProduct::Codec, 102);
      c.spoil(r);
      // Cases meant to fail on the MAC keep a fitting sum. The others are copied raw so their sum
      // or signature stays broken.
      const bool keepSum = c.message.ends_with("Invalid Mac Add!");
      if (keepSum) Store(kCodec2, r);
      else std::copy(r.begin(), r.end(), IdEeprom(kCodec2).Cells().begin());
    }
    KeysFor(1);
    ok = -1;
    TQ27m_GetEeprMac(kCodec2, c.index, low, high, ok);
    EXPECT_EQ(Errors(), std::vector<std::string>{c.message});
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(high, 0x0001);
    // On any failure the outputs fall back to high 0x0001 and low 0x3E01C020 plus the index, ok is
    // 0, and the error waits for one key.
    EXPECT_EQ(low, int32_t(0x3E01C020 + c.index)) << c.message;
    EXPECT_EQ(Keys().Left(), 0u);
  }
}

}  // namespace
