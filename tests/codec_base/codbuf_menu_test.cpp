// The codec buffer menu: its screen, which routine each key reaches, the register keys,
// the transfer lists of record and play, the address generator's route and its test.
#include "codec_base/codbuf_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec_base/tq27n_menus.h"
#include "codec_base_support.h"
#include "console/keycodes.h"
#include "menu_checks.h"
#include "sim/codec_xfer_lists.h"
#include "sim/host_services.h"

namespace {

using Entry = sim::CodecXferLists::Entry;
using Entries = std::vector<Entry>;

class CodBufMenuTest : public CodecBaseTest {
 protected:
  // The menu until the keys run out, its screen as it was at the last wait.
  void RunUntilWait(std::initializer_list<std::string> keys) {
    // Stops at the throw raised when the keys run out, so the screen stays as the last wait drew
    // it.
    Press(keys);
    EXPECT_THROW(Tq27n_CodBufMenu(), plat::KeysExhausted);
  }
  // Appends "q" so the menu returns, then checks that every key was taken.
  void Run(std::initializer_list<std::string> keys) {
    Press(keys);
    Press({"q"});
    Tq27n_CodBufMenu();
    EXPECT_EQ(Keys().Left(), 0u);
  }
  const sim::CodecXferLists& Lists() { return *Sim().Find<sim::CodecXferLists>(); }
  const sim::HostServices::DirTable& DirTable() { return Sim().Find<sim::HostServices>()->CodecDirTable(); }
};

TEST_F(CodBufMenuTest, ScreenAndKeys) {
  VSelMod(1);
  RunUntilWait({});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "codec_base/snapshots/codbuf_menu.txt"));
  ExpectKeysReach(CodBufMenuKeys(), {{plat::KeyCode(KeyF1), "CodBufSelectModule"},
                                     {plat::KeyCode(KeyF8), "CodBufSelectModule"},
                                     {plat::KeyCode(KeyCtrlF4), "CodBufSelectModule"},
                                     {plat::KeyCode(KeyF9), ""},
                                     {"u", "CodBuf_View"},
                                     {"U", "CodBuf_View"},
                                     {"w", "WriteFpga32"},
                                     {"R", "ReadFpga32"},
                                     {"i", "InitRecordLists"},
                                     {"J", "InitPlayLists"},
                                     {"k", "InitRecordLists25"},
                                     {"T", "TestAdGen"},
                                     {"g", "AdGenRoute"},
                                     {"q", "quit"},
                                     {"Q", "quit"},
                                     {plat::KeyCode(KeyEsc), "quit"},
                                     {"x", ""}});
}

TEST_F(CodBufMenuTest, ModuleKeysAndTheRegisterKeys) {
  // F3 selects module index 2, which is shown as "3". "r" with 1014 reads that register and shows
  // the value at row 1, column 32.
  RunUntilWait({"F3", "r", "1014", "Enter"});
  EXPECT_EQ(Text(4, 22, 1), "3");
  EXPECT_EQ(Text(1, 32, 8), "80020202") << "module 2's DDR calibration status";
  // A key with no routine redraws the screen, so the read value is shown only once.
  RunUntilWait({"x"});
  EXPECT_EQ(Trimmed(Row(1)), "Test Menu CodBuf       Fpga Rd:") << "shown once";

  // Ctrl-F5 selects module 7. "W" with an empty data answer writes nothing, and "W" with an empty
  // address does nothing either.
  Run({"Ctrl-F5", "w", "1180", "Enter", "DEADBEEF", "Enter", "W", "1184", "Enter", "Enter", "W", "Enter"});
  EXPECT_EQ(Regs().Reg(7, 0x1180, 4), 0xDEADBEEFu);
  EXPECT_EQ(Regs().Reg(7, 0x1184, 4), 0u) << "no data, no write";
  // An empty read address shows no value.
  RunUntilWait({"R", "Enter"});
  EXPECT_EQ(Trimmed(Row(1)), "Test Menu CodBuf       Fpga Rd:");
  VSelMod(kVSelAll);
  // With all modules selected, the module field shows "*".
  RunUntilWait({});
  EXPECT_EQ(Text(4, 22, 1), "*");
}

TEST_F(CodBufMenuTest, TransferListsOfRecordAndPlay) {
  VSelMod(2);
  // Upper-case "I" reaches the same routine as "i". Both record lists of module 2 are closed, each
  // with the same two entries.
  Run({"I"});
  for (int l = 0; l < 2; ++l) {
    EXPECT_TRUE(Lists().Get(2, true, l).closed) << l;
    EXPECT_EQ(Lists().Get(2, true, l).entries, (Entries{{1, 0x40000100}, {0x200, 0x100}})) << l;
  }
  // Registers 0x1220 and 0x1228 of module 2 after the set-up.
  EXPECT_EQ(Regs().Reg(2, 0x1220, 4), 0u) << "the set-up ended";
  EXPECT_EQ(Regs().Reg(2, 0x1228, 4), 0x80000000u);
  EXPECT_TRUE(Lists().Get(1, true, 0).entries.empty()) << "only the module selected";

  // Play lists: each is closed with the single entry {0, 0x2000}, and register 0x1200 reads 0.
  Run({"j"});
  for (int l = 0; l < 2; ++l) {
    EXPECT_TRUE(Lists().Get(2, false, l).closed) << l;
    EXPECT_EQ(Lists().Get(2, false, l).entries, (Entries{{0, 0x2000}})) << l;
  }
  EXPECT_EQ(Regs().Reg(2, 0x1200, 4), 0u);

  // "k" rebuilds the record lists, each with the single entry {0x25, 0x40000100}.
  Run({"k"});
  for (int l = 0; l < 2; ++l) EXPECT_EQ(Lists().Get(2, true, l).entries, (Entries{{0x25, 0x40000100}})) << l;
}

TEST_F(CodBufMenuTest, TheRouteOfTheAddressGenerator) {
  using Bytes = std::vector<uint8_t>;
  // F2 selects module 1, and the answer 1 sets the record direction. Register 0x1017 becomes 0x80,
  // and the host gets a table of one entry, one row by one column.
  Run({"F2", "G", "1", "Enter"});
  EXPECT_EQ(Regs().Reg(1, 0x1017, 1), 0x80u);
  ASSERT_EQ(DirTable().entries.size(), 1u);
  EXPECT_EQ(DirTable().rows, 1);
  EXPECT_EQ(DirTable().columns, 1);
  // 0x90010000: record, module 1.
  EXPECT_EQ(Bytes(DirTable().entries[0].begin(), DirTable().entries[0].end()), (Bytes{0x00, 0x00, 0x01, 0x80, 0x01}));
  // Direction 0 leaves only the last byte set.
  Run({"g", "0", "Enter"});
  EXPECT_EQ(Bytes(DirTable().entries[0].begin(), DirTable().entries[0].end()), (Bytes{0x00, 0x00, 0x00, 0x00, 0x01}));
  Run({"F6", "g", "Enter"});  // play, module 5: bits 30 to 28 spread over bytes 3 and 4
  EXPECT_EQ(Bytes(DirTable().entries[0].begin(), DirTable().entries[0].end()), (Bytes{0x00, 0x00, 0x00, 0x08, 0x01}));

  // With all modules selected the word cannot name one: nothing is sent.
  VSelMod(kVSelAll);
  // A copy of the table before, to show the menu sent nothing.
  const auto before = DirTable().entries;
  Run({"G", "1", "Enter", "x"});
  EXPECT_EQ(DirTable().entries, before);
  // The refusal is reported as an error with this text.
  EXPECT_EQ(Errors().back(), "Adgen - No single module selected (F1-F8): nothing sent");
}

TEST_F(CodBufMenuTest, TheAddressGeneratorTestRunsUntilAKey) {
  VSelMod(3);
  // When the prompts of the test leave the screen, the menu is back.
  bool prompted = false;
  int64_t back = -1;
  log_->watch = [&](const plat::Screen& s) {
    bool shown = false;
    for (int r = 1; r <= s.Rows(); ++r) shown = shown || s.RowText(r).starts_with("Direction (0 for PLAY else REC)? 1");
    if (shown) prompted = true;
    else if (prompted && back < 0) back = NowMs();
  };
  // The keys answer the test's two prompts. "x" at 500 ms ends the test and "q" at 600 ms leaves
  // the menu.
  Press({"T", "2", "Enter", "1", "Enter"});
  const int64_t start = NowMs();
  PressAt(start + 500, "x");
  PressAt(start + 600, "q");
  Tq27n_CodBufMenu();
  // The watch is removed, since it captures locals of this test.
  log_->watch = nullptr;
  EXPECT_EQ(Keys().Left(), 0u);
  // The prompt leaves the screen no sooner than the key "x" at 500 ms.
  EXPECT_GE(back - start, 500) << "the test ended with the key";
  EXPECT_EQ(Regs().Reg(3, 0x1017, 1), 0x80u);
  EXPECT_TRUE(Lists().Get(3, true, 0).entries.empty());
}

}  // namespace
