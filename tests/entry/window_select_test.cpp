#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "access/pcie.h"
#include "access/pcie_libs.h"
#include "settings/global_vars.h"
#include "entry/window_select.h"
#include "fixture.h"
#include "platform/paths.h"
#include "platform/pci_sysfs.h"
#include "sim/sim_libraries.h"

namespace {

class WindowSelectTest : public Q3mTest {
 protected:
  std::string Title() { return static_cast<plat::HeadlessPresenter&>(*plat::TheIo().presenter).Title(); }
};

TEST_F(WindowSelectTest, WithoutTheSwitchTheRealDeviceIsUsedAndNeverTheSimulation) {
  std::filesystem::create_directories(root_ + "/sys");
  plat::SetPciSysfsRoot(root_ + "/sys");
  EXPECT_FALSE(SelectWindowBackend("Q3M.EXE /DEBUG"));
  EXPECT_EQ(sim::Active(), nullptr);
  EXPECT_EQ(PciLibLoader()(), plat::SysfsPciLibrary());
  Press({"a"});
  EXPECT_PROGRAM_FAILS(Pcie_Init(), "Cannot Open Selected Device - no PCI device 1172:5680 in " + root_ + "/sys");
  EXPECT_EQ(Row(1).substr(0, 27), "Cannot Open Selected Device");
}

TEST_F(WindowSelectTest, TheSwitchSelectsTheBuiltInHealthyUnit) {
  EXPECT_TRUE(SelectWindowBackend("/DEBUG /SIM /BOOT"));
  ASSERT_NE(sim::Active(), nullptr);
  EXPECT_EQ(Title(), "");  // the terminal is not taken yet
  ShowBackendTitle();
  EXPECT_EQ(Title(), "q3m - simulated unit");
  Pcie_Init();
  EXPECT_EQ(G.gPcieBase, sim::Active()->Memory());
}

TEST_F(WindowSelectTest, AScenarioFileIsFoundWhateverTheCaseOfItsUpperCasedName) {
  std::filesystem::create_directories(driveC_ + "/Scn");
  std::ofstream(driveC_ + "/Scn/Silent host.scn") << "host.cpu = silent\n";
  std::ofstream(progDir_ + "/my.scn") << "genlock = absent\n";
  EXPECT_EQ(SimScenarioName("/SIM=C:\\SCN\\X.SCN /AGLK"), "C:\\SCN\\X.SCN");
  EXPECT_EQ(SimScenarioName("/SIM=\"C:\\SCN\\SILENT HOST.SCN\" /AGLK"), "C:\\SCN\\SILENT HOST.SCN");

  ASSERT_TRUE(SelectWindowBackend("/SIM=\"C:\\SCN\\SILENT HOST.SCN\" /AGLK"));
  EXPECT_TRUE(sim::Active()->Scn().Is("host.cpu", "silent"));
  ASSERT_TRUE(SelectWindowBackend("/SIM=MY.SCN"));
  EXPECT_TRUE(sim::Active()->Scn().Is("genlock", "absent"));
}

// Refused before the terminal is taken: nothing drawn, no key awaited (none is scripted:
// a wait would fail the test), the reason goes to standard error alone.
TEST_F(WindowSelectTest, AFaultyScenarioIsRefusedAtStart) {
  std::ofstream(progDir_ + "/bad.scn") << "# unit\ngenlock = absent\nhost.cpux = silent\n";
  struct Case {
    const char* cmd;
    const char* line;
  } cases[] = {
      {"/SIM=BAD.SCN", "Scenario BAD.SCN line 3: unknown key \"host.cpux\""},
      {"/SIM=NONE.SCN", "Scenario file not found: NONE.SCN"},
      {"/SIM= /DEBUG", "Scenario file not found: "},
  };
  for (const Case& c : cases) {
    Screen().Cls();
    EXPECT_PROGRAM_FAILS(SelectWindowBackend(c.cmd), c.line);
    EXPECT_EQ(Row(1), std::string(80, ' '));
    EXPECT_EQ(sim::Active(), nullptr);
  }
}

// The messages name the file as it was typed, whatever the case of the switch; the
// file's lines are shown with their control characters escaped, so that a line cannot
// retitle or clear the operator's terminal.
TEST_F(WindowSelectTest, ARefusalNamesTheFileAsTypedAndEscapesItsLine) {
  std::ofstream(progDir_ + "/Mixed Case.scn") << "genlock = absent\n\x1B]0;owned\x07\x1B[2J\n";
  std::ofstream(progDir_ + "/Value.scn") << "host.cpu = \x1B[31msilent\n";
  struct Case {
    const char* cmd;
    const char* line;
  } cases[] = {
      {"/sim=\"Mixed Case.scn\" /aglk",
       "Scenario Mixed Case.scn line 2: \"\\x1B]0;owned\\x07\\x1B[2J\" is not key = value"},
      {"/Sim=Value.scn", "Scenario Value.scn line 1: host.cpu = \"\\x1B[31msilent\" - expected one of "
                         "running|silent|error|unbooted"},
      {"/SIM=None.Scn", "Scenario file not found: None.Scn"},
      {"/SIM=\"No\x1B[2J.scn\"", "Scenario file not found: No\\x1B[2J.scn"},
  };
  for (const Case& c : cases) EXPECT_PROGRAM_FAILS(SelectWindowBackend(c.cmd), c.line);
  EXPECT_EQ(SimScenarioName("/DEBUG /sim=Mixed.Scn"), "Mixed.Scn");
  std::ofstream(progDir_ + "/Good Name.scn") << "genlock = absent\n";
  ASSERT_TRUE(SelectWindowBackend("/debug /sim=\"good name.SCN\""));
  EXPECT_TRUE(sim::Active()->Scn().Is("genlock", "absent")) << "found whatever its case";
}

// The command line is the shell's: a host path names the host's file even when the
// program starts in a folder of drive C:, and so does the trace file the scenario names.
TEST_F(WindowSelectTest, HostPathsOfTheCommandLineAndTheScenarioAreTheHosts) {
  std::filesystem::create_directories(root_ + "/scn");
  std::ofstream(root_ + "/scn/Host.scn") << "genlock = absent\ntrace = " << root_ << "/scn/t.trc\n";
  ASSERT_TRUE(plat::ChDir("C:\\Q3MConfig"));
  ASSERT_TRUE(SelectWindowBackend("/SIM=" + root_ + "/scn/Host.scn"));
  EXPECT_TRUE(sim::Active()->Scn().Is("genlock", "absent"));
  EXPECT_TRUE(std::filesystem::exists(root_ + "/scn/t.trc"));
  EXPECT_FALSE(std::filesystem::exists(driveC_ + root_)) << "nothing on the drive";
}

TEST_F(WindowSelectTest, ATraceFileThatCannotBeWrittenIsRefused) {
  std::ofstream(progDir_ + "/t.scn") << "trace = no/such/folder/t.trc\n";
  EXPECT_PROGRAM_FAILS(SelectWindowBackend("/SIM=T.SCN"), "Trace file cannot be written: no/such/folder/t.trc");
  EXPECT_EQ(Row(1), std::string(80, ' '));
}

TEST_F(WindowSelectTest, AnEepromImageThatCannotBeTakenIsRefused) {
  std::ofstream(progDir_ + "/e.scn") << "fpga.eeprom.images = 2:ids/m2.bin\n";
  EXPECT_PROGRAM_FAILS(SelectWindowBackend("/SIM=E.SCN"), "EEPROM image file not found: ids/m2.bin");
  EXPECT_EQ(Row(1), std::string(80, ' '));
  EXPECT_EQ(sim::Active(), nullptr);

  std::filesystem::create_directories(progDir_ + "/ids");
  std::ofstream(progDir_ + "/ids/m2.bin") << "\x1B\x51";
  EXPECT_TRUE(SelectWindowBackend("/SIM=E.SCN"));
  EXPECT_EQ(sim::Active()->Refusal(), "");
}

}  // namespace
