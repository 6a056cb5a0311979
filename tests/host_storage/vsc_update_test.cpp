// The switch firmware update against the simulated switch's loader: the exact bytes it
// receives, the steps it asks for, and every way the update ends.
#include "host_storage/vsc_update.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "frames.h"
#include "access/host_uart.h"
#include "settings/global_vars.h"
#include "sim/vsc_switch.h"
#include "sim_fixture.h"

namespace {

class VscUpdateTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    InstallSim("vsc.firmware = missing");  // the switch waits in its loader
    frames_ = &Frames::Install();
  }
  sim::VscSwitch& Switch(int uart = 1) { return Sim().Find<sim::VscSwitches>()->Switch(uart); }
  // A firmware file of n bytes in the program folder (the current folder).
  std::string MakeFile(const std::string& name, size_t n) {
    std::string bytes;
    for (size_t i = 0; i < n; ++i) bytes += char(i * 37 + 11);
    std::ofstream(progDir_ + "/" + name, std::ios::binary) << bytes;
    return bytes;
  }
  static int Sum(const std::string& bytes) {
    int sum = 0;
    for (char c : bytes) sum = (sum + static_cast<unsigned char>(c)) & 0xFF;
    return sum;
  }
  static std::vector<uint8_t> Raw(const std::string& s) { return {s.begin(), s.end()}; }
  // Whether some screen shown, or the screen now, held the text.
  bool Anywhere(const std::string& text) const {
    for (const Frames::Shot& s : frames_->shots)
      for (int r = 1; r <= 25; ++r)
        if (s.RowText(r).find(text) != std::string::npos) return true;
    for (int r = 1; r <= 25; ++r)
      if (plat::Scr().RowText(r).find(text) != std::string::npos) return true;
    return false;
  }
  bool ErrorShown(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 12); }

  Frames* frames_ = nullptr;
};

TEST_F(VscUpdateTest, FortyBytesGoInThreeStepsEachAfterOneRequest) {
  const std::string image = MakeFile("fw.bin", 40);
  const int sum = Sum(image);
  ASSERT_NE(sum, 0);
  G.gEnQ3M = 3;  // the host board's switch is reset through its UART pair
  Press({"y"});   // the closing key wait
  EXPECT_EQ(UpdateVsc7xxx("fw.bin", kVscArea911 | kVscSendSum, 1, 1), 0);
  EXPECT_EQ(Keys().Left(), 0u);

  EXPECT_EQ(Switch().Resets(), 1);
  EXPECT_EQ(Switch().Received(), "\r\nERASE 911\r\nprogram 911 40 " + std::to_string(sum) + "\r\n" + image);
  EXPECT_EQ(Switch().Steps(), (std::vector<int>{16, 16, 8}));
  EXPECT_EQ(Switch().EarlyBytes(), 0) << "every step waited for its request";
  EXPECT_EQ(Switch().Image("911"), Raw(image));
  EXPECT_FALSE(Switch().InLoader()) << "the switch restarted into the new firmware";
  for (const char* text : {"Starting VSC7XXX Update using fw.bin", "Reset Switch Reset VSC7420 - Q4M",
                           "Entering Download Mode",
                           "Erase Success", "Progamming...  40 / 40", "Done", "VSC udpate completed"})
    EXPECT_TRUE(Anywhere(text)) << text;
  EXPECT_TRUE(Anywhere("Starting application")) << "the first steps of the reboot";
}

TEST_F(VscUpdateTest, AreaOneStartsWithCtrlCAndSendsNoSum) {
  const std::string image = MakeFile("fw.bin", 33);
  Press({"x"});
  EXPECT_EQ(UpdateVsc7xxx("fw.bin", kVscNoReset, 1, 1), 0);
  EXPECT_EQ(Switch().Resets(), 0) << "no reset asked for";
  EXPECT_EQ(Switch().Received(), "\x03" "ERASE 1\r\nprogram 1 33 0\r\n" + image);
  EXPECT_EQ(Switch().Steps(), (std::vector<int>{16, 16, 1}));
  EXPECT_EQ(Switch().Image("1"), Raw(image));
}

TEST_F(VscUpdateTest, TheSwitchesOfTheBaseBoardsUpdateAlike) {
  const std::string image = MakeFile("fw.bin", 20);
  Press({"x"});
  EXPECT_EQ(UpdateVsc7xxx("fw.bin", kVscArea911 | kVscNoReset, 1, 2), 0);
  EXPECT_EQ(Switch(2).Image("911"), Raw(image));
  EXPECT_TRUE(Switch(1).Received().empty());
}

TEST_F(VscUpdateTest, StreamingSendsFourBytesAStepWithoutWaiting) {
  const std::string image = MakeFile("fw.bin", 10);
  Press({"x"});
  EXPECT_EQ(UpdateVsc7xxx("fw.bin", kVscArea911 | kVscNoReset | kVscStream, 1, 1), 0);
  EXPECT_EQ(Switch().Image("911"), Raw(image));
  for (const char* text : {" 0/ 10", " 4/ 10", " 8/ 10", " 10/ 10"}) EXPECT_TRUE(Anywhere(text)) << text;
}

TEST_F(VscUpdateTest, FailuresEndWithMinusOne) {
  EXPECT_EQ(UpdateVsc7xxx("none.bin", kVscNoReset, 1, 1), -1);
  EXPECT_TRUE(Anywhere("Cannot open none.bin"));
  EXPECT_TRUE(Switch().Received().empty());

  // A switch left running its application does not know the erase.
  MakeFile("fw.bin", 40);
  InstallSim("");
  frames_->shots.clear();
  EXPECT_EQ(UpdateVsc7xxx("fw.bin", kVscArea911 | kVscNoReset, 1, 1), -1);
  EXPECT_TRUE(Anywhere("Erase Failed"));
  EXPECT_EQ(Switch().Lines(), (std::vector<std::string>{"", "ERASE 911"}));
  EXPECT_EQ(Switch().Erases(), 0);

  // A loader that stops asking for steps (a fresh unit: its UART is set up again).
  InstallSim("vsc.firmware = missing");
  ResetHostUartState();
  Switch().LimitSteps(1);
  frames_->shots.clear();
  Press({"x"});
  EXPECT_EQ(UpdateVsc7xxx("fw.bin", kVscArea911 | kVscNoReset, 1, 1), -1);
  EXPECT_TRUE(ErrorShown("UpdateVsc7xxx - No request from the switch at 16 / 40"));
  EXPECT_EQ(Switch().Steps(), std::vector<int>{16});
}

}  // namespace
