// The CDL of the gen-4 host board: its configuration from the PC and its test menu,
// against the simulated register file and CDL.
#include "host_storage/q4m_cdl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "settings/global_vars.h"
#include "host_files.h"
#include "q4m_host_support.h"
#include "sim/host_regfile.h"
#include "menu_checks.h"

namespace {

// Fixture for the CDL download and menu. Start sets gFpgaCtlReg after the base set-up, so each
// scenario sees that value.
class Q4mCdlTest : public Q4mHostTest {
 protected:
  void Start(const std::string& scenario) override {
    Q4mHostTest::Start(scenario);
    G.gFpgaCtlReg = int32_t(0xFF238000u);
  }
  sim::Cdl& Cdl() { return Sim().Find<sim::HostRegFile>()->TheCdl(); }
  // A configuration file of n bytes in the program's folder.
  std::string Bitstream(size_t n, const std::string& name = "q4m_cdl.rbf") {
    std::string bytes;
    for (size_t i = 0; i < n; ++i) bytes += char(i * 7 + 1);
    WriteRaw(progDir_ + "/" + name, bytes);
    return bytes;
  }
  std::string Received() {
    // Copies the bytes the simulated CDL took into a string, so EXPECT_EQ can compare them with
    // Bitstream's result.
    const std::vector<uint8_t>& r = Cdl().Received();
    return std::string(r.begin(), r.end());
  }
};

TEST_F(Q4mCdlTest, AnUnconfiguredCdlTakesTheWholeFileAndReportsConfigured) {
  Start("q4m.cdl = unconfigured");
  const std::string bytes = Bitstream(1300);  // two blocks of 512 and 276 bytes
  int configured = 0;
  Q4mDwlCdl("q4m_cdl.rbf", 0, configured);
  EXPECT_EQ(configured, 1);
  EXPECT_TRUE(Cdl().Configured());
  EXPECT_EQ(Cdl().Starts(), 1);
  EXPECT_EQ(Cdl().Ones(), 531);
  EXPECT_EQ(Received(), bytes);
  // No frames at all: a successful download draws nothing.
  EXPECT_TRUE(frames_->shots.empty()) << "no error line";
}

// The default scenario's CDL is already configured, so the second argument 1 is needed to force a
// download.
TEST_F(Q4mCdlTest, AConfiguredCdlIsLeftAloneUnlessForced) {
  Bitstream(1024);
  int configured = 0;
  Q4mDwlCdl("q4m_cdl.rbf", 0, configured);
  EXPECT_EQ(configured, 1);
  EXPECT_EQ(Cdl().Starts(), 0) << "nothing sent";
  Q4mDwlCdl("q4m_cdl.rbf", 1, configured);
  EXPECT_EQ(configured, 1);
  EXPECT_EQ(Cdl().Starts(), 1);
  EXPECT_EQ(Cdl().Received().size(), 1024u) << "a whole number of blocks, no remainder";
}

TEST_F(Q4mCdlTest, TheDoneBitIsTakenFromTheLastOf1501Reads) {
  // The CDL needs its start-up clocks after the data: 1501 reads give them, 1502 would
  // be too many.
  for (auto [reads, good] : std::vector<std::pair<int, bool>>{{1501, true}, {1502, false}}) {
    Start("q4m.cdl = unconfigured\nq4m.cdl.init_reads = " + std::to_string(reads));
    Bitstream(100);
    int configured = -1;
    // A failed download shows an error that waits for a key, so only the failing case queues one.
    if (!good) Press({"a"});
    Q4mDwlCdl("q4m_cdl.rbf", 0, configured);
    EXPECT_EQ(configured, good ? 1 : 0) << reads;
    EXPECT_EQ(ErrorShown("Q4mDwlCdl - Download failed"), !good) << reads;
  }
}

TEST_F(Q4mCdlTest, FailuresAreReported) {
  // A CDL that takes no configuration, and an empty file.
  for (auto [scenario, size] : std::vector<std::pair<std::string, size_t>>{{"q4m.cdl = failing", 2000},
                                                                           {"q4m.cdl = unconfigured", 0}}) {
    Start(scenario);
    Bitstream(size);
    int configured = -1;
    Press({"a"});
    Q4mDwlCdl("q4m_cdl.rbf", 1, configured);
    EXPECT_EQ(configured, 0) << scenario;
    EXPECT_TRUE(ErrorShown("Q4mDwlCdl - Download failed")) << scenario;
    // Both failures still send every byte of the file: 2000 for the failing CDL and none for the
    // empty file.
    EXPECT_EQ(Cdl().Received().size(), size);
  }
  // A missing file: nothing sent, the configuration as it was.
  Start("");
  int configured = -1;
  Press({"a"});
  Q4mDwlCdl("nothere.rbf", 1, configured);
  EXPECT_TRUE(ErrorShown("Q4mDwlCdl - File not found: nothere.rbf"));
  // configured reports this call only: it is 0 even though the CDL keeps its earlier
  // configuration.
  EXPECT_EQ(configured, 0);
  EXPECT_EQ(Cdl().Starts(), 0);
  EXPECT_TRUE(Cdl().Configured());
}

TEST_F(Q4mCdlTest, TheFileComesFromTheProgramFolderWhereverTheCurrentFolderIs) {
  Start("q4m.cdl = unconfigured");
  const std::string bytes = Bitstream(600);
  std::filesystem::create_directories(progDir_ + "/sub");
  Bitstream(10, "sub/q4m_cdl.rbf");
  // The ten-byte decoy in sub is the file a lookup relative to the current folder would find;
  // receiving the 600 bytes shows the program folder was used.
  ASSERT_EQ(chdir((progDir_ + "/sub").c_str()), 0);
  int configured = 0;
  Q4mDwlCdl("q4m_cdl.rbf", 0, configured);
  EXPECT_EQ(configured, 1);
  EXPECT_EQ(Received(), bytes);
}

TEST_F(Q4mCdlTest, TheMenuReadsWritesAndDumpsTheCdlRegisters) {
  Start("q4m.cdl = unconfigured");
  Bitstream(64);
  Press({"D", "I", "8", "1", "Enter", "W", "5", "A", "Enter", "R"});
  Press({"I", "1", "1", "Enter", "W", "6", "6", "Enter", "1", "x", "Q"});
  ShowQ4mCdlMenu();
  EXPECT_TRUE(Cdl().Configured()) << "D loads the configuration";
  EXPECT_EQ(Cdl().Reg(0x81), 0x5A);
  EXPECT_EQ(Cdl().Reg(0x11), 0x66);
  bool sawRead = false, sawDump = false, sawTitle = false;
  for (const Frames::Shot& s : frames_->shots) {
    sawTitle |= s.RowText(1).rfind("Test Q4M CDL Menu     CDL version   Ver0=A0  Ver3=12", 0) == 0;
    sawRead |= s.RowText(6).rfind(" <I> Index CDL 81", 0) == 0 && s.RowText(8).rfind(" <R> Read  CDL 5A", 0) == 0;
    // The dump lists indexes in decimal, so 17:66 is the write made at index 0x11.
    sawDump |= s.RowText(2).rfind("17:66", 0) == 0 && s.RowText(1).rfind("16:00", 0) == 0;
  }
  EXPECT_TRUE(sawTitle);
  EXPECT_TRUE(sawRead) << "the index and the value read shown on the next drawing";
  EXPECT_TRUE(sawDump);
  // The dump's last index, 19, is the index left in place after the menu's final drawing.
  EXPECT_EQ(Cdl().Index(), 19) << "each drawing puts back the index it found, here the dump's last";
}

TEST_F(Q4mCdlTest, TheRegisterCheckRunsThroughEveryIndexAndStopsOnAKey) {
  const int64_t t0 = NowMs();
  PressAt(t0, "K");
  PressAt(t0 + 20, "x");
  PressAt(t0 + 21, "y");
  PressAt(t0 + 22, "Q");
  ShowQ4mCdlMenu();
  // The screen that waits for the key after the check: the pass count where the menu's
  // key prompt stood, and no failing pass.
  const Frames::Shot* after = nullptr;
  for (const Frames::Shot& s : frames_->shots)
    if (s.RowText(23).rfind("Press any key to continue", 0) == 0) after = &s;
  ASSERT_NE(after, nullptr);
  EXPECT_GT(std::stoi(after->RowText(22)), 300) << "more passes than indexes, 0x80 among them";
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(after->RowText(r).find("Err:"), std::string::npos) << r;

  // Wrong version bytes fail every pass; Esc ends the check.
  Start("q4m.cdl.version = A1.12");
  Press({"K", "Esc", "y", "Q"});
  ShowQ4mCdlMenu();
  bool shown = false;
  for (const Frames::Shot& s : frames_->shots)
    for (int r = 1; r <= 25; ++r)
      shown |= s.RowText(r).rfind("Err: d_idx=33 rd_idx=33 rd_idx128=80 d_gp=03 rd_gp=03 rd_ver0=A1 rd_ver3=12 ", 0) == 0;
  EXPECT_TRUE(shown);
}

TEST_F(Q4mCdlTest, KeysReachTheirRoutines) {
  // Both cases of each letter reach the same routine, while Esc ("\x1b") does nothing in this
  // menu; only Q and q leave.
  ExpectKeysReach(Q4mCdlMenuKeys(), {{"d", "DownloadCdl"},
                                     {"I", "TypeCdlIndex"},
                                     {"w", "WriteCdl"},
                                     {"R", "ReadCdl"},
                                     {"1", "DumpCdlRegs"},
                                     {"k", "CheckCdl"},
                                     {"q", "quit"},
                                     {"Q", "quit"},
                                     {"2", ""},
                                     {"\x1b", ""}});
}

TEST_F(Q4mCdlTest, ScreenSnapshot) {
  Start("");
  // An empty queue makes the menu throw at its first key read, leaving the drawn screen for the
  // snapshot.
  EXPECT_THROW(ShowQ4mCdlMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "host_storage/snapshots/q4m_cdl_menu.txt"));
}

}  // namespace
