// The UDP access menu, the non-aligned access check and the update menu against the
// simulated board Linux.
#include "access/udp_menus.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "access/udp_cmd.h"
#include "base/numtext.h"
#include "console/keycodes.h"
#include "udp_support.h"
#include "menu_checks.h"

namespace {

constexpr uint32_t kDdr = 0xFF004000u;  // preset 7: below the FPGA registers, the board's DDR

// Decodes the datagrams the menus send into typed accesses and checks the colours of recorded
// screens.
class UdpMenusTest : public UdpTest {
 protected:
  // Typed accesses (command 0x0002 or 0x0003): width code and address, in order.
  struct Access {
    // True for command 0x0003, false for 0x0002.
    bool write;
    // Byte 4 of the datagram: 0 for 8 bits, 1 for 16, 2 for 32 and 3 for 64, as these tests use
    // them.
    int width;
    // Bytes 8 to 11, big-endian.
    uint32_t address;
    // Defaulted equality lets EXPECT_EQ compare whole vectors of accesses.
    bool operator==(const Access&) const = default;
  };
  // Every sent datagram is scanned in order, and those too short or with another code are skipped.
  // For example, 00 02 .. .. 02 .. .. .. FF 00 43 04 becomes {false, 2, 0xFF004304}.
  std::vector<Access> Accesses() {
    std::vector<Access> out;
    for (const sim::UdpRequest& r : Sent()) {
      const std::vector<uint8_t>& d = r.datagram;
      if (d.size() < 12 || d[0] != 0 || (d[1] != 2 && d[1] != 3)) continue;
      out.push_back({d[1] == 3, d[4], uint32_t(d[8] << 24 | d[9] << 16 | d[10] << 8 | d[11])});
    }
    return out;
  }
  // Whether some screen shown held the text in the colour.
  bool ShownIn(const std::string& text, int fg) const {
    for (const Frames::Shot& s : frames_->shots)
      for (int r = 1; r <= 25; ++r) {
        const size_t at = s.RowText(r).find(text);
        // Only the first match on each row is tested, and At takes a 1-based column, hence at + 1.
        if (at != std::string::npos && s.At(r, int(at) + 1).fg == fg) return true;
      }
    return false;
  }
};

// "7" selects preset 7, kDdr. Each "+" steps the offset by 0x100, so the base shown becomes
// FF004300. "L" turns the loop on, and "R" then reads 32 bits at offset 4, which is 0xFF004304.
TEST_F(UdpMenusTest, OffsetsPresetsAndALoopedRead) {
  Board().Ddr().Write(kDdr + 0x304, 4, 0x12345678);
  Press({"7", "+", "+", "+", "L", "R", "4", "Enter"});
  // Key times are set ahead of the clock, so the looped read runs until "z" is due.
  PressAt(NowMs() + 100, "z");  // ends the loop
  PressAt(NowMs() + 200, "Q");
  UBasicAccessMenu();

  const std::vector<Access> a = Accesses();
  ASSERT_GT(a.size(), 2u) << "the read repeats until the key";
  for (const Access& x : a) EXPECT_EQ(x, (Access{false, 2, kDdr + 0x304}));
  // The menu title line shows the last value read.
  EXPECT_EQ(Row(1).substr(0, 35), "Basic Accesses Menu  Rd32: 12345678");
  EXPECT_EQ(Text(4, 22, 1), "1") << "the loop flag";
  EXPECT_EQ(Text(15, 21, 8), "FF004300");
  EXPECT_EQ(Text(25, 1, 19), "Q, q or Esc to Quit");
}

// Offsets are hex and are added to 0xFF200000. "C" at 10 reads a byte at 0xFF200010, and "R" at 11
// reads 32 bits at 0xFF200011. The empty entries after "A" and "X" send nothing.
TEST_F(UdpMenusTest, AnEmptyEntryCancelsTheAccess) {
  Press({"C", "10", "Enter", "A", "Enter", "X", "Enter", "R", "11", "Enter", "Q"});
  UBasicAccessMenu();
  EXPECT_EQ(Accesses(), (std::vector<Access>{{false, 0, 0xFF200010u}, {false, 2, 0xFF200011u}}))
      << "the menu opens at the FPGA base";
}

// Each write keeps only the low bits of its width: 1A2 writes A2 and ABCDE writes BCDE. The 64-bit
// value puts its low word at +8 and its high word at +12. The write that is cancelled sends no
// datagram, so five are sent in all.
TEST_F(UdpMenusTest, WritesTakeTheirWidths) {
  Press({"7", "D", "0", "Enter", "1A2", "Enter",                     // low byte
         "B", "2", "Enter", "Enter",                                 // empty data: cancelled
         "B", "2", "Enter", "ABCDE", "Enter",                        // low 16 bits
         "W", "4", "Enter", "CAFEF00D", "Enter",                     //
         "Y", "8", "Enter", "1122334455667788", "Enter",             //
         "G", "20", "Enter", "Q"});
  UBasicAccessMenu();
  EXPECT_EQ(Board().Ddr().Read(kDdr, 1), 0xA2u);
  EXPECT_EQ(Board().Ddr().Read(kDdr + 2, 2), 0xBCDEu);
  EXPECT_EQ(Board().Ddr().Read(kDdr + 4, 4), 0xCAFEF00Du);
  EXPECT_EQ(Board().Ddr().Read(kDdr + 8, 4), 0x55667788u);
  EXPECT_EQ(Board().Ddr().Read(kDdr + 12, 4), 0x11223344u);
  // The buffer write: 256 zero bytes as 32 64-bit elements, all at one address.
  const std::vector<uint8_t>& g = Sent().back().datagram;
  ASSERT_GE(g.size(), 12u + 256);
  // Code 0x0003, width 3 in byte 4, the count 32 in bytes 6 and 7, and address FF004020 from the
  // offset entry 20 in hex.
  EXPECT_EQ(Head(Sent().back(), 12), (std::vector<uint8_t>{0, 3, 0, 0, 3, 1, 0, 32, 0xFF, 0x00, 0x40, 0x20}));
  EXPECT_EQ(Sent().size(), 5u);
}

// The entry 14 in hex asks for 20 registers. Only 16 are read, at 0x40 through 0x7C, one datagram
// each.
TEST_F(UdpMenusTest, RegisterDumpStopsAtSixteen) {
  for (int i = 0; i < 20; ++i) Board().Ddr().Write(kDdr + 0x40 + 4 * uint32_t(i), 4, 0xA0000000u + uint32_t(i));
  Press({"7", "E", "40", "Enter", "14", "Enter", "x", "Q"});
  UBasicAccessMenu();
  EXPECT_EQ(Sent().size(), 16u);
  EXPECT_TRUE(Anywhere("Reg @FF004040 : A0000000"));
  EXPECT_TRUE(Anywhere("Reg @FF00407C : A000000F"));
  EXPECT_FALSE(Anywhere("Reg @FF004080"));
}

// On a board that handles every width at every offset, the result shows in colour 10 and the
// colour returns to 7. The counts below tally the write patterns per width and offset.
TEST_F(UdpMenusTest, NonAlignedCheckPassesOnACorrectBoard) {
  UChkNonAligned(kDdr);
  EXPECT_TRUE(ShownIn("All access Ok", 10));
  EXPECT_FALSE(Anywhere("Access Failed"));
  EXPECT_EQ(Screen().Fg(), 7);

  std::vector<uint32_t> wide, odd16, odd32;
  for (const Access& x : Accesses()) {
    if (!x.write) continue;
    if (x.width == 3) wide.push_back(x.address - kDdr);
    if (x.width == 1 && (x.address & 1)) odd16.push_back(x.address - kDdr);
    if (x.width == 2 && (x.address & 3)) odd32.push_back(x.address - kDdr);
  }
  EXPECT_EQ(wide, (std::vector<uint32_t>{8, 12})) << "64-bit patterns only at 8 and 12";
  EXPECT_EQ(odd16.size(), 16u) << "four writes at each odd offset 9, 11, 13, 15";
  EXPECT_EQ(odd32.size(), 12u) << "two writes at each offset 9 to 15 but 12";
}

// The simulated Linux moves odd 16-bit writes to an aligned address. The 16-bit pass (Mode 1)
// first fails at offset 9, and the failure shows in colour 12. The twelve keys answer the check's
// waits.
TEST_F(UdpMenusTest, NonAlignedCheckFailsWhenOddWordWritesMoveDown) {
  InstallSim("linux.odd16 = aligned");
  Press({"x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x", "x"});
  UChkNonAligned(kDdr);
  EXPECT_TRUE(ShownIn("Access Failed", 12));
  EXPECT_TRUE(Anywhere("Mode: 1 Ofs: 9 Wrpat:"));
  EXPECT_FALSE(Anywhere("Mode: 0")) << "byte writes are not affected";
  EXPECT_FALSE(Anywhere("Mode: 2")) << "the 32-bit pass at 8 repairs the area";
  EXPECT_FALSE(Anywhere("All access Ok"));
}

TEST_F(UdpMenusTest, CheckDrawsEachReadUnderItsBytes) {
  std::string ref;
  // The reference lists bytes 31 down to 0, highest first, the order each read row uses.
  for (int i = 31; i >= 0; --i) ref += Hex(uint32_t(i), 2);
  for (int i = 0; i < 32; ++i) Board().Ddr().Write(kDdr + uint32_t(i), 1, uint32_t(i));
  // Byte 0 differs from the reference, so every read that covers it should be marked Err.
  Board().Ddr().Write(kDdr, 1, 0xAA);  // the reference says 00
  // The digits of bytes from..to, highest first.
  auto digits = [](int from, int to) {
    std::string t;
    // Byte 0 shows as AA, the value the DDR holds.
    for (int i = to; i >= from; --i) t += i == 0 ? "AA" : Hex(uint32_t(i), 2);
    return t;
  };
  Press({"x"});
  Screen().Cls();
  int errors = 0;
  UChkNonAlignedShow(kDdr, ref, errors, 1);
  EXPECT_EQ(errors, 4) << "the four reads that cover byte 0";
  // Six characters of label plus 64 hex digits fill the first 70 columns.
  EXPECT_EQ(Row(3).substr(0, 70), "Ref:  " + ref);
  // Each row is a pass of reads over the 32 bytes, and blanks stand for the bytes a pass does not
  // cover. For 64 bits at 4, eight blanks stand for bytes 31 to 28 and eight for bytes 3 to 0. For
  // 32 bits at 1, six blanks stand for bytes 31 to 29 and two for byte 0.
  const std::vector<std::string> rows = {
      "Read: " + digits(0, 31) + " Err",                                       // 64 bits at 0
      "Read: " + std::string(8, ' ') + digits(4, 27) + std::string(8, ' ') + " OK",  // 64 bits at 4
      "Read: " + digits(0, 31) + " Err",                                       // 32 bits at 0
      "Read: " + std::string(6, ' ') + digits(1, 28) + std::string(2, ' ') + " OK",  // 32 bits at 1
  };
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(Row(4 + int(i)).substr(0, rows[i].size()), rows[i]) << i;
  EXPECT_EQ(Row(12).substr(0, 74), "Read: " + digits(0, 31) + " Err") << "bytes";
}

// InstallSim resets the board for each case. "L" reboots after running abc.sh and "M" does not.
// The script name drops the "_1.tar.gz" ending of the package name.
TEST_F(UdpMenusTest, UpdateMenuLoadsPackagesWithOrWithoutReboot) {
  std::ofstream(progDir_ + "/abc_1.tar.gz") << "package";
  struct Case {
    const char* key;
    int reboots;
  } cases[] = {{"L", 1}, {"M", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    InstallSim();
    Press({c.key, "Enter", "x", "Q"});
    UUpdateUtilsMenu();
    ASSERT_EQ(Board().Runs().size(), 1u);
    EXPECT_EQ(Board().Runs()[0].script, "abc.sh");
    EXPECT_EQ(Board().Reboots(), c.reboots);
    EXPECT_TRUE(Anywhere("Time Elapsed: 0 Second"));
  }
}

// "U" sends the single file to data/app/qol as kind 5 and reboots once.
TEST_F(UdpMenusTest, UpdateMenuFileRebootVersionAndWait) {
  std::ofstream(progDir_ + "/abc_1.tar.gz") << "package";
  Press({"U", "Enter", "x", "Esc"});
  UUpdateUtilsMenu();
  ASSERT_EQ(Board().Files().size(), 1u);
  EXPECT_EQ(Board().Files()[0].Path(), "data/app/qol/abc_1.tar.gz");
  EXPECT_EQ(Board().Files()[0].Kind(), 5u);
  EXPECT_EQ(Board().Reboots(), 1);

  InstallSim();
  Press({"L", "Esc", "R", "V", "x", "W", "x", "Q"});
  UUpdateUtilsMenu();
  EXPECT_TRUE(Board().Runs().empty()) << "a selection left with Esc sends nothing";
  EXPECT_EQ(Board().Reboots(), 1);
  EXPECT_TRUE(Anywhere("<TQ27L Linux Kernel 4.19.0 - Flags : 00000001>"));
  bool waited = false;
  for (const Frames::Shot& shot : frames_->shots)
    waited = waited || shot.RowText(1).rfind("TQ27L Linux Kernel 4.19.0 - Flags : 00000001 ", 0) == 0;
  EXPECT_TRUE(waited) << "the version the wait found, on its cleared screen";
}

// Lower and upper case reach the same routine. An empty name means the key reaches no routine.
TEST_F(UdpMenusTest, KeysReachTheirRoutines) {
  ExpectKeysReach(UBasicAccessMenuKeys(), {{"q", "quit"},
                                           {plat::KeyCode(KeyEsc), "quit"},
                                           {"v", "ShowAccessVersion"},
                                           {"L", "ToggleLoop"},
                                           {"c", "Read8"},
                                           {"A", "Read16"},
                                           {"r", "Read32"},
                                           {"X", "Read64"},
                                           {"d", "Write8"},
                                           {"B", "Write16"},
                                           {"w", "Write32"},
                                           {"Y", "Write64"},
                                           {"g", "WriteBuffer"},
                                           {"E", "RegisterDump"},
                                           {"k", "CheckNonAligned"},
                                           {"O", "ChangeOffset"},
                                           {"+", "StepOffset"},
                                           {"-", "StepOffset"},
                                           {"0", "UsePreset"},
                                           {"7", "UsePreset"},
                                           {"8", ""},
                                           {"h", ""},
                                           {"M", ""}});
  ExpectKeysReach(UUpdateUtilsMenuKeys(), {{"l", "LoadUpdateScript"},
                                           {"M", "LoadUpdateScript"},
                                           {"u", "UpdateOneFile"},
                                           {"R", "UReboot"},
                                           {"v", "ShowPeerVersion"},
                                           {"W", "WaitPeerVersion"},
                                           {"Q", "quit"},
                                           {plat::KeyCode(KeyEsc), "quit"},
                                           {"x", ""}});
}

// With no keys queued, each menu throws at its first key wait, and the screen it drew is compared.
TEST_F(UdpMenusTest, ScreenSnapshots) {
  EXPECT_THROW(UBasicAccessMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "access/snapshots/udp_basic_access_menu.txt"));
  EXPECT_THROW(UUpdateUtilsMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "access/snapshots/udp_update_utils_menu.txt"));
}

}  // namespace
