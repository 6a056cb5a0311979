// The genlock check and the boot on the simulated unit: the boot tool's command line and
// how it is started, the name block, the host FPGA and codec module set-up, and the
// faults that end the program.
#include "app/boot_unit.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <map>
#include <string>
#include <vector>

#include "access/pcie.h"
#include "access/window.h"
#include "sim/host_space.h"
#include "platform/io.h"
#include "app/host_board.h"
#include "transceiver/pma_presets.h"
#include "access/tq27m_pma.h"
#include "access/tq27m_tables.h"
#include "app/boot_tool.h"
#include "app/genlock_regs.h"
#include "app/get_conf.h"
#include "settings/global_vars.h"
#include "error_lines.h"
#include "install_presenter.h"
#include "platform/paths.h"
#include "sim/genlock.h"
#include "sim/host_cpu.h"
#include "sim_fixture.h"

namespace {

// Keeps the error lines and counts how often the terminal was given back.
class EndWatch final : public plat::Presenter {
 public:
  static EndWatch& Install() { return InstallPresenter<EndWatch>(); }
  void Present(const plat::Screen& s) override {
    errors.Present(s);
    if (s.RowText(24).find("N4M GLK not init!") != std::string::npos) notInitShown = true;
  }
  void Restore() override { ++restores; }
  ErrorLineLog errors;
  int restores = 0;
  bool notInitShown = false;
};

class BootUnitTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Install("");
  }
  // The unit as start-up finds it: the window mapped by Pcie_Init.
  void Install(const std::string& scenario) {
    InstallSim("trace = b.trc\n" + scenario, false);
    Pcie_Init();
    watch_ = &EndWatch::Install();
  }
  sim::HostCpu& Cpu() { return *Sim().Find<sim::HostCpu>(); }
  // ZOVE FPGA revision bytes as the host FPGA's codec video block holds them.
  void SetZove(int rev, int ext) { Cpu().Space().SetPlain(0xFF2301FCu, 4, uint32_t(rev << 16 | ext << 8)); }
  // Start-up as far as the boot: genlock check and detection.
  void Detect() {
    ChkGlk(0, 22);
    GetConf(0, 0);
  }
  std::vector<std::string> Errors() const { return watch_->errors.shown; }
  // PMA parameters 0 to 12 of a lane of the host board's FPGA module.
  static std::vector<int> Params(int lane) {
    std::vector<int> p(13);
    for (int n = 0; n <= 12; ++n) Rd_Emphasis(kHostSx, lane, n, p[size_t(n)]);
    return p;
  }
  // The program ended through its end path: terminal given back, window released.
  void ExpectOrderlyEnd() {
    EXPECT_EQ(watch_->restores, 1);
    EXPECT_EQ(G.gPcieBase, nullptr);
    EXPECT_EQ(Sim().Calls("MUnmap"), 1);
  }

  EndWatch* watch_ = nullptr;
};

struct CommandCase {
  int mode, enQ3M, hdMd, revV, nCodV, revA, dbg;
  const char* tail;  // what follows the quoted tool path
};

TEST(BootToolCommand, LettersAndOptionsFollowTheSettings) {
  const CommandCase cases[] = {
      // A Q4M with codec modules and the ZOVE FPGA, in HD.
      {1, 3, 1, 0xD0, 8, 0x12, 0, " -pci  YVAH -q4m -subdir CODE\\"},
      {1, 3, 1, 0xD0, 8, 0x12, 1, " -pci  -dbgucode YVAH -q4m -subdir CODE\\"},
      {1, 3, 0, 0xD0, 8, 0x12, 0, " -pci  YVAS -q4m -subdir CODE\\"},
      {1, 3, 2, 0xD0, 8, 0x12, 0, " -pci  YVA -q4m -subdir CODE\\"},
      {1, 3, 1, 0xC9, 0, 0, 0, " -pci  YCH -q4m -subdir CODE\\"},
      {1, 3, 0, 0xC9, 0, 0, 0, " -pci  YS -q4m -subdir CODE\\"},
      {2, 3, 1, 0xD0, 8, 0, 0, " -pci  YVHU -q4m -subdir CODE\\"},
      {3, 3, 1, 0xD0, 8, 0, 0, " -pci  YVH -nohreset -q4m -subdir CODE\\"},
      {1, 1, 0, 0xD0, 4, 0, 0, " -pci  DYVS -subdir CODE\\"},
      {1, -1, 0, 0xD0, 4, 0, 0, " -pci  DYVS -subdir CODE\\"},
      {1, 2, 0, 0xD0, 4, 0, 0, " -pci  YVS -subdir CODE\\"},  // "D" only below 2
  };
  for (const CommandCase& c : cases) {
    G.gEnQ3M = c.enQ3M;
    G.gHdMd = c.hdMd;
    G.gRevV = c.revV;
    G.gNCodV = c.nCodV;
    G.gRevA = c.revA;
    G.gUcodeDbgBoot = c.dbg;
    G.gCodeSubDir = "CODE";
    EXPECT_EQ(BootToolCommand(c.mode, "C:\\Q3M"), std::string("\"C:\\Q3M\\RuradiruVEDo.exe\"") + c.tail) << c.tail;
  }
}

TEST(BootToolCommand, TheArgumentsComeFromTheLine) {
  EXPECT_EQ(BootToolArgs("\"C:\\My Tools\\RuradiruVEDo.exe\" -pci  -dbgucode YVAH -nohreset -q4m -subdir A b;c\\"),
            (std::vector<std::string>{"-pci", "-dbgucode", "YVAH", "-nohreset", "-q4m", "-subdir", "A b;c\\"}));
}

class BootToolRunTest : public Q3mTest {};

// Without the simulated unit the real tool is started from the program folder, whatever
// the current folder, and a failing tool is reported.
TEST_F(BootToolRunTest, TheRealToolRunsFromTheProgramFolderAndItsFailureIsShown) {
  ErrorLineLog& log = ErrorLineLog::Install();
  programStatus_ = 3;
  Press({"x"});
  EXPECT_EQ(RunBootTool("\"C:\\elsewhere\\RuradiruVEDo.exe\" -pci  YS -subdir X\\"), 3);
  ASSERT_EQ(started_.size(), 1u);
  EXPECT_EQ(started_[0].program, plat::ExePath() + "\\RuradiruVEDo.exe");
  EXPECT_EQ(started_[0].args, (std::vector<std::string>{"-pci", "YS", "-subdir", "X\\"}));
  EXPECT_EQ(log.shown, std::vector<std::string>{"RuradiruVEDo.exe failed - exit code 3"});

  programStatus_ = -1;
  Press({"x"});
  RunBootTool("\"C:\\RuradiruVEDo.exe\" -pci  YS -subdir X\\");
  EXPECT_EQ(log.shown.back(), "RuradiruVEDo.exe could not be started");
}

TEST_F(BootUnitTest, ABootRunsTheToolAndPublishesTheNameBlock) {
  Install("genlock.std = 1080i50");
  SetZove(0x12, 10);
  Detect();
  G.gCodeSubDir = "TQ27N_CODE_2021_06_15";  // 21 characters
  BootUnit(1);
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
  EXPECT_TRUE(started_.empty()) << "the simulated unit's stand-in ran, not a real tool";
  ASSERT_EQ(Sim().bootToolRuns.size(), 1u);
  EXPECT_EQ(Sim().bootToolRuns[0],
            "\"" + plat::CurDir() + "\\RuradiruVEDo.exe\" -pci  YVAH -q4m -subdir TQ27N_CODE_2021_06_15\\");
  const std::string block = "\x78\x56\x34\x12TQ27N_CODE_2021_06";
  for (uint32_t i = 0; i < block.size(); ++i) EXPECT_EQ(WinRd8(kCurNameBlock + i), uint8_t(block[i])) << i;
  EXPECT_EQ(G.gPath1Avail, 1);
  EXPECT_EQ(G.gPath2Avail, 1);
  EXPECT_EQ(G.gPath3Avail, 1);
  EXPECT_EQ(G.gCurRbfName, "TQ27N_DEFAULT");
  EXPECT_EQ(G.gDualRbf, 0);

  // A short sub-folder is padded with blanks; mode 2 asks for the dual configuration.
  G.gCodeSubDir = "C1";
  G.gFpgaRbfConf = 3;
  BootUnit(2);
  const std::string padded = "\x78\x56\x34\x12" "C1                 ";
  for (uint32_t i = 0; i < padded.size(); ++i) EXPECT_EQ(WinRd8(kCurNameBlock + i), uint8_t(padded[i])) << i;
  EXPECT_EQ(Sim().bootToolRuns.back().find("YVAHU -q4m -subdir C1\\"), Sim().bootToolRuns.back().size() - 22);
  EXPECT_EQ(G.gDualRbf, 1);
  EXPECT_EQ(G.gFpgaRbfConf, 0);
}

// The stand-in boots the host board, so that the detection after the tool sees it up.
// Before it, the silent board still counts as booted (no answer is version 0), so the
// boot first resets it and waits for it once more in vain.
TEST_F(BootUnitTest, TheDetectionAfterTheToolSeesTheBootedHostBoard) {
  Install("host.cpu = unbooted");
  Detect();
  EXPECT_EQ(G.gHboot, 1);
  ASSERT_EQ(G.gRevRvq, 0xD0);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Get QMM Version - Time Out!"});
  watch_->errors.shown.clear();
  const long polls = Cpu().Runs(0x01);
  BootUnit(1);
  EXPECT_EQ(Sim().bootToolRuns.size(), 1u);
  EXPECT_TRUE(Cpu().Booted());
  EXPECT_EQ(Errors(), std::vector<std::string>{"Get QMM Version - Time Out!"}) << "only the wait before the tool";
  EXPECT_EQ(Cpu().Runs(0x01), polls + 1) << "the detection after the tool got its answer at once";
  EXPECT_EQ(G.gHboot, 1);
  EXPECT_EQ(G.gPath2Avail, 1);
}

TEST_F(BootUnitTest, AWrongCodecBaseIdIsCountedAndTheBootGoesOn) {
  Install("host.codec_base_id = 0x33323131");
  Detect();
  Press({"x"});
  BootUnit(1);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Bad Codec Base ID 10"});
  EXPECT_EQ(Sim().bootToolRuns.size(), 1u);
}

TEST_F(BootUnitTest, TheHostTransceiverSetUpFollowsThePcb) {
  for (const char* pcb : {"0x02", "0"}) {
    Install(std::string("host.i2c = 0:30\nq4m.pcb = ") + pcb);
    Detect();
    auto& regs = *Cpu().I2c().Registers(0, 0x30);
    regs[0x2D] = 0x2A;
    regs[0x15] = 0x0F;
    const long before = Cpu().Runs(0x90);
    BootUnit(0);
    EXPECT_TRUE(Errors().empty()) << pcb << ": " << Errors()[0];
    if (std::string(pcb) == "0") {
      EXPECT_EQ(Cpu().Runs(0x90), before) << "no I2C set-up with PCB 0";
      EXPECT_EQ(regs[0x2D], 0x2A);
    } else {
      EXPECT_EQ(regs[0xFF], 7) << "the last of the four channels";
      EXPECT_EQ(regs[0x1F] & 0x80, 0x80);
      EXPECT_EQ(regs[0x2D], 0x2D);
      EXPECT_EQ(regs[0x15], 0x08);
    }
  }
}

// Records the writes to the host FPGA's control register pair, with the clock.
class ControlWrites final : public sim::SpaceDevice {
 public:
  uint32_t Read(uint32_t, int) override { return 0; }
  void Write(uint32_t address, int, uint32_t value) override {
    writes.push_back({address, int(value & 0xFF), plat::TheIo().clock->Seconds()});
  }
  struct Write_ {
    uint32_t address;
    int value;
    double at;
  };
  std::vector<Write_> writes;
};

// The reset pulse on index 2 of the FPGA control register: 1F, 1E, two frames, 02, one
// frame, 00, then the index 80.
TEST_F(BootUnitTest, TheHostFpgaControlPulse) {
  Install("genlock.std = 1080i50");
  Detect();
  ControlWrites control;
  Cpu().Space().Attach(0xFF238000u, 0xFF238001u, control);
  BootUnit(0);
  const uint32_t data = 0xFF238000u, index = 0xFF238001u;
  const std::vector<std::pair<uint32_t, int>> want = {{index, 2}, {data, 0x1F}, {data, 0x1E},
                                                      {data, 2},  {data, 0},    {index, 0x80}};
  ASSERT_EQ(control.writes.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(control.writes[i].address, want[i].first) << i;
    EXPECT_EQ(control.writes[i].value, want[i].second) << i;
  }
  // 1080i at 25 frames a second: 40 ms a frame. A frame wait ends at the next frame
  // start, so it lasts from just over (n - 1) to n frames.
  const double twoFrames = control.writes[3].at - control.writes[2].at;
  const double oneFrame = control.writes[4].at - control.writes[3].at;
  EXPECT_GT(twoFrames, 0.040);
  EXPECT_LE(twoFrames, 0.081);
  EXPECT_GT(oneFrame, 0.0);
  EXPECT_LE(oneFrame, 0.041);
}

// The link mode of each host lane: read back after the boot, the lane holds exactly what
// its mode's preset writes.
TEST_F(BootUnitTest, TheHostLanesGetTheirLinkModes) {
  struct Case {
    const char* scenario;
    int lanes12, lane19;
  } cases[] = {
      {"q4m.pcb = 0x02", 7, 13},
      {"q4m.pcb = 0", 2, 13},
      {"fpga.build.time = 0x00999999", 7, 2},  // a configuration without a build time
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    Install(std::string("host.i2c = 0:30\n") + c.scenario);
    TQ27m_SetGxRegMap(0);  // the lane tables, as the program's start loads them
    Detect();
    std::map<int, std::vector<int>> before;
    for (int lane : {14, 15}) before[lane] = Params(lane);
    BootUnit(0);
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
    std::map<int, int> mode = {{0, 6}, {1, c.lanes12}, {2, c.lanes12}, {3, 8}, {4, 8},
                               {16, 2}, {17, 2}, {18, 2}, {19, c.lane19}};
    for (int lane = 5; lane <= 13; ++lane) mode[lane] = 1;
    for (int lane : {14, 15}) EXPECT_EQ(Params(lane), before[lane]) << "lane " << lane << " is left alone";
    for (auto [lane, m] : mode) {
      // Spoil the lane, then give it the expected preset: it must read as after the boot.
      const std::vector<int> booted = Params(lane);
      for (int n = 0; n <= 7; ++n) TQ27m_Wr_Emphasis(kHostSx, lane, n, 3);
      TQ27m_IniPMA(kHostSx, lane, 3, m);
      EXPECT_EQ(Params(lane), booted) << "lane " << lane << " mode " << m;
    }
  }
}

TEST_F(BootUnitTest, TheModuleRegisterGetsItsBitOnlyBelowSixModules) {
  for (const char* modules : {"0x1F", "0x3F"}) {
    Install(std::string("codec.modules = ") + modules);
    Detect();
    Cpu().Space().SetPlain(0xFF201001u, 1, 0x01);
    BootUnit(0);
    EXPECT_EQ(Cpu().Space().Read(0xFF201001u, 1), std::string(modules) == "0x1F" ? 0x41u : 0x01u) << modules;
  }
}

struct FatalCase {
  int mode;
  int enQ3M, revRvq, revA, revAe;
  const char* shown;
};

TEST_F(BootUnitTest, UnmanagedBoardsEndTheProgramBeforeTheTool) {
  const FatalCase cases[] = {
      {0, -1, 0xFF, 0, 0, " Fatal Error - QMM board revision not managed! FF"},
      {1, 2, 0xD0, 0, 0, "Invalid Option RuradiruVedo with D3OD"},
      {1, 3, 0xD0, 0x12, 9, "Fatal error - ZOVE ext revision not managed! 9"},
  };
  for (const FatalCase& c : cases) {
    Install("");
    Detect();
    G.gEnQ3M = c.enQ3M;
    G.gRevRvq = c.revRvq;
    G.gRevA = c.revA;
    G.gRevAe = c.revAe;
    Press({"x"});
    EXPECT_PROGRAM_FAILS(BootUnit(c.mode), c.shown);
    EXPECT_EQ(Errors(), std::vector<std::string>{c.shown});
    EXPECT_TRUE(Sim().bootToolRuns.empty()) << c.shown;
    ExpectOrderlyEnd();
  }
}

TEST_F(BootUnitTest, AGenlockThatNeverIdentifiesEndsTheProgramAfterTwelveReads) {
  Install("genlock.id = 0xFF");
  Press({"x"});
  const int64_t start = NowMs();
  EXPECT_PROGRAM_FAILS(ChkGlk(1, 22), "Glk board: FF not supported!");
  EXPECT_EQ(Errors(), std::vector<std::string>{"Glk board: FF not supported!"});
  int reads = 0;
  for (const std::string& l : TraceAccesses("b.trc"))
    if (l.rfind("1B303 8 R", 0) == 0) ++reads;
  EXPECT_EQ(reads, 12);
  EXPECT_GE(NowMs() - start, 1100);
  ExpectOrderlyEnd();
  EXPECT_EQ(G.gEnN4M, 0);
}

TEST_F(BootUnitTest, AnIdentifiedGenlockGetsItsStandard) {
  Install("genlock.id = 0xD3\ngenlock.std = 1080i50");
  ChkGlk(0, 22);
  EXPECT_EQ(G.gRevG, 0xD3);
  EXPECT_EQ(G.gEnN4M, 1);
  EXPECT_EQ(G.gHdMd, 1);
  EXPECT_EQ(G.g50Hz, 1);

  // A genlock without a valid output standard takes the word it is given.
  Glk_WrOutStd(0, 0, 0, 3);
  ChkGlk(1, 22);
  int valid = 0, delay = 0, sfp = 0, word = 0;
  Glk_RdOutStd(valid, delay, sfp, word);
  EXPECT_EQ(valid, 1);
  EXPECT_EQ(word, 22);
  EXPECT_EQ(G.gOutNewStd & 0x0F, 6);
}

// Without the word, the operator is told and picks the standard in the menu.
TEST_F(BootUnitTest, AnUninitialisedGenlockOpensTheStandardMenu) {
  Glk_WrOutStd(0, 0, 0, 3);
  // The message takes the key typed during its show; the menu then takes Enter.
  Press({"x", "Enter"});
  ChkGlk(0, 22);
  EXPECT_TRUE(watch_->notInitShown);
  EXPECT_EQ(Keys().Left(), 0u);
  int valid = 0, delay = 0, sfp = 0, word = 0;
  Glk_RdOutStd(valid, delay, sfp, word);
  EXPECT_EQ(valid, 1);
  EXPECT_EQ(word, 6) << "the menu's choice, not the word passed";
  EXPECT_EQ(G.gOutNewStd, 6);
}

}  // namespace
