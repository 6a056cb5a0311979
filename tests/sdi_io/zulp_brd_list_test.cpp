// The ZULP board list: its lines and colours in each mode, the positions it takes, the
// missing boards, when it waits for a key, and the selector it gives back.
#include "sdi_io/zulp_brd_list.h"

#include <gtest/gtest.h>

#include <string>

#include "pic/sdi_detect.h"
#include "settings/global_vars.h"
#include "zulp_support.h"

namespace {

class ZulpBrdListTest : public ZulpTest {
 protected:
  // The list; it must not wait for more keys than given.
  void List(int modules, int host, int mode, std::initializer_list<std::string> keys = {}) {
    Press(keys);
    const int before = Sx_;
    Zulp_BrdList(Sx_, modules, host, mode);
    EXPECT_EQ(Sx_, before) << "the selector of before";
    EXPECT_EQ(Keys().Left(), 0u) << "keys not taken";
  }
  // The list, which must wait for a key at its end.
  void ListWaiting(int modules, int host, int mode) {
    List(modules, host, mode, {"x"});
    EXPECT_EQ(Line(Screen().CsrLin() - 2), "Press any key to continue");
  }
  std::string ModuleLine(int m) const {
    return std::string(" N4M-") + char('1' + m / 4) + " " + char('A' + m % 4) + "...: " + kDesc + "  " + kKey;
  }
  int Sx_ = 0x0002;
};

TEST_F(ZulpBrdListTest, PlainListOfEveryModuleAndTheHostPorts) {
  ListWaiting(1, 1, kBrdListPlain);
  EXPECT_EQ(Line(1), "Zulp Board List (Return in Regular Mode)");
  EXPECT_EQ(Line(2), std::string(41, '-'));
  EXPECT_EQ(Fg(1, 1), 15);
  EXPECT_EQ(Line(3), "");
  for (int m = 0; m < 8; ++m) {
    EXPECT_EQ(Line(4 + m), ModuleLine(m)) << m;
    EXPECT_EQ(Fg(4 + m, 2), 7);
    EXPECT_EQ(Fg(4 + m, 13), 7);
    EXPECT_EQ(Fg(4 + m, 14), 10);
  }
  EXPECT_EQ(Line(12), "");
  EXPECT_EQ(Line(13), std::string(" Q4m_Sdti..: ") + kDesc + "  " + kKey);
  EXPECT_EQ(Line(14), "");
  EXPECT_EQ(Line(15), std::string(" Q4m_4S....: ") + kDesc + "  " + kKey);
  EXPECT_EQ(Line(16), "");
  EXPECT_EQ(Line(18), "Press any key to continue");
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ZulpBrdListTest, ChannelStatusOfTheModulesAndTheFourSPort) {
  Unit("sdi.ch_status = 0:2:C1 0:3:1 9:0:81 9:3:40 1:2:C5\nsdi.types = 2:2");
  ListWaiting(1, 1, kBrdListStatus);
  EXPECT_EQ(Line(4), ModuleLine(0) + "  RT.3B  --.3B");
  const int status = int(ModuleLine(0).size()) + 3;
  EXPECT_EQ(Fg(4, status), 10);
  EXPECT_EQ(Fg(4, status + 7), 14) << "flags not set";
  EXPECT_EQ(Line(5), ModuleLine(1) + "  RT.05  --.--");
  EXPECT_EQ(Fg(5, status), 12) << "a code not listed";
  // A board type without channel status: dots.
  EXPECT_EQ(Line(6), std::string(" N4M-1 C...: 4F2U_A1   Comp=10  BL=03  FW=01.23  T02R01C10L03_0123") +
                         "  .....  .....");
  EXPECT_EQ(Fg(6, status), 10);
  EXPECT_EQ(Line(7), ModuleLine(3) + "  --.--  --.--");
  EXPECT_EQ(Fg(7, status), 14);
  const std::string port = std::string(" Q4m_4S....: ") + kDesc + "  " + kKey;
  EXPECT_EQ(Line(13), std::string(" Q4m_Sdti..: ") + kDesc + "  " + kKey) << "no channel status";
  EXPECT_EQ(Line(15), port + "  R-.3B --.--");
  EXPECT_EQ(Line(16), std::string(66, ' ') + "  --.-- -T.--");
  EXPECT_EQ(Line(17), "");
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ZulpBrdListTest, WithoutTheModulesOnlyTheHostPortsAfterAnEmptyLine) {
  ListWaiting(0, 1, kBrdListStatus);
  EXPECT_EQ(Line(4), "");
  EXPECT_EQ(Line(5), std::string(" Q4m_Sdti..: ") + kDesc + "  " + kKey);
  EXPECT_EQ(Line(7), std::string(" Q4m_4S....: ") + kDesc + "  " + kKey + "  --.-- --.--");
  for (int m = 0; m < 8; ++m) EXPECT_TRUE(Boards().Pic(m).Received(0).empty()) << m;
  // Without the host board, or without the codec-board detection's finding, those
  // positions go too.
  G.gPath1Avail = 0;
  G.gN4mModFound = 0;
  ListWaiting(1, 1, kBrdListPlain);
  EXPECT_EQ(Line(4), "");
  EXPECT_EQ(Line(6), "Press any key to continue");
}

TEST_F(ZulpBrdListTest, MissingBoardsAndWhenTheUpdateModeWaits) {
  // Every board answers: mode 3 returns at once.
  List(1, 1, kBrdListUpdate);
  EXPECT_EQ(Line(4), ModuleLine(0));

  Unit("sdi.boards = 0x7FB");
  ListWaiting(1, 1, kBrdListUpdate);
  EXPECT_EQ(Line(6), " N4M-1 C...: No Tulp Board Detected");
  EXPECT_EQ(Fg(6, 14), 14);
  EXPECT_EQ(G.gTulpPresence, 0x3FB) << "rescan on: the presence of what answered";

  // Rescan off: a position whose bit is clear is skipped and counts as missing.
  Unit("");
  G.gTulpRescan = 0;
  G.gTulpPresence = 0x1FF;
  ListWaiting(1, 1, kBrdListUpdate);
  EXPECT_EQ(Line(15), " Q4m_4S....: Skipped / No Tulp Board Detected");
  EXPECT_EQ(Fg(15, 14), 14);
  EXPECT_TRUE(Boards().Pic(9).Received(0).empty());
  EXPECT_EQ(G.gTulpPresence, 0x1FF);
}

TEST_F(ZulpBrdListTest, DetectOnlyPrintsNothingAndWaitsForNoKey) {
  Unit("sdi.boards = 0x7EF");
  Screen().Locate(3, 5);
  Screen().Print("kept");
  List(1, 1, kBrdListDetect);
  EXPECT_EQ(Line(3), "    kept");
  EXPECT_EQ(Line(1), "");
  EXPECT_EQ(G.gTulpPresence, 0x3EF) << "every position was detected";
  for (int link = 0; link < 10; ++link)
    EXPECT_EQ(Boards().Pic(link).Received(0).empty(), link == 4) << link;
}

TEST_F(ZulpBrdListTest, TheQsfpPortsOfTheKExBoardOnTheCallersSelector) {
  G.gKexAvail = 1;
  G.gTulpPresence = 0x3FF;
  ListWaiting(1, 0, kBrdListPlain);
  // After the modules: port 0 on module 0's first link, port 1 on its second.
  EXPECT_EQ(Line(13), std::string(" KEx_QSFP0..: ") + kDesc + "  " + kKey);
  EXPECT_EQ(Line(15), std::string(" KEx_QSFP1..: ") + kDesc + "  " + kKey);
  EXPECT_EQ(G.gTulpPresence, 3);
  EXPECT_FALSE(Boards().Pic(0).Received(1).empty());
  EXPECT_EQ(Fg(13, 2), 7);
  EXPECT_EQ(Fg(13, 15), 10);

  // Not without the modules flag.
  G.gTulpPresence = 0x3FF;
  ListWaiting(0, 0, kBrdListPlain);
  EXPECT_EQ(G.gTulpPresence, 0x3FF);
  EXPECT_EQ(Line(6), "Press any key to continue");
}

TEST_F(ZulpBrdListTest, TheWovBoardIsListedWhateverTheFlags) {
  // No road serves its selector: every serial operation says so, and the board is missing.
  G.gWovAvail = 1;
  for (int i = 0; i < 200; ++i) Press({"x"});
  int modules = 0, host = 0, mode = kBrdListPlain;
  Zulp_BrdList(Sx_, modules, host, mode);
  EXPECT_EQ(Line(5), " WOV..: No Tulp Board Detected");
  EXPECT_EQ(Sx_, 0x0002);
  ASSERT_FALSE(Shown().empty());
  EXPECT_EQ(Shown().front(), "Zulp_ComIni - Invalid value for Sx: 0x14");
}

}  // namespace
