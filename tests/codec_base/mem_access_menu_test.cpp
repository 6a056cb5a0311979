// "Test memory access": its screen, which routine each key reaches, the register reads
// and writes with the address stepping by the last width, the mailbox slots, the legacy
// ports with the port range check, the fan and the I2C scan.
#include "codec_base/mem_access_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/n4m_base.h"
#include "codec_base/tq27n_menus.h"
#include "codec_base_support.h"
#include "console/keycodes.h"
#include "menu_checks.h"

namespace {

class MemAccessTest : public CodecBaseTest {
 protected:
  // The screen until the keys run out, as it was at the last wait.
  void RunUntilWait(std::initializer_list<std::string> keys) {
    Press(keys);
    EXPECT_THROW(Tq27n_MemAccessMenu(), plat::KeysExhausted);
  }
};

// Compares the idle screen with a stored snapshot, then checks the key table. F1, F8 and Ctrl-F5
// all reach MaSelectModule, and F9 and Ctrl-F6 both reach VSelMod. Each pair with an empty routine
// name (Esc, F10 and "7") is listed so that those keys are checked as well.
TEST_F(MemAccessTest, ScreenAndKeys) {
  RunUntilWait({});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "codec_base/snapshots/mem_access_menu.txt"));
  ExpectKeysReach(MemAccessMenuKeys(), {{"z", "MaSetPort"},
                                        {"P", "MaSetPortIndex"},
                                        {"x", "MaPortWrite"},
                                        {"Y", "MaPortRead"},
                                        {plat::KeyCode(KeyF1), "MaSelectModule"},
                                        {plat::KeyCode(KeyF8), "MaSelectModule"},
                                        {plat::KeyCode(KeyCtrlF5), "MaSelectModule"},
                                        {plat::KeyCode(KeyF9), "VSelMod"},
                                        {plat::KeyCode(KeyCtrlF6), "VSelMod"},
                                        {"+", "MaStep"},
                                        {"-", "MaStep"},
                                        {"b", "MaSetSlots"},
                                        {"K", "MaSetReplySlot"},
                                        {"a", "MaSetAddress"},
                                        {"D", "MaSetData"},
                                        {"r", "MaRead"},
                                        {"S", "MaRead"},
                                        {"t", "MaRead"},
                                        {"W", "MaWrite"},
                                        {"6", "MaWrite"},
                                        {"8", "MaWrite"},
                                        {"i", "MaScanI2c"},
                                        {"F", "MaSetFan"},
                                        {"q", "quit"},
                                        {"Q", "quit"},
                                        {plat::KeyCode(KeyEsc), ""},
                                        {plat::KeyCode(KeyF10), ""},
                                        {"7", ""}});
}

// Each RunUntilWait starts the menu anew, so every run types the address again. A 32-bit read at
// 0x1014 followed by "+" gives 0x1018. An 8-bit read followed by "+", "-", "-" gives 0x1014 + 1 -
// 1 - 1 = 0x1013. A 16-bit read followed by "+" gives 0x1016. The width of the result field
// follows the read: 0x02, then 0x0202, then 0x80020202.
TEST_F(MemAccessTest, ReadsAndWritesStepTheAddressByTheLastWidth) {
  RunUntilWait({"A", "1014", "Enter", "R"});
  EXPECT_EQ(Trimmed(Row(6)), " <A>  Address...........0x1014");
  EXPECT_EQ(Trimmed(Row(9)), " Result previous read...0x80020202") << "the DDR calibration status";
  RunUntilWait({"A", "1014", "Enter", "R", "+"});
  EXPECT_EQ(Text(6, 27, 4), "1018") << "after a 32-bit read";
  RunUntilWait({"A", "1014", "Enter", "T", "+", "-", "-"});
  EXPECT_EQ(Text(6, 27, 4), "1013") << "after an 8-bit read";
  EXPECT_EQ(Trimmed(Row(9)), " Result previous read...0x02");
  RunUntilWait({"A", "1014", "Enter", "S", "+"});
  EXPECT_EQ(Text(6, 27, 4), "1016");
  EXPECT_EQ(Trimmed(Row(9)), " Result previous read...0x0202");

  // Writes of D in three widths; an empty answer keeps A and D.
  RunUntilWait({"A", "2100", "Enter", "D", "A1B2C3D4", "Enter", "W", "A", "Enter", "D", "Enter", "+", "6", "+", "8"});
  EXPECT_EQ(Trimmed(Row(7)), " <D>  Data for write....0xA1B2C3D4");
  // 32 bits at 0x2100, then the low 16 bits at 0x2101 and the low 8 at 0x2102.
  EXPECT_EQ(Regs().Reg(0, 0x2100, 4), 0xA1D4D4D4u);
  EXPECT_EQ(Regs().Reg(0, 0x2104, 1), 0u);
  EXPECT_EQ(Regs().Reg(1, 0x2100, 4), 0u) << "only the module selected";

  // F3 shows "3" in the header but writes module index 2. This fresh run never sets D, so W writes
  // its starting value.
  RunUntilWait({"F3", "A", "2100", "Enter", "W"});
  EXPECT_EQ(Text(1, 55, 1), "3");
  EXPECT_EQ(Regs().Reg(2, 0x2100, 4), 4u) << "D starts as 4";
  RunUntilWait({"F9"});
  EXPECT_EQ(Text(1, 55, 1), "*");
}

// The write and read slot bases live in G, not in the menu, so values typed in one run are still
// there in the next. Only a module selection sets both back to 0x060. Answers are read as hex:
// "a1" becomes 0xA1, shown as "0x0A1".
TEST_F(MemAccessTest, TheSlotsStayUntilTheNextSelection) {
  RunUntilWait({});
  EXPECT_EQ(Trimmed(Row(4)), " <B>  Dpr Base add wr ..0x040");
  EXPECT_EQ(Trimmed(Row(5)), " <K>  Dpr Base add rd ..0x040");
  RunUntilWait({"B", "61", "Enter", "K", "a1", "Enter"});
  EXPECT_EQ(Text(4, 25, 5), "0x061");
  EXPECT_EQ(Text(5, 25, 5), "0x0A1");
  EXPECT_EQ(G.gVMbxWrBase, 0x61);
  EXPECT_EQ(G.gVMbxRdBase, 0xA1);
  RunUntilWait({"B", "Enter", "K", "Enter"});
  EXPECT_EQ(G.gVMbxWrBase, 0x61) << "empty answers keep them";
  EXPECT_EQ(G.gVMbxRdBase, 0xA1);
  RunUntilWait({"F2"});
  EXPECT_EQ(Text(4, 25, 5), "0x060");
  EXPECT_EQ(Text(5, 25, 5), "0x060");
}

// Before any port key, the legacy port shows 0x310 and the read result shows "----", both in
// colour 14.
TEST_F(MemAccessTest, LegacyPortsAndTheFan) {
  RunUntilWait({});
  EXPECT_EQ(Text(15, 14, 5), "0x310");
  EXPECT_EQ(Text(16, 38, 4), "----");
  for (int col : {14, 38}) EXPECT_EQ(Fg(15, col), 14) << col;
  EXPECT_EQ(Fg(16, 38), 14);

  // A port beyond the legacy ports is refused; P stays.
  RunUntilWait({"Z", "1234", "Enter", "x", "Z", "FFFFFFF0", "Enter", "x"});
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Tq27n_MemAccessMenu - PC IO add out of range: 0x1234",
                                                "Tq27n_MemAccessMenu - PC IO add out of range: 0xFFFFFFF0"}));
  EXPECT_EQ(Text(15, 14, 5), "0x310");

  // Index, write and read of the common port's fan registers.
  log_->ClearErrors();
  // The second "X" gets an empty answer, so it writes nothing new. The following "Y" reads back
  // the 0x5A written at index 0x41 of port 0x31E.
  RunUntilWait({"Z", "31e", "Enter", "P", "41", "Enter", "X", "5a", "Enter", "X", "Enter", "Y"});
  EXPECT_EQ(Text(15, 14, 5), "0x31E");
  EXPECT_EQ(Text(15, 38, 4), "0x41") << "the index read back";
  EXPECT_EQ(Text(16, 38, 4), "0x5A");
  EXPECT_EQ(N4mBaseRd(0x31E, 0x41), 0x5A);
  EXPECT_TRUE(Errors().empty());

  // A fan value of 0x80 writes 0x1F at indexes 0x41 and 0x43, and 0x80 at indexes 0x40 and 0x42.
  RunUntilWait({"F", "80", "Enter"});
  const int expected[][2] = {{0x41, 0x1F}, {0x40, 0x80}, {0x43, 0x1F}, {0x42, 0x80}};
  for (const auto& r : expected) EXPECT_EQ(N4mBaseRd(0x31E, r[0]), r[1]) << std::hex << r[0];
  RunUntilWait({"F", "Enter"});
  EXPECT_EQ(N4mBaseRd(0x31E, 0x40), 0x80) << "an empty answer leaves the fans";

  // Unlike the address and data prompts, an empty port answer sets the port to 0 instead of
  // keeping it.
  RunUntilWait({"Z", "Enter"});
  EXPECT_EQ(Text(15, 14, 5), "0x000") << "an empty answer gives 0";
}

// The "Press any key" prompt after the scan is answered with "x", so control returns to the menu,
// which then runs out of keys. Module 0 is selected, so only its three bus headings appear. The
// address lines are read at fixed offsets in the log lines that follow the heading.
TEST_F(MemAccessTest, TheScanListsTheEvenAddressesThatAnswerOnEachBus) {
  Start("codec.i2c = 0:1:A0 0:2:50 1:0:30");
  KeyWhenShown("Press any key to continue", {"x"});
  RunUntilWait({"I"});
  EXPECT_EQ(RowsStarting("Scan I2C Bus"),
            (std::vector<std::string>{"Scan I2C Bus 0:", "Scan I2C Bus 1:", "Scan I2C Bus 2:"}));
  const std::vector<std::string> scan = log_->With("Scan I2C Bus 2:");
  ASSERT_GE(scan.size(), 9u);
  EXPECT_EQ(Trimmed(scan[1]), "") << "nothing on bus 0 of module 0";
  EXPECT_EQ(Trimmed(scan[4]), "A0");
  EXPECT_EQ(Trimmed(scan[7]), "50");
}

}  // namespace
