// "Test HPS lightweight access": its screen, which routine each key reaches, the write
// patterns, the block accesses and their loops, the dump, and the two byte memories
// behind the module's indirect port.
#include "codec_base/hps_lw_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec_base/tq27n_menus.h"
#include "codec_base_support.h"
#include "console/keycodes.h"
#include "menu_checks.h"
#include "sim/codec_hps_dpr.h"

namespace {

class HpsLwTest : public CodecBaseTest {
 protected:
  void RunUntilWait(std::initializer_list<std::string> keys) {
    Press(keys);
    EXPECT_THROW(Tq27n_HpsLwMenu(), plat::KeysExhausted);
  }
  std::string WrPat() const { return Trimmed(Row(13)).substr(std::min<size_t>(19, Trimmed(Row(13)).size())); }
  std::string ReadText() const { return Trimmed(Row(14)).substr(std::min<size_t>(19, Trimmed(Row(14)).size())); }
  std::string DumpText() const { return Trimmed(Row(15)).substr(std::min<size_t>(19, Trimmed(Row(15)).size())); }
  // Bytes of the module's registers, as "00 11 ..." (each followed by a blank, trimmed).
  std::string RegBytes(int m, uint32_t at, int n) {
    std::string t;
    for (int i = 0; i < n; ++i) {
      static const char* const kDigits = "0123456789ABCDEF";
      const uint32_t b = Regs().Reg(m, at + uint32_t(i), 1);
      t += std::string{kDigits[b >> 4], kDigits[b & 15], ' '};
    }
    return Trimmed(t);
  }
};

TEST_F(HpsLwTest, ScreenAndKeys) {
  RunUntilWait({});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "codec_base/snapshots/hps_lw_menu.txt"));
  ExpectKeysReach(HpsLwMenuKeys(), {{plat::KeyCode(KeyF1), "HpsSelectModule"},
                                    {plat::KeyCode(KeyF8), "HpsSelectModule"},
                                    {plat::KeyCode(KeyF9), ""},
                                    {"d", "HpsFillPc"},
                                    {"8", "HpsFillOwn"},
                                    {"*", "HpsDumpPorts"},
                                    {"T", "HpsSetTpLow"},
                                    {"p", "HpsSetTpHigh"},
                                    {"N", "HpsSetCount"},
                                    {"L", "HpsLoopMode"},
                                    {"l", "HpsLoopMode"},
                                    {"w", "HpsSetPattern"},
                                    {"U", "HpsSetDump"},
                                    {"a", "HpsSetBase"},
                                    {plat::KeyCode(KeyPgUp), "HpsMove"},
                                    {plat::KeyCode(KeyPgDn), "HpsMove"},
                                    {plat::KeyCode(KeyUp), "HpsMove"},
                                    {plat::KeyCode(KeyDown), "HpsMove"},
                                    {plat::KeyCode(KeyLeft), "HpsMove"},
                                    {plat::KeyCode(KeyRight), "HpsMove"},
                                    {"0", "HpsBlockAccess"},
                                    {"3", "HpsBlockAccess"},
                                    {"4", "HpsBlockAccess"},
                                    {"7", "HpsBlockAccess"},
                                    {"9", ""},
                                    {"Q", "quit"},
                                    {plat::KeyCode(KeyEsc), ""}});
}

TEST_F(HpsLwTest, WritePatterns) {
  struct Case {
    std::vector<std::string> keys;
    const char* pattern;  // as shown at row 10
    const char* bytes;
  } cases[] = {
      {{}, "04", "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF"},
      {{"Up"}, "05", "00 10 20 30 40 50 60 70 80 90 A0 B0 C0 D0 E0 F0"},
      {{"Up", "Up"}, "06", "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"},
      {{"Down"}, "03", "03 03 03 03 03 03 03 03 03 03 03 03 03 03 03 03"},
      {{"W", "0", "Enter"}, "00", "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {{"W", "2", "Enter", "N", "3", "Enter"}, "02", "02 02 02"},
      {{"N", "17", "Enter"}, "04", ""},
  };
  for (const Case& c : cases) {
    for (const std::string& k : c.keys) Press({k});
    RunUntilWait({});
    EXPECT_EQ(Text(10, 60, 2), c.pattern) << c.keys.size();
    EXPECT_EQ(WrPat(), c.bytes) << c.pattern;
  }
  RunUntilWait({"N", "17", "Enter"});
  EXPECT_EQ(Text(8, 60, 2), "00") << "a count above 16 becomes 0";

  // Any other pattern: random bytes from the generator seeded with it, the same each time.
  RunUntilWait({"W", "7", "Enter"});
  const std::string seven = WrPat();
  RunUntilWait({"W", "8", "Enter"});
  const std::string eight = WrPat();
  RunUntilWait({"W", "8", "Enter", "Up", "Down", "Down", "Up"});
  EXPECT_EQ(WrPat(), eight);
  RunUntilWait({"W", "7", "Enter"});
  EXPECT_EQ(WrPat(), seven);
  EXPECT_NE(seven, eight);
  EXPECT_EQ(seven.size(), 47u);
}

TEST_F(HpsLwTest, BlockAccessesAtTheBaseAddress) {
  // "0": 16 bytes by 8-bit accesses at 0x20000; "6" reads them back by 32-bit ones.
  RunUntilWait({"0"});
  EXPECT_EQ(RegBytes(0, 0x20000, 17), "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF 00");
  EXPECT_EQ(DumpText(), "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF") << "the dump at 0x20000";
  EXPECT_EQ(ReadText(), "");
  RunUntilWait({"6"});
  EXPECT_EQ(ReadText(), "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF");
  RunUntilWait({"6", "PgUp"});
  EXPECT_EQ(ReadText(), "") << "shown once";
  EXPECT_EQ(Text(11, 60, 6), "020010");
  EXPECT_EQ(DumpText(), "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");

  // A new base, 16-bit writes of pattern 5 with a step of 2; the dump stopped.
  RunUntilWait({"A", "2600", "Enter", "Right", "Left", "Left", "Up", "1", "U", "0", "Enter"});
  EXPECT_EQ(Text(4, 22, 6), "0025FF");
  EXPECT_EQ(RegBytes(0, 0x25FF, 16), "00 10 20 30 40 50 60 70 80 90 A0 B0 C0 D0 E0 F0");
  EXPECT_EQ(Text(11, 60, 6), "000000");
  EXPECT_EQ(DumpText(), "");

  // On another module; a count of 0 makes no access.
  RunUntilWait({"F2", "N", "0", "Enter", "2", "N", "4", "Enter", "2"});
  EXPECT_EQ(Text(1, 60, 1), "2");
  EXPECT_EQ(RegBytes(1, 0x20000, 8), "00 11 22 33 00 00 00 00");
  EXPECT_TRUE(Errors().empty()) << Errors()[0];

  // The test-point registers, shown as they read now.
  RunUntilWait({"F1", "T", "12", "Enter", "P", "3f", "Enter", "T", "Enter"});
  EXPECT_EQ(Regs().Reg(0, 0x1004, 1), 12u);
  EXPECT_EQ(Regs().Reg(0, 0x1005, 1), 0x3Fu);
  EXPECT_EQ(Text(5, 22, 2), "12");
  EXPECT_EQ(Text(6, 22, 4), "0x3F");
}

TEST_F(HpsLwTest, TheCaseOfLChoosesTheLoop) {
  struct Case {
    std::vector<std::string> keys;
    const char* mode;
  } cases[] = {
      {{"L"}, " 1"}, {{"l"}, " 2"}, {{"L", "L"}, " 0"}, {{"L", "l"}, " 0"}, {{"l", "L"}, " 0"}, {{"l", "l"}, " 0"},
  };
  for (const Case& c : cases) {
    for (const std::string& k : c.keys) Press({k});
    RunUntilWait({});
    EXPECT_EQ(Text(9, 60, 2), c.mode) << c.keys[0] << c.keys.size();
  }
}

TEST_F(HpsLwTest, ARisingLoopMovesTheOffsetThroughAByteAndWraps) {
  // Byte o of the window holds o; past the first 256 bytes the registers read 0xEE.
  for (uint32_t o = 0; o < 300; ++o) Regs().SetReg(0, 0x30000 + o, 1, o < 256 ? o : 0xEE);
  const int before = Mbx().Doorbells();
  Press({"A", "30000", "Enter", "N", "1", "Enter", "l", "4"});
  PressAt(NowMs() + 100, "x");
  RunUntilWait({});
  // Each draw makes three exchanges (dump, two test-point reads): five draws.
  const int reads = Mbx().Doorbells() - before - 5 * 3;
  ASSERT_GT(reads, 300) << "the loop ran past a wrap";
  EXPECT_EQ(ReadText(), std::string(1, "0123456789ABCDEF"[(reads - 1) >> 4 & 15]) + "0123456789ABCDEF"[(reads - 1) & 15])
      << reads << " reads, the last at offset (reads - 1) AND 0xFF";
  EXPECT_TRUE(Shown("Current Access in Progress: 4"));

  // Loop mode 1 reads the same address every time.
  Press({"A", "30005", "Enter", "N", "1", "Enter", "L", "4"});
  PressAt(NowMs() + 20, "x");
  RunUntilWait({});
  EXPECT_EQ(ReadText(), "05");
}

TEST_F(HpsLwTest, TheIndirectPortFillsAndDumpsBothMemories) {
  KeyWhenShown("Press any key to continue", {"x"});
  RunUntilWait({"F3", "D", "8", "*"});
  EXPECT_EQ(RowsStarting("DprPC:"), std::vector<std::string>{"DprPC: 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"});
  EXPECT_EQ(RowsStarting("Dpr8K:"), std::vector<std::string>{"Dpr8K: FF FE FD FC FB FA F9 F8 F7 F6 F5 F4 F3 F2 F1 F0"});
  // DprPC is the module's mailbox memory, which the PC reads by the mailbox pages (from
  // byte 32 on the requests and replies of the exchanges since have replaced it).
  sim::CodecHpsDpr& hps = *Sim().Find<sim::CodecHpsDpr>();
  for (int i = 0; i < 32; ++i) ASSERT_EQ(Mbx().DprByte(2, i), i) << i;
  for (int i = 0; i < 256; ++i) ASSERT_EQ(hps.Own(2, i), i ^ 0xFF) << i;
  EXPECT_EQ(hps.Own(2, 256), 0);
  EXPECT_EQ(Mbx().DprByte(1, 5), 0) << "only the module selected";
  EXPECT_EQ(hps.Own(1, 5), 0);

  // The routines by themselves: the strobe writes the byte once the word has it.
  int address = 0x1234, data = 0x5A, back = 0;
  Hps_WrDprPc(address, data);
  EXPECT_EQ(Mbx().DprByte(2, 0x1234), 0x5A);
  Hps_RdDprPc(address, back);
  EXPECT_EQ(back, 0x5A);
  address = 0x1FFF;
  data = 0xC3;
  Hps_WrDpr8k(address, data);
  Hps_RdDpr8k(address, back);
  EXPECT_EQ(back, 0xC3);
  EXPECT_EQ(hps.Own(2, 0x1FFF), 0xC3);
}

}  // namespace
