// The VE410 debug log on the simulated unit, run from the VE410 menu with a debug level:
// its screen lines, the log file's poll and reset lines, the channel resets, the keys
// that do not end it, the file replaced at each start, a file that cannot be written,
// I2C faults on the way and the 6-digit time field.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "host_files.h"
#include "ve410_support.h"

namespace {

class Ve410DebugTest : public Ve410Test {
 protected:
  std::vector<std::string> LogLines() {
    std::istringstream in(ReadRaw(progDir_ + "/Ve410_log.txt"));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
      EXPECT_TRUE(!l.empty() && l.back() == '\r') << "lines end in CR LF";
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(l);
    }
    return lines;
  }
  // The time field of a line.
  static int Ms(const std::string& line) { return std::stoi(line.substr(0, 6)); }
  // What a line holds after its time field.
  static std::string Rest(const std::string& line) { return line.substr(6); }
};

const std::string kDefaultPoll = "  044 056 1C 41    044 056 1C 41    044 056 1C 41    044 056 1C 41    ";

TEST_F(Ve410DebugTest, PollsTheFourChannelsAndResetsThoseAsked) {
  // Distinct readings per channel: the line takes each channel's own registers in turn.
  for (int c = 0; c < 4; ++c) Retimer(0).SetReg(c, 0x28, uint8_t(100 + c));
  Retimer(0).SetReg(3, 0x03, 0xF0);
  Menu({"D", "1", "Enter", "F1", "d", "Q", "4", "Esc", "Q"});
  EXPECT_TRUE(Showed(" Zulp_VE410_Debug - Debug Level1"));
  EXPECT_TRUE(Showed(" 1=ResCh1 2=ResCh2 3=ResCh3 4=ResCh4 D=ResCh12  Z=ResCh1234"));
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 6u);
  const std::string poll = "  044 100 1C 41    044 101 1C 41    044 102 1C 41    044 103 1C F0    ";
  const std::vector<std::string> rest = {poll, "  Reset Request 0.1", poll, poll, "  Reset Request 3.3", poll};
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(std::regex_match(lines[i].substr(0, 6), std::regex("[0-9]{6}"))) << lines[i];
    EXPECT_EQ(Rest(lines[i]), rest[i]) << i;
    if (i > 0) {
      EXPECT_GE(Ms(lines[i]), Ms(lines[i - 1])) << i;
    }
  }
  EXPECT_LT(Ms(lines[0]), 100);
  // The reset requests on the screen too, and only the channels asked reset.
  EXPECT_TRUE(Showed(lines[1]));
  EXPECT_TRUE(Showed(lines[4]));
  EXPECT_FALSE(Showed(lines[0])) << "poll lines go to the file only";
  const int reset[] = {0x0F, 0x0F, 0x00, 0x0F};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(Retimer(0).Reg(c, 0x00), reset[c]) << c;
  EXPECT_EQ(Pic(0).Mode(), sim::SdiPic::State::Application);
  EXPECT_EQ(Pic(0).Baud(), 115200);
  EXPECT_FALSE(Screen().Graphics());
  EXPECT_EQ(Text(1, 1, 15), "ZULP VE410 Menu");
  // A second start replaces the file; "Z" resets every channel.
  for (int c = 0; c < 4; ++c) Retimer(0).SetReg(c, 0x00, 0);
  Menu({"D", "2", "Enter", "F1", "Z", "Esc", "Q"});
  EXPECT_TRUE(Showed(" Zulp_VE410_Debug - Debug Level2"));
  const std::vector<std::string> again = LogLines();
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(Rest(again[1]), "  Reset Request 0.3");
  for (int c = 0; c < 4; ++c) EXPECT_EQ(Retimer(0).Reg(c, 0x00), 0x0F) << c;
}

TEST_F(Ve410DebugTest, TheDefaultReadingsOnTheHostBoardsRetimer) {
  Sx_ = 0x0001;
  Menu({"D", "1", "Enter", "1", "Esc", "Q"});
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Rest(lines[0]), kDefaultPoll);
  EXPECT_EQ(Sx_, 0x1001);
  EXPECT_EQ(Pic(sim::SdiIoBoards::kPcieLink).Mode(), sim::SdiPic::State::Application);
}

TEST_F(Ve410DebugTest, ASeriesThatEndsAtABoardWithoutRetimersLeavesNoAnswerBehind) {
  // The eye menu's Tab moves on to module B, whose board carries no retimer: the series
  // ends in text mode, and a debug log chosen next runs once.
  SetType(1, 2);
  InEyeMenu(" DF N4M-A", {"Tab", "x", "D", "1", "Enter", "1", "Esc", "Q"});
  Menu({"F1"});
  EXPECT_EQ(Errors(), (std::vector<std::string>{"4F2U_A1   Comp=10  BL=03  FW=01.23  -  No VE410 on this Brd"}));
  EXPECT_FALSE(Screen().Graphics());
  EXPECT_EQ(LogLines().size(), 1u);
  EXPECT_EQ(Sx_, 0x1001);
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(Ve410DebugTest, ALogFileThatCannotBeWrittenPollsNothing) {
  std::filesystem::create_directory(progDir_ + "/Ve410_log.txt");
  Menu({"D", "1", "Enter", "F1", "x", "Q"});
  EXPECT_EQ(Errors(), std::vector<std::string>{"Zulp_VE410_Debug - Write failed: Ve410_log.txt"});
  EXPECT_EQ(Pic(0).BridgeCommands(), 0) << "nothing polled";
  EXPECT_EQ(Pic(0).Mode(), sim::SdiPic::State::Application);
  EXPECT_EQ(Pic(0).Baud(), 115200);
  EXPECT_EQ(Text(1, 1, 15), "ZULP VE410 Menu");
}

TEST_F(Ve410DebugTest, I2cFaultsAreShownAndTheTimeFieldOverflowsToEs) {
  Install("sdi.i2c.absent = *:0:30\n");
  // The first poll's faults wait until 1000 s have passed; each poll shows twelve.
  const int64_t later = NowMs() + 1001000;
  for (int i = 0; i < 12; ++i) PressAt(later, "a");
  PressAt(later, "x");
  for (int i = 0; i < 12; ++i) PressAt(later, "a");
  PressAt(later, "Esc");
  int Sx = 0x0002, bus = 0, address = 0x30, level = 1;
  Zulp_VE410_Debug(Sx, bus, address, level);
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(Errors().front(), "I2C error  Add30 Bus00");
  const std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);
  const std::string unread = "  255 255 FF FF    255 255 FF FF    255 255 FF FF    255 255 FF FF    ";
  EXPECT_EQ(lines[0], "000000" + unread);
  EXPECT_EQ(lines[1], "EEEEEE" + unread);
  EXPECT_EQ(Pic(0).Mode(), sim::SdiPic::State::Application);
}

}  // namespace
