// The module selector: its repair, display, UDP routing and codec-board select.
#include "access/tq27m_select.h"

#include <gtest/gtest.h>

#include "access/codec_mbx.h"
#include "access/settings.h"
#include "tq27m_support.h"

namespace {

class Tq27mSelectTest : public Tq27mTest {};

TEST_F(Tq27mSelectTest, ChkSelxRepairsSelectorsAsDetectionAllows) {
  struct Case {
    int sx, modAct, p1, p2, p3;
    int want, ok;
  } cases[] = {
      {0x0305, 0x00, 0, 0, 1, 0x0003, 0},  // path 5 never stays; only UDP left; no module
      {0x0520, 0x0F, 1, 1, 1, 0x0000, 0},  // UDP target 2 cleared, module 5 walks round to 0
      {0x0210, 0x0F, 1, 1, 1, 0x0200, 0},  // UDP target 1 marks a module UDP does not reach
      {0x3202, 0x0F, 1, 1, 1, 0x3202, 1},  // usable as it is; the group is carried
      {0x0102, 0x0F, 1, 0, 1, 0x0100, 0},  // path 2 without the host tunnel: first usable is 0
      {0x0102, 0x00, 1, 1, 1, 0x0001, 0},  // path 2 needs codec modules; module 0
      {0x0901, 0x30, 1, 0, 0, 0x0401, 0},  // module 9 wraps to 0, walks on to 4
      {0x0100, 0x00, 0, 1, 0, 0x0002, 0},  // path 0 needs codec modules
  };
  for (const Case& c : cases) {
    G.gModAct = c.modAct;
    G.gPath1Avail = c.p1, G.gPath2Avail = c.p2, G.gPath3Avail = c.p3;
    int sx = c.sx, ok = -1;
    EXPECT_EQ(TQ27m_ChkSelx(sx, ok), c.want) << std::hex << c.sx;
    EXPECT_EQ(sx, c.want) << "written back";
    EXPECT_EQ(ok, c.ok) << std::hex << c.sx;
  }
  EXPECT_TRUE(frames_->shots.empty()) << "a repair is quiet";
}

TEST_F(Tq27mSelectTest, ChkSelxWithNoPathAtAllSaysSo) {
  G.gModAct = 0;
  G.gPath1Avail = G.gPath2Avail = G.gPath3Avail = 0;
  int sx = 0x1203, ok = 1;
  Press({"a"});
  EXPECT_EQ(TQ27m_ChkSelx(sx, ok), 0x1000);
  EXPECT_EQ(ok, 0);
  EXPECT_TRUE(Shown("TQ27m_ChkSelx -> Sx=0x1203 gModAct=0x00 Err1"));
}

TEST_F(Tq27mSelectTest, ChkSelxEndsWithAMaskOfNoCodecModule) {
  G.gModAct = 0x100;  // nothing in modules 0 to 7
  int sx = 0x0300, ok = 1;
  EXPECT_EQ(TQ27m_ChkSelx(sx, ok), 0x0000);
  EXPECT_EQ(ok, 0);
}

TEST_F(Tq27mSelectTest, ShowSxNamesGroupModuleUdpTargetAndBoard) {
  TQ27m_ShowSx(0xA511, 3, 5);
  EXPECT_EQ(Text(3, 5, 49), "Sx_Gp:A   Mod:6 ModB-2   Sx_Udp:1   Sx_Brd:Q4M   ");
  EXPECT_EQ(Fg(3, 5), 7);
  EXPECT_EQ(Fg(3, 11), 10) << "the group";
  EXPECT_EQ(Fg(3, 12), 7);
  EXPECT_TRUE(Coloured(3, 19, 8, 10, 0)) << "module and its position";
  EXPECT_EQ(Fg(3, 50), 10);
  EXPECT_EQ(Screen().Fg(), 7) << "colour 7 again";
  const char* boards[] = {"N4M-PC", "Q4M   ", "N4M   ", "L4M   ", "WOV   ", "KExx  "};
  for (int path = 0; path < 6; ++path) {
    TQ27m_ShowSx(path | 0x300, 5, 1);
    EXPECT_EQ(Text(5, 1, 49), std::string("Sx_Gp:0   Mod:4 ModD-1   Sx_Udp:0   Sx_Brd:") + boards[path]);
  }
  TQ27m_ShowSx(0x0007, 6, 1);
  EXPECT_EQ(Text(6, 1, 49), "Sx_Gp:0   Mod:1 ModA-1   Sx_Udp:0   Sx_Brd:      ") << "no board name";
}

TEST_F(Tq27mSelectTest, SelIpBrdRoutesUdpByTheLowByte) {
  struct Case {
    int sx, before, after;
    bool message;
  } cases[] = {
      {0x0103, 1, 0, false}, {0x0010, 0, 1, false}, {0x0213, 0, 1, false},
      {0x0205, 1, 1, true},  {0x0014, 0, 0, true},
  };
  for (const Case& c : cases) {
    frames_->shots.clear();
    G.gUdp_PC = c.before;
    if (c.message) Press({"a"});
    TQ27m_SelIP_Brd(c.sx);
    EXPECT_EQ(G.gUdp_PC, c.after) << std::hex << c.sx;
    EXPECT_EQ(!frames_->shots.empty(), c.message) << std::hex << c.sx;
  }
  EXPECT_TRUE(Shown("TQ27m_SelIP_Brd -> Suspect value for Sx: 0x014"));
  G.gUdp_PC = 0;
  TQ27m_SelIP_Mod(0x0003);
  EXPECT_EQ(G.gUdp_PC, 1);
}

TEST_F(Tq27mSelectTest, SelDprModSelectsTheCodecBoardsOnlyForPathZero) {
  TQ27m_SelDprMod(0x0300);
  EXPECT_EQ(G.gNmmBrdCache, 1);
  EXPECT_EQ(G.nMod, 3);
  G.gModAct = 0xDF;  // module 5 absent: the next present one serves
  TQ27m_SelDprMod(0x0500);
  EXPECT_EQ(G.nMod, 6);
  TQ27m_SelDprMod(0x0302);
  EXPECT_EQ(G.gNmmBrdCache, 0) << "host-side paths release the codec boards";
  EXPECT_EQ(G.nMod, 6) << "and leave the module";
}

}  // namespace
