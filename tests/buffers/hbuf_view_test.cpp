// The picture memory viewer against the simulated host board's picture memory: its
// screen, its moves, the page clear, the searches, the text and raw saves and the raw
// load.
#include "buffers/hbuf_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "buffers/hbuf_search.h"
#include "console/keycodes.h"
#include "frames.h"
#include "host_files.h"
#include "settings/global_vars.h"
#include "sim/host_services.h"
#include "sim_fixture.h"

namespace {

class HbufViewTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // Frames is installed after SimTest::SetUp, and ShownAnywhere reads frames_->shots, so this
    // pointer has to be set before any test calls View.
    frames_ = &Frames::Install();
  }
  sim::PictureMemory& Hbuf() { return Sim().Find<sim::HostServices>()->Hbuf(); }
  // Bytes into picture memory from a burst.
  void Put(uint32_t burst, const std::string& bytes) {
    // Each burst is read, only the bytes the string covers are overwritten, and then it is written
    // back, so the rest of the last burst keeps its old bytes. For example, 200 bytes from burst
    // 0x100 fill all of 0x100 and the first 72 bytes of 0x101.
    for (size_t at = 0; at < bytes.size(); at += 128) {
      sim::PictureMemory::Burst b = Hbuf().Read(burst + uint32_t(at / 128));
      for (size_t i = 0; i < 128 && at + i < bytes.size(); ++i) b[i] = uint8_t(bytes[at + i]);
      Hbuf().Write(burst + uint32_t(at / 128), b);
    }
  }
  // The byte offset runs past 127 here, because the tests read 512 or 1536 bytes from one starting
  // burst this way.
  std::string Memory(uint32_t burst, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += char(Hbuf().Byte(burst, uint32_t(i)));
    return out;
  }
  // Byte i is (11*i + seed + i/256) mod 256. Since 11*256 is 0 mod 256, the i/256 term is what
  // keeps each 256-byte block from repeating the one before. With seed 1, byte 0 is 1 and byte 256
  // is 2, where it would also be 1 without that term.
  static std::string Pattern(size_t n, int seed) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += char((i * 11 + size_t(seed) + i / 256) & 0xFF);
    return s;
  }
  // Runs the viewer from the address; its address and key at the end.
  int32_t View(int32_t address) {
    // DumpHbuf moves address in place and leaves its ending key in key_. The keys it reads must be
    // queued with Press before this call.
    DumpHbuf("Dump HBUF:", address, key_);
    return address;
  }
  // Searches every row of every kept shot for the text at any column.
  bool ShownAnywhere(const std::string& text) const {
    for (const Frames::Shot& s : frames_->shots)
      for (int r = 1; r <= s.rows; ++r)
        if (s.RowText(r).find(text) != std::string::npos) return true;
    return false;
  }
  std::string File(const std::string& name) { return ReadRaw(progDir_ + "/" + name); }

  Frames* frames_ = nullptr;
  plat::KeyCode key_;
};

// The 256 bytes 0..255 fill bursts 0x40000 and 0x40001. A page is four bursts, each shown as four
// rows of eight big-endian words, so the bursts start on rows 3, 7, 11 and 15.
TEST_F(HbufViewTest, APageShowsFourBurstsOfWordsUnderTheTitleAndTheKeyLines) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += char(i);
  Put(0x40000, bytes);
  Press({"q"});
  EXPECT_EQ(View(0x40000), 0x40000);
  EXPECT_EQ(key_, "Q") << "given back upper-cased";
  EXPECT_EQ(Text(1, 1, 10), "Dump HBUF:");
  EXPECT_EQ(Row(2), std::string(80, ' '));
  EXPECT_EQ(Row(3), "00040000 00010203 04050607 08090A0B 0C0D0E0F 10111213 14151617 18191A1B 1C1D1E1F");
  EXPECT_EQ(Text(4, 1, 17), "         20212223");
  // Burst 0x40001 starts at byte 128, which is 0x80.
  EXPECT_EQ(Text(7, 1, 17), "00040001 80818283");
  EXPECT_EQ(Text(11, 1, 17), "00040002 00000000");
  EXPECT_EQ(Text(15, 1, 8), "00040003");
  EXPECT_EQ(Row(19), std::string(80, ' '));
  // Rows 20 and 23 hold the key legend, with row 19 left blank above them.
  EXPECT_EQ(Row(20), "<->DecPg   <+>IncPg     <N> 001000H <M>     <I>Add    <S>sch16   <F>SavTxt      ");
  EXPECT_EQ(Row(23), "<CPd>      <CPu>      <CLf> 100000H <CRg>   <Q>Quit   <Z>Clr                    ");
}

TEST_F(HbufViewTest, KeysMoveInFixedStepsAndOnlyPgUpAndMinusStopAtZero) {
  struct Case {
    int32_t from;
    std::vector<std::string> keys;
    int32_t to;
  } cases[] = {
      {0x10, {"PgUp"}, 0},         {2, {"-"}, 0},
      {0x30, {"PgUp"}, 0x10},      {6, {"-"}, 2},
      {0, {"N"}, -0x1000},         {0, {"m"}, 0x1000},
      {0, {"O"}, -0x4000},         {0, {"P"}, 0x4000},
      {0, {"Left"}, -0x20000},     {0, {"Right"}, 0x20000},
      {0, {"Ctrl-Left"}, -0x100000}, {0, {"Ctrl-Right"}, 0x100000},
      {0, {"d"}, 1},               {0x10, {"u"}, 0xF},
      {0, {"PgDn"}, 0x20},         {0, {"+"}, 4},
      {0x1234, {"Home"}, 0},       {0x1234, {"End"}, 0x40000},
      {0, {"I", "12ab", "Enter"}, 0x12AB}, {8, {" "}, 8},
      {0x7FFFFFFC, {"+"}, INT32_MIN},  // wraps
  };
  // Each case queues its keys and then Esc. A count of zero keys left shows the viewer consumed
  // every key before Esc ended it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys[0]);
    for (const std::string& k : c.keys) Press({k});
    Press({"Esc"});
    EXPECT_EQ(View(c.from), c.to);
    EXPECT_EQ(key_, KeyEsc);
    EXPECT_EQ(Keys().Left(), 0u);
  }
}

TEST_F(HbufViewTest, UAtZeroGoesBelowZeroAndOtherKeysComeBackUpperCased) {
  // Registers the one fault that reading the page at FFFFFFFF is expected to raise, so the test
  // does not fail on it.
  ExpectProtocolFaults({"picture memory read of 4 bursts runs past burst FFFFFFFF"});
  // The page at FFFFFFFF runs past the last burst: the host refuses the read and the
  // viewer goes on after the error line.
  Press({"U", "F9", "Esc"});
  // u clamps nowhere: from 0 it goes to -1, which is printed as FFFFFFFF.
  EXPECT_EQ(View(0), -1);
  EXPECT_EQ(Text(3, 1, 8), "FFFFFFFF");
  struct Case {
    const char* pressed;
    plat::KeyCode back;
  } cases[] = {{"Q", "Q"}, {"Esc", KeyEsc}, {"Ctrl-PgDn", KeyCtrlPgDnU}, {"Ctrl-PgUp", KeyCtrlPgUp}, {"x", "X"}};
  for (const Case& c : cases) {
    Press({c.pressed});
    EXPECT_EQ(View(0x40), 0x40) << c.pressed;
    EXPECT_EQ(key_, c.back) << c.pressed;
  }
}

// Z writes 0x33 over the four bursts of the page, 512 bytes, and then reads the page again for the
// screen.
TEST_F(HbufViewTest, ZClearsThePageWithThrees) {
  Put(0x100, Pattern(640, 1));
  Press({"Z", "Esc"});
  EXPECT_EQ(View(0x100), 0x100);
  EXPECT_EQ(Memory(0x100, 512), std::string(512, '\x33'));
  // Bytes 512..639 of the pattern sit in burst 0x104, just past the cleared page.
  EXPECT_EQ(Memory(0x104, 128), Pattern(640, 1).substr(512)) << "the next page is left alone";
  EXPECT_EQ(Text(3, 10, 8), "33333333") << "the page read again";
}

TEST_F(HbufViewTest, RawLoadWritesWholePagesAndRefusesOtherLengths) {
  const std::string file = Pattern(1536, 7);
  WriteRaw(progDir_ + "/pic.bin", file);
  Press({"G", "Enter", "100", "Enter", "Esc"});
  // G picks the file with Enter and then takes the hex start address. The 1536 bytes are three
  // 512-byte pages, twelve bursts from 0x100 through 0x10B, and the viewer ends one burst past
  // them at 0x10C.
  EXPECT_EQ(View(0), 0x10C);
  EXPECT_EQ(Memory(0x100, 1536), file);
  EXPECT_EQ(Hbuf().BurstsWritten(), 12u) << "0x100 to 0x10B";
  EXPECT_TRUE(ShownAnywhere("File length ok: 1536"));

  // The burst write count so far, used by the later checks that a refused or cancelled load writes
  // nothing.
  const size_t before = Hbuf().BurstsWritten();
  WriteRaw(progDir_ + "/pic.bin", Pattern(1000, 3));
  Press({"G", "Enter", "x", "Esc"});
  EXPECT_EQ(View(0x200), 0x200);
  // 1000 is not a multiple of 512, so the load is refused before any write.
  EXPECT_TRUE(ShownAnywhere("File length Not Ok (must be multiple of 512 byte): 1000"));
  EXPECT_EQ(Hbuf().BurstsWritten(), before) << "nothing written";
  EXPECT_EQ(Keys().Left(), 0u);

  // Esc in the selector, and an empty start address, load nothing.
  WriteRaw(progDir_ + "/pic.bin", Pattern(512, 3));
  // The first G is cancelled with Esc in the selector. The second picks the file, but an empty
  // address at the prompt loads nothing.
  Press({"G", "Esc", "G", "Enter", "Enter", "Esc"});
  EXPECT_EQ(View(0x300), 0x300);
  EXPECT_EQ(Hbuf().BurstsWritten(), before);
}

// The end address 206 is taken as page 204, and pages 0x200 and 0x204 are saved, 1024 bytes. The
// viewer then stands one page past the last page saved, at 0x208.
TEST_F(HbufViewTest, RawSaveWritesTheBytesInAddressOrderAndLoadsBackExactly) {
  Put(0x200, Pattern(1024, 5));
  // (A key typed during a save would stop it: the viewer's next key comes later.)
  Press({"B", "200", "Enter", "206", "Enter", "Ins", "pic", "Enter"});  // 206 -> 204
  // Esc is queued a second later so it does not arrive while the save runs.
  PressAt(NowMs() + 1000, "Esc");
  EXPECT_EQ(View(0), 0x208);
  // The typed name gets .Bin appended.
  const std::string saved = File("pic.Bin");
  EXPECT_EQ(saved, Pattern(1024, 5));
  EXPECT_EQ(Row(1).substr(0, 10), "Dump HBUF:") << "the viewer's screen after the save";

  Press({"G", "Enter", "800", "Enter", "Esc"});
  // Loading the 1024 bytes at 0x800 moves the viewer to 0x808, one burst past the eight loaded.
  EXPECT_EQ(View(0), 0x808);
  EXPECT_EQ(Memory(0x800, 1024), saved);

  // A range that ends below its start saves an empty file; a key stops a save after the
  // page in hand.
  Press({"B", "300", "Enter", "200", "Enter", "Ins", "none", "Enter"});
  PressAt(NowMs() + 1000, "Esc");
  // Nothing is saved when the end is below the start, and the address stays at 0x300.
  EXPECT_EQ(View(0), 0x300);
  EXPECT_EQ(File("none.Bin"), "");
  // The x typed during the save stops it after the first page, so 512 bytes are saved and the
  // address is 0x204.
  Press({"B", "200", "Enter", "400", "Enter", "Ins", "cut", "Enter", "x", "Esc"});
  EXPECT_EQ(View(0), 0x204);
  EXPECT_EQ(File("cut.Bin"), Pattern(1024, 5).substr(0, 512));
}

TEST_F(HbufViewTest, TextSaveLabelsEachLineWithItsBurst) {
  std::string bytes;  // word w holds w
  // The word at index w holds w, big-endian, so each 128-byte burst holds 32 words.
  for (int w = 0; w < 256; ++w) bytes += std::string{0, 0, char(w >> 8), char(w & 0xFF)};
  Put(0x40, bytes);
  // Start 41 is taken as page 40, and end 44 includes page 44. That makes eight bursts,
  // 0x40..0x47, at two 16-word lines a burst: 16 lines.
  Press({"F", "41", "Enter", "44", "Enter"});  // 41 -> 40
  PressAt(NowMs() + 1000, "Esc");
  EXPECT_EQ(View(0), 0x48);
  std::vector<std::string> lines;
  const std::string text = File("hbuf.txt");
  // Splits on CRLF, and any text after the last CRLF is dropped.
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(text.substr(at, end - at));
  ASSERT_EQ(lines.size(), 16u);
  std::string first = "00000040   ";
  // For w below 16, the word w prints as seven zeros and one hex digit.
  for (int w = 0; w < 16; ++w) first += std::string(7, '0') + "0123456789ABCDEF"[w] + "  ";
  EXPECT_EQ(lines[0], first);
  EXPECT_EQ(lines[1].substr(0, 19), "00000040   00000010");
  EXPECT_EQ(lines[2].substr(0, 19), "00000041   00000020");
  EXPECT_EQ(lines[7].substr(0, 19), "00000043   00000070");
  EXPECT_EQ(lines[8].substr(0, 19), "00000044   00000080") << "the next page";
  // Each line is an 8-digit burst label and 3 spaces, then 16 words of 8 hex digits and 2 spaces
  // each: 11 + 160 = 171.
  EXPECT_EQ(lines[15].size(), 11u + 16u * 10u);
  EXPECT_TRUE(ShownAnywhere("00000043   00000070")) << "printed as well";
}

TEST_F(HbufViewTest, SearchesPrintEachHitsBurstAndWordAndEndOnAKey) {
  // Bytes 23 and 24 are AB and CD, and the explicit length 28 keeps the embedded zero bytes in the
  // string.
  Put(0x200, std::string("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\xAB\xCD\0\0\0", 28));
  // Word 5 is 000000AB, word 6 CD000000: "ABCD" crosses the two words.
  Press({"S", "abcd", "Enter", "x", "Esc"});
  EXPECT_EQ(View(0x200), 0x200) << "the page where the search stopped";
  // A hit prints as the burst and the two-digit hex word index. Across two words, the hit is
  // credited to the word holding the pattern's last byte.
  EXPECT_TRUE(ShownAnywhere("00000200 06")) << "found in word 6";
  EXPECT_FALSE(ShownAnywhere("00000200 05"));

  // Burst 0x240 is 128 bytes, so bytes 136..143 fall in burst 0x241 as its words 2 and 3.
  Put(0x240, std::string(32 * 4 + 8, '\0') + "\x12\x34\x56\x78\x9A\xBC\xDE\xF0");  // words 34, 35
  Press({"L", "H12345678", "Enter", "x", "Esc"});
  EXPECT_EQ(View(0x240), 0x240);
  EXPECT_TRUE(ShownAnywhere("00000241 02"));
  // W searches for the two words in a row and reports the first word of the pair.
  Press({"W", "H12345678", "Enter", "H9ABCDEF0", "Enter", "x", "Esc"});
  EXPECT_EQ(View(0x240), 0x240);
  EXPECT_TRUE(ShownAnywhere("00000241 02"));
  EXPECT_EQ(Keys().Left(), 0u);
}

// For k16 the pattern is four hex characters matched on byte boundaries. carry holds the previous
// page's last byte as two hex characters, or blanks at the start. After each call, carry must hold
// the last word's low byte, for example 78 for 0x12345678.
TEST(HbufPageHits, SixteenBitValuesAreFoundAtEveryBytePositionAndAcrossWords) {
  struct Case {
    std::vector<int32_t> words;
    std::string pattern, carry;
    std::vector<int> hits;
  } cases[] = {
      {{0x12345678}, "1234", "  ", {0}},
      {{0x12345678}, "3456", "  ", {0}},
      {{0x12345678}, "5678", "  ", {0}},
      {{0x12345678}, "2345", "  ", {}},           // not on a byte boundary
      {{0x000000AB, int32_t(0xCD000000)}, "ABCD", "  ", {1}},
      {{int32_t(0xCD000000)}, "ABCD", "AB", {0}},  // the previous page's last byte
      {{0x12345678}, "  12", "  ", {0}},           // the blanks before the first word
      {{0x12345678}, "123", "  ", {}},
      {{0x56780000, 0x56785678}, "5678", "  ", {0, 1}},  // one hit a word
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    HbufPattern p;
    p.kind = HbufSearchKind::k16;
    p.text = c.pattern;
    std::string carry = c.carry;
    std::vector<int> hits;
    HbufPageHits(p, c.words, carry, hits);
    EXPECT_EQ(hits, c.hits);
    // This carry is what the next page's search starts from.
    EXPECT_EQ(carry, Hex(uint32_t(c.words.back()) & 0xFF, 2));
  }
}

// k64 matches first and second in consecutive words, giving hits 0 and 3. k32 matches first alone,
// giving every index that holds 1.
TEST(HbufPageHits, WordPairsAreFoundWithinOnePageOnly) {
  HbufPattern p;
  p.kind = HbufSearchKind::k64;
  p.first = 1;
  p.second = 2;
  std::string carry;
  std::vector<int> hits;
  HbufPageHits(p, std::vector<int32_t>{1, 2, 1, 1, 2, 1}, carry, hits);
  EXPECT_EQ(hits, (std::vector<int>{0, 3}));
  p.kind = HbufSearchKind::k32;
  // The expected {0,2,3,5} holds none of the k64 run's hits, so each call leaves only its own hits
  // in the vector.
  HbufPageHits(p, std::vector<int32_t>{1, 2, 1, 1, 2, 1}, carry, hits);
  EXPECT_EQ(hits, (std::vector<int>{0, 2, 3, 5}));
}

TEST_F(HbufViewTest, HShowsTheHelpFileOfTheCurrentFolder) {
  // The help file is looked up in the current program folder, so the test copies it there.
  std::filesystem::copy_file(std::string(Q3M_TESTS_DIR) + "/../src/buffers/DumpHbuf.hlp",
                             progDir_ + "/DumpHbuf.hlp");
  // The first Esc leaves the help and the second ends the viewer, which redraws its title.
  Press({"H", "Esc", "Esc"});
  EXPECT_EQ(View(0), 0);
  EXPECT_TRUE(ShownAnywhere("File: DumpHbuf.hlp"));
  EXPECT_TRUE(ShownAnywhere("DumpHbuf - picture memory (HBUF) viewer"));
  EXPECT_EQ(Text(1, 1, 10), "Dump HBUF:");
}

}  // namespace
