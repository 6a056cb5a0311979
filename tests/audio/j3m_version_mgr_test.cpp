// The audio board's version manager against the simulated board: the version block,
// the slot descriptors, the remote-update state and the load of an FPGA slot.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "audio/j3m_flash.h"
#include "audio/j3m_remote_upd.h"
#include "j3m_support.h"
#include "menu_checks.h"

namespace {

constexpr uint32_t kStamp = 0x6956704B;  // 01/01/26 13:02:03

// Fixture for the version manager: it writes a test image into a flash slot, runs the manager with
// queued keys, and collects the board's control byte writes.
class J3mVersionMgrTest : public J3mTest {
 protected:
  // A BIN image of 1000 bytes from a file whose name carries the version, in BIN slot 1.
  void WriteSlot(const std::string& name) {
    std::vector<char> b(1000);
    // A fixed byte pattern, i * 7 + 3 cut to a char, so the image is the same in every run.
    for (size_t i = 0; i < b.size(); ++i) b[i] = char(i * 7 + 3);
    std::ofstream(progDir_ + "/" + name, std::ios::binary).write(b.data(), long(b.size()));
    // The test stops here unless the write and its verify both report success.
    ASSERT_TRUE(J3mSpiFlashWrVerify(name, 0x780000, kStamp, 1, 0, 1));
  }
  // Queues the keys, runs the manager until it returns, and gives back its reload flag.
  int Run(std::initializer_list<std::string> keys) {
    Press(keys);
    int reload = 0;
    ShowJ3mVersionMgr(reload);
    return reload;
  }
  // The writes of the control bytes: offset and value.
  std::vector<std::pair<int, int>> Controls() {
    std::vector<std::pair<int, int>> out;
    for (const auto& c : Board().ControlWrites()) out.emplace_back(c.offset, c.value);
    return out;
  }
};

TEST_F(J3mVersionMgrTest, TheScreenShowsTheVersionBlockAndTheSlots) {
  // The flash starts erased, so only the slot written next has a descriptor whose CRC checks.
  Install(
      "audio.ru.mode = 0\naudio.ru.status = 8\naudio.ru.state_c = 12:380020\naudio.ru.state_b = 9A:BC00F0\n"
      "audio.ru.state_a = 01:020004\naudio.ru.watchdog = 1234 ABCD 0 FFFF\naudio.flash = erased");
  WriteSlot("img_1_2_30_4.bin");
  EXPECT_EQ(Run({"q"}), 0);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "audio/snapshots/j3m_version_mgr.txt"));
  EXPECT_EQ(Text(19, 12, 10), "0xA5A5A5A5");
  // The version shown comes from the file name "img_1_2_30_4.bin".
  EXPECT_EQ(Text(19, 25, 14), "V 1. 2. 30. 4 ");
  EXPECT_EQ(Text(19, 44, 24), "6956704B  01/01/26 13:02");
  // The image's 1000 bytes.
  EXPECT_EQ(Text(19, 70, 6), " 1000 ");
  for (int row : {15, 16, 17, 18, 20}) EXPECT_EQ(Text(row, 12, 8), "Bad CRC ") << "erased slot on row " << row;
  EXPECT_TRUE(errors_->shown.empty());
}

// A board as shipped: every slot holds an image behind a descriptor whose CRC checks.
TEST_F(J3mVersionMgrTest, AShippedBoardShowsEverySlot) {
  // The default scenario from SetUp is the shipped board.
  EXPECT_EQ(Run({"q"}), 0);
  const char* versions[] = {"V 1. 0. 4. 2 ", "V 3. 4. 2. 7 ", "V 3. 3. 1. 5 ",
                            "V 3. 2. 0. 8 ", "V 5. 6. 1. 0 ", "V 5. 5. 0. 2 "};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(Text(15 + k, 12, 10), k < 4 ? "0x40A5A5A5" : "0xA5A5A5A5") << "slot P" << k;
    EXPECT_EQ(Text(15 + k, 25, 13), versions[k]) << "slot P" << k;
  }
  EXPECT_EQ(Text(15, 44, 24), "60C89640  15/06/21 12:00");
  EXPECT_EQ(Text(3, 46, 9), "19/ 6/ 25") << "the processor firmware's build date";
  EXPECT_TRUE(errors_->shown.empty());
}

TEST_F(J3mVersionMgrTest, TheRemoteUpdateStatusShowsOnlyInTheBootloader) {
  // Modes 0 and 2 show the bootloader in colour 12 with a status row; modes 1 and 3 show the
  // application in colour 10 and leave that row blank.
  const struct {
    int mode, status;
    const char* modeText;
    int modeColour;
    const char* statText;  // "" when the row stays empty
  } cases[] = {
      {0, 8, "0x00 - Bootloader", 12, "0x08 - CRC error"},
      {0, 3, "0x00 - Bootloader", 12, "0x03 - Unknown"},
      {2, 16, "0x02 - Bootloader", 12, "0x10 - External reset"},
      {3, 8, "0x03 - Appli Watchdog enabled", 10, ""},
      {1, 2, "0x01 - Appli Watchdog disabled", 10, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.modeText);
    Install("audio.ru.mode = " + std::to_string(c.mode) + "\naudio.ru.status = " + std::to_string(c.status));
    Run({"q"});
    EXPECT_EQ(Text(22, 1, 18), " Remote Upd Mode: ");
    EXPECT_EQ(Text(22, 19, int(std::string(c.modeText).size())), c.modeText);
    EXPECT_EQ(Fg(22, 19), c.modeColour);
    if (*c.statText) {
      EXPECT_EQ(Text(23, 1, 18), " Remote Upd Stat: ");
      EXPECT_EQ(Text(23, 19, int(std::string(c.statText).size())), c.statText);
      EXPECT_TRUE(Coloured(23, 19, int(std::string(c.statText).size()), 12, 0));
    } else {
      // The blank part ends at column 52, just before the Stat B field that shows in every mode.
      EXPECT_EQ(Text(23, 1, 52), std::string(52, ' '));
    }
    EXPECT_EQ(Text(23, 53, 8), "Stat B: ") << "state B shows in every mode";
  }
}

TEST_F(J3mVersionMgrTest, LoadingASlotGoesThroughTheBootloaderWhenAnApplicationRuns) {
  using Controls_ = std::vector<std::pair<int, int>>;
  // twoLoads differs from oneLoad only by a second {255, 3} write, the extra step through the
  // bootloader.
  const Controls_ oneLoad{{255, 3}, {254, 3}, {254, 0}, {254, 3}};
  const Controls_ twoLoads{{255, 3}, {255, 3}, {254, 3}, {254, 0}, {254, 3}};
  const struct {
    int mode, slot;
    std::initializer_list<std::string> keys;
    std::vector<uint32_t> loads;
    bool bootloaderWait;
    Controls_ controls;
    const char* after;  // the mode text once the board runs what was loaded
  } cases[] = {
      {3, 0, {"L", "Enter", "x", "x", "q"}, {0, 0}, true, twoLoads, "0x00 - Bootloader"},
      {0, 2, {"l", "Up", "Down", "Down", "Enter", "x", "q"}, {0x380020}, false, oneLoad,
       "0x03 - Appli Watchdog enabled"},
      {1, 3, {"L", "Down", "Down", "Down", "Down", "Down", "Enter", "x", "x", "q"}, {0, 0x580020}, true, twoLoads,
       "0x03 - Appli Watchdog enabled"},
  };
  // Keys typed ahead do not shorten the waits: each takes one key once it has passed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Install("audio.ru.mode = " + std::to_string(c.mode));
    const int64_t t0 = NowMs();
    EXPECT_EQ(Run(c.keys), 1) << "the reload flag";
    const int64_t waited = NowMs() - t0;
    // A load through the bootloader waits out two reboots and one reset pulse, a direct load only
    // one reboot and the pulse; the next check allows 500 ms beyond that.
    const int64_t least = (c.bootloaderWait ? 2 : 1) * kJ3mRebootMs + kJ3mResetPulseMs;
    EXPECT_GE(waited, least);
    EXPECT_LT(waited, least + 500);
    // With an application running (modes 1 and 3), address 0 is loaded first and then the chosen
    // slot; from the bootloader (mode 0) only the slot is loaded.
    EXPECT_EQ(Board().Loads(), c.loads);
    EXPECT_EQ(frames_->Shown(24, 3, "Waiting bootloader reboot", 15, 1), c.bootloaderWait);
    EXPECT_TRUE(frames_->Shown(24, 3, "Waiting Final reboot", 15, 1));
    // Slot k sits on screen row 15 + k.
    EXPECT_TRUE(frames_->Shown(15 + c.slot, 1, "\xFE", 14, 0)) << "the marker at the slot";
    EXPECT_EQ(Controls(), c.controls);
    EXPECT_EQ(Text(22, 19, int(std::string(c.after).size())), c.after) << "redrawn from the board";
    EXPECT_TRUE(errors_->shown.empty()) << "the waits cover the board's restart";
  }
}

TEST_F(J3mVersionMgrTest, LeavingTheSlotChoiceLoadsNothing) {
  EXPECT_EQ(Run({"L", "Down", "Esc", "x", "L", "q", "Q"}), 0);
  EXPECT_TRUE(Board().Loads().empty());
  EXPECT_TRUE(Board().ControlWrites().empty());
  // Nothing was loaded, yet each redraw still runs sub-command 0 on the board, four times in this
  // key sequence.
  EXPECT_EQ(Board().Runs(0), 4) << "every redraw reads the board";
  ExpectKeysReach(ShowJ3mVersionMgrKeys(), {{"L", "ChooseVerSlot"},
                                            {"l", "ChooseVerSlot"},
                                            {"Q", "quit"},
                                            {"q", "quit"},
                                            {"x", ""}});
}

}  // namespace
