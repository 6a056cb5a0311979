// The codec DPRAM page viewer against the simulated unit: its page and address keys, the
// byte writes on a range of modules, the genlock phase screens and the frame-sync line.
#include "buffers/cod_dpram_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frames.h"
#include "install_presenter.h"
#include "platform/io.h"
#include "platform/scripted_keys.h"
#include "settings/global_vars.h"
#include "sim/codec_regs.h"
#include "sim/genlock.h"
#include "sim/host_channels.h"
#include "sim_fixture.h"

namespace {

// Types x, then q, once the screen's first row starts with four dots.
class KeyWhenShown final : public plat::Presenter {
 public:
  void Present(const plat::Screen& s) override {
    if (typed || !s.RowText(1).starts_with("....")) return;
    keys->Type("x");
    keys->Type("q");
    typed = true;
  }
  plat::ScriptedKeys* keys = nullptr;
  bool typed = false;
};

class CodDpramViewTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    frames_ = &Frames::Install();
    G.gMod0 = 0, G.gMod1 = 7;
    G.gEnN4M = 1;
    G.g50Hz = 1;
    G.gn1125 = 0;
    G.gGlkIoBase = 0x300;
  }
  sim::HostChannels& Channels() { return *Sim().Find<sim::HostChannels>(); }
  sim::Genlock& Glk() { return *Sim().Find<sim::Genlock>(); }
  void Run(std::initializer_list<std::string> keys) {
    Press(keys);
    Press({"q"});
    CodDpramView(page_, address_);
    EXPECT_EQ(Keys().Left(), 0u);
  }
  bool ShownAt(int row, int col, const std::string& text) const {
    for (const Frames::Shot& s : frames_->shots)
      if (s.RowText(row).substr(size_t(col - 1), text.size()) == text) return true;
    return false;
  }
  std::vector<int> ByteOfModules(int address) {
    std::vector<int> out;
    for (int m = 0; m < 8; ++m) out.push_back(Channels().ChannelArea(m)[size_t(address)]);
    return out;
  }

  Frames* frames_ = nullptr;
  int page_ = 0, address_ = 0;
};

TEST_F(CodDpramViewTest, PageAndAddressKeys) {
  struct Case {
    int page, address;
    std::vector<std::string> keys;
    int toPage, toAddress;
  } cases[] = {
      {0, 0, {"Left"}, 0, 0x1FFF},
      {0, 0x1FFF, {"Right"}, 0, 0},
      {0x85, 0x134, {"1"}, 0x45, 0x934},
      {0xFF, 0, {"+"}, 0xFF, 0},
      {0, 0, {"-"}, 0, 0},
      {0x60, 0, {"Ctrl-PgDn"}, 0x60, 0},
      {0x25, 0, {"Ctrl-PgDn", "Home", "End"}, 0x5F, 0},
      {0x25, 0, {"Ctrl-PgUp"}, 0x05, 0},
      {0x1F, 0, {"Ctrl-PgUp"}, 0x1F, 0},
      {3, 0, {"PgDn"}, 3, 0x70},
      {3, 0, {"PgUp"}, 3, 0x60},
      {0, 0, {"B", "123", "Enter"}, 9, 0x123},
      {0, 5, {"B", "2000", "Enter"}, 0, 5},
      {0, 5, {"A", "2134", "Enter"}, 0, 0x2134},
      {7, 0, {"P", "300", "Enter"}, 255, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys[0]);
    page_ = c.page, address_ = c.address;
    for (const std::string& k : c.keys) Press({k});
    Run({});
    EXPECT_EQ(page_, c.toPage);
    EXPECT_EQ(address_, c.toAddress);
  }
}

TEST_F(CodDpramViewTest, WritesReachTheRangeAndNoneAboveTheDpram) {
  Run({"B", "123", "Enter", "W", "5A", "Enter"});
  EXPECT_EQ(ByteOfModules(0x123), std::vector<int>(8, 0x5A));
  EXPECT_EQ(Text(1, 1, 20), "CODEC DPRAM, Page:09");
  EXPECT_EQ(Text(5, 1, 18), "0120  00 00 00 5A ");
  EXPECT_TRUE(Coloured(5, 16, 2, 12, Screen().At(5, 1).bg));
  EXPECT_TRUE(Coloured(20, 16, 2, 12, Screen().At(5, 1).bg)) << "module 7";
  EXPECT_EQ(Text(4, 57, 18), "<M> nMod for WR: *");

  Run({"M", "3", "Enter", "Up"});
  EXPECT_EQ(ByteOfModules(0x123), (std::vector<int>{0x5A, 0x5A, 0x5A, 0x5B, 0x5A, 0x5A, 0x5A, 0x5A}));
  EXPECT_TRUE(Coloured(5, 16, 2, 7, Screen().At(5, 1).bg)) << "module 0 is outside the range";

  Run({"A", "2134", "Enter", "W", "x", "Down", "y"});
  EXPECT_EQ(address_, 0x2134);
  EXPECT_TRUE(frames_->Shown(24, 3, "CodDpramView - Write address out of range: 0x2134", 15, 12));
  EXPECT_EQ(ByteOfModules(0x134), std::vector<int>(8, 0));
  EXPECT_EQ(ByteOfModules(0x123)[3], 0x5B);
}

TEST_F(CodDpramViewTest, ValuesCoverTheCallersScreenToTheEndOfTheRow) {
  // The caller's screen stays under the viewer: digits everywhere.
  for (int row = 1; row <= 24; ++row) {
    Screen().Locate(row, 1);
    Screen().Print(std::string(80, '8'));
  }
  Run({});
  EXPECT_EQ(Text(1, 66, 15), "0 <F1/F2/F3>   ");
  EXPECT_EQ(Text(3, 57, 24), "<L> Dump lp Enb: 1      ");
  EXPECT_EQ(Text(4, 57, 24), "<M> nMod for WR: *      ");
  EXPECT_EQ(Text(6, 57, 24), "<A>  Ad for WR: x0000   ");
  EXPECT_EQ(Text(21, 57, 24), "F4=LOCR F5=LOCP F6      ");
}

TEST_F(CodDpramViewTest, SdAndHdPhaseGoToTheGenlockRegisters) {
  Run({"S", "3000", "Enter"});
  EXPECT_EQ(Glk().Control().Phase(), 0x0104F8) << "registers 2, 1, 0 = 01, 04, F8";
  // A negative phase steps back a whole line: -1 is line 0xFF, offset 1727 (0x6BF).
  // The board keeps 7 bits of the line count (0xFF reads 0x7F).
  const struct {
    const char* typed;
    int phase;
  } negative[] = {{"-1", 0x7F06BF}, {"-1729", 0x7E06BF}, {"-1728", 0x7F0000}};
  for (const auto& c : negative) {
    Run({"S", c.typed, "Enter"});
    EXPECT_EQ(Glk().Control().Phase(), c.phase) << c.typed;
  }

  Sim().Find<sim::CodecRegs>()->SetReg(0, 0x2070, 4, 0x00050064);
  Run({"H", "+", "q"});
  EXPECT_EQ(Glk().Register(7), 0x7C);
  EXPECT_EQ(Glk().Register(6), 0xAA);
  EXPECT_TRUE(ShownAt(1, 15, "31914"));
  EXPECT_TRUE(ShownAt(15, 1, "00050064"));
  EXPECT_TRUE(ShownAt(4, 15, "00100  00064"));
  EXPECT_TRUE(ShownAt(11, 15, "5-0"));
}

TEST_F(CodDpramViewTest, FunctionKeysSetTheOutputAndRegister3E3AndF7LoadsItsRegistersUntilAKey) {
  G.gNmmNbrDpr = 2;
  auto reg3E3 = [&] {
    std::vector<int> out;
    for (int m = 0; m < 8; ++m)
      for (int d = 0; d < 2; ++d) out.push_back(Channels().DprReg(m, d, 0x3E3));
    return out;
  };
  struct Case {
    const char* key;
    int outCtrl, value3E3;
  } cases[] = {{"F4", 0x70, 0x84}, {"F5", 0x50, 0x80}, {"F4", 0x70, 0x84}, {"F6", 0, 0x80}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Run({c.key});
    EXPECT_EQ(Channels().OutCtrl(0xFF), c.outCtrl);
    EXPECT_EQ(reg3E3(), std::vector<int>(16, c.value3E3));
  }
  // F7: registers 0x420 to 0x42F of every module and channel hold 0 to 15, sent and sent
  // again, a dot each, until a key (typed once four dots stand).
  const size_t queues = Channels().Queues().size();
  auto& keyAfterDots = InstallPresenter<KeyWhenShown>();
  keyAfterDots.keys = &Keys();
  Press({"F7"});
  CodDpramView(page_, address_);
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(Channels().Queues().size() - queues, 4u);
  for (int m = 0; m < 8; ++m)
    for (int d = 0; d < 2; ++d)
      for (int k = 0; k < 16; ++k) ASSERT_EQ(Channels().DprReg(m, d, 0x420 + k), k) << m << " " << d << " " << k;
}

TEST_F(CodDpramViewTest, TheFrameSyncLineOfAChannelOnEitherGeneration) {
  auto& regs = *Sim().Find<sim::CodecRegs>();
  // Generation 4, channel 1 of module 5: the word at 0x800 + 0x2070 after 0 is written to
  // 0x800 + 0x205C. 0x0BB8 = 3000 counts, x 0.646 = 1938; fields 0x1A: 2 and 3.
  regs.SetReg(5, 0x285C, 1, 0xFF);
  regs.SetReg(5, 0x2870, 4, 0x001A0BB8);
  DisVitfSbuf(5, 1, 6);
  EXPECT_EQ(regs.Reg(5, 0x285C, 1), 0u);
  EXPECT_EQ(Text(15, 1, 8), "001A0BB8");
  EXPECT_EQ(Text(6, 15, 12), "03000  01938");
  EXPECT_EQ(Text(6 + 2 + 2, 15, 5), "2-3  ");

  // Generation 3, channel 1 of module 2: 16-bit registers from 0x200 + 0x102C, each
  // cleared before it is read.
  G.gEnN4M = 0;
  plat::Scr().Cls();
  regs.SetReg(2, 0x122C, 4, 0xFFFFFFFF);
  DisVitfSbuf(2, 1, 4);
  EXPECT_EQ(regs.Reg(2, 0x122C, 4), 0u);
  EXPECT_EQ(regs.Reg(0, 0x102C, 4), 0u);
  EXPECT_EQ(Text(4, 15, 12), "00000  00000");
  EXPECT_EQ(Text(6, 15, 3), "0-0");
}

}  // namespace
