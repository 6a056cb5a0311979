// The "Rx Logging Menu" against the simulated host board's serial line logger: its
// screen and keys, the divisor, mode, latch and reset, and the log file.
#include "host_storage/serial_log_menu.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "console/keycodes.h"
#include "host_files.h"
#include "menu_checks.h"
#include "platform/paths.h"
#include "q4m_host_support.h"
#include "sim/host_regfile.h"
#include "sim/serial_logger.h"

namespace {

// Fixture that runs the Rx logging menu on queued keys against the serial line logger inside the
// simulated host register file.
class RxLogMenuTest : public Q4mHostTest {
 protected:
  sim::SerialLogger& Logger() { return Sim().Find<sim::HostRegFile>()->Logger(); }
  void Run(std::initializer_list<std::string> keys) {
    Press(keys);
    ShowRxLogMenu();
    EXPECT_EQ(Keys().Left(), 0u);
  }
  // Shown matches the start of the given row in any recorded shot, so a value that appeared only
  // briefly still counts.
  bool Shown(int row, const std::string& text) const {
    for (const Frames::Shot& s : frames_->shots)
      if (s.RowText(row).rfind(text, 0) == 0) return true;
    return false;
  }
};

TEST_F(RxLogMenuTest, ScreenAndKeys) {
  Press({});
  EXPECT_THROW(ShowRxLogMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "host_storage/snapshots/rx_log_menu.txt"));
  ExpectKeysReach(RxLogMenuKeys(), {{"B", "SelectBaudRate"},
                                    {"b", "SelectBaudRate"},
                                    {"M", "SetLogMode"},
                                    {"R", "LatchCounter"},
                                    {"Z", "ResetCounter"},
                                    {"S", "SaveLog"},
                                    {"V", "ViewLog"},
                                    {"v", "ViewLog"},
                                    {"Q", "quit"},
                                    {plat::KeyCode(KeyEsc), "quit"},
                                    {"L", ""}});
}

TEST_F(RxLogMenuTest, TheRateSetsTheDivisorAndNoRateLeavesIt) {
  struct Case {
    const char* typed;
    int divisor;
  };
  // The cases run in order on the same logger. The empty answer and "0" are therefore checked
  // against the 1085 that 115200 left behind.
  for (const Case& c : {Case{"9600", 0x32DD}, Case{"115200", 1085}, Case{"", 1085}, Case{"0", 1085}}) {
    // An empty text queues no key for the rate, only Enter.
    if (*c.typed)
      Run({"B", c.typed, "Enter", "Q"});
    else
      Run({"B", "Enter", "Q"});
    EXPECT_EQ(Logger().Divisor(), c.divisor) << c.typed;
  }
  EXPECT_TRUE(Shown(4, " <B> Select Baud Rate.....: ???")) << "the rate is not read back";
}

TEST_F(RxLogMenuTest, TheCounterLatchesResetsAndTheLogIsSaved) {
  const std::string text = "Hello from line 5";
  Start("host.serlog.text = " + text + "\ntrace = l.trc");
  // 115200 baud, line 5: the text arrives; R latches; Z resets.
  Run({"B", "115200", "Enter", "M", "5", "Enter", "R", "Z", "Q"});
  // The register writes (index, value), in order.
  std::vector<std::string> writes;
  std::string index;
  for (const std::string& line : TraceAccesses("l.trc")) {
    // A write to 1B351 sets the index, and the next write to 1B350 is paired with it as
    // "index:value".
    if (line.rfind("1B351 8 W ", 0) == 0) index = line.substr(10);
    if (line.rfind("1B350 8 W ", 0) == 0) writes.push_back(index + ":" + line.substr(10));
  }
  // Divisor 1085 is 0x043D, written low byte to 0x38 and high byte to 0x39. M writes 05 to 0x3A. R
  // writes 0x15 (mode plus 0x10), then 01 to 0x3B, then puts 05 back. Z writes 02 to 0x3B.
  EXPECT_EQ(writes, (std::vector<std::string>{"38:3D", "39:04", "3A:05", "3A:15", "3B:01", "3A:05", "3B:02"}));
  EXPECT_TRUE(Shown(5, " <M> Mode Register........: 5"));
  EXPECT_TRUE(Shown(6, " <R> WrCnt -> RdCnt.......: 0/00017"));
  EXPECT_TRUE(Shown(6, " <R> WrCnt -> RdCnt.......: 0/00000")) << "after Z";
  EXPECT_EQ(Logger().Mode(), 5) << "R puts the mode back";

  // Switching the mode to 0 and back to 5 takes the text again, before S saves and V shows the
  // file.
  Run({"M", "0", "Enter", "M", "5", "Enter", "S", "V", "Esc", "Q"});
  EXPECT_EQ(Logger().Mode(), 5) << "S puts the mode back";
  const std::string log = ReadRaw(progDir_ + "/SerLog.txt");
  // 8243 bytes is the 51-byte header line followed by the whole 8192-byte buffer.
  ASSERT_EQ(log.size(), 8243u);
  const std::string header = log.substr(0, 51);
  EXPECT_TRUE(std::regex_match(header, std::regex("Serial Line Log 01-01-2026 12:00:[0-5][0-9] RdCnt=0/00017\r\n")))
      << header;
  EXPECT_EQ(log.substr(51, text.size()), text) << "the buffer from its start";
  EXPECT_TRUE(Shown(2, "  Serial Line Log 01-01-2026")) << "V shows the file";
}

TEST_F(RxLogMenuTest, TheCounterShowsTheWrapFlag) {
  // Enough takes of line 5 to wrap the 8 KB buffer.
  Start("host.serlog.text = " + std::string(200, 'w'));
  // Each take switches to mode 0 and back to 5, and each return to 5 brings in the 200-byte text
  // once more.
  std::initializer_list<std::string> take = {"M", "0", "Enter", "M", "5", "Enter"};
  Press({"B", "115200", "Enter"});
  for (int i = 0; i < 42; ++i) Press(take);
  Run({"Q"});
  // 42 takes of 200 bytes make 8400 bytes, past the 8192-byte buffer. The flag shows 1 and the
  // count shows the full 8400.
  EXPECT_TRUE(Shown(6, " <R> WrCnt -> RdCnt.......: 1/08400"));
}

// With the program folder at the root of drive C: the log is named with one backslash.
TEST_F(RxLogMenuTest, TheLogAtTheDriveRootHasOneSeparator) {
  // An empty program path puts the program folder at the root of drive C, where the file and the
  // viewer's title are checked.
  plat::SetExePath("");
  Run({"S", "V", "Esc", "Q"});
  EXPECT_EQ(ReadRaw(driveC_ + "/SerLog.txt").size(), 8243u);
  bool titled = false;
  for (const Frames::Shot& s : frames_->shots) titled = titled || s.RowText(1).find("File: C:\\SerLog.txt ") != std::string::npos;
  EXPECT_TRUE(titled);
}

}  // namespace
