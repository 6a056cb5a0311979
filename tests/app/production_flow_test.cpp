// The production memory-test flows: detection and boot, the package updates that an old
// host FPGA build or an old storage board code version asks for, and the DIMM tests.
#include "app/production_flow.h"

#include <gtest/gtest.h>

#include <fstream>

#include "access/tq27m_tables.h"
#include "app/startup.h"
#include "sim/board_linux.h"
#include "sim/host_services.h"
#include "start_support.h"

namespace {

// After a host update, these three shell lines must have reached the host board, in this order.
const std::vector<std::string> kShellLines = {"mount -o remount,rw /", "rm -f /home/root/info/package-version.txt",
                                              "mount -o remount,ro /"};

class ProductionFlowTest : public StartTest {
 protected:
  void SetUp() override {
    StartTest::SetUp();
    // Each package file the updates may send is written into the program folder, with a short text
    // naming it as its content.
    for (const char* name : {"UpdateFpga_Q4m_45.tar.gz", "Kill-L4mPackageVersion.tar.gz", "UpdateFpga_L4M_ID7.tar.gz"})
      std::ofstream(progDir_ + "/" + name) << "package " << name;
  }
  // The unit of the scenario, its window mapped as the program start leaves it.
  void Unit(const std::string& scenario) {
    InstallSim(scenario);
    TQ27m_SetGxRegMap(0);
    frames_ = &Frames::Install();
    // The recorded calls and their times are cleared, so each case checks only its own.
    calls_.clear();
    callMs_.clear();
  }
  // The program start with the upper-cased command line.
  void Run(const std::string& cmd) { EXPECT_PROGRAM_END(StartUp(cmd, Recorder()), 0); }
  sim::HostServices& Host() { return *Sim().Find<sim::HostServices>(); }
  sim::BoardLinux& Storage() { return Sim().Find<sim::BoardLinuxNet>()->Board(0); }
  bool ErrorShown(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 12); }
};

TEST_F(ProductionFlowTest, AHostFpgaBuiltBefore18November2019GetsTheNewPackage) {
  struct Case {
    const char* date;
    bool update;
  };
  // The first two builds take the update and the last two do not. The third case's value is the
  // day the test is named after, so a build of that very day counts as new.
  const Case cases[] = {{"0x17112019", true}, {"0x31121999", true}, {"0x18112019", false}, {"0x15062021", false}};
  const std::vector<std::string> detectAndBoot = {"GetConf 0,0 N4M=1", "BootUnit 0 N4M=0"};
  for (const Case& c : cases) {
    Unit(std::string("fpga.build.date = ") + c.date + "\nfpga.build.time = 0x00235959");
    const int64_t start = NowMs();
    Run("/HMEM");
    std::vector<std::string> expected = {"IsaResetWaitBoot 0,0"};
    expected.insert(expected.end(), detectAndBoot.begin(), detectAndBoot.end());
    // An update repeats the detection and the boot after the host has rebooted.
    if (c.update) expected.insert(expected.end(), detectAndBoot.begin(), detectAndBoot.end());
    expected.push_back("Q4m_DimmTestMenu 1");
    EXPECT_EQ(calls_, expected) << c.date;
    // The first call comes 1000 ms after the start.
    EXPECT_EQ(callMs_[0] - start, 1000) << c.date;
    if (c.update) {
      EXPECT_EQ(Host().ShellLines(), kShellLines) << c.date;
      ASSERT_EQ(Host().Downloads().size(), 1u) << c.date;
      EXPECT_EQ(Host().Downloads()[0].path, "/tmp/UpdateFpga_Q4m_45.tar.gz");
      EXPECT_EQ(Host().Reboots(), 1);
      EXPECT_TRUE(Anywhere("Kill package-version.txt file on SD Card"));
      // Entries 2 and 3 are the first BootUnit and the second GetConf, so their gap covers the
      // wait for the reboot.
      EXPECT_GE(callMs_[3] - callMs_[2], 5000) << "the reboot is awaited";
    } else {
      EXPECT_TRUE(Host().ShellLines().empty()) << c.date;
      EXPECT_TRUE(Host().Downloads().empty()) << c.date;
    }
  }
}

TEST_F(ProductionFlowTest, AnUnreadBuildDateUpdatesNothing) {
  struct Case {
    const char* scenario;
    bool bootOffersHost;
    std::vector<std::string> keys;  // answers to the error lines
  };
  const Case cases[] = {
      // A boot that did not offer the host board's path.
      {"fpga.build.date = 0x01012019", false, {"a"}},
      // Register reads that the host processor refuses (the date reads as zero).
      {"fpga.build.date = 0x01012019\nhost.cpu = error\nhost.cpu.fault_cmd = 0x88", true, {"F9", "F9", "a"}},
  };
  for (const Case& c : cases) {
    Unit(c.scenario);
    // The first case's boot does not offer the host board's path; the second's does, but the host
    // processor then refuses the reads.
    bootPaths_ = c.bootOffersHost;
    for (const std::string& k : c.keys) Press({k});
    Run("/HMEM");
    EXPECT_TRUE(ErrorShown("Host FPGA build date not read - package update skipped")) << c.scenario;
    EXPECT_TRUE(Host().ShellLines().empty()) << c.scenario;
    EXPECT_TRUE(Host().Downloads().empty()) << c.scenario;
    EXPECT_EQ(calls_.back(), "Q4m_DimmTestMenu 1") << c.scenario;
    // Four calls: the reset, one detection, one boot and the DIMM test menu.
    EXPECT_EQ(calls_.size(), 4u) << "no second boot";
  }
}

TEST_F(ProductionFlowTest, SwitchesChooseTheFlowAndWhetherCodecBoardsAreDetected) {
  struct Case {
    const char* cmd;
    std::vector<std::string> calls;
  };
  // A trailing 1 on either switch makes the detection include the codec boards (GetConf 1 and
  // N4M=1 at boot). With both flows asked for, the host flow runs alone.
  const Case cases[] = {
      {"/HMEM1", {"IsaResetWaitBoot 0,0", "GetConf 1,0 N4M=1", "BootUnit 0 N4M=1", "Q4m_DimmTestMenu 1"}},
      // Both flows asked for: the host flow alone.
      {"/RMEM /HMEM", {"IsaResetWaitBoot 0,0", "GetConf 0,0 N4M=1", "BootUnit 0 N4M=0", "Q4m_DimmTestMenu 1"}},
      // "/RMEM1" also keeps the codec boards in the host flow.
      {"/HMEM /RMEM1", {"IsaResetWaitBoot 0,0", "GetConf 1,0 N4M=1", "BootUnit 0 N4M=1", "Q4m_DimmTestMenu 1"}},
  };
  storage_ = true;
  for (const Case& c : cases) {
    Unit("");
    Run(c.cmd);
    EXPECT_EQ(calls_, c.calls) << c.cmd;
  }
  // As typed: lower case.
  Unit("");
  const char* argv[] = {"q3m", "/hmem1"};
  // Lower-case arguments are upper-cased first, so "/hmem1" acts as "/HMEM1".
  Run(UpperCommandLine(2, argv));
  EXPECT_EQ(calls_.at(1), "GetConf 1,0 N4M=1");
  EXPECT_EQ(calls_.back(), "Q4m_DimmTestMenu 1");
}

TEST_F(ProductionFlowTest, AnOldStorageBoardCodeVersionGetsTheNewPackages) {
  struct Case {
    const char* version;
    bool update;
  };
  // Of these cases, only values from 0x80000000 up to 0x9A110006 update. The values with the top
  // bit clear (0 and 0x7FFFFFFF) do not, nor do 0x9A110007 and 0xFFFFFFFF.
  const Case cases[] = {{"0x9A110006", true}, {"0x80000000", true}, {"0x9A110007", false},
                        {"0xFFFFFFFF", false}, {"0", false},          {"0x7FFFFFFF", false}};
  storage_ = true;
  for (const Case& c : cases) {
    Unit(std::string("storage.fpga.version = ") + c.version);
    Run("/RMEM");
    const std::vector<std::string> tail(calls_.end() - 1, calls_.end());
    EXPECT_EQ(tail, std::vector<std::string>{"Q4mL4m_DimmTestMenu 1,3"}) << c.version;
    EXPECT_TRUE(Host().ShellLines().empty()) << "the host board is new enough";
    const auto& files = Storage().Files();
    if (c.update) {
      // The storage board receives two packages, and the first is run before the second.
      ASSERT_EQ(files.size(), 2u) << c.version;
      EXPECT_EQ(files[0].Script(), "Kill-L4mPackageVersion.sh");
      EXPECT_EQ(files[1].Script(), "UpdateFpga.sh");
      EXPECT_EQ(Storage().Reboots(), 1) << "only after the code";
    } else {
      EXPECT_TRUE(files.empty()) << c.version;
    }
  }
}

TEST_F(ProductionFlowTest, WithoutAStorageBoardOrItsAnswerNothingIsUpdated) {
  // No storage board found by the boot: the host board's DIMM test alone.
  Unit("storage.fpga.version = 0x9A110006");
  Run("/RMEM");
  EXPECT_EQ(calls_.back(), "Q4m_DimmTestMenu 1");
  // Without a storage board found at boot, the storage board is never asked over UDP.
  EXPECT_TRUE(Host().UdpRequests().empty());

  // The register read goes unanswered.
  storage_ = true;
  // The scenario leaves command 2 unanswered; the two a keys answer the error lines this raises.
  Unit("storage.fpga.version = 0x9A110006\nlinux.fault = silent\nlinux.fault.cmd = 2");
  Press({"a", "a"});
  Run("/RMEM");
  EXPECT_TRUE(ErrorShown("L4M register 0x1058 not read - package update skipped"));
  EXPECT_TRUE(Storage().Files().empty());
  // The storage DIMM test still runs after the update is skipped.
  EXPECT_EQ(calls_.back(), "Q4mL4m_DimmTestMenu 1,3");
}

}  // namespace
