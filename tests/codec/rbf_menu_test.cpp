// The codec FPGA image reload menu: its screen, the choice of images, the codec stop and
// the reboot, detection and boot of the modules that follow, and the boot library's load.
#include "codec/rbf_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "../fpga_module/codec_files_support.h"
#include "access/pcie.h"
#include "base/text.h"
#include "codec/osd.h"
#include "codec/vcod_menu.h"
#include "menu_checks.h"
#include "osd_support.h"
#include "platform/paths.h"
#include "sim/codec_modules.h"
#include "sim/codec_tunnel.h"
#include "sim/host_channels.h"
#include "sim/host_cpu.h"

namespace {

using Bytes = std::vector<uint8_t>;

class RbfMenuTest : public CodecFilesTest {
 protected:
  void SetUp() override {
    CodecFilesTest::SetUp();
    std::filesystem::create_directories(progDir_ + "/Codec");
    G.gCodeSubDir = ".\\Codec";
    Unit();
  }
  // The unit's 0x72 commands (bytes 0 to 15), still carried out; modules 0 to 3 active.
  void Unit(const std::string& scenario = "") {
    Install(scenario);
    Pcie_Init();  // the boot library
    Active();
    sim::CodecTunnel* tunnel = Sim().Find<sim::CodecTunnel>();
    Sim().Find<sim::HostCpu>()->On(0x72, [this, tunnel](sim::Unit& u) {
      multi_.emplace_back(u.Memory(), u.Memory() + 16);
      return tunnel->RunMulti(u);
    });
  }
  // Modules 0 to 3 active (detection during a reload finds them all).
  void Active() {
    G.gMod0 = 0, G.gMod1 = 3;
    G.gRecc = "3210";
  }
  void Dual() {
    MakeRbf("N4M_D.rbf.gz", 2, 0x20, "Codec");
    MakeRbf("N4M_E.rbf.gz", 3, 0x30, "Codec");
  }
  // The codec stops sent: the module mask of each.
  std::vector<int> Stops() const {
    std::vector<int> masks;
    for (const Bytes& m : multi_)
      if (m[8] == 43) masks.push_back(m[4]);
    return masks;
  }
  int Reboots() { return Fw().Mod(0).reboots; }
  sim::CodecModules& Modules() { return *Sim().Find<sim::CodecModules>(); }
  int Run(int mode, int& mask, std::initializer_list<std::string> keys) {
    Active();
    Press(keys);
    int done = -1;
    SelRbfMenu(mode, mask, done);
    return done;
  }

  std::vector<Bytes> multi_;
};

TEST_F(RbfMenuTest, ScreenShowsTheImagesEachSelectionWouldTake) {
  Dual();
  int mask = 0, done = -1;
  EXPECT_THROW(SelRbfMenu(1, mask, done), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "codec/snapshots/rbf_menu.txt"));
  EXPECT_EQ(Text(1, 1, 11), "Select RBF:");
  EXPECT_TRUE(Coloured(1, 1, 11, 15, 8));
  EXPECT_EQ(Text(1, 34, 6), "Codec ");
  EXPECT_EQ(Text(2, 34, 2), "1 ");
  EXPECT_EQ(Text(3, 34, 9), "00000000 ");
  EXPECT_EQ(RTrim(Row(9)), " <0>  R:----1111  P:----0000   00001111  0F");
  EXPECT_EQ(Row(14).substr(0, 4), " <A>");
  EXPECT_TRUE(RTrim(Row(14)).ends_with("00001000  08"));
  EXPECT_EQ(Row(15).substr(0, 4), " <B>");
  EXPECT_TRUE(RTrim(Row(15)).ends_with("00000001  01"));
  EXPECT_TRUE(multi_.empty());
}

TEST_F(RbfMenuTest, ASelectionKeyStopsRecordsRebootsAndBootsWithTheImageFolder) {
  Dual();
  int mask = 0;
  EXPECT_EQ(Run(1, mask, {"0"}), 1);
  EXPECT_EQ(mask, 0x0F);
  EXPECT_EQ(G.gFpgaRbfConf, 0x0F);
  ASSERT_FALSE(Stops().empty());
  EXPECT_EQ(Stops().front(), 0x0F);
  EXPECT_TRUE(Shown("Reboot"));
  EXPECT_EQ(Reboots(), 1);
  EXPECT_EQ(Modules().CodeFolder(), plat::ExePath() + "\\Codec\\");
  EXPECT_EQ(Modules().Booted() & 0x0F, 0x0F);
  EXPECT_TRUE(OnScreen(" 0")) << "the boot library's status";

  // A and B: the first and the last module of the list.
  for (auto [key, want] : {std::pair{"A", 0x08}, std::pair{"B", 0x01}, std::pair{"p", 0x08}}) {
    EXPECT_EQ(Run(1, mask, {key}), 1) << key;
    EXPECT_EQ(mask, want) << key;
    EXPECT_EQ(G.gFpgaRbfConf, want) << key;
  }
  // Another key reloads with the caller's mask; another mode needs no key at all.
  mask = 0x05;
  EXPECT_EQ(Run(1, mask, {"x"}), 1);
  EXPECT_EQ(G.gFpgaRbfConf, 0x05);
  mask = 0x06;
  EXPECT_EQ(Run(0, mask, {}), 1);
  EXPECT_EQ(G.gFpgaRbfConf, 0x06);
  EXPECT_EQ(Reboots(), 6);
}

TEST_F(RbfMenuTest, OneImageLeavesTheChoiceAtZeroAndNoImageSkipsTheCheck) {
  MakeRbf("N4M.rbf.gz", 1, 0x10, "Codec");
  G.gFpgaRbfConf = 0x0F;
  int mask = 0;
  EXPECT_EQ(Run(1, mask, {"0"}), 1);
  EXPECT_EQ(mask, 0x0F);
  EXPECT_EQ(G.gFpgaRbfConf, 0);
  EXPECT_EQ(Reboots(), 1);

  // No image: the check's message, then the reload all the same, without the
  // configuration check.
  std::filesystem::remove(progDir_ + "/Codec/N4M.rbf.gz");
  G.gFpgaRbfConf = 0x0F;
  const size_t stops = Stops().size();
  EXPECT_EQ(Run(1, mask, {"Enter", "1"}), 1) << "the message waits for a key";
  EXPECT_EQ(Errors().back(), "N4m_Check_DualRbf - No valid RBF file name in selected path");
  EXPECT_EQ(G.gFpgaRbfConf, 0);
  EXPECT_EQ(Stops().size(), stops + 1);
  EXPECT_EQ(Reboots(), 2);
  EXPECT_FALSE(OnScreen("nMod0:")) << "no configuration check";
  EXPECT_EQ(Modules().CodeFolder(), plat::ExePath() + "\\Codec\\");
}

TEST_F(RbfMenuTest, ZOnlyStopsAndTheQuitKeysSendNothing) {
  Dual();
  int mask = 0x03;
  EXPECT_EQ(Run(1, mask, {"z"}), 0);
  EXPECT_TRUE(OnScreen("Vcodec Stop Command"));
  EXPECT_EQ(Stops(), std::vector<int>{0x0F});
  EXPECT_EQ(Reboots(), 0);
  EXPECT_EQ(mask, 0x03);
  EXPECT_EQ(Modules().Booted(), 0);

  multi_.clear();
  EXPECT_EQ(Run(1, mask, {"q"}), 0);
  EXPECT_EQ(Run(1, mask, {"Esc"}), 0);
  EXPECT_TRUE(multi_.empty());
  EXPECT_EQ(Reboots(), 0);
  EXPECT_EQ(G.gFpgaRbfConf, 0);
}

// The video codec menu's D: a reload, then the channels set up again with the menu's
// interpolator mode and phases; the selection stays for the next D; Z only stops.
TEST_F(RbfMenuTest, VideoCodecKeyDReinitialisesAfterAReloadOnly) {
  Dual();
  for (const char* font : {kOsdFontSd, kOsdFontHd}) WriteFont(progDir_, font, kOsdFontBytes);
  sim::HostChannels& ch = *Sim().Find<sim::HostChannels>();
  int transfers = 100;
  VcodMenuState st(transfers);
  st.hPhase = 0x12, st.vPhase = 0x34, st.interp = 0x1C;
  auto keyD = [&](const std::string& key) {
    Active();
    multi_.clear();
    Press({key});
    st.rawKey = st.key = "D";
    VcodToolKey(st);
  };
  // The codec commands sent by operation: 43 the stop, 41 the channel initialisation.
  auto ops = [this] {
    std::vector<int> v;
    for (const Bytes& m : multi_) v.push_back(m[8]);
    return v;
  };
  keyD("A");
  EXPECT_EQ(st.rbfMask, 0x08);
  EXPECT_EQ(G.gFpgaRbfConf, 0x08);
  EXPECT_EQ(Reboots(), 1);
  ASSERT_FALSE(ops().empty());
  EXPECT_EQ(ops().front(), 43);
  EXPECT_EQ(ops().back(), 41) << "the channels are set up again after the reload";
  EXPECT_EQ(ch.InterpMode(), 0x1C);
  for (int m = 0; m < 4; ++m) {
    EXPECT_EQ(ch.DprReg(m, 0, 16), 0x12) << m;
    EXPECT_EQ(ch.DprReg(m, 0, 6), 0x34) << m;
  }

  // Another key reloads with the selection kept from the last D.
  G.gFpgaRbfConf = 0;
  keyD("x");
  EXPECT_EQ(G.gFpgaRbfConf, 0x08);
  EXPECT_EQ(Reboots(), 2);
  EXPECT_EQ(ops().back(), 41);

  // Z stops the codecs and nothing more.
  st.interp = 5;
  keyD("Z");
  EXPECT_EQ(ops(), std::vector<int>{43});
  EXPECT_EQ(Reboots(), 2);
  EXPECT_EQ(ch.InterpMode(), 0x1C);
}

}  // namespace
