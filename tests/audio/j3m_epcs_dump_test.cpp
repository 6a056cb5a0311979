// The audio board's flash viewer and editor against the simulated board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/j3m_remote_upd.h"
#include "base/numtext.h"
#include "j3m_support.h"
#include "menu_checks.h"

namespace {

// Fixture for the flash viewer. The tests check the board's recorded flash operations and the text
// on the screen.
class EpcsDumpTest : public J3mTest {
 protected:
  // The keys are queued before the call, because the viewer reads them as it runs. The address is
  // returned as ShowEpcsDump left it through its reference.
  int Run(int address, std::initializer_list<std::string> keys) {
    Press(keys);
    ShowEpcsDump(address);
    return address;
  }
  // A row of the screen as the flash holds it from the address.
  std::string FlashRow(uint32_t address) {
    // A row is one space, six hex address digits, two spaces and sixteen "XX " groups: 57
    // characters.
    std::string out = " " + Hex(address, 6) + "  ";
    for (uint32_t i = 0; i < 16; ++i) out += HexByte(Board().Flash(address + i)) + " ";
    return out;
  }
  std::vector<std::string> Ops() {
    std::vector<std::string> out;
    for (const auto& o : Board().FlashOps())
      out.push_back((o.sub == 5 ? "E" : "W") + Hex(o.address, 6) + (o.sub == 5 ? "" : ":" + std::to_string(o.length)));
    return out;
  }
};

TEST_F(EpcsDumpTest, RowsStartAtTheAddressAndShowTheFlashAsStored) {
  for (uint32_t a = 0; a < 0x200; ++a) Board().SetFlash(a, uint8_t(a * 5 + 1));
  EXPECT_EQ(Run(0x35, {"q"}), 0x35);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "audio/snapshots/epcs_dump.txt"));
  EXPECT_EQ(Text(5, 1, 57), FlashRow(0x35));
  // Rows 5 to 20 show 16 bytes each, starting at 0x35. Row 13 therefore starts at 0x35 + 8 * 16 =
  // 0xB5, and row 20 at 0x35 + 15 * 16 = 0x125.
  EXPECT_EQ(Text(13, 1, 57), FlashRow(0xB5)) << "the second read starts at the ninth row";
  EXPECT_EQ(Text(20, 1, 57), FlashRow(0x125));
  // Each listed key must reach the named handler. "x" must reach none.
  ExpectKeysReach(ShowEpcsDumpKeys(), {{"\xFF\x3C", "EpcsToSlot"},
                                       {"\xFF\x48", "EpcsMove"},
                                       {"\xFF\x76", "EpcsMove"},
                                       {"\xFF\x47", "EpcsHome"},
                                       {"\xFF\x4F", "EpcsEnd"},
                                       {"W", "EpcsWriteByte"},
                                       {"w", "EpcsWriteByte"},
                                       {"I", "EpcsNewAddress"},
                                       {"i", "EpcsNewAddress"},
                                       {"E", "EpcsEraseSector"},
                                       {"e", "EpcsEraseSector"},
                                       {"q", "quit"},
                                       {"Q", "quit"},
                                       {"x", ""}});
}

TEST_F(EpcsDumpTest, KeysMoveWithinAndBetweenTheSlots) {
  const struct {
    int from;
    std::initializer_list<std::string> keys;
    int to;
  } cases[] = {
      {0x000123, {"F2"}, 0x180123},  {0x7C0040, {"F1"}, 0x000040},     {0x385000, {"F6"}, 0x7C5000},
      {0x385000, {"Home"}, 0x380000}, {0x000010, {"Home"}, 0x000000},  {0x001000, {"End"}, 0x7FF000},
      {0x000000, {"Up"}, 0x000000},  {0x000100, {"Down"}, 0x000110},  {0x000100, {"PgUp"}, 0x000000},
      {0x000100, {"PgDn"}, 0x000200}, {0x002000, {"Ctrl-Up"}, 0x001000}, {0x002000, {"Ctrl-Down"}, 0x003000},
      {0x020000, {"Ctrl-PgUp"}, 0x010000}, {0x020000, {"Ctrl-PgDn"}, 0x030000},
      {0x7F8000, {"Ctrl-PgDn"}, 0x7FF000}, {0x000000, {"I", "7c1234", "Enter"}, 0x7C1234},
      {0x005000, {"i", "Enter"}, 0x000000}, {0x000000, {"I", "zz", "Enter"}, 0x000000},
  };
  for (const auto& c : cases) {
    // The trace names the case by its first key.
    SCOPED_TRACE(*c.keys.begin());
    Press(c.keys);
    EXPECT_EQ(Run(c.from, {"q"}), c.to);
    EXPECT_EQ(Text(5, 1, 7), " " + Hex(uint32_t(c.to), 6)) << "the rows shown";
  }
  // Moving and typing addresses never erase or write the flash.
  EXPECT_TRUE(Ops().empty());
}

TEST_F(EpcsDumpTest, WRewritesTheBlockOfOneByteInsideAnUnlock) {
  // The 128-byte block at 0x1200 holds its own index, except that byte 0x34 holds 0xFF.
  for (uint32_t i = 0; i < 128; ++i) Board().SetFlash(0x1200 + i, i == 0x34 ? 0xFF : uint8_t(i));
  // W asks for the address (0x1234) and then the data (0x5A).
  Run(0x1000, {"W", "1234", "Enter", "5a", "Enter", "q"});
  EXPECT_TRUE(frames_->Shown(25, 1, " Select Data to write (Hexa) [FF]", 11, 0));
  // The whole 128-byte block that holds 0x1234 is written, starting at 0x1234 rounded down to 128,
  // which is 0x1200. The other 127 bytes are written back unchanged.
  EXPECT_EQ(Ops(), (std::vector<std::string>{"W001200:128"}));
  EXPECT_EQ(Board().Flash(0x1234), 0x5A);
  for (uint32_t i = 0; i < 128; ++i)
    if (i != 0x34) {
      EXPECT_EQ(Board().Flash(0x1200 + i), i) << i;
    }
  // Eight runs twice, once to unlock and once to lock, so the flash ends locked.
  EXPECT_EQ(Board().Runs(8), 2) << "unlock 1 and 0";
  EXPECT_FALSE(Board().Unlocked());
  EXPECT_EQ(Board().WriteErrors(), 0);

  // An empty answer at either question writes nothing.
  Run(0x1000, {"w", "Enter", "W", "1234", "Enter", "Enter", "q"});
  EXPECT_EQ(Ops().size(), 1u);
  EXPECT_EQ(Board().Runs(8), 2);
}

TEST_F(EpcsDumpTest, EErasesTheSectorOfTheAddressOnlyAfterYes) {
  Board().SetFlash(0x38FFFF, 0);
  Board().SetFlash(0x390000, 0);
  // Of the four answers (N, empty, "yes" and Y), only one leads to an erase.
  Run(0x385000, {"E", "N", "Enter", "e", "Enter", "E", "yes", "Enter", "E", "Y", "Enter", "q"});
  EXPECT_TRUE(frames_->Shown(24, 1, " Erase current Sector - Sure [N]", 12, 0));
  // 0x385000 lies in the 64 KB sector that starts at 0x380000.
  EXPECT_EQ(Ops(), (std::vector<std::string>{"E380000"}));
  // The last byte of that sector reads erased. The first byte of the next sector keeps its 0.
  EXPECT_EQ(Board().Flash(0x38FFFF), 0xFF);
  EXPECT_EQ(Board().Flash(0x390000), 0) << "the next sector is kept";
  EXPECT_EQ(Board().Runs(8), 2);
  EXPECT_FALSE(Board().Unlocked());
}

}  // namespace
