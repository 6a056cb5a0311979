#include "access/pcie.h"
#include "access/pcie_dumps.h"
#include "sim_fixture.h"

namespace {

// A register that counts how often it was read.
class ReadCounter final : public sim::Model {
 public:
  const char* Name() const override { return "read counter"; }
  void Attach(sim::Unit& unit) override { unit.AttachRange(*this, 0x80000, 0x80000); }
  uint32_t Read(sim::Unit&, uint32_t, int) override { return reads_++; }
  void Write(sim::Unit&, uint32_t, int, uint32_t) override {}

 private:
  uint32_t reads_ = 0;
};

class PcieDumpTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Start("");
  }
  // A unit as start-up leaves it: library loaded, device open, window mapped.
  void Start(const std::string& scenario) {
    InstallSim(scenario, false);
    Pcie_Init();
    Screen().Cls();
  }
};

TEST_F(PcieDumpTest, BarDumpWalksTheWindow) {
  const uint8_t block[] = {0x78, 0x56, 0x34, 0x12, 'A', 'B'};
  for (uint32_t i = 0; i < sizeof block; ++i) Sim().Poke(0x7F00 + i, 1, block[i]);
  Press({"A", "7F23", "Enter", "Right", "Space", "Q"});
  Pcie_BarDump();
  EXPECT_EQ(Text(1, 1, 9), "Bar Dump ");
  EXPECT_EQ(Text(2, 1, 9), "-------- ");
  EXPECT_EQ(Text(4, 1, 12), "    00 01 02");
  EXPECT_EQ(Text(5, 1, 22), "00  78 56 34 12 41 42 ");
  EXPECT_EQ(Text(5, 60, 6), "xV4.AB");
  EXPECT_EQ(Text(24, 1, 25), "Current Addr : 0000007F00");
  EXPECT_EQ(Text(24, 69, 8), ",<F>,<Q>");
  EXPECT_EQ(Text(25, 1, 10), "Val : 3456");  // width 2 at offset 1, low byte first
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(PcieDumpTest, BarDumpStopsAtTheLastPageAndLeavesOnEsc) {
  Press({"End", "+", "Ctrl-PgDn", "Esc"});
  Pcie_BarDump();
  EXPECT_EQ(Text(24, 16, 10), "00000FFF00");
}

TEST_F(PcieDumpTest, PageIsReadAgainAfterEveryKey) {
  Sim().Add(std::make_unique<ReadCounter>());
  Press({"A", "80000", "Enter", "Space", "Right", "Left", "Q"});
  Pcie_BarDump();
  // Read for the displays that took Space, Right, Left and Q: the last showed the fourth.
  EXPECT_EQ(Text(5, 1, 7), "00  03 ");
}

TEST_F(PcieDumpTest, FreezeKeyWaitsForOneMoreKey) {
  // "F" takes the next key, so the "Q" after it does not leave; Esc does.
  Press({"F", "Q", "Esc"});
  Pcie_BarDump();
  EXPECT_EQ(Keys().Left(), 0u);
  Press({"f", "Esc", "q"});
  Pcie_BarDump();
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(PcieDumpTest, WaitsForKeysWithoutSpinning) {
  PressAt(5000, "Esc");
  Pcie_BarDump();
  EXPECT_GE(NowMs(), 5000);
}

TEST_F(PcieDumpTest, BarDumpWithoutReadBShowsAllOnes) {
  Start("pci.library.lacks = ReadB");
  Sim().Poke(0, 1, 0x11);
  Press({"Q"});
  Pcie_BarDump();
  EXPECT_EQ(Text(5, 1, 10), "00  FF FF ");
}

TEST_F(PcieDumpTest, ConfigSpaceDumpIsOnePage) {
  Press({"+", "PgDn", "End", "Esc"});
  Pcie_CfgSpaceDump();
  EXPECT_EQ(Text(1, 1, 18), "Config Space Dump ");
  EXPECT_EQ(Text(2, 1, 18), "----------------- ");
  EXPECT_EQ(Text(5, 1, 16), "00  72 11 80 56 ");
  EXPECT_EQ(Text(24, 16, 10), "0000000000");
}

TEST_F(PcieDumpTest, ConfigSpaceBytesUnderTheCursor) {
  Sim().ConfigSpace()[0x40] = 0x5A;
  Press({"Down", "Down", "Down", "Down", "q"});
  Pcie_CfgSpaceDump();
  EXPECT_EQ(Text(9, 1, 7), "40  5A ");
  EXPECT_EQ(Text(25, 1, 8), "Val : 5A");
}

}  // namespace
