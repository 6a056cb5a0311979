// The storage board's link set-up and disk hardware detection, its bus scan and its DDR
// test over UDP, against the simulated storage board.
#include "host_storage/l4m_board.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "access/tq27m_pma.h"
#include "access/tq27m_select.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "frames.h"
#include "platform/random.h"
#include "screen_log.h"
#include "settings/global_vars.h"
#include "sim/board_linux.h"
#include "sim/fpga_module.h"
#include "sim_fixture.h"

namespace {

constexpr int kL4mSx = 3;

class L4mBoardTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    frames_ = &Frames::Install();
    Start("");
  }
  void Start(const std::string& scenario) {
    InstallSim(scenario);
    G.gEnQ3M = 3;
    G.gPath1Avail = G.gPath3Avail = 1;
    TQ27m_SelIP_Brd(kL4mSx);
    frames_->shots.clear();
    Bus().ClearLog();
    Bus().KeepLog(true);
  }
  sim::I2cBus& Bus() { return Sim().Find<sim::FpgaModules>()->StorageI2c(); }
  // The bytes written to a device, transfer by transfer (transfers that read left out).
  std::vector<std::vector<uint8_t>> WritesTo(int address) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& l : Bus().Log())
      if (l.address == address && l.readCount == 0 && !l.written.empty()) out.push_back(l.written);
    return out;
  }
  int Param(int lane, int n) {
    int v = 0;
    Rd_Emphasis(kL4mSx, lane, n, v);
    return v;
  }
  bool AnyShotHas(const std::string& text) const {
    for (const Frames::Shot& s : frames_->shots)
      for (int r = 1; r <= s.rows; ++r)
        if (s.RowText(r).find(text) != std::string::npos) return true;
    return false;
  }
  Frames* frames_ = nullptr;
};

using I2cWrites = std::vector<std::vector<uint8_t>>;

TEST_F(L4mBoardTest, IniVe410TunesTheLinkAndFindsThePack) {
  std::string text;
  int code = -1;
  IniVE410(kL4mSx, text, code);
  EXPECT_EQ(code, kL4mDiskPack);
  EXPECT_EQ(text, "Pack Disk Detected");
  EXPECT_EQ(WritesTo(0x90), (I2cWrites{{0x00, 0x4B}, {0x02, 0x2B}}));
  EXPECT_TRUE(WritesTo(0x4E).empty());
  // Each channel: its set selected before each of its two registers.
  I2cWrites expected;
  for (int c = 0; c < 4; ++c) {
    const uint8_t emph = c < 2 ? 0 : 2;
    expected.push_back({0xFF, uint8_t(c + 4)});
    expected.push_back({0x2D, 5});
    expected.push_back({0xFF, uint8_t(c + 4)});
    expected.push_back({0x15, emph});
  }
  I2cWrites written = WritesTo(0x32);
  for (auto& w : written) w[1] &= w[0] == 0xFF ? 0xFF : 0x07;
  EXPECT_EQ(written, expected);
  sim::Ds125Ve410& rt = *Bus().Retimer(0, 0x32);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(rt.Reg(c, 0x2D) & 7, 5) << c;
    EXPECT_EQ(rt.Reg(c, 0x15) & 7, c < 2 ? 0 : 2) << c;
  }
  // Preset 3 on lanes 1 and 2: DCG 5, ACG 11.
  for (int lane : {1, 2}) EXPECT_EQ(std::vector<int>({Param(lane, 5), Param(lane, 6)}), (std::vector<int>{5, 11}));
  EXPECT_EQ(Beep2Calls(), 0);
  EXPECT_TRUE(frames_->shots.empty()) << "nothing shown, nothing awaited";
}

TEST_F(L4mBoardTest, IniVe410TellsTheOtherBoards) {
  // The single-disk support board.
  Start("storage.disk_support = hdd");
  std::string text = "old";
  int code = -1;
  IniVE410(kL4mSx, text, code);
  EXPECT_EQ(code, kL4mDiskHdd);
  EXPECT_EQ(text, "HDD support Detected");
  EXPECT_EQ(WritesTo(0x4E), (I2cWrites{{0x04, 0xFF, 0xFF}, {0x06, 0x00, 0x00}, {0x02, 0xAA, 0xAA}}));

  // Both: the pack wins and 0x4E is not asked.
  Start("storage.i2c = 0:4E");
  IniVE410(kL4mSx, text, code);
  EXPECT_EQ(code, kL4mDiskPack);
  for (const auto& l : Bus().Log()) EXPECT_NE(l.address, 0x4E);

  // Neither: a beep and the message for 1500 ms; the text stays.
  Start("storage.disk_support = none");
  text = "old";
  const int beeps = Beep2Calls();
  const int64_t start = NowMs();
  IniVE410(kL4mSx, text, code);
  EXPECT_EQ(code, kL4mDiskNone);
  EXPECT_EQ(text, "old");
  EXPECT_EQ(Beep2Calls(), beeps + 1);
  EXPECT_TRUE(frames_->Shown(24, 3, "No Pack Disk or HDD support Detected", 15, 5));
  EXPECT_GE(NowMs() - start, 1500);

  // A prototype control board: one probe, preset 2 on both lanes.
  Start("storage.board = prototype");
  IniVE410(kL4mSx, text, code);
  EXPECT_EQ(code, kL4mDiskNone);
  EXPECT_EQ(text, "Prototype L4M_Ctl board");
  EXPECT_EQ(Bus().Log().size(), 1u);
  for (int lane : {1, 2}) EXPECT_EQ(std::vector<int>({Param(lane, 5), Param(lane, 6)}), (std::vector<int>{21, 28}));
}

TEST_F(L4mBoardTest, AMissingRetimerIsReportedUntilAKeyAndTheDisksAreStillFound) {
  Start("storage.ve410 =");
  Press({"x"});
  std::string text;
  int code = -1;
  IniVE410(kL4mSx, text, code);
  EXPECT_TRUE(frames_->Shown(24, 3, "IniVE410 - I2C Device (Add=32) not responding!", 15, 12));
  EXPECT_EQ(code, kL4mDiskPack);
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(L4mBoardTest, ScanExpectsTheDiskDevicesOfTheCode) {
  Screen().SetTextSize(50, 80);  // every line stays on screen
  int fail = -1;
  L4m_ScanI2C(kL4mSx, kL4mDiskPack, fail);
  EXPECT_EQ(fail, 0);
  EXPECT_EQ(Trimmed(Row(2)), "Scan I2C address L4M:");
  EXPECT_EQ(Row(3).substr(0, 6), "Bus: 0");
  const std::vector<std::string> bus0 = {
      "050     0x32 / 0x19    L4M Base 125VE410", "064     0x40 / 0x20    Pk12 HDD Status 1",
      "066     0x42 / 0x21    Pk12 HDD Status 2",  "068     0x44 / 0x22    Pk12 HDD Status 3",
      "076     0x4C / 0x26    L4M Base Jumper ST1", "144     0x90 / 0x48    Pk12 FAN Ctl",
      "146     0x92 / 0x49    Pk12 Bkp Temp"};
  for (size_t k = 0; k < bus0.size(); ++k) EXPECT_EQ(Trimmed(Row(4 + int(k))), bus0[k]);
  EXPECT_TRUE(Coloured(4, 1, 40, 10, 0));
  EXPECT_EQ(Trimmed(Row(11)), "Bus: 1");
  EXPECT_EQ(Trimmed(Row(12)), "100     0x64 / 0x32    DIMM-1 SPD WR - Optional Fct not detected!");
  EXPECT_EQ(Trimmed(Row(13)), "160     0xA0 / 0x50    EEPR TQ27Q");
  EXPECT_EQ(Trimmed(Row(14)), "164     0xA4 / 0x52    DIMM-1 SPD RD");

  // Code 1 on a pack: five unknown devices and the support board missing.
  ClrScr();
  Press({"x"});
  const int64_t start = NowMs();
  L4m_ScanI2C(kL4mSx, kL4mDiskHdd, fail);
  EXPECT_EQ(fail, 1);
  int unknown = 0;
  for (int r = 1; r <= 50; ++r) unknown += Row(r).find("Unknown device found!") != std::string::npos;
  EXPECT_EQ(unknown, 5);
  EXPECT_EQ(Trimmed(Row(9)), "078     0x4E / 0x27         SupHDD HDD Activity Not found!");
  EXPECT_TRUE(Coloured(9, 1, 19, 12, 0) && Coloured(9, 29, 30, 12, 0)) << "the label in the next print zone";
  EXPECT_TRUE(frames_->Shown(24, 3, "I2C scan not ok!", 15, 12));
  EXPECT_GE(NowMs() - start, 500);

  // The support board with its code: no error.
  Start("storage.disk_support = hdd");
  L4m_ScanI2C(kL4mSx, kL4mDiskHdd, fail);
  EXPECT_EQ(fail, 0);
}

// The DDR test's lines: "Write:", the sixteen block lines, a blank line, "Read:" and the
// block lines again (with the mismatch lines among them).
std::vector<std::string> DdrBlockLines() {
  std::vector<std::string> lines{"00000000-00007FFF 32768"};
  for (uint64_t b = 0x10000; b <= 0x40000000; b <<= 1) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08llX-%08llX 128", (unsigned long long)(b - 128), (unsigned long long)(b - 1));
    lines.push_back(buf);
  }
  return lines;
}

TEST_F(L4mBoardTest, DdrTestWritesAndChecksEveryBlock) {
  Screen().SetTextSize(60, 80);
  L4m_DdrTest();
  std::vector<std::string> want{"Write:"};
  for (const std::string& l : DdrBlockLines()) want.push_back(l);
  want.push_back("");
  want.push_back("Read:");
  for (const std::string& l : DdrBlockLines()) want.push_back(l);
  want.push_back("");
  want.push_back("All Ok");
  for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(Trimmed(Row(1 + int(k))), want[k]) << k;
  EXPECT_TRUE(Coloured(int(want.size()), 1, 6, 10, 0));
  EXPECT_EQ(Keys().Left(), 0u);
}

// Each pattern word is four draws of the generator seeded with the timer, the first
// drawn the most significant; the words travel as the program holds them, least
// significant byte first, and land so: the first drawn byte of a word is its last in
// memory.
TEST_F(L4mBoardTest, DdrPatternWordsLandFirstDrawnByteLast) {
  Screen().SetTextSize(60, 80);
  const int64_t seed = int64_t(plat::Timer());
  L4m_DdrTest();
  plat::Randomize(seed);
  std::vector<uint8_t> drawn(8), stored(8);
  for (uint8_t& b : drawn) b = uint8_t(plat::Rnd() * 256);
  Sim().Find<sim::BoardLinuxNet>()->Board(0).Ddr(0).ReadBytes(0, stored.data(), stored.size());
  EXPECT_EQ(stored, (std::vector<uint8_t>{drawn[3], drawn[2], drawn[1], drawn[0], drawn[7], drawn[6], drawn[5], drawn[4]}));
}

TEST_F(L4mBoardTest, DdrMismatchesAreListedWithAPauseEverySixteen) {
  // Fifteen bad words in the first block: one pause, after the fifteenth line.
  std::string faults = "storage.ddr.faults =";
  for (int k = 0; k < 15; ++k) faults += " " + std::to_string(100 + 7 * k) + ":1";
  Start(faults);
  Screen().SetTextSize(70, 80);
  Press({"x", "y"});
  L4m_DdrTest();
  EXPECT_EQ(Keys().Left(), 0u);
  int lines = 0;
  for (int r = 1; r <= 70; ++r) lines += Row(r).rfind("Add32b=00000000  Add=", 0) == 0;
  EXPECT_EQ(lines, 15);
  // At the first pause all fifteen lines stood above "Press any key to continue".
  bool paused = false;
  for (const Frames::Shot& s : frames_->shots) {
    int seen = 0, at = 0;
    for (int r = 1; r <= s.rows; ++r) {
      seen += s.RowText(r).rfind("Add32b=", 0) == 0;
      if (s.RowText(r).rfind("Press any key to continue", 0) == 0) at = r;
    }
    if (at != 0) {
      EXPECT_EQ(seen, 15);
      paused = true;
      break;
    }
  }
  EXPECT_TRUE(paused);
  bool fail = false;
  for (int r = 1; r <= 70; ++r) fail = fail || Trimmed(Row(r)) == "Fail - Nbr Error: 15";
  EXPECT_TRUE(fail);

  // A byte-address bit the memory does not decode: the block below 0x08000000 words is
  // overwritten by the one below 0x10000000, and only it fails (128 words: eight pauses).
  Start("storage.ddr.address_line = 29");
  Screen().SetTextSize(60, 80);
  for (int k = 0; k < 9; ++k) Press({"x"});
  L4m_DdrTest();
  EXPECT_EQ(Keys().Left(), 0u);
  // The screen's last lines: mismatches of that block only.
  int bad = 0;
  for (int r = 1; r <= 60; ++r) {
    if (Row(r).rfind("Add32b=", 0) != 0) continue;
    EXPECT_EQ(Row(r).substr(0, 15), "Add32b=07FFFF80") << r;
    EXPECT_TRUE(Coloured(r, 1, 30, 12, 0));
    ++bad;
  }
  EXPECT_GT(bad, 0);
  bool counted = false;
  for (int r = 1; r <= 60; ++r) counted = counted || Trimmed(Row(r)) == "Fail - Nbr Error: 128";
  EXPECT_TRUE(counted);
}

}  // namespace
