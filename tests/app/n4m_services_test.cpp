// The small codec base board services on the simulated unit: run modes, the module
// firmware versions and the boot wait, the test point, the register 11 pair, the fans
// and the board information table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/global_vars.h"
#include "app/n4m_base.h"
#include "app/n4m_board_info.h"
#include "app/n4m_detect.h"
#include "app/n4m_modules.h"
#include "base/numtext.h"
#include "screen_log.h"
#include "sim/codec_base_boards.h"
#include "sim/codec_module_pics.h"
#include "sim_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

class N4mServicesTest : public SimTest {
 protected:
  // Each call starts a fresh unit. The board and page caches are set to -1 so the first access
  // selects again, and detection then fills the module masks that the services read.
  void Detect(const std::string& scenario) {
    InstallSim(scenario);
    G.gNmmBrdCache = G.gNmmPageCache = -1;  // a new unit starts unselected
    N4m_Detect();
  }
  sim::ModulePic& Pic(int m) { return Sim().Find<sim::CodecModulePics>()->Pic(m); }
  const sim::CodecBaseBoards& Boards() { return *Sim().Find<sim::CodecBaseBoards>(); }
  // What every module's PIC took since the last call, once the lines are idle.
  std::vector<Bytes> Received() {
    // The simulated clock jumps far ahead so every byte still in flight on the module lines
    // reaches its PIC. Clearing afterwards means the next call reports only new bytes.
    Clock().Advance(20000000);
    std::vector<Bytes> out;
    for (int m = 0; m < 8; ++m) {
      out.push_back(Pic(m).Received());
      Pic(m).ClearReceived();
    }
    return out;
  }
};

TEST_F(N4mServicesTest, RunModesGoToEveryAcceptedModule) {
  Detect("codec.modules = 0x17");
  // Throws away whatever detection itself sent to the PICs.
  Received();
  N4mRunModeMod(4);
  const Bytes on = {0x3E, 0x3E, 0x3E};
  // Mask 0x17 accepts modules 0, 1, 2 and 4. Each of them takes three identical run mode bytes,
  // and the others take none.
  EXPECT_EQ(Received(), (std::vector<Bytes>{on, on, on, {}, on, {}, {}, {}}));

  struct Case {
    int mode, flag, byte;
  } cases[] = {{0, 0, 0x20}, {1, 0, 0x22}, {2, 0, 0x26}, {3, 0, 0x2E}, {4, 0, 0x3E}, {0, 1, 0x21}, {4, 1, 0x3F}};
  for (const Case& c : cases) {
    N4mRunModeMod_Prg(c.mode, c.flag);
    EXPECT_EQ(Received()[0], Bytes(3, uint8_t(c.byte))) << c.mode << " " << c.flag;
  }
  EXPECT_TRUE(Pic(0).PoweredAndRunning());
}

TEST_F(N4mServicesTest, AnInvalidRunModeIsReportedAndNotSent) {
  Detect("");
  Received();
  ScreenLog& log = ScreenLog::Install();
  // A key is typed ahead for each of the two reports.
  Press({"x", "x"});
  N4mRunModeMod(5);
  N4mRunModeMod_Prg(-1, 0);
  // For a negative mode the number follows the text with no space.
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"N4mRunModeMod_Prg: Invalid Mode 5",
                                                    "N4mRunModeMod_Prg: Invalid Mode-1"}));
  for (const Bytes& b : Received()) EXPECT_TRUE(b.empty());
}

TEST_F(N4mServicesTest, FirmwareVersionsAndBootStates) {
  // Module 1 has firmware that reports its boot state and is still booting; module 2
  // has older firmware whose boot flag means nothing; module 3 is not present.
  Detect(
      "codec.modules = 0x07\ncodec.base2.id = 0xFF\ncodec.versions = 1:81.07-20/03/12 2:81.04-19/01/02\n"
      "codec.booting = 0x06");
  std::string version, status;
  int notReady = -1;
  Tq27n_RdPicVer(version, status, notReady);
  // There is one status character per module. Module 0 is '1'. Module 1 is '!' because its
  // firmware reports that it is booting. Module 2 is '1' despite its boot flag, since its older
  // firmware's flag is ignored. Absent modules are '-'. Bit 1 of notReady marks module 1.
  EXPECT_EQ(status, "1!1-----");
  EXPECT_EQ(notReady, 0x02);
  const std::string dashes(14, '-');
  EXPECT_EQ(version, "81.07-20/03/12  81.07!20/03/12  81.04-19/01/02  " + dashes + "  " + dashes + "  " + dashes +
                         "  " + dashes + "  " + dashes + "  ");

  // A module that gives no valid reply counts as not ready.
  Detect("codec.modules = 0x07\ncodec.base2.id = 0xFF\ncodec.mbx.silent = 0x04");
  Tq27n_RdPicVer(version, status, notReady);
  EXPECT_EQ(status, "110-----");
  EXPECT_EQ(notReady, 0x04);
}

TEST_F(N4mServicesTest, TheBootWaitEndsAtOnceWhenAllHaveBooted) {
  Detect("");
  ScreenLog& log = ScreenLog::Install();
  const int64_t t0 = NowMs();
  Tq27n_WaitBoot("");
  // With every module booted, the wait returns after a single version read of about 10 ms and
  // never shows its wait line.
  EXPECT_LE(NowMs() - t0, 11);  // one version read
  EXPECT_TRUE(log.With("Wait TQ27N").empty());
}

TEST_F(N4mServicesTest, TheBootWaitGivesUpAfterThirtySeconds) {
  // Modules 0 and 1 keep reporting that they are booting, so the wait runs until it gives up.
  Detect("codec.versions = 0:81.07-20/03/12 1:81.07-20/03/12\ncodec.booting = 0x03");
  ScreenLog& log = ScreenLog::Install();
  const int64_t t0 = NowMs();
  Tq27n_WaitBoot("Pre: ");
  // 121 version reads of 10 ms and 121 pauses of 250 ms, then 500 ms on the error line
  // (and the bus time of the reads).
  EXPECT_GE(NowMs() - t0, 121 * 10 + 121 * 250 + 500);
  EXPECT_LT(NowMs() - t0, 121 * 10 + 121 * 250 + 500 + 100);
  EXPECT_EQ(log.Errors(), std::vector<std::string>{"Pre: Wait TQ27N boot timeout (!!111111)"});
  EXPECT_FALSE(log.With("Pre: Wait TQ27N boot (!!111111)   Time=30").empty());
  // The error line is wiped from row 24 after its 500 ms.
  EXPECT_EQ(Trimmed(Row(24)), "");
}

TEST_F(N4mServicesTest, AKeyEndsTheBootWait) {
  Detect("codec.versions = 0:81.07-20/03/12\ncodec.booting = 0x01");
  ScreenLog& log = ScreenLog::Install();
  const int64_t t0 = NowMs();
  PressAt(t0 + 1000, "x");
  Tq27n_WaitBoot("");
  // A key at 1 s ends the wait within the round then running, well before a second round of pauses
  // adds up.
  EXPECT_LT(NowMs() - t0, 1600);
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_FALSE(log.With("Wait TQ27N boot (!1111111)   Time=1").empty());
  EXPECT_EQ(Trimmed(Row(24)), "");
}

TEST_F(N4mServicesTest, TheTestPointIsWrittenOncePerBaseBoard) {
  InstallSim("trace = t.trc");
  G.gSelModMask = 0xFF;
  // Counts the trace lines that exist before the call, so that only the accesses made by the call
  // are compared.
  const size_t before = TraceAccesses("t.trc").size();
  N4m_SetTp(0x1234);
  std::vector<std::string> all = TraceAccesses("t.trc");
  // Board 1 uses 1B310/1B311 and board 2 uses 1B312/1B313. Each board takes FF at its odd address
  // first and then the low byte 0x34 at its even address. The high byte 0x12 goes nowhere.
  EXPECT_EQ(std::vector<std::string>(all.begin() + long(before), all.end()),
            (std::vector<std::string>{"1B311 8 W FF", "1B310 8 W 34", "1B313 8 W FF", "1B312 8 W 34"}));

  // Mask 0x30 selects only modules on board 2, so just two accesses are added and board 1 keeps
  // its 0x34.
  G.gSelModMask = 0x30;
  N4m_SetTp(5);
  EXPECT_EQ(TraceAccesses("t.trc").size(), all.size() + 2);
  EXPECT_EQ(Boards().Written(2, 0xFF), 5);
  EXPECT_EQ(Boards().Written(1, 0xFF), 0x34);
}

TEST_F(N4mServicesTest, RegisterElevenPairByConfiguration) {
  struct Case {
    int nCodV, modAct, rbf1, audio, reg1, reg2;
  } cases[] = {
      {8, 0xFF, 0x0C, 1, 0x04, 0x06}, {7, 0x7F, 0x0C, 1, 0x04, 0x06}, {8, 0xFF, 0x0C, 0, 0x04, 0x00},
      {5, 0x1F, 0x0E, 1, 0x04, 0x00}, {4, 0xF0, 0x0E, 1, 0x04, 0x00}, {4, 0x0F, 0x0E, 1, 0xC2, 0x00},
      {4, 0x0F, 0x0D, 1, 0xC0, 0x00}, {2, 0x03, 0x0E, 0, 0xC0, 0x00}, {0, 0x00, 0x0E, 1, 0xC2, 0x00},
  };
  for (const Case& c : cases) {
    InstallSim("");
    G.gNCodV = c.nCodV;
    G.gModAct = c.modAct;
    G.gBaseRbf(1) = c.rbf1;
    // The word 0x881B is split across both boards: low byte 0x1B to register 9, high byte 0x88 to
    // register 10.
    N4m_SetReg11(c.audio, 0x881B, 0);
    EXPECT_EQ(Boards().Written(1, 11), c.reg1) << c.nCodV << " " << c.modAct << " " << c.audio;
    EXPECT_EQ(Boards().Written(2, 11), c.reg2) << c.nCodV << " " << c.modAct << " " << c.audio;
    for (int b = 1; b <= 2; ++b) {
      EXPECT_EQ(Boards().Written(b, 9), 0x1B);
      EXPECT_EQ(Boards().Written(b, 10), 0x88);
    }
  }
}

TEST_F(N4mServicesTest, RegisterElevenPairCanBeEdited) {
  G.gNCodV = 8;
  G.gModAct = 0xFF;
  // Reg11_1 becomes 1F and Reg11_2 stays; then 2A and 07; then an empty answer.
  Press({"1F", "Enter", "Enter", "2A", "Enter", "07", "Enter", "Enter"});
  N4m_SetReg11(1, 0x881B, 1);
  EXPECT_EQ(Keys().Left(), 0u);
  // The registers end with the second round's values.
  EXPECT_EQ(Boards().Written(1, 11), 0x2A);
  EXPECT_EQ(Boards().Written(2, 11), 0x07);
  bool shownBefore = false;
  for (int r = 1; r <= 24; ++r)
    if (Trimmed(Row(r)) == "Reg11_1 = 0x2A") shownBefore = Trimmed(Row(r + 1)) == "Reg11_2 = 0x07";
  EXPECT_TRUE(shownBefore);
}

TEST_F(N4mServicesTest, FansAreWrittenControlFirst) {
  InstallSim("trace = t.trc");
  const size_t before = TraceAccesses("t.trc").size();
  N4m_SetFan(0x50, 0x60, 0x1F);
  std::vector<std::string> all = TraceAccesses("t.trc");
  // Each fan takes two pairs, each a control byte at 1B31F followed by a data byte at 1B31E. The
  // first fan uses control 0x41 for 0x1F and then 0x40 for its speed 0x50. The second fan repeats
  // this with 0x43 and 0x42.
  EXPECT_EQ(std::vector<std::string>(all.begin() + long(before), all.end()),
            (std::vector<std::string>{"1B31F 8 W 41", "1B31E 8 W 1F", "1B31F 8 W 40", "1B31E 8 W 50",
                                      "1B31F 8 W 43", "1B31E 8 W 1F", "1B31F 8 W 42", "1B31E 8 W 60"}));
}

TEST_F(N4mServicesTest, TheBoardInformationTable) {
  // Board 1 reports PCB 0x02, and module 1 runs a newer firmware than the others.
  Detect("codec.modules = 0x07\ncodec.base2.id = 0xFF\ncodec.base1.pcb = 0x02\ncodec.versions = 1:81.08-21/04/01");
  G.gRevG = 0xD3;
  plat::Scr().Cls();
  N4m_DisBrdInfo(7, 14, 10);
  const std::string p0 = G.gModPicVer(1, 1);
  EXPECT_EQ(Trimmed(Row(1)), "N4M   ID  IDE RBF PCB   1-PICVer.PSU  2-PICVer.PSU  3-PICVer.PSU  4-PICVer.PSU");
  EXPECT_EQ(Trimmed(Row(2)), "Brd1: D0  C0  0C  02    " + p0 + "  " + G.gModPicVer(1, 2) + "  " + G.gModPicVer(1, 3) +
                                 "  ------------");
  EXPECT_EQ(Trimmed(Row(3)), "Brd2: FF  FF  FF  FF    ------------  ------------  ------------  ------------");
  // These colours equal the call's arguments: 10 for board 1's fields, 14 for the absent board 2,
  // and 7 for the labels.
  EXPECT_EQ(Fg(2, 7), 10);
  EXPECT_EQ(Fg(3, 7), 14);
  EXPECT_EQ(Fg(3, 1), 7);
  EXPECT_EQ(Trimmed(Row(5)), "nMod En IOB OFS OSD PSU    GlkID:D3   VidID:D0   NbrMod:3   MValidated:00000111");
  // The PSU column is the last two characters of the PIC entry "BBbb/AAaa.PS".
  const std::string psu0 = p0.substr(10, 2);
  // Module rows sit two to a line. Present module M0 is in colour 10, and absent M3 in the second
  // half of row 8 is in colour 14.
  EXPECT_EQ(Row(7).substr(0, 20), "M0 1 310 0 " + Hex(uint32_t(G.gModIoPort(0)), 3) + " " + psu0 + "   ");
  EXPECT_EQ(Fg(7, 4), 10);
  EXPECT_EQ(Row(8).substr(20, 14), "M3 0 310 3 " + Hex(uint32_t(G.gModIoPort(3)), 3));
  EXPECT_EQ(Fg(8, 24), 14);
  EXPECT_EQ(Trimmed(Row(10)), "uCMod: 81.07-20/03/12  81.08-21/04/01  81.07-20/03/12  --------------");
  EXPECT_EQ(Trimmed(Row(11)), "       " + std::string(14, '-') + "  " + std::string(14, '-') + "  " +
                                  std::string(14, '-') + "  " + std::string(14, '-'));
  EXPECT_EQ(plat::Scr().CsrLin(), 12);

  // Without modules the versions are not read.
  InstallSim("pic.tq27n = 0");
  // No PIC answers, so detection finds no modules.
  N4m_Detect();
  plat::Scr().Cls();
  N4m_DisBrdInfo(15, 14, 10);
  EXPECT_EQ(Trimmed(Row(10)), "uCMod: Not Available!");
}

}  // namespace
