// The firmware keys of the "ZULP Top Menu" on the ten simulated boards: the check, the
// update with its confirmation and the board list after it, and the verify.
#include <gtest/gtest.h>

#include <string>

#include "sdi_io/zulp_menus.h"
#include "settings/global_vars.h"
#include "zulp_support.h"

namespace {

constexpr int kPage = 0x800;

class ZulpFwKeysTest : public ZulpTest {
 protected:
  void SetUp() override {
    ZulpTest::SetUp();
    // The listed build: one page at 0x800 (words of 14 bits), which no board holds yet
    // (they run the bytes 0x10 to 0x1F there).
    WriteList(std::string(kKey) + ".hex", {hextest::Rec(0, kPage, hextest::Bytes(16, 0x20)), hextest::kEnd});
  }
  void Menu(std::initializer_list<std::string> keys) {
    UntilWait(keys, [this] { Zulp_TopMenu(Sx_); });
  }
  // Distinct rows shown that hold the text.
  int RowsWith(const std::string& text) const {
    int n = 0;
    for (const std::string& r : rows_->rows) n += r.find(text) != std::string::npos;
    return n;
  }
  int Written() {
    int pages = 0;
    for (int link = 0; link < 10; ++link) pages += Boards().Pic(link).Boot().PagesWritten();
    return pages;
  }
  int Sx_ = 0x0002;
};

TEST_F(ZulpFwKeysTest, CheckTellsEachBoardsVerdictInTheUpdateMode) {
  Menu({"M", "K"});  // stops at its "Press any key to continue"
  EXPECT_EQ(Line(1), "Check for N4M TULP PIC Firmware Update       Update Mode = Default");
  EXPECT_EQ(Fg(1, 1), 15);
  EXPECT_EQ(Line(2), std::string(39, '-'));
  EXPECT_EQ(Line(3), "");
  const char* labels[] = {" N4M-1 A...: ", " N4M-1 B...: ", " N4M-1 C...: ", " N4M-1 D...: ", " N4M-2 A...: ",
                          " N4M-2 B...: ", " N4M-2 C...: ", " N4M-2 D...: ", " Q4m_Sdti..: ", " Q4m_4S....: "};
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(Line(4 + i), std::string(labels[i]) + kDesc + " - Need Reflash to 0123") << i;
  EXPECT_EQ(Line(16), "Press any key to continue");
  EXPECT_EQ(Written(), 0);
  EXPECT_EQ(Sx_, 0x0002);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ZulpFwKeysTest, UpdateOnlyAfterAnUpperCaseYThenVerifyAndTheListWithoutAKey) {
  Menu({"F", "y", "Enter", "f", "Enter"});
  EXPECT_EQ(Written(), 0);
  EXPECT_EQ(Text(1, 1, 13), "ZULP Top Menu");
  EXPECT_TRUE(Seen("TULP PIC Firmware Update                 Update Mode = Latest"));
  EXPECT_TRUE(Seen(" Are you Sure [N]? "));
  EXPECT_EQ(RowsWith("Make ReFlash"), 0);

  rows_->rows.clear();
  Menu({"F", "Y", "Enter", "x"});
  EXPECT_EQ(Text(1, 1, 13), "ZULP Top Menu") << "the board list took no key";
  EXPECT_EQ(RowsWith(" - Make ReFlash to 0123"), 10);
  EXPECT_EQ(RowsWith(" - Compare OK"), 10);
  EXPECT_TRUE(Seen("Zulp Board List (Return in Regular Mode)"));
  for (int link = 0; link < 10; ++link) {
    EXPECT_EQ(Boards().Pic(link).Boot().Word(kPage), 0x2120) << link;
    EXPECT_EQ(Boards().Pic(link).Boot().PagesWritten(), 1) << link;
  }
  EXPECT_EQ(Sx_, 0x0002);

  // "V" reads them back.
  rows_->rows.clear();
  Menu({"V"});
  EXPECT_EQ(Line(1), "Verify N4M TULP PIC Firmware");
  EXPECT_EQ(Line(2), std::string(29, '-'));
  EXPECT_EQ(RowsWith(" - Compare OK"), 10);
  EXPECT_EQ(Line(16), "Press any key to continue");
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ZulpFwKeysTest, TheBuildTheBoardsRunVerifiesAsItIs) {
  // The desk's hex file of the build: the bytes the boards hold from 0x800.
  WriteList(std::string(kKey) + ".hex", {hextest::Rec(0, kPage, hextest::Bytes(16, 0x10)), hextest::kEnd});
  Menu({"V"});
  EXPECT_EQ(Line(1), "Verify N4M TULP PIC Firmware");
  EXPECT_EQ(RowsWith(" - Compare OK"), 10);
  EXPECT_EQ(RowsWith("Nbr of Error"), 0);
  EXPECT_EQ(Written(), 0);
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
