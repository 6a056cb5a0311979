/*
 * QuitPrg runs on a unit that start-up left mapped, with its library loaded, and must end the
 * program with code 0 in both cases. An existing Q3MParam.prm is rewritten as 30 CRLF lines, one
 * of them holding G.gCodJxSel. A missing one is reported with a message that waits for a key and
 * is not created. Either way MUnmap and Close run once and the base ends null.
 */
#include "access/quit_prg.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "access/pcie.h"
#include "access/settings.h"
#include "host_files.h"
#include "sim_fixture.h"

namespace fs = std::filesystem;

namespace {

class QuitPrgTest : public SimTest {
 protected:
  // A unit mapped and its library loaded, as start-up leaves them.
  sim::Unit& Started() {
    sim::Unit& u = InstallSim("", false);
    Pcie_Init();
    return u;
  }
};

TEST_F(QuitPrgTest, RewritesAnExistingParameterFileReleasesTheWindowAndEnds) {
  sim::Unit& u = Started();
  WriteRaw(settingsDir_ + "/Q3MParam.prm", "old\r\n");
  G.gCodJxSel = 42;
  EXPECT_PROGRAM_END(QuitPrg(), 0);
  const std::string text = ReadRaw(settingsDir_ + "/Q3MParam.prm");
  EXPECT_NE(text.find("\r\ngCodJxSel= 42\r\n"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 30);
  EXPECT_EQ(u.Calls("MUnmap"), 1);
  EXPECT_EQ(u.Calls("Close"), 1);
  EXPECT_EQ(G.gPcieBase, nullptr);
}

TEST_F(QuitPrgTest, CreatesNoParameterFileButStillReleasesAndEnds) {
  sim::Unit& u = Started();
  Press({"x"});
  EXPECT_PROGRAM_END(QuitPrg(), 0);
  EXPECT_FALSE(fs::exists(settingsDir_ + "/Q3MParam.prm"));
  EXPECT_EQ(Keys().Left(), 0u) << "the missing file was reported";
  EXPECT_EQ(u.Calls("Close"), 1);
}

}  // namespace
