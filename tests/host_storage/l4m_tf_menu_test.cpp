// The storage transfer menu and the ECC status menus against the simulated engine,
// memories and link: their screens and keys, the sends per ID with their patterns, the
// receives, the whole road host -> storage -> rebuild -> host checked by the menus' own
// keys, the checks finding a damaged word, the storage page viewer and the loop screen.
#include "host_storage/l4m_tf_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "access/tq27m_access.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "fpga_module/mod_memory.h"
#include "l4m_support.h"
#include "menu_checks.h"
#include "platform/scripted_keys.h"

namespace {

constexpr int kStep = 0x1000;

class L4mTfMenuTest : public L4mTfTest {
 protected:
  // The storage side as the storage test menu sets it up: IDs 0 to 7 with n 4, N+ 1,
  // their buffers at ID x 0x10000 with the step 0x1000.
  void SetUpStorage(int n1KB) {
    std::string text;
    for (int id = 0; id < 8; ++id) L4m_SetTfDesc(kStorageSx, id, n1KB, 4, 1, id << 16, kStep, text);
    screens_->rows.clear();
  }
  // The host's eight receives armed and every ID sent (F1) from the transfer menu.
  void ReceiveAndSendAll(const std::string& n1KB) {
    Press({"P", n1KB, "Enter", "r", "F1", "Q"});
    L4m_TfMenu(kHostSx);
    EXPECT_EQ(Keys().Left(), 0u);
  }
  // The number of errors one block of host memory shows against the pattern.
  int HostBlockErrors(int block1KB, int32_t parameter, int index) {
    std::string text;
    int errors = -1;
    Q4m_ChkHbuf_1KB(block1KB, 3, parameter, index, text, errors);
    return errors;
  }
  int StorageBlockErrors(int block1KB, int32_t parameter, int index) {
    std::string text;
    int errors = -1;
    TQ27m_ChkDDR_1KB(kStorageSx, block1KB, 3, parameter, index, 1, text, errors);
    return errors;
  }
};

TEST_F(L4mTfMenuTest, TransferMenuScreenAndKeys) {
  Press({"L"});  // the loop's refresh off: the screen then waits for a key
  EXPECT_THROW(L4m_TfMenu(kHostSx), plat::KeysExhausted);
  EXPECT_TRUE(ShownIn(" Menu L4M:     Lp=1  n1KB=0x100  Nxt_FillParam=0x00  TfID=3"));
  EXPECT_TRUE(MatchesSnapshot(Screen(), "host_storage/snapshots/l4m_tf_menu.txt"));
  EXPECT_TRUE(Coloured(4, 13, 8, 14, 0)) << "the end flags";
  ExpectKeysReach(L4mTfMenuKeys(), {{"V", "TfVersion"},
                                    {plat::KeyCode(KeyF3), "TfRebootStorage"},
                                    {plat::KeyCode(KeyF4), "VE410_DisStatus"},
                                    {plat::KeyCode(KeyF5), "VE410_DisStatus"},
                                    {plat::KeyCode(KeyF6), "TfStorageTests"},
                                    {plat::KeyCode(KeyShiftF5), "UBasicAccessMenu"},
                                    {plat::KeyCode(KeyF7), "SpiFlashDump"},
                                    {plat::KeyCode(KeyF8), "TfSpiTests"},
                                    {plat::KeyCode(KeyF9), "SpiEraseSectors"},
                                    {plat::KeyCode(KeyShiftF9), "UUpdateUtilsMenu"},
                                    {" ", "Tq27m_Wr32"},
                                    {"l", "TfToggleLoop"},
                                    {"n", "Tq27l_EepromMenu"},
                                    {"Z", "Tq27m_Wr32"},
                                    {"m", "TfIniPma"},
                                    {"A", "TQ27m_PmaAdjMenu"},
                                    {"*", "TfResetReceive"},
                                    {"p", "TfSize"},
                                    {"F", "TfFillParam"},
                                    {"d", "TfDump"},
                                    {"C", "TfClear"},
                                    {"i", "TfInitUdp"},
                                    {"t", "TfTransfer"},
                                    {plat::KeyCode(KeyF1), "TfSendAll"},
                                    {"R", "TfReceive"},
                                    {"r", "TfReceive"},
                                    {"k", "TfCheck"},
                                    {plat::KeyCode(KeyF2), "TfCheckOneAndThree"},
                                    {"Q", "quit"},
                                    {plat::KeyCode(KeyEsc), ""},
                                    {"x", ""}});
}

TEST_F(L4mTfMenuTest, ClearStatusAndCountersReachTheMenusSelector) {
  const auto writes = WritesOf([&] {
    Press({"Z", " ", "*", "Q"});
    L4m_TfMenu(kHostSx);
  });
  const std::vector<sim::StorageEngine::Written> expected = {{true, 0x1140, 0x1FFFF8}, {true, 0x13C4, 0xF1},
                                                             {true, 0x13C4, 0xF0}};
  std::vector<sim::StorageEngine::Written> engine;
  for (const auto& w : writes)
    if (w.offset == 0x1140 || w.offset == 0x13C4) engine.push_back(w);
  EXPECT_EQ(engine, expected);
}

// "A" with FillParam 5: IDs 0 to 7 in turn, each with its own pattern parameter.
TEST_F(L4mTfMenuTest, SendOfAllIdsCarriesEachItsParameter) {
  std::string text;
  for (int id = 0; id < 8; ++id) L4m_SetTfDesc(kStorageSx, id, 0x100, 1, 0, id << 16, kStep, text);
  const auto writes = WritesOf([&] {
    Press({"F", "5", "Enter", "T", "A", "Enter", "Q"});
    L4m_TfMenu(kHostSx);
  });
  std::vector<uint32_t> idWords;
  for (const auto& w : writes)
    if (w.host && w.offset == 0x1380) idWords.push_back(w.value);
  EXPECT_EQ(idWords, (std::vector<uint32_t>{0x400, 0x401, 0x402, 0x403, 0x404, 0x405, 0x406, 0x407}));
  for (int id = 0; id < 8; ++id) {
    SCOPED_TRACE(id);
    const int32_t parameter = id << 8 | (5 + id);
    EXPECT_EQ(StorageBlockErrors(id << 16, parameter, 0), 0);
    EXPECT_EQ(StorageBlockErrors((id << 16) + 0xFF, parameter, 0xFF), 0);
  }
  EXPECT_TRUE(ShownIn(" New TfID_Tr [0..7, A]? A"));
  EXPECT_TRUE(ShownIn(" Menu L4M:     Lp=1  n1KB=0x100  Nxt_FillParam=0x0D  TfID=A"));
  EXPECT_TRUE(ShownIn(" SrcAdd1KB...: 0x20000"));
  EXPECT_EQ(Keys().Left(), 0u);
}

// Upper-case "R" waits for a key after the list, lower-case "r" does not.
TEST_F(L4mTfMenuTest, ReceiveArmsEightIdsAndWaitsOnlyWhenTypedUpperCase) {
  Press({"R", "Q", "Q"});
  L4m_TfMenu(kHostSx);
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_TRUE(ShownIn(" ID=0  DstAdd_1KB=000000  DstAdd_128B=00000000"));
  EXPECT_TRUE(ShownIn(" ID=7  DstAdd_1KB=01C000  DstAdd_128B=000E0000"));
  EXPECT_EQ(Reg(kHostSx, kTfRemaining + 12), 0x01000100u) << "IDs 6 and 7 due 0x100 each";

  Press({"r", "Q"});
  L4m_TfMenu(kHostSx);
  EXPECT_EQ(Keys().Left(), 0u);
}

// The whole road by the menus' own keys: host send of every ID, the storage check of
// each, the return with rebuild, the rebuild check and the host check of buffers 1 and
// 3; then one damaged word in host buffer 3 found by F2.
TEST_F(L4mTfMenuTest, RoundTripPassesEveryMenuCheckAndADamagedWordIsListed) {
  SetUpStorage(0x100);
  ReceiveAndSendAll("256");
  int loop = 0;
  Press({"a", "Q"});
  L4m_EccEncMenu(kStorageSx, loop, 0x100, kStep);
  EXPECT_TRUE(Errors().empty());
  // One stored word of ID 3 damaged (its buffer 0, which the return rebuilds): the
  // message has that ID's count, the seven others adding none.
  int32_t words[256] = {};
  TQ27m_RdDDR(kStorageSx, int64_t(3 << 16) * 256, words, 256);
  words[200] ^= 0x100;
  TQ27m_WrDDR(kStorageSx, int64_t(3 << 16) * 256, words, 256);
  Press({"a", "Esc", "x", "Q"});
  L4m_EccEncMenu(kStorageSx, loop, 0x100, kStep);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Verify Q4m Transfer Failed! Ner:1"});
  EXPECT_TRUE(ShownIn("L4m_ChkTf BasAdd1KB=0x30000"));
  screens_->errorLines.shown.clear();
  Press({"4", "k", "Q"});
  L4m_EccDecMenu(kStorageSx, loop, 0x100, kStep);
  EXPECT_TRUE(ShownIn("Rbld 1KB: 00081000  128B: 00408000"));
  EXPECT_TRUE(ShownIn("Rbld 1KB: 00080000  128B: 00400000"));
  Press({"F2", "Q"});
  L4m_TfMenu(kHostSx);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(Keys().Left(), 0u);

  // One word of receive buffer 3, block 7, damaged.
  const uint32_t burst = 3 * 0x4000 * 8 + 7 * 8 + 2;
  sim::PictureMemory::Burst b = Hbuf().Read(burst);
  b[5] ^= 0x10;
  Hbuf().Write(burst, b);
  Press({"F2", "Esc", "x", "Q"});
  L4m_TfMenu(kHostSx);
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Check Buffer failed!  Tner=1"});
  EXPECT_TRUE(ShownIn("Chk Rcv Buffer"));
  EXPECT_EQ(RowsWith("Buf="), 1);
  EXPECT_TRUE(ShownIn("Buf=0007 "));
  EXPECT_TRUE(ShownIn("Ner=1  Exp:"));

  // K keeps BufID and parameter on empty answers.
  screens_->errorLines.shown.clear();
  Press({"K", "3", "Enter", "303", "Enter", "Esc", "x", "K", "Enter", "Enter", "Esc", "x", "K", "1", "Enter",
         "101", "Enter", "Q"});
  L4m_TfMenu(kHostSx);
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Check Buffer failed!  Tner=1", "Check Buffer failed!  Tner=1"}));
  EXPECT_TRUE(ShownIn(" BufID.......: 3"));
  EXPECT_TRUE(ShownIn(" BasAdd1KB...: 0x0000C000"));
  EXPECT_TRUE(ShownIn(" BasAdd128B..: 0x00060000"));
}

// With a verify of the wrong seed the storage check fails and says so once, with the
// total of all IDs.
TEST_F(L4mTfMenuTest, EncVerifyTakesNextIdAndParameterOnEmptyAnswers) {
  SetUpStorage(0x10);
  ReceiveAndSendAll("16");
  int loop = 1;
  // Two empty answers: ID 1 with FillParam 1 (seed 0x101); A from ID 0 and FillParam 0;
  // then ID 3 with 3 typed (seed 0x303).
  Press({"v", "Enter", "Enter", "a", "v", "3", "Enter", "3", "Enter", "L"});
  EXPECT_THROW(L4m_EccEncMenu(kStorageSx, loop, 0x10, kStep), plat::KeysExhausted);
  EXPECT_EQ(loop, 0) << "L toggles the caller's flag";
  EXPECT_TRUE(ShownIn("Current TfID Buffer: 0"));
  EXPECT_TRUE(ShownIn("Current TfID Buffer: A"));
  EXPECT_TRUE(ShownIn("Current FillParam: 8"));
  EXPECT_TRUE(Errors().empty()) << "ID 1 checked with 0x101, every ID after A from 0";
  EXPECT_TRUE(ShownIn("Status Q4M receive / ECC_enc   Lp:1   n1KB:00010"));
  EXPECT_TRUE(MatchesSnapshot(Screen(), "host_storage/snapshots/l4m_ecc_enc_menu.txt"));

  // A typed answer: ID 2 with parameter 5 (seed 0x205) does not match the 0x202 sent.
  Press({"v", "2", "Enter", "5", "Enter", "Esc", "x", "Q"});
  L4m_EccEncMenu(kStorageSx, loop, 0x10, kStep);
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Verify Q4m Transfer Failed! Ner:20"});
  ExpectKeysReach(L4mEccEncMenuKeys(), {{"q", "quit"},
                                        {plat::KeyCode(KeyEsc), "quit"},
                                        {" ", "EccWr"},
                                        {"l", "EncToggleLoop"},
                                        {"M", "EccWr"},
                                        {"z", "EccWr"},
                                        {"F", "EccWr"},
                                        {"i", "EccWr"},
                                        {"D", "EccWr"},
                                        {"u", "EncDump"},
                                        {"V", "EncVerify"},
                                        {"a", "EncVerifyAll"},
                                        {"K", ""}});
}

// TfID 7 is the last single ID: with FillParam 7 its seed is 0x707, the one the send of
// every ID filled it with, and it is checked alone (the others would fail on that seed):
// a damaged word of ID 6 goes unseen, one of ID 7 is counted.
TEST_F(L4mTfMenuTest, EncVerifyOfTheLastIdChecksItAlone) {
  SetUpStorage(0x10);
  ReceiveAndSendAll("16");
  int loop = 0;
  const auto verifySeven = [&](std::initializer_list<std::string> after) {
    Press({"v", "7", "Enter", "7", "Enter"});
    Press(after);
    Press({"Q"});
    L4m_EccEncMenu(kStorageSx, loop, 0x10, kStep);
    EXPECT_EQ(Keys().Left(), 0u);
  };
  const auto damage = [&](int id) {
    int32_t words[256] = {};
    TQ27m_RdDDR(kStorageSx, int64_t(id << 16) * 256, words, 256);
    words[9] ^= 0x4000;
    TQ27m_WrDDR(kStorageSx, int64_t(id << 16) * 256, words, 256);
  };
  verifySeven({});
  EXPECT_TRUE(Errors().empty());
  EXPECT_FALSE(ShownIn("L4m_ChkTf BasAdd1KB="));
  damage(6);
  verifySeven({});
  EXPECT_TRUE(Errors().empty()) << "ID 6 is not checked";
  damage(7);
  verifySeven({"Esc", "x"});
  EXPECT_EQ(Errors(), std::vector<std::string>{"Verify Q4m Transfer Failed! Ner:1"});
  EXPECT_TRUE(ShownIn("L4m_ChkTf BasAdd1KB=0x70000"));
}

TEST_F(L4mTfMenuTest, EncRegisterKeysWriteAtTheUdpOffset) {
  int loop = 0;
  Press({"M", "20", "Enter", "F", "3", "Enter", "I", "7", "Enter", "D", "55", "Enter", "Q"});
  L4m_EccEncMenu(kStorageSx, loop, 0x100, kStep);
  EXPECT_EQ(Reg(kStorageSx, 0x2620), 0x20u);
  EXPECT_EQ(Reg(kStorageSx, 0x262C), 7u);
  EXPECT_EQ(Reg(kStorageSx, 0x27FC), 0x55u);
  EXPECT_TRUE(Coloured(15, 22, 8, 10, 0)) << "good packets";
  EXPECT_EQ(Text(4, 22, 8), "00000020");
}

TEST_F(L4mTfMenuTest, DecClearFillsTheStorageRebuildAreasAndKeysProgramTheChannels) {
  int loop = 0;
  const size_t hostBursts = Hbuf().BurstsWritten();
  Press({"C", "Q"});
  L4m_EccDecMenu(kStorageSx, loop, 0x100, kStep);
  EXPECT_EQ(Hbuf().BurstsWritten(), hostBursts) << "host memory untouched";
  for (int i = 0; i < 4; ++i) {
    int32_t words[256] = {};
    TQ27m_RdDDR(kStorageSx, int64_t(0x80000 + i * kStep + 63) * 256, words, 256);
    EXPECT_EQ(uint32_t(words[0]), 0xBBBBBBBBu);
    EXPECT_EQ(uint32_t(words[255]), 0xBBBBBBBBu);
    TQ27m_RdDDR(kStorageSx, int64_t(0x80000 + i * kStep + 64) * 256, words, 256);
    EXPECT_EQ(words[0], 0) << "64 blocks";
  }

  auto channelWord = [&](const std::string& key) {
    uint32_t value = 0;
    for (const auto& w : WritesOf([&] {
           Press({key, "Q"});
           L4m_EccDecMenu(kStorageSx, loop, 0x100, kStep);
         }))
      if (!w.host && w.offset == 0x2300 + 20) value = w.value;
    return value;
  };
  EXPECT_EQ(channelWord("3"), 0x00220113u);
  EXPECT_EQ(channelWord("4"), 0x00120113u);
  const auto trigger = WritesOf([&] {
    Press({"T", "Q"});
    L4m_EccDecMenu(kStorageSx, loop, 0x100, kStep);
  });
  EXPECT_TRUE(std::find(trigger.begin(), trigger.end(), sim::StorageEngine::Written{false, 0x2200, 0xF01}) !=
              trigger.end());

  Press({"D", "55", "Enter"});
  EXPECT_THROW(L4m_EccDecMenu(kStorageSx, loop, 0x100, kStep), plat::KeysExhausted);
  EXPECT_EQ(Text(7, 22, 8), "00000055");
  EXPECT_TRUE(MatchesSnapshot(Screen(), "host_storage/snapshots/l4m_ecc_dec_menu.txt"));
  ExpectKeysReach(L4mEccDecMenuKeys(), {{"Q", "quit"},
                                        {plat::KeyCode(KeyEsc), "quit"},
                                        {"l", "DecToggleLoop"},
                                        {"U", "DecDump"},
                                        {"c", "DecClear"},
                                        {"t", "EccWr"},
                                        {"0", "EccWr"},
                                        {"1", "EccWr"},
                                        {"d", "EccWr"},
                                        {"P", "DecInitParam"},
                                        {"2", "DecGroup0"},
                                        {"3", "DecGroup1"},
                                        {"4", "DecAllChannels"},
                                        {"5", "DecLoopTf"},
                                        {"k", "DecCheck"},
                                        {"6", ""}});
}

// A damaged rebuilt word fails the rebuild check with the count of its area.
TEST_F(L4mTfMenuTest, DecCheckCountsAFailingRebuildArea) {
  SetUpStorage(0x10);
  ReceiveAndSendAll("16");
  int loop = 0;
  Press({"4", "Q"});
  L4m_EccDecMenu(kStorageSx, loop, 0x10, kStep);
  int32_t words[256] = {};
  TQ27m_RdDDR(kStorageSx, int64_t(0x80000) * 256, words, 256);
  words[9] ^= 1;
  TQ27m_WrDDR(kStorageSx, int64_t(0x80000) * 256, words, 256);
  Press({"k", "Esc", "x", "Q"});
  L4m_EccDecMenu(kStorageSx, loop, 0x10, kStep);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Verify Q4m Transfer Failed! Ner:1"});
  EXPECT_TRUE(ShownIn("...."));
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(L4mTfMenuTest, PageViewerMovesClampsClearsAndReturnsItsKey) {
  int32_t address = 0;
  plat::KeyCode key;
  Press({"U", "Esc"});
  L4m_SelAdd1KB("T", address, key);
  EXPECT_EQ(address, 0);
  EXPECT_EQ(key, "\x1b");
  EXPECT_EQ(Text(3, 1, 8), "00000000");
  EXPECT_EQ(Text(7, 1, 8), "00000001");
  EXPECT_EQ(Text(4, 1, 8), "        ");

  Press({"PgDn", "Z", "q"});
  L4m_SelAdd1KB("T", address, key);
  EXPECT_EQ(address, 0x20);
  EXPECT_EQ(key, "Q") << "upper-cased";
  EXPECT_EQ(Text(3, 1, 17), "00000020 33333333");
  EXPECT_EQ(Text(18, 72, 9), " 33333333");
  int32_t words[129] = {};
  TQ27m_RdDDR(kStorageSx, 0x20 * 32, words, 129);
  EXPECT_EQ(uint32_t(words[127]), 0x33333333u);
  EXPECT_EQ(words[128], 0) << "128 words";

  Press({"End", "-", "I", "1234", "Enter", "Ctrl-Right", "Left", "M"});
  EXPECT_THROW(L4m_SelAdd1KB("Title", address, key), plat::KeysExhausted);
  EXPECT_EQ(address, 0x1234 + 0x80000 - 0x8000 + 0x1000);
  Press({"End"});
  EXPECT_THROW(L4m_SelAdd1KB("Title", address, key), plat::KeysExhausted);
  EXPECT_EQ(Text(20, 9, 8), "080000.0");
  EXPECT_TRUE(MatchesSnapshot(Screen(), "host_storage/snapshots/l4m_sel_add.txt"));
}

TEST_F(L4mTfMenuTest, HostBlockCheckOfAnotherModeKeepsItsResults) {
  Q4m_FillHbuf_1KB(5, 3, 0x77, 2);
  EXPECT_EQ(HostBlockErrors(5, 0x77, 2), 0);
  EXPECT_GT(HostBlockErrors(5, 0x77, 3), 200) << "another block index";
  std::string text = "kept";
  int errors = 9;
  Press({"x"});
  Q4m_ChkHbuf_1KB(5, 2, 0x77, 2, text, errors);
  EXPECT_EQ(Errors(), std::vector<std::string>{"ChkDDR_1KB mode not managed 2"});
  EXPECT_EQ(text, "kept");
  EXPECT_EQ(errors, 9);
}

TEST_F(L4mTfMenuTest, LoopPanelShowsTheHostStatusUntilAKey) {
  Press({"x"});
  L4m_LoopTfPanel(kStorageSx);
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(Row(1).substr(0, 40), " Loop Tf L4M to Q4M      It:           1");
  EXPECT_EQ(Text(13, 1, 12), " Rx CRC Er: ");
  EXPECT_EQ(Text(5, 13, 8), "00000000");
}

}  // namespace
