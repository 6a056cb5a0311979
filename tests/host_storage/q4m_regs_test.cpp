// The Q4M's identification through its register file and the run modes of the host and
// storage FPGA modules, against the simulated register file and module PICs.
#include "host_storage/q4m_regs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/global_vars.h"
#include "error_lines.h"
#include "pic/module_pic_cmds.h"
#include "sim/host_regfile.h"
#include "sim_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kQuery = {0x1B, 'G', 0x40, 0x40, 0x40};

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Bytes Cmd(uint8_t c) { return {c, c, c}; }

class Q4mRegsTest : public SimTest {
 protected:
  sim::HostRegFile& Regs() { return *Sim().Find<sim::HostRegFile>(); }
  sim::ModulePic& Pic(int base) { return Regs().Pic(base); }
};

TEST_F(Q4mRegsTest, GetQ4mInfoIdentifiesTheBoardThroughIndexAndData) {
  InstallSim("trace = t.trc\nq4m.pcb = 0x03\nq4m.comp = 0x5C\nq4m.cit = 0x7E");
  G.gEnQ3M = -1;
  int id = 9, pcb = 9, comp = 9, st1 = 9, cit = 9;
  std::string info;
  GetQ4mInfo(id, pcb, comp, st1, cit, info);
  EXPECT_EQ(G.gEnQ3M, 3);
  EXPECT_EQ((std::vector<int>{id, pcb, comp, st1, cit}), (std::vector<int>{0xD0, 0x03, 0x0C, 0x05, 0x7E}));
  EXPECT_EQ(info, "Q4M  ID:D0 PCB:03 Comp:C ST1:0101 Cit:7E");
  EXPECT_EQ(TraceAccesses("t.trc"),
            (std::vector<std::string>{"1B351 8 W 00", "1B350 8 R D0", "1B351 8 W 01", "1B350 8 R 03", "1B351 8 W 02",
                                      "1B350 8 R 5C", "1B351 8 W 03", "1B350 8 R 7E"}));

  // Another ID, or no board at all: zeros, and neither the host type nor the text move.
  for (const char* scn : {"q4m.id = 0xD1", "q4m = absent"}) {
    InstallSim(scn);
    G.gEnQ3M = -1;
    info = "before";
    GetQ4mInfo(id, pcb, comp, st1, cit, info);
    EXPECT_EQ(G.gEnQ3M, -1) << scn;
    EXPECT_EQ(info, "before") << scn;
    EXPECT_EQ((std::vector<int>{id, pcb, comp, st1, cit}), (std::vector<int>{0, 0, 0, 0, 0})) << scn;
  }
}

TEST_F(Q4mRegsTest, WrQ4mIoReg1BWritesTheLowByteToTheControlByte) {
  WrQ4mIoReg1B(0x1280);
  EXPECT_EQ(Regs().Reg(27), 0x80);
}

TEST_F(Q4mRegsTest, StatusQueriesSetTheUartUpAndReportVersionsStateAndStorageKind) {
  InstallSim("pic.tq27q.version = 01.02.01.FF\npic.tq27l.version = 03.04.02.00\npic.tq27l.power = off");
  int found = 0, state = 0;
  std::string versions;
  Tq27q_GetPicSta(found, versions, state);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(versions, "0102/01FF");
  EXPECT_EQ(state, 0xFF);
  EXPECT_EQ(G.gL4mKind, 1) << "application below 0x200, even for the host module";
  EXPECT_EQ(Regs().Divisor(32), 13021);
  EXPECT_EQ(Pic(32).Received(), kQuery);

  Tq27l_GetPicSta(found, versions, state);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(versions, "0304/0200");
  EXPECT_EQ(state, 0x01);
  EXPECT_EQ(G.gL4mKind, 2);
  EXPECT_EQ(Regs().Divisor(40), 13021);

  // A PIC waiting in its bootloader leaves it on the ESC "G" and answers.
  InstallSim();
  Pic(32).Take(0x50, 0), Pic(32).Take(0x50, 0), Pic(32).Take(0x50, 0);
  ASSERT_TRUE(Pic(32).InBootloader());
  Tq27q_GetPicSta(found, versions, state);
  EXPECT_EQ(found, 1);

  // A silent PIC, or an answer one byte short: absent, with no message.
  for (const char* scn : {"pic.tq27l = absent", ""}) {
    InstallSim(scn);
    if (!*scn) Pic(40).CutStatus(18);
    found = 1, state = 7, G.gL4mKind = 2;
    Tq27l_GetPicSta(found, versions, state);
    EXPECT_EQ(found, 0) << scn;
    EXPECT_EQ(versions, "---------");
    EXPECT_EQ(state, 0);
    EXPECT_EQ(G.gL4mKind, 0);
  }
}

struct RunCase {
  int base;        // 32 TQ27Q, 40 TQ27L
  bool poweredAtStart;
  int mode;
  Bytes commands;  // what follows the first status query
  int modeAfter;
  bool runningAfter, downAfter;
  int hpsStarts;
};

TEST_F(Q4mRegsTest, RunModesSendTheirCommandsThreeTimesAndReachTheirState) {
  const Bytes reQuery = kQuery;
  const RunCase cases[] = {
      {32, false, 4, Cmd(0x3F), 4, true, false, 1},
      {32, true, 4, Cmd(0x3F), 4, true, false, 0},
      {40, true, 3, Cmd(0x27), 3, false, false, 0},
      {32, true, 2, Cmd(0x27) + Cmd(0x3F), 2, true, false, 1},  // HPS pulse
      {40, false, 2, Cmd(0x3F) + reQuery, 1, true, false, 1},   // powered up as mode 1
      {32, false, 1, Cmd(0x3F) + reQuery, 1, true, false, 1},
      {40, true, 1, {}, 1, true, false, 0},
      {32, true, 0, Cmd(0x21) + reQuery, 0, false, true, 0},
      {40, false, 0, {}, 0, false, true, 0},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE("base " + std::to_string(c.base) + " mode " + std::to_string(c.mode) +
                 (c.poweredAtStart ? " on" : " off"));
    InstallSim(std::string(c.base == 32 ? "pic.tq27q.power = " : "pic.tq27l.power = ") +
               (c.poweredAtStart ? "on" : "off"));
    auto& errors = ErrorLineLog::Install();
    int mode = c.mode;
    const int64_t t0 = NowMs();
    if (c.base == 32) TQ27Q_RunMode(mode);
    else TQ27L_RunMode(mode);
    EXPECT_TRUE(errors.shown.empty()) << errors.shown.front();
    EXPECT_EQ(Pic(c.base).Received(), kQuery + c.commands);
    EXPECT_EQ(mode, c.modeAfter);
    EXPECT_EQ(Pic(c.base).PoweredAndRunning(), c.runningAfter);
    EXPECT_EQ(Pic(c.base).PoweredDown(), c.downAfter);
    EXPECT_EQ(Pic(c.base).HpsStarts(), c.hpsStarts);
    const int other = c.base == 32 ? 40 : 32;
    EXPECT_TRUE(Pic(other).Received().empty());
    // Query 5 + 50 ms; a second query after 50 ms more, or 5 ms after the commands.
    const int64_t want = c.commands.empty() ? 55 : c.commands.size() > 6 ? 55 + 50 + 55 : 60;
    EXPECT_GE(NowMs() - t0, want);
    EXPECT_LE(NowMs() - t0, want + 10);
  }
}

TEST_F(Q4mRegsTest, OnlyStateBitsSevenToOneCount) {
  // 0.90 V core and everything on reads 0xFE: fully on, so mode 1 sends nothing.
  int powerBase = 32, mode = 1;
  Picx_KeyCmd(0x350, 32, "4", powerBase);  // 0x3E
  int found = 0, state = 0;
  std::string versions;
  Tq27q_GetPicSta(found, versions, state);
  ASSERT_EQ(state, 0xFE);
  Pic(32).ClearReceived();
  TQ27Q_RunMode(mode);
  EXPECT_EQ(Pic(32).Received(), kQuery);

  // All off with the 0.95 V core reads 0x01: powered down, so mode 0 sends nothing.
  powerBase = 33;
  Picx_KeyCmd(0x350, 32, "0", powerBase);  // 0x21
  Clock().Advance(5000);  // the three copies on the line
  Pic(32).ClearReceived();
  mode = 0;
  TQ27Q_RunMode(mode);
  EXPECT_EQ(Pic(32).Received(), kQuery);
  EXPECT_EQ(Pic(32).State(), 0x01);
}

TEST_F(Q4mRegsTest, FaultsAreShownAndNothingMoreIsSent) {
  struct Case {
    int base;
    const char* scenario;
    bool hold;
    int mode;
    Bytes sent;
    std::string message;
  } cases[] = {
      {32, "", false, 5, kQuery, "TQ27Q_RunMode - Bad Run Mode:  5"},
      {40, "", false, -3, kQuery, "TQ27L_RunMode - Bad Run Mode: -3"},
      {32, "pic.tq27q = absent", false, 4, {}, "No TQ27Q Module detected!"},
      {40, "pic.tq27l = absent", false, 2, {}, "TQ27L Module not detected!"},
      {32, "pic.tq27q.power = off", true, 1, kQuery + Cmd(0x3F) + kQuery, "Not able to power up TQ27Q module!"},
      {40, "", true, 0, kQuery + Cmd(0x21) + kQuery, "Not able to power down TQ27L module!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    InstallSim(c.scenario);
    Pic(c.base).HoldSupplies(c.hold);
    auto& errors = ErrorLineLog::Install();
    Press({"x"});
    int mode = c.mode;
    if (c.base == 32) TQ27Q_RunMode(mode);
    else TQ27L_RunMode(mode);
    EXPECT_EQ(errors.shown, std::vector<std::string>{c.message});
    EXPECT_EQ(Keys().Left(), 0u);
    EXPECT_EQ(Pic(c.base).Received(), c.sent);
  }
}

}  // namespace
