// The module range and channel digits by mode, channel order and module count.
#include "app/module_range.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/global_vars.h"
#include "error_lines.h"
#include "fixture.h"

namespace {

class ModuleRangeTest : public Q3mTest {};

TEST_F(ModuleRangeTest, RangeAndChannelsByMode) {
  struct Case {
    int mode, qy, nCodV, mod0In;
    int mod0, mod1;
    std::string recc;
  } cases[] = {
      // Fixed pairs and groups.
      {1, 0, 8, 0, 0, 1, "01"},
      {2, 0, 8, 0, 2, 3, "23"},
      {3, 0, 8, 0, 4, 5, "45"},
      {1, 1, 8, 0, 0, 1, "10"},
      {2, 1, 8, 0, 0, 3, "3210"},
      {3, 1, 8, 0, 0, 5, "543210"},
      // Mode 0 keeps the detected range.
      {0, 0, 8, 0, 0, 7, "76543210"},
      {0, 0, 4, 0, 0, 7, "0123"},
      {0, 0, 2, 2, 2, 7, "23"},
      {0, 0, 3, 4, 4, 7, "45"},
      {0, 0, 2, 6, 6, 7, "previous"},
      {0, 1, 8, 0, 0, 7, "76543210"},
      {0, 1, 6, 0, 0, 7, "543210"},
      {0, 1, 4, 0, 0, 7, "3210"},
      {0, 1, 3, 0, 0, 7, "10"},
      // Without modules: no channels, though the fixed modes still set the range.
      {0, 0, 0, 1, 1, 7, ""},
      {2, 1, 0, 1, 0, 3, ""},
  };
  for (const Case& c : cases) {
    G.gQyMd = c.qy;
    G.gNCodV = c.nCodV;
    G.gMod0 = c.mod0In;
    G.gMod1 = 7;
    G.gRecc = "previous";
    int mode = c.mode;
    SelModuleConf(mode);
    const std::string what = std::to_string(c.mode) + " " + std::to_string(c.qy) + " " + std::to_string(c.nCodV);
    EXPECT_EQ(G.gMod0, c.mod0) << what;
    EXPECT_EQ(G.gMod1, c.mod1) << what;
    EXPECT_EQ(G.gRecc, c.recc) << what;
    EXPECT_EQ(G.gNCodVa, int(c.recc.size())) << what;
  }
}

TEST_F(ModuleRangeTest, ABadModeIsReportedAndChangesNothing) {
  ErrorLineLog& log = ErrorLineLog::Install();
  G.gNCodV = 4;
  G.gMod0 = 0;
  G.gMod1 = 3;
  G.gRecc = "0123";
  Press({"F9"});
  int mode = 5;
  SelModuleConf(mode);
  EXPECT_EQ(log.shown, std::vector<std::string>{"SelModuleConf: Bad mode 5"});
  EXPECT_EQ(G.gMod0, 0);
  EXPECT_EQ(G.gMod1, 3);
  EXPECT_EQ(G.gRecc, "0123");
  EXPECT_EQ(G.gNCodVa, 4);

  // F10 ends the program.
  Press({"F10"});
  EXPECT_PROGRAM_END(SelModuleConf(mode), 0);

  // Without modules the channels go even so.
  G.gNCodV = 0;
  Press({"F9"});
  SelModuleConf(mode);
  EXPECT_EQ(G.gRecc, "");
  EXPECT_EQ(G.gNCodVa, 0);
}

}  // namespace
