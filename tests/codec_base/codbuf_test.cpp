// The codec buffer of the modules: the block routines on both paths, the viewer's screen,
// keys, bounds, module keys, loop, saves and loads, and the picture files of type "cbu".
#include "codec_base/codbuf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "codec_base/cbu_files.h"
#include "codec_base_support.h"
#include "platform/paths.h"
#include "sim/codec_tunnel.h"
#include "sim/codec_video.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Bytes of a pattern that differs from one place to the next (seed picks the pattern).
Bytes Pattern(size_t n, int seed) {
  // Each byte is i*7 + seed plus 3 for every whole 256 bytes before it, cut to 8 bits, so the two
  // halves of a 512-byte block differ. For seed 1, byte 0 is 0x01 and byte 256 is (1792 + 1 + 3) &
  // 0xFF = 0x04.
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 7 + seed + (i >> 8) * 3);
  return b;
}

// Adds to the codec bench the helpers these tests share: keys typed ahead for the viewer, writes
// and reads of a module's codec buffer through the simulator, and files in the program folder.
class CodBufTest : public CodecBaseTest {
 protected:
  // The viewer on the module with the keys typed ahead, left at its wait for a key.
  void View(int module, std::initializer_list<std::string> keys) {
    // CodBuf_View takes module_ and leaves the module chosen by the keys in it, so tests read the
    // selection from module_ afterwards.
    module_ = module;
    Press(keys);
    // The viewer only returns here by running out of typed keys; if it returned any other way,
    // EXPECT_THROW would fail the test.
    EXPECT_THROW(CodBuf_View(module_), plat::KeysExhausted);
  }
  void Fill(int m, uint32_t at, const Bytes& bytes) { ASSERT_TRUE(Regs().CbufWrite(m, at, bytes)); }
  Bytes Cbuf(int m, uint32_t at, size_t n) {
    Bytes b(n);
    // Reads the simulator's copy of the buffer, not the routines under test, so a comparison does
    // not depend on the read path being checked.
    Regs().CodecBuffer(m).ReadPlain(at, b.data(), n);
    return b;
  }
  Bytes File(const std::string& name) {
    // A missing file leaves the stream empty and the helper returns no bytes, so an empty result
    // does not by itself prove that the file exists.
    std::ifstream in(progDir_ + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string t = s.str();
    return Bytes(t.begin(), t.end());
  }
  void WriteFile(const std::string& name, const Bytes& b) {
    std::ofstream out(progDir_ + "/" + name, std::ios::binary);
    // The cast gives the signed count that ostream::write takes.
    out.write(reinterpret_cast<const char*>(b.data()), long(b.size()));
  }
  // Looks for the text anywhere on any logged screen, not just at the start of a row as Shown
  // does.
  bool ShownAnywhere(const std::string& text) const { return !log_->With(text).empty(); }
  // The count only grows, so tests take a difference between a count before and a count after.
  int TunnelFrames() { return Sim().Find<sim::CodecTunnel>()->Frames(); }
  // The address row 1 shows, and the address of the first row of bytes.
  std::string Where() const { return Text(1, 1, 18) + " " + Text(4, 1, 8); }

  // The module index the next View opens with, which View then overwrites with the one the viewer
  // chose.
  int module_ = 0;
};

// Module 0 is filled first, so any change to it would show that Z touched the wrong module.
TEST_F(CodBufTest, ScreenOfTheTwoBurstsAfterTheRamp) {
  Fill(0, 0, Pattern(512, 1));
  View(1, {"Z"});
  EXPECT_EQ(module_, 1);
  // Module index 1 shows as 2 in the title because the screen counts modules from 1.
  EXPECT_EQ(Text(1, 1, 18), "Add MB:000 KB:0000");
  EXPECT_EQ(Text(1, 30, 26), "<F1-F8><M> Module (1-8): 2");
  EXPECT_EQ(Text(1, 64, 9), "<O> Lp: 0");
  EXPECT_EQ(Text(3, 10, 71), "00010203 04050607 08090A0B 0C0D0E0F 10111213 14151617 18191A1B 1C1D1E1F");
  // Rows 4 to 19 show 16 rows of 32 bytes, 512 bytes in all, so row 12 starts at 8 * 0x20 = 0x100
  // and row 19 at 0x1E0.
  EXPECT_EQ(Row(4), "00000000 00010203 04050607 08090A0B 0C0D0E0F 10111213 14151617 18191A1B 1C1D1E1F");
  EXPECT_EQ(Row(11), "000000E0 E0E1E2E3 E4E5E6E7 E8E9EAEB ECEDEEEF F0F1F2F3 F4F5F6F7 F8F9FAFB FCFDFEFF");
  EXPECT_EQ(Row(12).substr(0, 17), "00000100 00010203");
  EXPECT_EQ(Text(19, 1, 8), "000001E0");
  EXPECT_EQ(Trimmed(Row(20)), "<ESC> <Rg><Lf><Up><Dn><Pu><Pd><CPu><CPd><Ho><End>  <S><L>  <I>  <H>  <Z>Clear");
  // The title is drawn in colour 15, the column and address labels in 14 and the data in 7.
  EXPECT_EQ(Fg(1, 1), 15);
  EXPECT_EQ(Fg(3, 10), 14);
  EXPECT_EQ(Fg(4, 1), 14);
  EXPECT_EQ(Fg(4, 10), 7);
  Bytes ramp(512);
  for (size_t i = 0; i < 512; ++i) ramp[i] = uint8_t(i);
  // After Z the module's first 512 bytes hold 00 to FF twice; this is why row 12 at 0x100 starts
  // again at 00.
  EXPECT_EQ(Cbuf(1, 0, 512), ramp) << "twice 00 to FF";
  EXPECT_EQ(Cbuf(0, 0, 512), Pattern(512, 1)) << "module 1 only";
}

TEST_F(CodBufTest, FlippedBitsOfTheModuleShowAsTheyRead) {
  // The scenario changes bit 0x04 of module 1's byte at 0x100 on every read, so the screen shows
  // 04 where the ramp wrote 00.
  Start("codec.cbuf.flip = 1:100:04");
  View(1, {"Z"});
  EXPECT_EQ(Row(12).substr(0, 17), "00000100 04010203");
  EXPECT_EQ(Row(4).substr(0, 17), "00000000 00010203");
}

// Each case starts a new viewer at address 0; End clamps to 0x1FFFFE00, the last 512-byte window
// below 512 MB, and moves past either end stay put.
TEST_F(CodBufTest, EveryKeyMovesWithinTheBuffer) {
  struct Case {
    std::initializer_list<std::string> keys;
    const char* where;
  } cases[] = {
      {{}, "Add MB:000 KB:0000 00000000"},
      {{"End"}, "Add MB:511 KB:1023 1FFFFE00"},
      {{"End", "PgDn"}, "Add MB:511 KB:1023 1FFFFE00"},
      {{"End", "Down"}, "Add MB:511 KB:1023 1FFFFE00"},
      {{"End", "Home"}, "Add MB:000 KB:0000 00000000"},
      {{"PgUp"}, "Add MB:000 KB:0000 00000000"},
      {{"Left"}, "Add MB:000 KB:0000 00000000"},
      {{"PgDn", "+", "-"}, "Add MB:000 KB:0000 00000200"},
      {{"Down", "Down", "Up"}, "Add MB:000 KB:0000 00000020"},
      {{"Right"}, "Add MB:004 KB:0000 00400000"},
      {{"Right", "Del"}, "Add MB:003 KB:0512 00380000"},
      {{"Ctrl-Right"}, "Add MB:000 KB:0512 00080000"},
      {{"Shift-F1", "Ctrl-Left"}, "Add MB:000 KB:0000 00000000"},
      {{"Ctrl-PgDn"}, "Add MB:000 KB:0016 00004000"},
      {{"Shift-F3", "Ctrl-PgDn", "Ctrl-PgUp"}, "Add MB:000 KB:0016 00004000"},
      {{"i", "12F", "Enter"}, "Add MB:000 KB:0000 00000120"},
      {{"I", "  1234567", "Enter"}, "Add MB:018 KB:0209 01234560"},
      {{"I", "7FFFFFFF", "Enter"}, "Add MB:511 KB:1023 1FFFFE00"},
      {{"PgDn", "I", "Enter"}, "Add MB:000 KB:0000 00000200"},
  };
  for (const Case& c : cases) {
    View(0, c.keys);
    EXPECT_EQ(Where(), c.where);
  }
  View(0, {"End"});
  // 0x1FFFFE00 + 15 rows * 0x20 = 0x1FFFFFE0, the buffer's last row.
  EXPECT_EQ(Text(19, 1, 8), "1FFFFFE0") << "the last row of the last window";
}

TEST_F(CodBufTest, ModuleKeysFollowTheModulesThatArePresent) {
  // F3 picks module index 2, which the title shows as 3.
  View(0, {"F3"});
  EXPECT_EQ(module_, 2);
  EXPECT_EQ(Text(1, 55, 1), "3");
  View(5, {"Ctrl-F5"});  // upper-cased: F8
  EXPECT_EQ(module_, 7);

  // Modules 0 and 2 present of a unit whose last module index is 3: "M" steps over the
  // absent ones, F5 is above the last index and selects module 0, and the DDR
  // calibration of a module chosen is checked.
  Start("codec.modules = 0x05\ncodec.ddr = cold\ncodec.ddr.modules = 0x04");
  // Set after Start so that it replaces the value that detection left.
  G.gModMax = 3;
  sim::CodecVideo& video = *Sim().Find<sim::CodecVideo>();
  // With modules 0 and 2 present, M goes from 0 to 2 and asks for module 2's DDR calibration once.
  View(0, {"M"});
  EXPECT_EQ(module_, 2);
  EXPECT_EQ(Text(1, 55, 1), "3");
  EXPECT_EQ(video.DdrRequests(2), 1);
  // m does what M does and wraps from the last present module back to 0.
  View(2, {"m"});
  EXPECT_EQ(module_, 0);
  View(2, {"F5"});
  EXPECT_EQ(module_, 0);

  // No module present: "M" keeps the selection after one round.
  View(2, {});
  // Clears the present modules only after the previous View has left module 2 selected.
  G.gModAct = 0;
  // The result is 2, the module of the previous view, and not the -1 passed in.
  View(-1, {"M"});
  EXPECT_EQ(module_, 2);
  EXPECT_EQ(G.nMod, 2);
}

TEST_F(CodBufTest, TheLoopFollowsTheBufferUntilTurnedOff) {
  bool written = false;
  // The callback runs on each screen drawn; it writes 0x5A at address 0 once, on the first screen
  // that shows the loop on, so that only a fresh read of the buffer can show it.
  log_->watch = [this, &written](const plat::Screen& s) {
    if (!written && s.RowText(1).find("<O> Lp: 1") != std::string::npos) {
      Fill(0, 0, {0x5A});
      written = true;
    }
  };
  Press({"o"});
  // The timed O leaves the loop about 300 ms of passes before it is turned off.
  PressAt(NowMs() + 300, "O");
  View(0, {});
  log_->watch = nullptr;
  ASSERT_TRUE(written);
  bool followed = false;
  for (const auto& screen : log_->screens)
    followed = followed || (screen[0].find("Lp: 1") != std::string::npos && screen[3].substr(9, 2) == "5A");
  EXPECT_TRUE(followed) << "a pass with the loop on read the new byte";
  EXPECT_EQ(Text(1, 64, 9), "<O> Lp: 0");
}

TEST_F(CodBufTest, SavesWholeBurstsAndLoadsThemBack) {
  const Bytes bytes = Pattern(0x400, 9);
  Fill(0, 0x100, bytes);
  // Start 0x120 and count 0x300 are widened to whole 256-byte bursts: the save starts at 0x100 and
  // ends at 0x41F rounded up to 0x4FF, 0x400 bytes. Ins and a name create pic.Bin in the file
  // selector.
  View(0, {"I", "120", "Enter", "S", "300", "Enter", "Ins", "pic", "Enter"});
  EXPECT_TRUE(ShownAnywhere("Save from 0x100 To 0x4FF in file pic.Bin"));
  EXPECT_EQ(File("pic.Bin"), bytes);
  // The save returns to the viewer at the address it had, not at the burst start.
  EXPECT_EQ(Where(), "Add MB:000 KB:0000 00000120") << "the viewer again";

  // The end 0x2300 is taken to the end of its burst, 0x23FF, so 0x400 bytes are loaded; the last
  // Enter takes the file offered by the selector.
  View(0, {"L", "2000", "Enter", "2300", "Enter", "Enter"});
  EXPECT_EQ(Cbuf(0, 0x2000, 0x400), bytes);

  // The last count is the default; an empty count at a burst address with the last count
  // 0 saves nothing, into an empty file.
  View(0, {"I", "200", "Enter", "S", "Enter", "Ins", "none", "Enter"});
  EXPECT_TRUE(ShownAnywhere("Save from 0x200 To 0x1FF in file none.Bin"));
  // Checked on its own because File also returns no bytes for a missing file.
  EXPECT_TRUE(std::filesystem::exists(progDir_ + "/none.Bin"));
  EXPECT_EQ(File("none.Bin"), Bytes());
  // Esc at the file selector ends the save; the prompt shows the default count in brackets before
  // the typed answer.
  View(0, {"S", "1FF", "Enter", "Esc"});
  EXPECT_TRUE(ShownAnywhere("Nbr of byte to save from current address in hexa [0]? ? 1FF"));
  // A count typed in one view is the default of the next save prompt.
  View(0, {"S", "200", "Enter", "Esc", "S"});
  EXPECT_TRUE(ShownAnywhere("Nbr of byte to save from current address in hexa [200]? ? "));
}

TEST_F(CodBufTest, EscBetweenBurstsEndsASaveAndALoadStopsAtTheFilesEnd) {
  Fill(0, 0, Pattern(0x1000, 4));
  // Esc is typed ahead and found after the first burst, so the file holds only 256 bytes.
  View(0, {"S", "1000", "Enter", "Ins", "cut", "Enter", "Esc"});
  EXPECT_EQ(File("cut.Bin"), Pattern(256, 4)) << "the burst in hand";
  View(0, {"S", "1000", "Enter", "Ins", "all", "Enter", "x"});
  EXPECT_EQ(File("all.Bin"), Pattern(0x1000, 4)) << "other keys do not stop it";

  // 300 bytes into five bursts: the second is completed with zeros, the rest untouched.
  WriteFile("short.Bin", Pattern(300, 2));
  Fill(0, 0x3000, Bytes(0x500, 0xEE));
  // The end 0x3400 widens to 0x34FF, five bursts of 256 bytes; 300 bytes fill the first burst and
  // 44 bytes of the second, whose other 212 bytes become zero.
  View(0, {"L", "3000", "Enter", "3400", "Enter", "short", "Enter"});
  Bytes want = Pattern(300, 2);
  want.resize(512, 0);
  want.resize(0x500, 0xEE);
  EXPECT_EQ(Cbuf(0, 0x3000, 0x500), want);

  // Empty answers and Esc in the selector load nothing; so does a start above the end.
  View(0, {"L", "Enter", "L", "3000", "Enter", "Enter", "L", "3000", "Enter", "3000", "Enter", "Esc",
           "L", "3100", "Enter", "3000", "Enter", "short", "Enter"});
  EXPECT_EQ(Cbuf(0, 0x3000, 0x500), want);
}

TEST_F(CodBufTest, TheHostPathReadsThroughTheTunnel) {
  Fill(2, 0, Pattern(512, 3));
  View(2, {});
  const std::vector<std::string> direct = {Row(1), Row(4), Row(12), Row(19)};
  // Switches to the host path; the buffer contents stay the same, so the screens must match.
  VSelCod(0);
  const int bells = Mbx().Doorbells(), frames = TunnelFrames();
  View(2, {});
  EXPECT_EQ((std::vector<std::string>{Row(1), Row(4), Row(12), Row(19)}), direct);
  EXPECT_EQ(Mbx().Doorbells(), bells) << "not through the codec board's mailbox";
  // 512 bytes on screen make two bursts, and each takes one tunnel frame.
  EXPECT_EQ(TunnelFrames() - frames, 2) << "one DDR read a burst";
}

TEST_F(CodBufTest, BlocksLargerThanACommandGoInSeveral) {
  const Bytes bytes = Pattern(1024, 5);
  // The block routines work on int32_t values, one per byte; in starts at -1 so that any value not
  // read stays visible.
  const std::vector<int32_t> out(bytes.begin(), bytes.end());
  std::vector<int32_t> in(1024, -1);
  int bells = Mbx().Doorbells();
  // The address 0x1001 is not burst-aligned, so the block does not start at a burst boundary.
  CodBuf_WrBlk(3, 1024, 0x1001, out);
  // On the direct path each mailbox message carries at most 1016 bytes, so 1024 bytes take 1016 +
  // 8, two doorbells.
  EXPECT_EQ(Mbx().Doorbells() - bells, 2) << "1016 + 8";
  CodBuf_RdBlk(3, 1024, 0x1001, in);
  EXPECT_EQ(in, out);
  // The direct path writes the module selected (0) and ignores the 3 passed.
  EXPECT_EQ(Cbuf(0, 0x1001, 1024), bytes) << "the selected module on the direct path";

  VSelCod(0);
  const int frames = TunnelFrames();
  bells = Mbx().Doorbells();
  CodBuf_WrBlk(3, 1024, 0x9001, out);
  // The tunnel carries at most 504 bytes a frame: 504 + 504 + 16 = 1024.
  EXPECT_EQ(TunnelFrames() - frames, 3) << "504 + 504 + 16";
  std::fill(in.begin(), in.end(), -1);
  CodBuf_RdBlk(3, 1024, 0x9001, in);
  EXPECT_EQ(in, out);
  // On the host path the module passed (3) is the one written.
  EXPECT_EQ(Cbuf(3, 0x9001, 1024), bytes) << "the module given on the host path";
  EXPECT_EQ(Mbx().Doorbells(), bells);
}

TEST_F(CodBufTest, TheHelpFileComesWithTheProgram) {
  // The help file is copied from the source tree into the program folder, where the viewer looks
  // for it.
  std::filesystem::copy_file(std::string(Q3M_TESTS_DIR) + "/../src/codec_base/CodBuf.hlp", progDir_ + "/CodBuf.hlp");
  View(0, {"h", "Esc"});
  EXPECT_TRUE(ShownAnywhere("File: CodBuf.hlp"));
  // Leaving the help with Esc leaves the viewer's position unchanged.
  EXPECT_EQ(Where(), "Add MB:000 KB:0000 00000000");
}

// ---- Picture files ----

class CbuFilesTest : public CodBufTest {
 protected:
  // Counts are in units of 256 bytes, as Part shows: 0x20 units are 8 KB a part.
  static constexpr int kSmallMB = 0x20;
  Bytes Part(int m, uint32_t base, int nMB) { return Cbuf(m, base, size_t(nMB) * 256); }
};

TEST_F(CbuFilesTest, AFullPictureIsBothPartsOneAfterTheOther) {
  constexpr int kFullMB = 0x1FE0;
  // The second 256 bytes lie past the first part (0x1FE0 * 256 = 0x1FE000) and must not reach the
  // file.
  Fill(1, 0x1FDF00, Pattern(0x200, 1));  // the last burst of the first part and one past it
  Fill(1, 0x400000, Pattern(0x100, 2));
  Fill(1, 0x5FDF00, Pattern(0x100, 3));
  VSelMod(1);  // the direct path reads the module selected
  Press({"Ins", "pict", "Enter"});
  Tq27n_SaveCbu(1, kFullMB);
  const Bytes file = File("pict.cbu");
  // Two parts of 0x1FE000 bytes make 0x3FC000 = 4177920 bytes: the first part from 0 followed by
  // the second from 0x400000.
  ASSERT_EQ(file.size(), 4177920u);
  EXPECT_EQ(Bytes(file.begin() + 0x1FDF00, file.begin() + 0x1FE000), Pattern(0x100, 1));
  EXPECT_EQ(Bytes(file.begin() + 0x1FE000, file.begin() + 0x1FE100), Pattern(0x100, 2)) << "0x400000 follows";
  // The file's last 256 bytes come from 0x400000 + 0x1FDF00 = 0x5FDF00.
  EXPECT_EQ(Bytes(file.end() - 0x100, file.end()), Pattern(0x100, 3));
  EXPECT_TRUE(ShownAnywhere("Save pict.cbu"));
}

TEST_F(CbuFilesTest, ALoadIntoAnotherModuleMakesItsBuffersEqual) {
  Fill(0, 0, Pattern(kSmallMB * 256, 5));
  Fill(0, 0x400000, Pattern(kSmallMB * 256, 6));
  // Selecting the codec boards puts the saves and loads on the host path, where the module
  // argument chooses the module.
  VSelCod(0);  // the module number counts on the host path
  Press({"Ins", "pict", "Enter"});
  Tq27n_SaveCbu(0, kSmallMB);
  ASSERT_TRUE(plat::MkDir("elsewhere"));
  // The current folder is changed so that the load must find the file in the program folder
  // itself.
  ASSERT_TRUE(plat::ChDir("elsewhere"));
  Press({"Enter"});
  Tq27n_GetCbu(3, kSmallMB);
  EXPECT_TRUE(ShownAnywhere("Get pict.cbu"));
  EXPECT_EQ(Part(3, 0, kSmallMB), Part(0, 0, kSmallMB));
  EXPECT_EQ(Part(3, 0x400000, kSmallMB), Part(0, 0x400000, kSmallMB));
  // After the load the current folder is the program folder again, not the one entered before.
  EXPECT_EQ(plat::CurDir(), plat::ExePath()) << "left in the program folder";

  // Read at another nMB the file splits elsewhere: the second half of the first part
  // goes to 0x400000.
  Fill(4, 0x400000, Bytes(kSmallMB * 256, 0xEE));
  Press({"Enter"});
  // Reading with half the count per part, the first 0x1000 bytes of the file fill part one and the
  // next 0x1000 bytes, the second half of the saved first part, go to 0x400000.
  Tq27n_GetCbu(4, kSmallMB / 2);
  const Bytes first = Part(0, 0, kSmallMB);
  EXPECT_EQ(Part(4, 0x400000, kSmallMB / 2), Bytes(first.begin() + kSmallMB * 128, first.end()));
  // The byte just past the half-size second part keeps its 0xEE.
  EXPECT_EQ(Cbuf(4, 0x400000 + kSmallMB * 128, 1), Bytes{0xEE});
}

TEST_F(CbuFilesTest, EscEndsOnlyThePartInHandAndAShortFileStopsTheLoad) {
  Fill(2, 0, Pattern(kSmallMB * 256, 7));
  Fill(2, 0x400000, Pattern(kSmallMB * 256, 8));
  VSelMod(2);
  // The typed-ahead Esc ends the first part after one burst, and the second part is then saved
  // whole.
  Press({"Ins", "cut", "Enter", "Esc"});
  Tq27n_SaveCbu(2, kSmallMB);
  Bytes want = Pattern(256, 7);
  const Bytes second = Pattern(kSmallMB * 256, 8);
  want.insert(want.end(), second.begin(), second.end());
  EXPECT_EQ(File("cut.cbu"), want);

  WriteFile("short.cbu", Pattern(300, 1));
  Fill(5, 0, Bytes(0x400, 0xEE));
  Fill(5, 0x400000, Bytes(0x100, 0xEE));
  VSelMod(5);
  Press({"short", "Enter"});
  // The file runs out inside the first part: the second burst is padded with zeros to 512 bytes,
  // and nothing later, nor the second part, is written.
  Tq27n_GetCbu(5, kSmallMB);
  Bytes loaded = Pattern(300, 1);
  loaded.resize(512, 0);
  loaded.resize(0x400, 0xEE);
  EXPECT_EQ(Cbuf(5, 0, 0x400), loaded);
  EXPECT_EQ(Cbuf(5, 0x400000, 0x100), Bytes(0x100, 0xEE)) << "the second part untouched";

  // Esc in the selector touches no file.
  Press({"Esc"});
  // Esc at the selector leaves cut.cbu and module 5 unchanged, even with a different count.
  Tq27n_SaveCbu(2, 1);
  Press({"Esc"});
  Tq27n_GetCbu(5, 1);
  EXPECT_EQ(File("cut.cbu"), want);
  EXPECT_EQ(Cbuf(5, 0, 0x400), loaded);
}

}  // namespace
