// Programming and verifying SDI I/O board PICs from HEX files of the PIC folder, with
// images assembled by gpasm for a word-wide and a byte-wide PIC, on both layers; images
// that did not load whole, missing files and refused pages.
#include "pic/sdi_flash.h"

#include <gtest/gtest.h>

#include "access/codec_mbx.h"
#include "base/numtext.h"
#include "pic/tulp_com.h"
#include "sdi_fw_support.h"
#include "settings/global_vars.h"

namespace {

using State = sim::SdiPic::State;

class SdiFlashTest : public SdiFwTest {
 protected:
  // Junk in the application area, so that only an erased page takes its new words.
  static void Spoil(sim::SdiBootloader& boot, int from) {
    // Writes 0x1234 to every word from `from` to the end. A page the flash does not erase keeps
    // this junk, and Holds then fails.
    for (int a = from; a < sim::SdiBootloader::kSize; a += 2) boot.SetWord(a, 0x1234);
  }
  static std::vector<int> Snapshot(sim::SdiBootloader& boot, int below) {
    std::vector<int> words;
    // Addresses are byte addresses, stepping 2 for each word.
    for (int a = 0; a < below; a += 2) words.push_back(boot.Word(a));
    return words;
  }
  static size_t CountOf(const Bytes& heard, const std::string& word) {
    size_t n = 0;
    // Each match is the word right after an escape byte (0x1B). The bound keeps all of its bytes
    // inside `heard`.
    for (size_t i = 0; i + word.size() < heard.size(); ++i)
      n += heard[i] == 0x1B && std::equal(word.begin(), word.end(), heard.begin() + long(i) + 1);
    return n;
  }
};

TEST_F(SdiFlashTest, WordWideImageFillsTheApplicationAreaAndVerifiesClean) {
  if (!Assemble("pic16f1.asm", "app.hex")) GTEST_SKIP() << "gpasm not found on PATH (install gputils)";
  Load("app.hex", 0);
  ASSERT_EQ(G.gHexCode_Nline, 5) << "0x0000, 0x0400, 0x0440, 0x7FC0 and 0x10000";
  sim::SdiBootloader& boot = PicOf(0x0100).Boot();
  Preload(boot, 0x400);  // the board's bootloader is the image's
  Spoil(boot, 0x400);
  // Taken before flashing, so the check after it shows the bootloader area was left alone.
  const std::vector<int> bootloader = Snapshot(boot, 0x400);

  // errors starts at -5 so the check below sees the flash set it.
  int errors = -5;
  Screen().Locate(3, 1);
  Zulp_Flash(0x0100, "app.hex", 1, 1, 1, errors);
  EXPECT_EQ(errors, 0);
  // Only the application pages are erased; 0x0000 and 0x10000 do not appear.
  EXPECT_EQ(Row(3).substr(0, 21), "ERASE:0400 0440 7FC0 ");
  EXPECT_EQ(Row(5).substr(0, 22), "WRITE:0400 0440 7FC0  ");
  EXPECT_TRUE(Holds(boot, 0x400, 0x10000));
  EXPECT_EQ(Snapshot(boot, 0x400), bootloader);
  EXPECT_TRUE(boot.PagesErased() == 3 && boot.PagesWritten() == 3);
  // The flash leaves the PIC in its bootloader, locked.
  EXPECT_TRUE(PicOf(0x0100).Mode() == State::Bootloader && boot.Locked());
  EXPECT_TRUE(Shown().empty());

  // The bootloader's page is verified too: a difference there counts.
  const int word0 = HexCodeWord(1, 0);
  boot.SetWord(0x0000, 0x3FFF);
  boot.SetWord(0x7FFE, 0x0000);
  Screen().Cls();
  // With the first flag 0 this pass only verifies, as PagesWritten staying at 3 shows.
  Zulp_Flash(0x0100, "app.hex", 0, 1, 1, errors);
  EXPECT_EQ(errors, 2);
  // Each difference gets its own row with the byte address, the image's word and the flash word.
  EXPECT_EQ(Row(1), "Add_Byte=0000 ExpData=" + Hex(uint32_t(word0), 4) + " FlashData=3FFF" + std::string(39, ' '));
  EXPECT_EQ(Row(2).substr(0, 37), "Add_Byte=7FFE ExpData=3FFF FlashData=");
  EXPECT_EQ(boot.PagesWritten(), 3) << "a verification writes nothing";
}

TEST_F(SdiFlashTest, ByteWideImageLeavesTheBootloaderPagesUpTo0x7FF) {
  if (!Assemble("pic18.asm", "app18.hex")) GTEST_SKIP() << "gpasm not found on PATH (install gputils)";
  Install("sdi.type = 64");
  Load("app18.hex", 1);
  sim::SdiBootloader& boot = PicOf(0x0001).Boot();
  Preload(boot, 0x800);
  Spoil(boot, 0x800);
  const std::vector<int> bootloader = Snapshot(boot, 0x800);
  int errors = -5;
  Zulp_Flash(0x0001, "app18.hex", 1, 1, 0, errors);
  EXPECT_EQ(errors, 0);
  EXPECT_TRUE(Holds(boot, 0x800, 0x10000));
  EXPECT_EQ(Snapshot(boot, 0x800), bootloader);
  EXPECT_EQ(boot.PagesWritten(), 2) << "0x0800 and 0x0840; the EEPROM and configuration pages lie above";
  const Bytes heard = HeardBy(0x0001);
  // One READ for each page the image touches, the bootloader's 0x0000 among them.
  EXPECT_EQ(CountOf(heard, "READ"), 3u) << "0x0000, 0x0800, 0x0840";
  EXPECT_TRUE(Shown().empty());
}

// A byte-wide PIC's bootloader reaches up to 0x7FF: an image page there (0x600) is
// neither erased nor written, only verified; the page at 0x800 is programmed.
TEST_F(SdiFlashTest, ByteWidePagesBelow0x800AreNeverErasedOrWritten) {
  using hextest::Rec;
  Install("sdi.type = 64");
  WriteHex("mid.hex", {Rec(0, 0x0600, hextest::Bytes(16, 1)), Rec(0, 0x0800, hextest::Bytes(16, 2)), hextest::kEnd});
  sim::SdiBootloader& boot = PicOf(0x0001).Boot();
  // Spoiling from 0x400 puts junk in the 0x600 page too, so its verify finds differences.
  Spoil(boot, 0x400);
  const std::vector<int> bootloader = Snapshot(boot, 0x800);
  int errors = -5;
  Zulp_Flash(0x0001, "mid.hex", 1, 1, 0, errors);
  EXPECT_EQ(Snapshot(boot, 0x800), bootloader) << "the bootloader's pages are left alone";
  EXPECT_TRUE(boot.PagesErased() == 1 && boot.PagesWritten() == 1);
  EXPECT_EQ(CountOf(HeardBy(0x0001), "ERASE"), 1u);
  EXPECT_TRUE(Holds(boot, 0x800, 0x10000));
  // The verification covers the page at 0x600 too: each of its 32 words differs.
  EXPECT_EQ(errors, 32);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SdiFlashTest, AnImageThatDidNotLoadWholeIsNeitherProgrammedNorVerified) {
  using hextest::Rec;
  const std::string page = Rec(0, 0x0400, hextest::Bytes(16, 1));
  struct Case {
    const char* file;
    std::vector<std::string> lines;
    std::vector<std::string> shown;
  } cases[] = {
      {"cut.hex", {page}, {"No end of dat in Hexcode!"}},
      {"bad.hex",
       {page, page.substr(0, 20), hextest::kEnd},
       {"Checksum Error: " + page.substr(0, 20), "No end of dat in Hexcode!"}},
      {"empty.hex", {hextest::kEnd}, {}},
  };
  for (const Case& c : cases) {
    Install("");
    WriteHex(c.file, c.lines);
    ClearShown();
    // One key for each parse message, plus two for the refusals of programming and verifying.
    for (size_t k = 0; k < c.shown.size() + 2; ++k) Press({"x"});
    int errors = 0;
    Zulp_Flash(0x0200, c.file, 1, 1, 0, errors);
    const std::string what = std::string(c.file) == "empty.hex" ? "Empty" : "Bad";
    std::vector<std::string> shown = c.shown;
    shown.push_back("Zulp_PIC_ProgAll - " + what + " HexCode, not programmed: " + c.file);
    shown.push_back("Zulp_PIC_VerifyAll - " + what + " HexCode, not verified: " + c.file);
    EXPECT_EQ(Shown(), shown) << c.file;
    // -1 marks an image that did not load; the PIC is still switched to its bootloader.
    EXPECT_EQ(errors, -1) << c.file;
    EXPECT_EQ(PicOf(0x0200).Boot().PagesErased(), 0) << c.file;
    EXPECT_EQ(PicOf(0x0200).Mode(), State::Bootloader);
    EXPECT_EQ(Keys().Left(), 0u) << c.file;
  }

  // A missing file: 1000 errors after the PIC was put into its bootloader; also when the
  // program folder has no PIC folder at all.
  Install("");
  Press({"x"});
  int errors = 0;
  Zulp_Flash(0x0300, "none.hex", 1, 1, 0, errors);
  // A missing file gives 1000 errors, not -1.
  EXPECT_EQ(errors, 1000);
  EXPECT_EQ(Shown().back(), "Zulp_Flash - File not found: none.hex");
  EXPECT_EQ(PicOf(0x0300).Mode(), State::Bootloader);
  // With the PIC folder renamed, a file in it is not found either.
  std::filesystem::rename(PicDir(), progDir_ + "/OLD");
  hextest::WriteFile(progDir_ + "/OLD/cut.hex", {page, hextest::kEnd});  // the current folder
  Press({"x"});
  errors = 0;
  Zulp_Flash(0x0300, "cut.hex", 0, 1, 0, errors);
  EXPECT_EQ(errors, 1000);
  EXPECT_EQ(Shown().back(), "Zulp_Flash - File not found: cut.hex");
}

TEST_F(SdiFlashTest, ARefusedPageIsReportedAndThePassGoesOn) {
  using hextest::Rec;
  // Page 0x800 is refused. The pages at 0x400 and 0xC00 still go through, so two pages are erased
  // and two written.
  Install("sdi.flash.refuse = 800");
  WriteHex("three.hex", {Rec(0, 0x0400, hextest::Bytes(16, 1)), Rec(0, 0x0800, hextest::Bytes(16, 2)),
                         Rec(0, 0x0C00, hextest::Bytes(16, 3)), hextest::kEnd});
  Press({"x", "x"});
  int errors = 0;
  Zulp_Flash(0x0000, "three.hex", 1, 1, 0, errors);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Zulp_PIC_ErasePg bad ack!  Add_Byte=800",
                                               "Zulp_PIC_WrPg Write bad ack!  Add_Byte=800"}));
  sim::SdiBootloader& boot = PicOf(0x0000).Boot();
  EXPECT_TRUE(boot.PagesErased() == 2 && boot.PagesWritten() == 2);
  EXPECT_EQ(boot.Word(0xC00), 0x0403);
  EXPECT_EQ(errors, 8) << "the words of the refused page that the image sets";
}

TEST_F(SdiFlashTest, TulpLayerFlashesWithoutLockAndShowsWordAddresses) {
  if (!Assemble("pic16f1.asm", "app.hex")) GTEST_SKIP() << "gpasm not found on PATH (install gputils)";
  Load("app.hex", 0);
  G.gTulpCh = 2;
  sim::SdiBootloader& boot = PicOf(0x0001).Boot();
  Preload(boot, 0x400);
  Spoil(boot, 0x400);
  int errors = -5;
  Screen().Locate(3, 1);
  Tulp_Flash("app.hex", 1, 1, 1, errors);
  EXPECT_EQ(errors, 0);
  // This layer shows word addresses, half the byte addresses: 0x400, 0x440 and 0x7FC0 show as
  // 0x200, 0x220 and 0x3FE0.
  EXPECT_EQ(Row(3).substr(0, 21), "ERASE:0200 0220 3FE0 ");
  EXPECT_EQ(Row(5).substr(0, 21), "WRITE:0200 0220 3FE0 ");
  EXPECT_TRUE(Holds(boot, 0x400, 0x10000));
  // This layer leaves the bootloader unlocked and sends no LOCK.
  EXPECT_FALSE(boot.Locked());
  EXPECT_EQ(PicOf(0x0001).Accepted().back().code, 0) << "command 0 took it into its bootloader";
  EXPECT_EQ(CountOf(HeardBy(0x0001), "LOCK"), 0u);

  // Found in its bootloader: no command 0; a difference shows its word address.
  boot.SetWord(0x0442, 0x0000);
  const size_t accepted = PicOf(0x0001).Accepted().size();
  Screen().Cls();
  Tulp_Flash("app.hex", 0, 1, 1, errors);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(Row(1).substr(0, 41), "Add_Word=0221 ExpData=" + Hex(uint32_t(HexCodeWord(3, 1)), 4) + " FlashData=0000");
  // The PIC is already in its bootloader, so no new command is accepted.
  EXPECT_EQ(PicOf(0x0001).Accepted().size(), accepted);
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
