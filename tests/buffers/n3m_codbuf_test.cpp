// The generation-3 codec buffer tools against the simulated generation-3 codec modules:
// the viewer through the firmware's buffer commands (screen, moves, selection, clear,
// live reread, save, help), the fill and fixed pattern, the table dump, the register
// windows and their viewer, and the modules' word registers.
#include "buffers/n3m_codbuf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../access/codec_support.h"
#include "access/codec_regs.h"
#include "buffers/codec_mem_cmds.h"
#include "settings/global_vars.h"
#include "sim/codec_dsp.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A register access of the codec tunnel as the module found it (generation 3: writes
// carry 2-byte addresses).
struct RegAccess {
  // The first byte of the tunnel frame, from 8 to 11. Operations 9 and 11 are reads with a 4-byte
  // address, operation 10 writes one byte and operation 8 writes two bytes.
  int op;
  uint32_t address;
  uint32_t value;  // a write's value; 0 for a read
  bool operator==(const RegAccess&) const = default;
};
// gtest prints this when a comparison fails. The address and value are printed in hex, and the
// stream is switched back to decimal so that later output is unaffected.
std::ostream& operator<<(std::ostream& o, const RegAccess& a) {
  return o << "{op " << a.op << " @" << std::hex << a.address << " = " << a.value << std::dec << "}";
}

// Runs the generation-3 tools with module range 0 to 7 and window bases 0x1440 (internal) and
// 0x14A0 (external). Tests may move these values before they call the code.
class N3mCodbufTest : public CodecTest {
 protected:
  void SetUp() override {
    CodecTest::SetUp();
    Install("codec.generation = 3");
    // Zero here keeps the generation-3 register behaviour. The word-register test sets it to 1 to
    // get generation 4.
    G.gEnN4M = 0;
    G.gMod0 = 0;
    // The M key steps the module up to gMod1 and then wraps back to gMod0.
    G.gMod1 = 7;
    G.gN3mCodBuf = 0x1440;
    G.gN3mCodBufE = 0x14A0;
  }
  // This is the simulated codec DSP. Tests read buffer words back from it by module, select and
  // word address.
  sim::CodecDsp& Dsp() { return *Sim().Find<sim::CodecDsp>(); }
  // Bytes of a codec buffer through the firmware command, at a word address.
  void Put(int module, int channel, int buffer, uint32_t word, const std::vector<int32_t>& bytes) {
    // The word count is the byte count divided by 4, so any trailing bytes short of a whole word
    // are dropped.
    WriteCodbuf(module, channel, buffer, int(bytes.size() / 4), word, bytes);
  }
  std::string File(const std::string& name) {
    // Opened in binary so that CRLF line ends and raw saved bytes reach the test unchanged.
    std::ifstream in(progDir_ + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    // A missing file also gives an empty string. Checks for an empty file therefore pair this with
    // FileThere.
    return s.str();
  }
  bool FileThere(const std::string& name) { return std::filesystem::exists(progDir_ + "/" + name); }
  bool ShownAnywhere(const std::string& text) const {
    // Searches every captured screen shot, not only the final screen, so text that was drawn and
    // then overwritten still counts. Rows are numbered from 1.
    for (const Frames::Shot& s : frames_->shots)
      for (int r = 1; r <= s.rows; ++r)
        if (s.RowText(r).find(text) != std::string::npos) return true;
    return false;
  }
  // The codec buffer frames (0x2F) sent.
  std::vector<Bytes> BufferFrames() const {
    std::vector<Bytes> out;
    for (const TunnelSent& s : sent_)
      if (!s.frame.empty() && s.frame[0] == 0x2F) out.push_back(s.frame);
    return out;
  }
  // The register accesses sent (operations 8 to 11).
  std::vector<RegAccess> RegAccesses() const {
    std::vector<RegAccess> out;
    for (const TunnelSent& s : sent_) {
      const Bytes& f = s.frame;
      // Any frame that is not a register operation is skipped.
      if (f.empty() || f[0] < 8 || f[0] > 11) continue;
      if (f[0] == 9 || f[0] == 11) {
        // A read carries its full address in bytes 4 to 7, low byte first. Its value is recorded
        // as 0.
        out.push_back({f[0], uint32_t(f[4] | f[5] << 8 | f[6] << 16 | f[7] << 24), 0});
      } else {
        const int width = f[0] == 10 ? 1 : 2;
        // A write's value starts at byte 6, low byte first. A 2-byte write adds byte 7 as the high
        // byte, so {8, 0x14A2, 0x91A2} has 0xA2 in byte 6 and 0x91 in byte 7.
        uint32_t v = f[6];
        if (width == 2) v |= uint32_t(f[7]) << 8;
        // A write carries a 2-byte address in bytes 4 and 5.
        out.push_back({f[0], uint32_t(f[4] | f[5] << 8), v});
      }
    }
    return out;
  }
  // The word address is bytes 4 to 7, low byte first. For example, bytes 00 10 00 00 give 0x1000.
  static uint32_t WordAddress(const Bytes& f) { return uint32_t(f[4] | f[5] << 8 | f[6] << 16 | f[7] << 24); }

  // Far enough ahead for a key to come only when the program waits for one.
  static constexpr int64_t kLater = 3600000;
  // A screen row without its trailing blanks.
  std::string Line(int row) const {
    std::string r = Row(row);
    // For a row of blanks only, find_last_not_of returns npos, npos + 1 wraps to 0, and the whole
    // row is erased to an empty string.
    return r.erase(r.find_last_not_of(' ') + 1);
  }

  // The viewer writes its module, channel and buffer back through these members. The non-zero
  // starting channel and buffer make it visible when the viewer sets them to 0.
  int module_ = 0, channel_ = 5, buffer_ = 7;
  void View(std::initializer_list<std::string> keys) {
    // The keys are queued before the call and the viewer consumes them in order. The last key must
    // be Esc, or the viewer would keep waiting.
    Press(keys);
    N3m_CodBufView(module_, channel_, buffer_);
  }
};

// ---- The viewer through the firmware's buffer commands ----

TEST_F(N3mCodbufTest, TheViewerShowsWordsFromTheirFirstByteUpAndReadsFourWordsAFrame) {
  // Bytes 1, 2, 3, 4 appear as 04030201 because the word's first byte is its lowest.
  Put(0, 0, 0, 0, {1, 2, 3, 4, 0xA0, 0xB1, 0xC2, 0xD3});
  // Word 0x7F is the last on screen: 16 rows (3 to 18) of 8 words make 128 words.
  Put(0, 0, 0, 0x7F, {0x11, 0x22, 0x33, 0x44});
  // Buffer 1 is never selected here, so its word must not appear.
  Put(0, 0, 1, 0, {9, 9, 9, 9});
  // Clearing the sent frames leaves only the viewer's own frames to count.
  sent_.clear();
  View({"Esc"});
  EXPECT_EQ(channel_, 0);
  EXPECT_EQ(buffer_, 0);
  EXPECT_EQ(Text(1, 1, 10), "<M> nMod:0");
  EXPECT_EQ(Text(1, 20, 9), "<C> nCh:0");
  EXPECT_EQ(Text(1, 40, 15), "<T> Main CodBuf");
  EXPECT_EQ(Text(1, 70, 9), "<L> Lp: 0");
  EXPECT_EQ(Row(3).substr(0, 33), "000000 04030201 D3C2B1A0 00000000");
  EXPECT_EQ(Text(4, 1, 6), "000008");
  std::string last = "000078";
  for (int w = 0; w < 7; ++w) last += " 00000000";
  // Row 18 starts at word 0x78 and ends with word 0x7F. The row is padded with two blanks to 80
  // columns.
  EXPECT_EQ(Row(18), last + " 44332211  ");
  EXPECT_EQ(Row(19), std::string(80, ' '));
  EXPECT_EQ(Line(20), "<ESC> <Rg><Lf><Up><Dn><Pu><Pd><CPu><CPd><Ho><End>  <S>   <I>   <H>   <Z>Clear");
  const std::vector<Bytes> frames = BufferFrames();
  // 128 words at 4 words a frame give 32 frames.
  ASSERT_EQ(frames.size(), 32u) << "one screen: two frames a line, read once without a key";
  // Byte 2 is the select (0: main buffer of channel 0, read). Byte 3 is the word count minus one,
  // and the address is 0.
  EXPECT_EQ(frames[0], (Bytes{0x2F, 0xFF, 0x00, 0x03, 0, 0, 0, 0}));
  EXPECT_EQ(WordAddress(frames[1]), 4u);
  // Frame 31 starts at 31 × 4 = 0x7C.
  EXPECT_EQ(WordAddress(frames[31]), 0x7Cu);
}

TEST_F(N3mCodbufTest, TheMovingKeysStepTheAddressWithinItsLimits) {
  const struct {
    std::vector<std::string> keys;
    const char* first;  // the address of row 3 afterwards
  } cases[] = {
      {{"Up"}, "000000"},
      {{"End"}, "3FFF80"},
      {{"End", "PgDn"}, "3FFF80"},
      {{"End", "Down"}, "3FFF80"},
      {{"Right"}, "100000"},
      {{"Right", "Left", "Left"}, "000000"},
      {{"PgDn"}, "000080"},
      {{"+", "+", "-"}, "000080"},
      {{"PgDn", "PgUp"}, "000000"},
      {{"Ctrl-PgDn"}, "000800"},
      {{"Ctrl-PgDn", "Ctrl-PgDn", "Ctrl-PgUp"}, "000800"},
      {{"Down"}, "000008"},
      {{"End", "Up"}, "3FFF78"},
      {{"End", "Home"}, "000000"},
      {{"I", " 1F00", "Enter"}, "001F00"},
      {{"Down", "I", "Enter"}, "000008"},
      {{"I", "FFFFFF", "Enter"}, "3FFF80"},
      {{"x", "?"}, "000000"},
  };
  // Each viewer call starts again from address 0. The Right case gives 0x100000 right after a case
  // that ended at 0x3FFF80, which shows this.
  for (const auto& c : cases) {
    for (const std::string& k : c.keys) Press({k});
    View({"Esc"});
    // End stops at 0x3FFF80, the last screen of 0x400000 words. Right steps 0x100000, PgDn and +
    // step one screen (0x80), Down steps one row (8), and Ctrl-PgDn steps 0x800. A typed address
    // above the end clamps to the last screen, and an empty entry keeps the current address.
    EXPECT_EQ(Text(3, 1, 6), c.first) << c.keys[0] << " ... (" << c.keys.size() << " keys)";
  }
  EXPECT_EQ(Row(23), std::string(80, ' ')) << "the address prompt is blanked";
}

TEST_F(N3mCodbufTest, ModuleChannelAndBufferKeysChooseTheBufferRead) {
  // Module range 1 to 3. Starting from 2, M gives 3 and then wraps to 1.
  G.gMod0 = 1;
  G.gMod1 = 3;
  module_ = 2;
  View({"M", "Esc"});
  EXPECT_EQ(module_, 3);
  View({"M", "Esc"});
  EXPECT_EQ(module_, 1) << "past gMod1: gMod0";
  EXPECT_EQ(Text(1, 1, 10), "<M> nMod:1");

  Put(1, 0, 1, 0, {0xAA, 0xBB, 0xCC, 0xDD});
  Put(1, 1, 0, 0, {0x01, 0x02, 0x03, 0x04});
  sent_.clear();
  // T switches to buffer 1. The viewer reads one screen before the key and one after it, 64 frames
  // in all.
  View({"T", "Esc"});
  EXPECT_EQ(buffer_, 1);
  EXPECT_EQ(Text(1, 40, 15), "<T> Sec CodBuf ");
  EXPECT_EQ(Text(3, 8, 8), "DDCCBBAA");
  std::vector<Bytes> frames = BufferFrames();
  ASSERT_EQ(frames.size(), 64u);
  // The selects seen here fit 2 × buffer + channel: channel 0 buffer 1 gives 2, and channel 1
  // buffer 0 gives 1.
  EXPECT_EQ(frames[32][2], 0x02) << "the secondary buffer's select byte";
  EXPECT_EQ(sent_[0].Module(), 1);

  sent_.clear();
  View({"C", "Esc"});
  EXPECT_EQ(channel_, 1);
  EXPECT_EQ(buffer_, 0) << "set to 0 on entry";
  EXPECT_EQ(Text(1, 20, 9), "<C> nCh:1");
  EXPECT_EQ(Text(3, 8, 8), "04030201");
  EXPECT_EQ(BufferFrames().back()[2], 0x01);
}

TEST_F(N3mCodbufTest, ZClearsTheScreensWordsFromTheCurrentAddress) {
  Put(0, 0, 0, 0x88, {1, 2, 3, 4});
  sent_.clear();
  // PgDn then Down put the current address at 0x80 + 8 = 0x88.
  View({"PgDn", "Down", "Z", "Esc"});
  std::vector<Bytes> writes;
  for (const Bytes& f : BufferFrames())
    if (f[2] & 0x80) writes.push_back(f);
  ASSERT_EQ(writes.size(), 32u);
  for (size_t k = 0; k < writes.size(); ++k) {
    EXPECT_EQ(writes[k][2], 0x80);
    EXPECT_EQ(writes[k][3], 3) << "4 words a write";
    // Each write covers 4 words, so the 32 writes cover words 0x88 to 0x107, one full screen.
    EXPECT_EQ(WordAddress(writes[k]), 0x88u + 4 * k);
    // The clear value is 0x11 in every byte, not zero. Bytes 8 to 23 carry the 16 data bytes.
    EXPECT_EQ(Bytes(writes[k].begin() + 8, writes[k].begin() + 24), Bytes(16, 0x11));
  }
  EXPECT_EQ(Dsp().Word(0, 0, 0x88), 0x11111111u);
  EXPECT_EQ(Dsp().Word(0, 0, 0x107), 0x11111111u);
  // Word 0x108 lies just past the cleared screen, so it keeps its zero.
  EXPECT_EQ(Dsp().Word(0, 0, 0x108), 0u);
  EXPECT_EQ(Text(3, 8, 8), "11111111") << "drawn again after the clear";
}

TEST_F(N3mCodbufTest, TheLiveFlagRereadsTheBufferEveryTenMilliseconds) {
  Press({"L"});
  PressAt(NowMs() + 200, "Esc");
  N3m_CodBufView(module_, channel_, buffer_);
  EXPECT_EQ(Text(1, 70, 9), "<L> Lp: 1");
  // Each reread of a screen sends 32 frames.
  const size_t screens = BufferFrames().size() / 32;
  // At one reread every 10 ms, 200 ms gives about 20 screens. The range allows for timing spread.
  EXPECT_GE(screens, 10u);
  EXPECT_LE(screens, 25u);
}

TEST_F(N3mCodbufTest, SWritesTheWordsOfTheStretchMostSignificantByteFirst) {
  Put(0, 0, 0, 0x10, {1, 2, 3, 4, 5, 6, 7, 8});
  Put(0, 0, 0, 0x1F, {0xF1, 0xF2, 0xF3, 0xF4});
  // A key stops the save: the viewer's Esc comes after it.
  PressAt(NowMs() + kLater, "Esc");
  // The keys are: S, start 0x11, end 0x1F, then Ins and the name cb in the file selector.
  View({"S", "11", "Enter", "1F", "Enter", "Ins", "cb", "Enter"});
  const std::string saved = File("cb.Bin");
  // 0x10 to 0x1F is 16 words of 4 bytes each, 64 bytes in all. The last 4-word frame starts at
  // 0x1C and reaches 0x1F.
  ASSERT_EQ(saved.size(), 64u) << "0x10 to 0x1F: the start rounded down to 0x10, the end to 0x1C";
  // The word at 0x10 holds bytes 1, 2, 3, 4, which is the value 0x04030201. It is saved as 04 03
  // 02 01.
  EXPECT_EQ(saved.substr(0, 8), std::string("\x04\x03\x02\x01\x08\x07\x06\x05", 8));
  // Word 0x1F is the sixteenth word, so it sits at offset 15 × 4 = 60.
  EXPECT_EQ(saved.substr(60, 4), std::string("\xF4\xF3\xF2\xF1", 4));
  EXPECT_TRUE(ShownAnywhere("Save to file (Bin Mode)"));
  EXPECT_TRUE(ShownAnywhere("Start add for save (hexa)? 11"));
  EXPECT_TRUE(ShownAnywhere("Save HBUF data to file"));
  EXPECT_EQ(Text(1, 1, 10), "<M> nMod:0") << "the viewer drawn again";

  // The same name again: the file is replaced; an end below the start leaves it empty.
  PressAt(NowMs() + kLater, "Esc");
  // The extra Enter and Y answer the prompt about the existing file.
  View({"S", "20", "Enter", "10", "Enter", "Ins", "cb", "Enter", "Enter", "Y"});
  EXPECT_TRUE(FileThere("cb.Bin"));
  EXPECT_EQ(File("cb.Bin"), "");

  // Esc in the selector writes nothing.
  sent_.clear();
  View({"S", "0", "Enter", "10", "Enter", "Esc", "Esc"});
  // The screen is read once on entry and once on the redraw, 32 frames each. No save frames are
  // sent.
  EXPECT_EQ(BufferFrames().size(), 64u) << "the screen before and after, nothing for a save";
}

TEST_F(N3mCodbufTest, HShowsTheHelpFileThatComesWithTheProgram) {
  // The help file is copied from the source tree into the program folder, where the viewer looks
  // for it.
  std::filesystem::copy_file(std::string(Q3M_TESTS_DIR) + "/../src/codec_base/CodBuf.hlp", progDir_ + "/CodBuf.hlp");
  View({"H", "Esc", "Esc"});
  EXPECT_TRUE(ShownAnywhere("File: CodBuf.hlp"));
  EXPECT_EQ(Text(1, 1, 10), "<M> nMod:0");
}

// ---- Fill, pattern and table dump ----

TEST_F(N3mCodbufTest, FillWritesBlocksOf64KBOfFFFromTheTypedAddress) {
  // Start 0x1000 and two blocks. A block is 0x4000 words (64 KB), so the screen shows 001000 and
  // then 005000.
  Press({"1000", "Enter", "2", "Enter"});
  // Queued far ahead, this key is only taken by the closing pause. An earlier key would end the
  // fill after one block.
  PressAt(NowMs() + kLater, "x");  // for the closing pause only
  FillCodbuf(2, 1, 0);
  EXPECT_EQ(Row(1).substr(0, 62), "Clear codec Codbuf         nMod: 2        nCh: 1     CodBuf: 0");
  EXPECT_EQ(Text(3, 1, 18), "Start add (hexa)? ");
  EXPECT_TRUE(ShownAnywhere("001000  005000  "));
  const std::vector<Bytes> frames = BufferFrames();
  // Two blocks are 0x8000 words, and at 4 words a frame that is 8192 frames.
  ASSERT_EQ(frames.size(), 8192u);
  // Select 0x81 is a write (bit 7) to channel 1's main buffer. Sixteen bytes of FF follow the
  // address, and the frame is padded with zeros to 32 bytes.
  EXPECT_EQ(frames[0], (Bytes{0x2F, 0xFF, 0x81, 0x03, 0x00, 0x10, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(WordAddress(frames.back()), 0x1000u + 0x8000 - 4);
  EXPECT_EQ(sent_[0].Module(), 2);
  // Word 0x8FFF is the last one filled (0x1000 + 0x8000 − 1).
  EXPECT_EQ(Dsp().Word(2, 1, 0x8FFF), 0xFFFFFFFFu);
  EXPECT_EQ(Dsp().Word(2, 1, 0x9000), 0u);
  EXPECT_TRUE(ShownAnywhere("Press any key to continue"));
  EXPECT_EQ(Keys().Left(), 0u);

  // An empty start line: one block at 0. A key ends the fill after its block, with no
  // closing pause.
  sent_.clear();
  // Clearing the old shots keeps the first run's text from matching here.
  frames_->shots.clear();
  Press({"Enter", "x"});
  FillCodbuf(0, 0, 0);
  // One block of 0x4000 words is 4096 frames.
  ASSERT_EQ(BufferFrames().size(), 4096u);
  EXPECT_EQ(WordAddress(BufferFrames()[0]), 0u);
  EXPECT_TRUE(ShownAnywhere("000000  "));
  EXPECT_FALSE(ShownAnywhere("Press any key to continue"));
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(N3mCodbufTest, ThePatternGoesToItsThreeFixedPlaces) {
  // The only key is taken by the closing pause, since the pattern asks for no input.
  Press({"x"});
  WrCodbufPattern(1, 0, 0);
  EXPECT_EQ(Keys().Left(), 0u) << "it asks nothing";
  EXPECT_EQ(Row(1).substr(0, 62), "Clear codec Codbuf         nMod: 1        nCh: 0     CodBuf: 0");
  const std::vector<Bytes> frames = BufferFrames();
  ASSERT_EQ(frames.size(), 3u);
  const uint32_t at[] = {0x2E900, 0x837A0, 0xD8640};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(WordAddress(frames[k]), at[k]);
    // Select 0x80 is a write to the main buffer of channel 0, with 4 words.
    EXPECT_EQ(Bytes(frames[k].begin() + 2, frames[k].begin() + 4), (Bytes{0x80, 0x03}));
    EXPECT_EQ(Bytes(frames[k].begin() + 8, frames[k].begin() + 24),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}));
  }
  // The last four data bytes FF FF FF 00 form the fourth word, 0x00FFFFFF, because the first byte
  // is the lowest.
  EXPECT_EQ(Dsp().Word(1, 0, 0x837A3), 0x00FFFFFFu);
  EXPECT_TRUE(ShownAnywhere("Press any key to continue"));
}

TEST_F(N3mCodbufTest, TheTableDumpWritesEachRowsEighteenBytesAsALine) {
  DumpCodTblToFile("AnaC.tbl", 5, 0);
  // The table number's low byte goes to 0x147D and its high byte to 0x147E.
  EXPECT_EQ(Regs().Reg(0, 0x147D, 1), 5u);
  EXPECT_EQ(Regs().Reg(0, 0x147E, 1), 0u);
  EXPECT_EQ(Regs().Reg(0, 0x15E4, 1), 0u);
  const std::string text = File("AnaC.tbl");
  // The file holds 4096 rows of 36 hex digits plus CRLF: 4096 × 38 = 155648 bytes.
  EXPECT_EQ(text.size(), 155648u);
  EXPECT_EQ(text.substr(0, 38), "05060708090A0B0C0D0E0F10111213141516\r\n");
  EXPECT_EQ(text.substr(38, 38), "1718191A1B1C1D1E1F202122232425262728\r\n");
  // Row 4095 of table 5: (5 + 18 x 4095) AND 0xFF = 0xF3.
  EXPECT_EQ(text.substr(text.size() - 38), "F3F4F5F6F7F8F9FAFBFCFDFEFF0001020304\r\n");
  // The progress counter ends on the last row, 4095.
  EXPECT_EQ(Text(1, 60, 5), " 4095");
  EXPECT_EQ(RegAccesses()[0], (RegAccess{10, 0x147D, 5}));

  // A table above 255 goes to both registers.
  sent_.clear();
  // 0x102 puts 1 in 0x147E. The simulated table starts at 0x102 AND 0xFF = 2, so the file begins
  // 020304.
  DumpCodTblToFile("AnaC.tbl", 0x102, 3);
  EXPECT_EQ(Regs().Reg(3, 0x147E, 1), 1u);
  EXPECT_EQ(File("AnaC.tbl").substr(0, 6), "020304");
}

// ---- The register windows ----

TEST_F(N3mCodbufTest, SelCodbufWinLoadsTheAddressInEitherEncoding) {
  SelCodbufWin(0x123456, 1, 0, 0);
  // The internal window's address bytes are 0x123456 × 8 = 0x91A2B0, high byte first. A read opens
  // with control 0, loads the address, sets control 2 and then makes the dummy read at 0x1443.
  EXPECT_EQ(RegAccesses(), (std::vector<RegAccess>{{10, 0x1447, 0},
                                                   {10, 0x1444, 0x91},
                                                   {10, 0x1445, 0xA2},
                                                   {10, 0x1446, 0xB0},
                                                   {10, 0x1447, 2},
                                                   {11, 0x1443, 0}}));
  const struct {
    uint32_t address;
    int direction, external;
    std::vector<RegAccess> want;
  } cases[] = {
      {0x200001, 1, 0, {{10, 0x1447, 0}, {10, 0x1444, 0}, {10, 0x1445, 0}, {10, 0x1446, 9}, {10, 0x1447, 2},
                        {11, 0x1443, 0}}},
      {0x10, 0, 0, {{10, 0x1447, 1}, {10, 0x1444, 0}, {10, 0x1445, 0}, {10, 0x1446, 0x80}, {10, 0x1447, 3}}},
      {0x123456, 1, 1, {{10, 0x14A4, 0}, {8, 0x14A2, 0x91A2}, {8, 0x14A3, 0xB000}, {10, 0x14A4, 2}}},
      {0x3FFF80, 1, 1, {{10, 0x14A4, 0}, {8, 0x14A2, 0xFFFC}, {8, 0x14A3, 0x0001}, {10, 0x14A4, 2}}},
      {0x21, 2, 1, {{10, 0x14A4, 1}, {8, 0x14A2, 1}, {8, 0x14A3, 0x0800}, {10, 0x14A4, 3}}},
  };
  for (const auto& c : cases) {
    sent_.clear();
    SelCodbufWin(c.address, c.direction, 0, c.external);
    // Writing 0 to the control register closes the window, so each case expects that write as its
    // last access.
    WrCod(c.external ? 0x14A4 : 0x1447, 0, 0);
    std::vector<RegAccess> want = c.want;
    want.push_back({10, c.external ? 0x14A4u : 0x1447u, 0});
    EXPECT_EQ(RegAccesses(), want) << std::hex << c.address << " external " << c.external;
  }
}

TEST_F(N3mCodbufTest, BothWindowsReachTheWordsOfTheBufferCommands) {
  // Word 0x3FFFFF is the buffer's last word. The external read past it must wrap to word 0.
  Put(0, 0, 0, 0x3FFFFF, {0x44, 0x33, 0x22, 0x11});
  Put(0, 0, 0, 0x123456, {0x04, 0x03, 0x02, 0x01, 0x08, 0x07, 0x06, 0x05});
  std::string a, b, c;
  // Internal: after the dummy read, B + 0 is bits 31-24; each read of B + 3 steps on.
  SelCodbufWin(0x123456, 1, 0, 0);
  std::string word;
  for (int w = 0; w < 2; ++w)
    for (uint32_t k = 0; k < 4; ++k) {
      // Four reads give one word, with its bytes from bits 31-24 down to bits 7-0.
      RdCod(0x1440 + k, a, 0);
      word += a;
    }
  EXPECT_EQ(word, "0102030405060708");
  WrCod(0x1447, 0, 0);
  // External: no dummy read; bits 31-16 first.
  SelCodbufWin(0x3FFFFF, 1, 0, 1);
  // The external window gives two 16-bit reads a word, high half first.
  RdCod16Hex(0x14A0, a, 0);
  RdCod16Hex(0x14A0, b, 0);
  RdCod16Hex(0x14A0, c, 0);
  EXPECT_EQ(a + b, "11223344");
  EXPECT_EQ(c, "0000") << "word 0: the address wraps";
  WrCod(0x14A4, 0, 0);

  // Writes: the internal window stores at B + 3, the external one at the second half.
  G.gN3mCodBuf = 0x16C0, G.gN3mCodBufE = 0x16E0;
  SelCodbufWin(0x40, 0, 5, 0);
  const int bytes8[] = {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02, 0x03, 0x04};
  // The bytes go to B + 0 through B + 3, and the word is stored when B + 3 is written. Eight
  // writes store words 0x40 and 0x41.
  for (int k = 0; k < 8; ++k) WrCod(0x16C0 + uint32_t(k % 4), bytes8[k], 5);
  // Base + 7 is the internal control register. Writing 0 closes the window.
  WrCod(0x16C7, 0, 5);
  SelCodbufWin(0x42, 0, 5, 1);
  // The high half comes first, so these two writes give 0xCAFEF00D.
  WrCod16W(0x16E0, 0xCAFE, 5);
  WrCod16W(0x16E0, 0xF00D, 5);
  // Base + 4 is the external control register.
  WrCod(0x16E4, 0, 5);
  EXPECT_EQ(Dsp().Word(5, 3, 0x40), 0xDEADBEEFu) << "channel 2 secondary: select 3";
  EXPECT_EQ(Dsp().Word(5, 3, 0x41), 0x01020304u);
  EXPECT_EQ(Dsp().Word(5, 3, 0x42), 0xCAFEF00Du);
  std::vector<int32_t> bytes(4);
  ReadCodbuf(5, 1, 1, 1, 0x40, bytes);
  // ReadCodbuf returns the word's bytes lowest first, the reverse of the window's order.
  EXPECT_EQ(bytes, (std::vector<int32_t>{0xEF, 0xBE, 0xAD, 0xDE})) << "the fourth byte is bits 31-24";
}

TEST_F(N3mCodbufTest, Generation3SixteenBitRegistersAreWordRegisters) {
  const auto both = [&] {
    // The second write is one address up and would overlap the first if the registers were
    // byte-addressed.
    WrCod16W(0x0F10, 0x1234, 1);
    WrCod16W(0x0F11, 0x5678, 1);
    std::string word, low;
    RdCod16Hex(0x0F10, word, 1);
    RdCod(0x0F10, low, 1);
    return word + " " + low;
  };
  EXPECT_EQ(both(), "1234 34") << "generation 3: the access at 0x0F11 leaves 0x0F10 alone";
  // Installs the default settings. Together with gEnN4M = 1, this gives the generation-4
  // behaviour.
  Install("");
  G.gEnN4M = 1;
  EXPECT_EQ(both(), "7834 34") << "generation 4: two bytes from the address";
}

TEST_F(N3mCodbufTest, WindowAccessesOutOfOrderAreProtocolFaults) {
  // The calls below raise these faults in order.
  ExpectProtocolFaults({"a data register read while no read runs", "a data register write while no write runs",
                        "control value 0x5", "an access of 0x14A1, no register", "a 16-bit access of the 8-bit"});
  std::string v;
  RdCod(0x1440, v, 0);
  WrCod(0x14C3, 1, 0);
  WrCod(0x1647, 5, 0);
  RdCod(0x14A1, v, 0);
  WrCod16W(0x1443, 1, 0);  // and no write runs
  // The 16-bit write at 0x1443 raises two faults, so there are six faults for five calls.
  EXPECT_EQ(ProtocolFaults().size(), 6u);
}

// ---- The window viewer ----

TEST_F(N3mCodbufTest, TheWindowViewerShowsTheBufferWordsThroughEitherWindow) {
  Put(0, 0, 0, 0, {1, 2, 3, 4});
  Put(0, 0, 0, 0x7F, {0x11, 0x22, 0x33, 0x44});
  for (const char* ext : {"0", "1"}) {
    // On the second pass E switches the viewer to the external window. The same words must appear
    // as on the first pass.
    if (ext[0] == '1') Press({"E"});
    Press({"Esc"});
    Cod16AccessView();
    EXPECT_EQ(Text(1, 1, 10), "<M> nMod:0");
    EXPECT_EQ(Text(1, 20, 18), "<1><2><T> Ch1 Main");
    EXPECT_EQ(Text(1, 40, 8), "000014A0");
    EXPECT_EQ(Text(1, 55, 10), std::string("<E> Ext: ") + ext);
    EXPECT_EQ(Text(1, 70, 9), "<L> Lp: 0");
    // Row 3 shows word 0, and row 18, column 71 shows word 0x7F, the same layout as the buffer
    // viewer.
    EXPECT_EQ(Text(3, 1, 25), "000000 04030201 00000000 ");
    EXPECT_EQ(Text(18, 1, 6), "000078");
    EXPECT_EQ(Text(18, 71, 8), "44332211");
    EXPECT_EQ(Line(20), "<ESC> <Up><Dn><Pu><Pd><CPu><CPd><Ho><End> <I>    <Z>Clear");
  }
}

TEST_F(N3mCodbufTest, TheMarkerFFD9ColoursItsWordAcrossWordBoundaries) {
  Put(0, 0, 0, 0, {0x34, 0xD9, 0xFF, 0x12});        // 12FFD934
  Put(0, 0, 0, 2, {0x00, 0x00, 0x00, 0xFF});        // FF000000: FF at its start
  Put(0, 0, 0, 4, {0xFF, 0x00, 0x00, 0x00});        // 000000FF
  Put(0, 0, 0, 5, {0x00, 0x00, 0x00, 0xD9});        // D9000000: the second word of FF D9
  Put(0, 0, 0, 7, {0xFF, 0x00, 0x00, 0x00});        // 000000FF, the line's last word
  Put(0, 0, 0, 8, {0x00, 0x00, 0x00, 0xD9});        // next line's first word
  Put(0, 0, 0, 16, {0xF0, 0xD9, 0xFF, 0x00});       // 00FFD9F0: bytes FF D9 inside the word
  Put(0, 0, 0, 24, {0x9F, 0xFD, 0x0F, 0x00});       // 000FFD9F: digits FFD9 off the byte boundary
  Press({"Esc"});
  Cod16AccessView();
  // A word's column: a 6-digit address and a blank, then 9 columns a word (8 digits and a blank).
  const auto fg = [&](int row, int word) { return Fg(row, 8 + 9 * word); };
  EXPECT_EQ(Text(3, 8, 8), "12FFD934");
  EXPECT_EQ(fg(3, 0), 12);
  // Word 1 is zero. Colour 12 is the highlight and colour 7 the plain text.
  EXPECT_EQ(fg(3, 1), 7);
  EXPECT_EQ(fg(3, 2), 7);
  EXPECT_EQ(fg(3, 4), 7);
  // When FF ends one word and D9 starts the next, only the word showing D9 is coloured.
  EXPECT_EQ(fg(3, 5), 12);
  EXPECT_EQ(fg(3, 7), 7);
  EXPECT_EQ(fg(4, 0), 12) << "the carry runs across lines";
  EXPECT_EQ(fg(5, 0), 12);
  EXPECT_EQ(Text(6, 8, 8), "000FFD9F");
  // The digits FFD9 here straddle bytes, so they are not the marker.
  EXPECT_EQ(fg(6, 0), 7);
  EXPECT_EQ(Fg(3, 1), 7) << "the address in colour 7";
}

TEST_F(N3mCodbufTest, TheWindowKeysChooseTheBaseAndRestoreItOnEsc) {
  G.gN3mCodBuf = 0x1640;
  G.gN3mCodBufE = 0x16A0;
  Put(0, 0, 1, 0, {0xAA, 0xBB, 0xCC, 0xDD});  // channel 1 secondary
  sent_.clear();
  Press({"1", "T", "Esc"});
  Cod16AccessView();
  EXPECT_EQ(Text(1, 20, 18), "<1><2><T> Ch1 Sec ");
  // The external base the viewer shows for channel 1's secondary buffer.
  EXPECT_EQ(Text(1, 40, 8), "000014E0");
  EXPECT_EQ(Text(3, 8, 8), "DDCCBBAA");
  // The globals return to their entry values after Esc, even though the view moved the bases.
  EXPECT_EQ(G.gN3mCodBuf, 0x1640);
  EXPECT_EQ(G.gN3mCodBufE, 0x16A0);
  // The shots also include the entry state, Ch2 Main at 0x16A0, and Ch1 Main at 0x14A0 after the 1
  // key.
  EXPECT_TRUE(ShownAnywhere("<1><2><T> Ch2 Main  000016A0"));
  EXPECT_TRUE(ShownAnywhere("<1><2><T> Ch1 Main  000014A0"));

  Press({"2", "E", "Esc"});
  Cod16AccessView();
  EXPECT_EQ(Text(1, 20, 18), "<1><2><T> Ch2 Main");
  EXPECT_EQ(Text(1, 40, 8), "000016A0");
  Press({"T", "T", "Esc"});
  Cod16AccessView();
  // T pressed twice returns to the main buffer.
  EXPECT_EQ(Text(1, 20, 18), "<1><2><T> Ch2 Main");

  const struct {
    std::vector<std::string> keys;
    const char* first;
  } moves[] = {
      {{"Up"}, "000000"},   {{"End", "PgDn"}, "3FFF80"},       {{"Right", "Ctrl-PgDn"}, "100800"},
      {{"Down"}, "000008"}, {{"I", "H1F00", "Enter"}, "001F00"}, {{"I", "-5", "Enter"}, "000000"},
  };
  for (const auto& m : moves) {
    for (const std::string& k : m.keys) Press({k});
    Press({"Esc"});
    Cod16AccessView();
    EXPECT_EQ(Text(3, 1, 6), m.first) << m.keys[0];
  }
  G.gMod0 = 2, G.gMod1 = 3;
  Press({"M", "M", "Esc"});
  Cod16AccessView();
  EXPECT_EQ(Text(1, 1, 10), "<M> nMod:2") << "past gMod1: gMod0";
}

TEST_F(N3mCodbufTest, ZClearsThroughTheInternalWindowWhateverTheExternalFlag) {
  Put(0, 0, 0, 0x80, {1, 2, 3, 4});
  sent_.clear();
  // PgDn puts the clear at 0x80, and Z covers the screen's 128 words, 0x80 to 0xFF.
  Press({"E", "PgDn", "Z", "Esc"});
  Cod16AccessView();
  EXPECT_EQ(Dsp().Word(0, 0, 0x80), 0x11111111u);
  EXPECT_EQ(Dsp().Word(0, 0, 0xFF), 0x11111111u);
  EXPECT_EQ(Dsp().Word(0, 0, 0x100), 0u);
  int internalWrites = 0;
  for (const RegAccess& a : RegAccesses())
    if (a.op == 10 && a.address >= 0x1440 && a.address <= 0x1443 && a.value == 0x11) ++internalWrites;
  // 128 words × 4 bytes gives 512 byte writes through B + 0 to B + 3, all of value 0x11.
  EXPECT_EQ(internalWrites, 512);
  EXPECT_EQ(Text(3, 8, 8), "11111111");
  EXPECT_EQ(Text(1, 55, 10), "<E> Ext: 1");
}

TEST_F(N3mCodbufTest, TheWindowViewerRereadsWhileLive) {
  Press({"L"});
  PressAt(NowMs() + 1500, "Esc");  // a field a line: a screen takes 16 fields
  // The earlier sends are not cleared, so the count starts from here.
  const size_t before = sent_.size();
  Cod16AccessView();
  EXPECT_EQ(Text(1, 70, 9), "<L> Lp: 1");
  EXPECT_GT(sent_.size() - before, 3u * 16 * 39) << "several screens";
}

}  // namespace
