// The storage test menu and the storage board register menu against the simulated
// storage board: their screens and keys, the storage side's start of the transfer engine,
// the 1 KB pattern fills and checks with the SAS debug copies between them, the module's
// memory port, the register keys at the menus' own offsets and the jumper reading.
#include "host_storage/l4m_test_menu.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "access/udp_access.h"
#include "access/udp_blocks.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "host_storage/host_storage_menus.h"
#include "frames.h"
#include "l4m_support.h"
#include "menu_checks.h"
#include "platform/scripted_keys.h"

namespace {

// Fixture for the storage test menu and its pattern routines; the register menu fixture below
// derives from it, so both share the same unit, key helpers and memory readers.
class L4mTestMenuTest : public L4mTfTest {
 protected:
  void SetUp() override {
    L4mTfTest::SetUp();
    // The base SetUp has already installed a unit with both stream cores up. Installing again with
    // coresUp false means each test starts from the board as the scenario leaves it, with the
    // shown rows and error lines cleared again.
    Install("", false);
  }
  // The first board of the simulated Linux network. The SAS transfer, loop reset and memory port
  // records checked below are read from it.
  sim::BoardLinux& Board() { return Sim().Find<sim::BoardLinuxNet>()->Board(0); }
  // Runs the menu on the keys, which end with its quit key; every key must be used.
  void Run(std::initializer_list<std::string> keys) {
    Typed(keys);
    // The menu is entered with the host selector and must hand back the storage selector in Sx. A
    // menu that left the caller's value in place fails the next check.
    int Sx = 1;
    L4M_TestMenu(Sx);
    EXPECT_EQ(Sx, kStorageSx);
    // A key left over means the menu quit before a prompt it was meant to answer, or skipped one.
    EXPECT_EQ(Keys().Left(), 0u);
  }
  // Keys typed ahead, behind the one the menu drops at its entry.
  void Typed(std::initializer_list<std::string> keys) {
    // The menu drops one waiting key on entry, so a throwaway x goes first. Without it, the first
    // real key would be lost and every later answer would shift by one.
    Press({"x"});
    Press(keys);
  }
  // A 1 KB block holds 256 words, so word i of block b is at b*256+i. For example, 16*256+2 is
  // word 2 of block 16.
  uint32_t DdrWord(uint32_t wordAddress) {
    std::array<uint32_t, 1> w{};
    URdDDR(wordAddress, w, 1);
    return w[0];
  }
  // Counts error lines holding the text, each line once however often the text recurs in it.
  int ErrorsWith(const std::string& text) const {
    int n = 0;
    for (const std::string& e : Errors())
      if (e.find(text) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(L4mTestMenuTest, ScreenFieldsAndKeys) {
  int Sx = 1;
  // Beyond the dropped key no key is typed, so the menu draws its screen and throws KeysExhausted
  // at its first wait, leaving the screen to inspect.
  Typed({});
  EXPECT_THROW(L4M_TestMenu(Sx), plat::KeysExhausted);
  EXPECT_EQ(Sx, kStorageSx);
  EXPECT_EQ(Text(1, 1, 65), "L4M Test Menu    n1KB:0x0100  TQ27L:1  DDR_ext:9A410007  Temp:037");
  EXPECT_TRUE(Coloured(1, 37, 1, 10, 0)) << "the jumper expander answers";
  EXPECT_TRUE(Coloured(1, 48, 8, 10, 0)) << "a sound board's external DDR code";
  EXPECT_TRUE(Coloured(1, 63, 3, 10, 0));
  EXPECT_TRUE(MatchesSnapshot(Screen(), "host_storage/snapshots/l4m_test_menu.txt"));
  // Drawing the screen alone writes nothing to the loop reset record; only the ! key does, as
  // LoopResetUntilAKey shows.
  EXPECT_EQ(Board().LoopReset()->Writes(), std::vector<uint32_t>{}) << "0x1010 untouched";
  ExpectKeysReach(L4mTestMenuKeys(), {{"Q", "quit"},
                                      {plat::KeyCode(KeyEsc), "quit"},
                                      {"v", "TmVersion"},
                                      {" ", "L4m_IniUdpRcv"},
                                      {plat::KeyCode(KeyF2), "TmIniSpi"},
                                      {plat::KeyCode(KeyF3), "TmPcie"},
                                      {"a", "TmSasWrite"},
                                      {"C", "TmSasRead"},
                                      {"g", "TmSasReadWrite"},
                                      {"!", "TmLoopReset"},
                                      {"n", "TmSize"},
                                      {"4", "VE410_DisStatus"},
                                      {"5", "TmI2cDump"},
                                      {"6", "TmJumpers2"},
                                      {"*", "TmJumpers100"},
                                      {"7", "L4m_Pac12DiskMenu"},
                                      {"8", "L4m_Pac12FanMenu"},
                                      {"9", "L4m_SetPk12Fan"},
                                      {"f", "TmFill"},
                                      {"K", "TmCheck"},
                                      {"s", "TmEccEnc"},
                                      {"D", "TmEccDec"},
                                      {"i", "TmPortFill"},
                                      {"J", "TmPortRead"},
                                      {"3", "L4m_DdrTest"},
                                      {"b", "L4mRegWr8"},
                                      {"R", "L4mRegRd32"},
                                      {"w", "L4mRegWr32"},
                                      {"1", "L4mRegRd64"},
                                      {"2", "L4mRegWr64"},
                                      {"e", "L4mRegDump"},
                                      {"O", "L4mRegOffset"},
                                      {"u", "TmDump"},
                                      {"X", ""},
                                      {"z", ""},
                                      {"T", ""},
                                      {"?", ""}});
}

TEST_F(L4mTestMenuTest, VersionAndTemperatureColours) {
  // The version the main test menu expects for the same register is not this menu's.
  Install("storage.regs = 2FF8:9A410008\nfpga.temp = 75\n", false);
  int Sx = 3;
  Typed({});
  EXPECT_THROW(L4M_TestMenu(Sx), plat::KeysExhausted);
  EXPECT_EQ(Text(1, 48, 8), "9A410008");
  // An external DDR code other than the expected one turns to colour 12, and a temperature of 75
  // no longer shows in colour 10.
  EXPECT_TRUE(Coloured(1, 48, 8, 12, 0));
  EXPECT_FALSE(Coloured(1, 63, 3, 10, 0)) << Text(1, 63, 3);
}

TEST_F(L4mTestMenuTest, EntryClearsTheLoopRegisterAndDropsAWaitingKey) {
  // A non-zero value is planted so that the menu's clearing of this register on entry can be seen.
  UWr32(G.gUdpRegOffset + 0x1018, 5);
  Press({"x", "Q"});  // "x" was typed before the menu opened
  int Sx = 3;
  // With the x dropped, Q is the first key read and quits at once. Left() of 0 proves both keys
  // were taken.
  L4M_TestMenu(Sx);
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(URd32(G.gUdpRegOffset + 0x1018), 0);
}

TEST_F(L4mTestMenuTest, SpaceStartsTheStorageSideOfTheEngine) {
  Typed({" "});
  int Sx = 3;
  EXPECT_THROW(L4M_TestMenu(Sx), plat::KeysExhausted);
  EXPECT_TRUE(ShownIn("Pack Disk Detected"));
  EXPECT_TRUE(ShownIn("Init UDP"));
  EXPECT_TRUE(ShownIn("Init Q4m Transfer:"));
  // Sizes in 1 KB units turn into bytes by multiplying by 0x400. ID 7's base 0x70000 gives
  // 0x1C000000, and the step 0x1000 gives 0x400000.
  EXPECT_TRUE(ShownIn("ID=0 Sz1KB=0100 N=04 N+1 Bas1KB=0000000 Stp1KB=01000 BasB=00000000 StpB=400000"));
  EXPECT_TRUE(ShownIn("ID=7 Sz1KB=0100 N=04 N+1 Bas1KB=0070000 Stp1KB=01000 BasB=1C000000 StpB=400000"));
  // After the set-up of IDs 0 to 7, this storage register reads 7.
  EXPECT_EQ(Reg(kStorageSx, 0x2000), 7u);
}

// A disk-sized round trip: 16 blocks filled, copied into the disk buffer and back behind
// them (G), then checked where they landed.
TEST_F(L4mTestMenuTest, FillCopyAndCheckOfSixteenBlocks) {
  // The fill answers are base block 0, 16 blocks, mode 3 and two zeros. G copies the blocks out
  // and back, K checks them, and the x before K is the throwaway key of the second entry.
  Run({"n", "16", "Enter", "F", "0", "Enter", "16", "Enter", "3", "Enter", "0", "Enter", "0", "Enter", "G", "x", "K",
       "Enter", "Q"});
  const auto& sas = Board().SasTransfers();
  ASSERT_EQ(sas.size(), 2u);
  EXPECT_EQ(sas[0].code, 0x8005);
  EXPECT_EQ(sas[0].offset, 0u);
  // 0x4000 bytes is 16 KB, the 16 blocks. The first transfer's count also carries bit 31, which
  // the second lacks; the second starts at 16384, just behind the filled blocks.
  EXPECT_EQ(sas[0].count, 0x80004000u);
  EXPECT_EQ(sas[1].offset, 16384u);
  EXPECT_EQ(sas[1].count, 0x00004000u);
  EXPECT_FALSE(ShownIn("L4m ChkBuf")) << "every block good: nothing shown";
  // Word 2 of each block carries its index: block 16, the first copied, holds 0, and block 31
  // holds 15.
  EXPECT_EQ(DdrWord(16 * 256 + 2), 0u) << "block 16 holds the pattern of index 0";
  EXPECT_EQ(DdrWord(31 * 256 + 2), 15u);
}

TEST_F(L4mTestMenuTest, CheckListsTheFailingBlockInTheViewer) {
  // The fault sits on word 7 of block 20.
  Install("storage.ddr.faults = " + Hex(20 * 256 + 7) + ":1\n", false);
  Run({"n", "16", "Enter", "F", "0", "Enter", "16", "Enter", "3", "Enter", "0", "Enter", "0", "Enter", "G", "x", "K",
       "Enter", "Esc", "Q"});
  EXPECT_TRUE(ShownIn("L4m ChkBuf BasAdd1KB=0x10"));
  // Exactly one row is listed, so only the faulted block counts as failing.
  EXPECT_EQ(RowsWith("Buf-D="), 1);
  // The check starts at block 0x10, so block 20 is entry 4.
  EXPECT_TRUE(ShownIn("Buf-D=0004 ")) << "block 20 is the fifth of the check";
  EXPECT_TRUE(ShownIn("Ner=1  Exp: "));
}

TEST_F(L4mTestMenuTest, FillInModeOneAndCheckOfAnUnmanagedMode) {
  // Here three blocks are filled in mode 1. The x after the check answers the wait of its error
  // message.
  Run({"F", "0", "Enter", "3", "Enter", "1", "Enter", "0", "Enter", "0", "Enter", "K", "Enter", "x", "Q"});
  // In mode 1 each word holds its own word address: 0x100 for block 1, 0x201 for block 2 word 1.
  EXPECT_EQ(DdrWord(0), 0u);
  EXPECT_EQ(DdrWord(256), 0x100u);
  EXPECT_EQ(DdrWord(512), 0x200u);
  EXPECT_EQ(DdrWord(513), 0x201u);
  EXPECT_EQ(Errors(), std::vector<std::string>{"ChkDDR_1KB mode not managed 1"});
}

TEST_F(L4mTestMenuTest, MemoryPortFillAndRead) {
  Run({"I", "100", "Enter", "4", "Enter", "J", "100", "Enter", "4", "Enter", "x", "Q"});
  EXPECT_EQ(uint32_t(URd32(G.gUdpRegOffset + 0x1084)), 0x0100000Fu) << "J's control word last";
  EXPECT_EQ(uint32_t(URd32(G.gUdpRegOffset + 0x1080)), 0x100u);
  // The fill counts down from 0xFFFFFFFF, one step per word.
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(DdrWord(0x100 + i), 0xFFFFFFFFu - i);
  EXPECT_TRUE(ShownIn("FFFFFFFF FFFFFFFE FFFFFFFD FFFFFFFC "));
  EXPECT_EQ(Board().MemPort()->Dropped(), 0);
}

TEST_F(L4mTestMenuTest, MemoryPortControlWordAndEmptyCount) {
  Run({"I", "100", "Enter", "4", "Enter", "Q"});
  EXPECT_EQ(uint32_t(URd32(G.gUdpRegOffset + 0x1084)), 0x8100000Fu);
  // The register is cleared first, so that a write by the empty fill would show.
  UWr32(G.gUdpRegOffset + 0x1084, 0);
  Run({"I", "200", "Enter", "0", "Enter", "Q"});
  EXPECT_EQ(URd32(G.gUdpRegOffset + 0x1084), 0) << "a count of 0 writes nothing";
  EXPECT_EQ(DdrWord(0x200), 0u);
}

TEST_F(L4mTestMenuTest, RegisterKeysAtTheMenusOwnOffset) {
  Typed({"R", "1058", "Enter"});
  int Sx = 3;
  EXPECT_THROW(L4M_TestMenu(Sx), plat::KeysExhausted);
  EXPECT_EQ(Text(17, 36, 29), "Rd32 @ 0xFF201058  0x9A110005");
  Typed({"x"});
  EXPECT_THROW(L4M_TestMenu(Sx), plat::KeysExhausted);
  // The second x has no action, and the redraw drops the read line.
  EXPECT_EQ(Text(17, 36, 29), std::string(29, ' ')) << "shown once";

  UWr32(0xFF300000u + 0x40, 0x12345678);
  // E is given 0x40 at 0x40, and 16 rows come out, one per 4-byte register.
  Run({"O", "FF300000", "Enter", "R", "40", "Enter", "W", "44", "Enter", "ABCD", "Enter", "E", "40", "Enter", "40",
       "Enter", "x", "Q"});
  EXPECT_TRUE(ShownIn(" <O> Change Offset : 0xFF300000"));
  EXPECT_TRUE(ShownIn("Rd32 @ 0xFF300040  0x12345678"));
  EXPECT_TRUE(ShownIn("DDR_ext:9A410007")) << "the identity fields keep gUdpRegOffset";
  EXPECT_EQ(URd32(0xFF300044u), 0xABCD);
  EXPECT_EQ(RowsWith("Reg @FF3000"), 16);
  EXPECT_TRUE(ShownIn("Reg @FF300040 : 12345678"));
  // O only changes the menu's own offset: the global one keeps 0xFF200000 after the menu quits.
  EXPECT_EQ(G.gUdpRegOffset, 0xFF200000u);
}

TEST_F(L4mTestMenuTest, JumperReadingUntilAKey) {
  Typed({"6"});
  // The reading repeats until a key arrives. The x timed 1 ms ahead stops it after at least one
  // pass, and the Q then quits.
  PressAt(NowMs() + 1, "x");
  PressAt(NowMs() + 1, "Q");
  int Sx = 3;
  L4M_TestMenu(Sx);
  EXPECT_GE(RowsWith("00001111 00010000"), 1) << "the reading the HDD menu marks green";
}

TEST_F(L4mTestMenuTest, LoopResetUntilAKey) {
  Typed({"!"});
  PressAt(NowMs() + 1500, "x");
  PressAt(NowMs() + 1500, "Q");
  int Sx = 3;
  L4M_TestMenu(Sx);
  // Each pass writes 1 then 3, and two passes fit before the key at 1500 ms.
  EXPECT_EQ(Board().LoopReset()->Writes(), (std::vector<uint32_t>{1, 3, 1, 3}));
}

TEST_F(L4mTestMenuTest, EccMenusTakeTheLoopFlagFromTheKeyAsTyped) {
  // Lower-case s and d open the ECC menus with the loop flag set. One timed Q ends the submenu's
  // refresh and the other quits the test menu.
  for (const char* key : {"s", "d"}) {
    Typed({key});
    PressAt(NowMs() + 200, "Q");
    PressAt(NowMs() + 200, "Q");
    int Sx = 3;
    L4M_TestMenu(Sx);
    EXPECT_EQ(Keys().Left(), 0u);
  }
  EXPECT_TRUE(ShownIn("Status Q4M receive / ECC_enc   Lp:1   n1KB:00100"));
  EXPECT_TRUE(ShownIn("Status ECC_dec    Lp:1"));
  // Clearing the rows confines the final check to the upper-case runs.
  screens_->rows.clear();
  Run({"S", "Q", "D", "Q", "Q"});
  EXPECT_TRUE(ShownIn("Status Q4M receive / ECC_enc   Lp:0   n1KB:00100"));
  EXPECT_TRUE(ShownIn("Status ECC_dec    Lp:0"));
  EXPECT_FALSE(ShownIn("Lp:1"));
}

// ---- The pattern routines ----

TEST_F(L4mTestMenuTest, ParityBlockOfConsecutiveIndexes) {
  L4m_FillDDR_1KB(5, 3, 9, 20);
  std::string text;
  int errors = -1;
  // The fifth argument is how many consecutive indexes are xored. With 1 it is the plain pattern
  // of index 20.
  L4m_ChkDDR_1KB(5, 3, 9, 20, 1, text, errors, 0);
  EXPECT_EQ(errors, 0);
  EXPECT_NE(text.find("OK"), std::string::npos);
  // Block 6 made the exclusive or of the patterns of indexes 20, 21, 22.
  std::array<uint32_t, 256> parity{};
  // Block 7 is scratch: each pattern is filled there and read back, so blocks 5 and 6 are never
  // overwritten while the parity is built.
  for (int f = 0; f < 3; ++f) {
    L4m_FillDDR_1KB(7, 3, 9, 20 + f);
    std::array<uint32_t, 256> one{};
    URdDDR(7 * 256, one, 256);
    for (int i = 0; i < 256; ++i) parity[size_t(i)] ^= one[size_t(i)];
  }
  UWrDDR(6 * 256, parity, 256);
  L4m_ChkDDR_1KB(6, 3, 9, 20, 3, text, errors, 0);
  EXPECT_EQ(errors, 0);
  // With 2 the check expects only indexes 20 and 21 xored, so the third pattern turns up as
  // errors.
  L4m_ChkDDR_1KB(6, 3, 9, 20, 2, text, errors, 0);
  EXPECT_GT(errors, 0);
  EXPECT_NE(text.find("Ner="), std::string::npos);
}

TEST_F(L4mTestMenuTest, SwapFlagByteReversesTheWordsRead) {
  L4m_FillDDR_1KB(2, 3, 1, 2);
  std::array<uint32_t, 256> w{};
  URdDDR(2 * 256, w, 256);
  // Reverses the four bytes of each word.
  for (uint32_t& v : w) v = (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
  UWrDDR(2 * 256, w, 256);
  std::string text;
  int errors = -1;
  // With the last flag at 1 the check reverses each word read before comparing, so the reversed
  // block passes. With 0 more than 200 of its 256 words differ.
  L4m_ChkDDR_1KB(2, 3, 1, 2, 0, text, errors, 1);
  EXPECT_EQ(errors, 0);
  L4m_ChkDDR_1KB(2, 3, 1, 2, 0, text, errors, 0);
  EXPECT_GT(errors, 200);
}

TEST_F(L4mTestMenuTest, ModeTwoIsSeededWithTheParameterAlone) {
  L4m_FillDDR_1KB(1, 2, 77, 0);
  const uint32_t first = DdrWord(256 + 9);
  L4m_FillDDR_1KB(1, 2, 77, 5);
  // Changing the index from 0 to 5 leaves word 9 unchanged, while a parameter of 78 changes it.
  EXPECT_EQ(DdrWord(256 + 9), first);
  L4m_FillDDR_1KB(1, 2, 78, 0);
  EXPECT_NE(DdrWord(256 + 9), first);
}

// ---- The storage board register menu ----

class L4mZlpMenuTest : public L4mTestMenuTest {
 protected:
  void RunZlp(std::initializer_list<std::string> keys) {
    // This menu takes no selector and drops no key on entry, so keys are pressed as given.
    Press(keys);
    L4m_ZlpMenu();
    EXPECT_EQ(Keys().Left(), 0u);
  }
};

TEST_F(L4mZlpMenuTest, ScreenAndKeys) {
  EXPECT_THROW(L4m_ZlpMenu(), plat::KeysExhausted);
  EXPECT_EQ(Row(11).substr(0, 31), " <O> Change Offset : 0xFF200000");
  EXPECT_TRUE(MatchesSnapshot(Screen(), "host_storage/snapshots/l4m_zlp_menu.txt"));
  ExpectKeysReach(L4mZlpMenuKeys(), {{"Q", "quit"},
                                     {plat::KeyCode(KeyEsc), "quit"},
                                     {"k", "LzCheckLoop"},
                                     {"B", "L4mRegWr8"},
                                     {"r", "L4mRegRd32"},
                                     {"W", "L4mRegWr32"},
                                     {"1", "L4mRegRd64"},
                                     {"2", "L4mRegWr64"},
                                     {"E", "L4mRegDump"},
                                     {"o", "L4mRegOffset"},
                                     {"6", ""}});
}

TEST_F(L4mZlpMenuTest, SerialLinkLoopPassesOnASoundBoard) {
  struct Case {
    const char* scenario;
    const char* waiting;
    const char* errors;
    int colour;
  } cases[] = {
      {"", "0100", "0000", 10},
      {"storage.link = open", "0000", "1000", 12},  // nothing comes back
  };
  for (const Case& c : cases) {
    // Each case gets a fresh rows log before Install, which clears it.
    screens_ = &ShownRowsLog::Install();
    Install(c.scenario, false);
    Frames& f = Frames::Install();  // in place of the rows log
    Press({"K"});
    PressAt(NowMs() + 25, "x");  // ends the loop after a few passes
    PressAt(NowMs() + 26, "Q");
    L4m_ZlpMenu();
    EXPECT_EQ(Keys().Left(), 0u);
    // Nit: 2 shows that two passes ran before the x timed at 25 ms.
    EXPECT_TRUE(f.Shown(1, 1, "Check RX-TX Loop on TULP link          Sx = 0x0003", 15, 0)) << c.scenario;
    EXPECT_TRUE(f.Shown(4, 1, " Nit: 2", 7, 0)) << c.scenario;
    EXPECT_TRUE(f.Shown(8, 10, c.waiting, c.colour, 0)) << c.scenario;
    EXPECT_TRUE(f.Shown(10, 16, c.errors, c.colour, 0)) << c.scenario;
    EXPECT_TRUE(f.Shown(12, 22, c.colour == 10 ? "000000" : "000002", c.colour, 0)) << c.scenario;
    // The other case's value never appears in the other colour, so the field shows only the
    // expected outcome.
    EXPECT_FALSE(f.Shown(8, 10, c.colour == 10 ? "0000" : "0100", c.colour == 10 ? 12 : 10, 0)) << c.scenario;
  }
  // Frames took the rows log's place, so a rows log is installed again behind screens_ for the
  // fixture.
  screens_ = &ShownRowsLog::Install();
}

TEST_F(L4mZlpMenuTest, ReadMessageOnceAndOffsetOfItsOwn) {
  Press({"R", "1058", "Enter"});
  EXPECT_THROW(L4m_ZlpMenu(), plat::KeysExhausted);
  // This menu shows the read on row 1 at column 30, where the test menu uses row 17.
  EXPECT_EQ(Text(1, 30, 29), "Rd32 @ 0xFF201058  0x9A110005");
  Press({"x"});
  EXPECT_THROW(L4m_ZlpMenu(), plat::KeysExhausted);
  EXPECT_EQ(Text(1, 30, 29), std::string(29, ' '));

  UWr32(0xFF300010u, 0x11223344);
  UWr32(0xFF300014u, 0x55667788);
  RunZlp({"O", "FF300000", "Enter", "1", "10", "Enter", "2", "18", "Enter", "AABBCCDD00112233", "Enter", "B", "20",
          "Enter", "1FE", "Enter", "E", "20", "Enter", "40", "Enter", "x", "Q"});
  EXPECT_TRUE(ShownIn(" <O> Change Offset : 0xFF300000"));
  // The 64-bit read puts the word at 0x14 above the one at 0x10.
  EXPECT_TRUE(ShownIn("Rd64 @ 0xFF300010  0x5566778811223344"));
  // The 64-bit write puts the low half at 0x18 and the high half at 0x1C.
  EXPECT_EQ(uint32_t(URd32(0xFF300018u)), 0x00112233u);
  EXPECT_EQ(uint32_t(URd32(0xFF30001Cu)), 0xAABBCCDDu);
  // The byte write of 0x1FE keeps only its low byte, 0xFE.
  EXPECT_EQ(URd8(0xFF300020u), 0xFE);
  EXPECT_EQ(RowsWith("Reg @FF3000"), 16);
  // As in the test menu, O leaves the global offset at 0xFF200000.
  EXPECT_EQ(G.gUdpRegOffset, 0xFF200000u);
}

}  // namespace
