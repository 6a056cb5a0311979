// Whole-flash save and load, slot erase and the repeat read of the audio board's remote
// update menu, against the simulated board.
#include "audio/j3m_full_flash.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "host_files.h"
#include "j3m_support.h"
#include "platform/paths.h"
#include "screen_log.h"
#include "sim/host_audio.h"

namespace {

using Bytes = std::vector<uint8_t>;
// The flash size: 8 MB, 128 sectors of 64 KB.
constexpr uint32_t kFlash = 0x800000;

// The progress field (row 1, column 60) each time it changed, and the error lines.
class ProgressLog final : public plat::Presenter {
 public:
  // Error lines go to the error log. The six characters from column 60 of row 1 are recorded only
  // when they are not blank and differ from the last entry.
  void Present(const plat::Screen& s) override {
    errors.Present(s);
    const std::string field = s.RowText(1).substr(59, 6);
    if (field != "      " && (shown.empty() || shown.back() != field)) shown.push_back(field);
  }
  std::vector<std::string> shown;
  ErrorLineLog errors;
};

class J3mFullFlashTest : public J3mTest {
 protected:
  void SetUp() override {
    J3mTest::SetUp();
    // Every step polls the keyboard: a log of whole screens would be too large.
    log_ = &InstallPresenter<ProgressLog>();
  }
  // Bytes over the whole flash, the last one included.
  void Scatter(uint8_t seed) {
    // Starts at seed and steps 0x1003 bytes, so the sectors get different bytes. The value is (a
    // >> 4) ^ seed, because >> binds tighter than ^.
    for (uint32_t a = seed; a < kFlash; a += 0x1003) Board().SetFlash(a, uint8_t(a >> 4 ^ seed));
    Board().SetFlash(kFlash - 1, seed);
  }
  Bytes FlashImage() { return Board().FlashImage(); }
  Bytes FileBytes(const std::string& name) {
    const std::string raw = ReadRaw(progDir_ + "/" + name);
    const auto* at = reinterpret_cast<const uint8_t*>(raw.data());
    return Bytes(at, at + raw.size());
  }
  void WriteFile(const std::string& name, const Bytes& b) {
    std::ofstream(progDir_ + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), long(b.size()));
  }
  int Ops(int sub) {
    int n = 0;
    // Counts the operations of one sub: 5 for an erase, 6 for a write.
    for (const auto& o : Board().FlashOps()) n += o.sub == sub;
    return n;
  }
  std::vector<std::string> Erases() {
    std::vector<std::string> out;
    for (const auto& o : Board().FlashOps())
      if (o.sub == 5) out.push_back(Hex(o.address, 6));
    return out;
  }
  int RunMode() { return Sim().Find<sim::HostAudio>()->Modes().mode; }
  // A fresh unit for the next case (the fixture's own presenter is gone).
  void Fresh() {
    // A new simulation drops the fixture's presenter. The video base and the progress log must be
    // set again.
    InstallSim("");
    G.gCodVidCtlBase = int32_t(sim::AudioBoard::kWindow);
    log_ = &InstallPresenter<ProgressLog>();
  }

  J3mReadBufs bufs_;
  ProgressLog* log_ = nullptr;
};

TEST_F(J3mFullFlashTest, SaveThenLoadRestoresTheFlashByteForByte) {
  Scatter(0x5A);
  const Bytes before = FlashImage();
  // The 8 MB is read in 128-byte steps: 0x800000 / 128 = 65536 reads.
  ASSERT_TRUE(SaveJ3mFlashFile("full.bin", bufs_));
  EXPECT_EQ(Board().Runs(4), 65536);
  std::vector<std::string> progress;
  // Progress shows every 0x4000 bytes: 512 entries from 000000 to 7FC000.
  for (uint32_t a = 0; a < kFlash; a += 0x4000) progress.push_back(Hex(a, 6));
  EXPECT_EQ(log_->shown, progress) << "every 0x4000 bytes, the last 7FC000";
  EXPECT_TRUE(FileBytes("full.bin") == before) << "the flash as stored";

  Scatter(0xC3);
  // A byte that the scatter leaves alone is also changed, so the load must rewrite bytes outside
  // the scatter too.
  Board().SetFlash(0x170000, 0x00);
  ASSERT_TRUE(FlashImage() != before);
  Screen().Cls();
  log_->shown.clear();
  // The frame wait after the run mode command takes a key; Enter takes the only BIN file
  // of the program's folder.
  Press({"z", "Enter"});
  LoadJ3mFullFlash(bufs_);
  EXPECT_TRUE(FlashImage() == before);
  // Loading takes 128 sector erases and 65536 writes of 128 bytes.
  EXPECT_EQ(Ops(5), 128);
  EXPECT_EQ(Ops(6), 65536);
  EXPECT_EQ(Board().FlashOps()[0].sub, 5) << "each sector erased before its first write";
  // Sector 0's erase and its 0x10000 / 128 = 512 writes take entries 0 to 512. Entry 513 is the
  // erase of the next sector.
  EXPECT_EQ(Board().FlashOps()[513].address, 0x10000u);
  EXPECT_EQ(Board().FlashOps()[513].sub, 5);
  EXPECT_EQ(log_->shown, progress);
  EXPECT_FALSE(Board().Unlocked());
  EXPECT_EQ(Board().WriteErrors(), 0);
  EXPECT_EQ(RunMode(), 0xC0) << "run mode 0 first";
  EXPECT_TRUE(log_->errors.shown.empty());
}

TEST_F(J3mFullFlashTest, FilesThatAreNoWholeFlashAreRefusedBeforeTheUnlock) {
  Scatter(0x11);
  const Bytes before = FlashImage();
  // Only a file of exactly kFlash bytes is accepted. One byte more or 7 MB less is refused.
  WriteFile("small.bin", Bytes(0x100000, 0));
  WriteFile("long.bin", Bytes(kFlash + 1, 0));
  const struct {
    const char* file;
    const char* error;
  } cases[] = {
      {"small.bin", "LoadJ3mFlashFile - Not an 8 MB flash image: small.bin"},
      {"long.bin", "LoadJ3mFlashFile - Not an 8 MB flash image: long.bin"},
      {"none.bin", "LoadJ3mFlashFile - File cannot be read: none.bin"},
  };
  for (const auto& c : cases) {
    log_->errors.shown.clear();
    Press({"x"});
    EXPECT_FALSE(LoadJ3mFlashFile(c.file, bufs_));
    EXPECT_EQ(log_->errors.shown, std::vector<std::string>{c.error});
  }
  log_->errors.shown.clear();
  Press({"x"});
  // A file in a folder that does not exist cannot be created.
  EXPECT_FALSE(SaveJ3mFlashFile("nofolder\\full.bin", bufs_));
  EXPECT_EQ(log_->errors.shown,
            std::vector<std::string>{"SaveJ3mFlashFile - File cannot be created: nofolder\\full.bin"});
  EXPECT_EQ(Board().Runs(8), 0) << "no unlock";
  EXPECT_EQ(Board().Runs(4), 0);
  EXPECT_TRUE(Board().FlashOps().empty());
  EXPECT_TRUE(FlashImage() == before);
}

TEST_F(J3mFullFlashTest, AKeyStopsSaveAndLoadAfterTheirStep) {
  Press({"x"});
  ASSERT_TRUE(SaveJ3mFlashFile("part.bin", bufs_));
  // Saving stops after its first 128-byte step.
  EXPECT_EQ(FileBytes("part.bin").size(), 128u);
  WriteFile("full.bin", Bytes(kFlash, 0x0F));
  Press({"x"});
  ASSERT_TRUE(LoadJ3mFlashFile("full.bin", bufs_));
  // A stopped load has erased only sector 0 and written its first 128 bytes. Byte 0x80 keeps the
  // erased value.
  EXPECT_EQ(Erases(), std::vector<std::string>{"000000"});
  EXPECT_EQ(Ops(6), 1);
  EXPECT_EQ(Board().Flash(0x7F), 0x0F);
  EXPECT_EQ(Board().Flash(0x80), 0xFF);
  EXPECT_EQ(Board().Runs(8), 2) << "a stopped load still locks the flash";
  EXPECT_FALSE(Board().Unlocked());
}

TEST_F(J3mFullFlashTest, AFileChosenInAnotherFolderIsTheOneLoaded) {
  std::filesystem::create_directories(progDir_ + "/sub");
  WriteFile("sub/full.bin", Bytes(kFlash, 0x3C));
  // The run mode's frame wait takes the z; into the folder "sub", F1 takes its file; the
  // x stops the load after its first step.
  Press({"z", "Shift-Tab", "End", "Enter", "F1", "x"});
  LoadJ3mFullFlash(bufs_);
  EXPECT_EQ(Ops(6), 1);
  EXPECT_EQ(Board().Flash(0), 0x3C);
  EXPECT_EQ(Board().Flash(0x7F), 0x3C);
  EXPECT_TRUE(log_->errors.shown.empty());
  // Choosing a file in "sub" does not leave "sub" as the current folder.
  EXPECT_EQ(plat::HostPath(plat::CurDir()), progDir_) << "the program's folder current again";
}

TEST_F(J3mFullFlashTest, EraseTakesOneSlotByNumber) {
  const struct {
    const char* typed;
    uint32_t first;
    int sectors;
  } cases[] = {{"1", 0x000000, 24}, {"2", 0x180000, 32}, {"5", 0x780000, 4}, {"5.6", 0x7C0000, 4},
               {"7", 0, 0},         {"0", 0, 0},         {"", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Fresh();
    Press({"z", c.typed, "Enter"});  // the first key goes to the run mode's frame wait
    EraseJ3mFlashSlot();
    std::vector<std::string> expected;
    for (int k = 0; k < c.sectors; ++k) expected.push_back(Hex(c.first + uint32_t(k) * 0x10000, 6));
    EXPECT_EQ(Erases(), expected);
    // One dot is shown per sector erased, and the column after the last dot stays blank.
    EXPECT_EQ(Text(12, 1, c.sectors + 1), std::string(size_t(c.sectors), '.') + " ");
    EXPECT_EQ(Board().Runs(8), c.sectors ? 2 : 0) << "unlocked only for a slot";
    EXPECT_FALSE(Board().Unlocked());
    EXPECT_EQ(RunMode(), 0xC0);
  }
  EXPECT_EQ(Text(1, 1, 15), "Erase J3M Flash");
  EXPECT_EQ(Text(3, 1, 23), "1 0x000000  FPGA Slot 1");
  EXPECT_EQ(Text(9, 1, 23), "6 0x7C0000  BIN  Slot 2");
  EXPECT_EQ(Text(11, 1, 23), "Select Block to Erase? ");
}

TEST_F(J3mFullFlashTest, RepeatReadTakesItsCountOrRefusesIt) {
  const struct {
    const char* typed;
    int count;  // 0: refused
  } cases[] = {{"", 128}, {"16", 16}, {"240", 240}, {"241", 0}, {"300", 0}, {"0", 0}, {"-5", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Fresh();
    for (uint32_t i = 0; i < 240; ++i) Board().SetFlash(kJ3mRepeatAt + i, uint8_t(i + 0x40));
    Press({c.typed, "Enter", "x"});
    RepeatJ3mFlashRead(bufs_);
    if (c.count == 0) {
      EXPECT_EQ(log_->errors.shown.size(), 1u);
      EXPECT_EQ(Board().Runs(4), 0) << "nothing read";
      continue;
    }
    EXPECT_TRUE(log_->errors.shown.empty());
    // The reference read is taken first, then one pass runs before "x" stops the loop.
    EXPECT_EQ(Board().Runs(4), 2) << "the reference and one pass";
    std::string reference;
    for (int i = 0; i < c.count; ++i) reference += HexByte(0x40 + i) + " ";
    std::string shown;
    // One running line; a row it fills to the end leaves the line end a row of its own.
    const int end = 4 + c.count * 3 / 80;
    for (int r = 4; r <= end; ++r) shown += Row(r);
    EXPECT_EQ(shown.substr(0, reference.size()), reference);
    EXPECT_EQ(Text(end + 1, 1, 10), "Start test");
  }
}

TEST_F(J3mFullFlashTest, RepeatReadListsEachByteThatDiffers) {
  for (uint32_t i = 0; i < 16; ++i) Board().SetFlash(kJ3mRepeatAt + i, uint8_t(0xF0 + i));
  ScreenLog& screens = ScreenLog::Install();
  bool changed = false, stopped = false;
  screens.watch = [&](const plat::Screen& s) {
    // Sixteen bytes fit on row 4, so "Start test" lands on row 5. The two changes are made once it
    // appears, before the next pass reads.
    if (!changed && s.RowText(5).substr(0, 10) == "Start test") {
      Board().SetFlash(kJ3mRepeatAt + 5, 0x05);
      Board().SetFlash(kJ3mRepeatAt + 12, 0x30);
      changed = true;
    } else if (changed && !stopped && s.RowText(7).substr(14, 2) != "  ") {
      Keys().Push("x");
      stopped = true;
    }
  };
  Press({"16", "Enter"});
  RepeatJ3mFlashRead(bufs_);
  ASSERT_TRUE(stopped);
  const std::string first = Row(6), second = Row(7);
  // Each difference line holds the byte's index, the value read and the reference value: index 05,
  // read 05, reference F5.
  EXPECT_EQ(first.substr(14, 32), "05            05            F5  ");
  EXPECT_EQ(second.substr(14, 32), "0C            30            FC  ");
  // The first 14 columns hold the pass, which is the same for both lines.
  EXPECT_EQ(first.substr(0, 14), second.substr(0, 14)) << "one pass";
  EXPECT_EQ(first[0], ' ') << "the pass as a number";
}

}  // namespace
