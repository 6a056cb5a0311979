/*
 * Checks UnknownSwitch. It must return an empty string when every argument is a known start
 * switch, in any case, several in one argument, or /SIM= with a scenario. Otherwise it must return
 * the first argument that matches none, exactly as typed.
 */
#include "entry/switches.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts the program name in as argument 0, as a real command line has, so the count passed includes
// it.
std::string Unknown(std::vector<const char*> args) {
  args.insert(args.begin(), "q3m");
  return UnknownSwitch(int(args.size()), args.data());
}

TEST(Switches, EveryStartSwitchInAnyCaseAndTogetherIsKnown) {
  EXPECT_EQ(Unknown({}), "");
  EXPECT_EQ(Unknown({"/HMEM", "/hmem1", "/Rmem", "/RMEM1", "/aglk", "/DEBUG", "/boot", "/AUDIO", "/sim"}), "");
  EXPECT_EQ(Unknown({"/debug/BOOT", "/SIM/AGLK"}), "") << "several in one argument";
  EXPECT_EQ(Unknown({"/SIM=/tmp/a b/x.scn", "/sim=C:\\SCN\\X.SCN"}), "") << "the rest names the scenario";
  EXPECT_EQ(Unknown({""}), "") << "an empty argument asks nothing";
}

TEST(Switches, TheFirstArgumentThatIsNoneOfThemIsNamed) {
  struct Case {
    std::vector<const char*> args;
    const char* wrong;
  } cases[] = {
      {{"/DEBUG", "/DEBGU"}, "/DEBGU"},
      {{"/HMEM2"}, "/HMEM2"},        // not "/HMEM" followed by something
      {{"/SIMX", "/FOO"}, "/SIMX"},  // the first one
      {{"debug"}, "debug"},
      {{"/BOOT/X"}, "/BOOT/X"},
      {{"/SIM=a", "b.scn"}, "b.scn"},  // a scenario name with a blank must be one argument
      {{"-h"}, "-h"},
  };
  for (const Case& c : cases) EXPECT_EQ(Unknown(c.args), c.wrong);
}

}  // namespace
