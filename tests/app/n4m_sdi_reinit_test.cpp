// The output byte of the SDI I/O boards of every present codec module, sent from the PC.
#include <gtest/gtest.h>

#include "../pic/sdi_support.h"
#include "app/n4m_base.h"
#include "pic/zulp_com.h"
#include "settings/global_vars.h"

namespace {

class N4mSdiReinitTest : public SdiTest {};

TEST_F(N4mSdiReinitTest, EveryPresentModulesBoardTakesTheByte) {
  for (int m = 0; m < 8; ++m) Zulp_ComIni(m << 8, 115200);
  for (int m = 0; m < 8; ++m) ASSERT_NE(PicOf(m << 8).OutputByte(), 0x0F);
  const int before = PicOf(1 << 8).OutputByte();
  G.gModAct = 0x2D;
  N4m_TulpReiniAll(1, 0x0F);
  for (int m = 0; m < 8; ++m) EXPECT_EQ(PicOf(m << 8).OutputByte(), (0x2D >> m & 1) ? 0x0F : before) << m;
  EXPECT_TRUE(errors_->shown.empty());
}

}  // namespace
