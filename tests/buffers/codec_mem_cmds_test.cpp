// The firmware commands for the codec modules' memories and DSP log: the frames as the
// host processor finds them, the frames kept across calls, the counts one frame holds,
// bad acknowledges, and the log capture on screen and in its file.
#include "buffers/codec_mem_cmds.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../access/codec_support.h"
#include "sim/codec_dsp.h"
#include "sim/genlock.h"

namespace {

using Bytes = std::vector<uint8_t>;

class CodecMemCmdsTest : public CodecTest {
 protected:
  sim::CodecDsp& Dsp() { return *Sim().Find<sim::CodecDsp>(); }
  std::string File(const std::string& name) {
    std::ifstream in(progDir_ + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool FileThere(const std::string& name) { return std::ifstream(progDir_ + "/" + name).good(); }
  // The rows of the screen that start with the text, trailing blanks cut.
  std::vector<std::string> RowsStarting(const std::string& text) const {
    std::vector<std::string> out;
    for (int r = 1; r <= 25; ++r) {
      std::string row = Row(r);
      row.erase(row.find_last_not_of(' ') + 1);
      if (row.starts_with(text)) out.push_back(row);
    }
    return out;
  }
};

TEST_F(CodecMemCmdsTest, FramesAsTheHostProcessorFindsThem) {
  std::vector<int32_t> data(300, -1);
  struct Case {
    const char* what;
    std::function<void()> call;
    int module;
    Bytes frame;
    int back;
  } cases[] = {
      {"DDR read", [&] { VRdDDR_Q3m(2, 0x1000100, 256, data); }, 2,
       {0x0D, 0xFF, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01}, 264},
      {"DDR write", [&] { VWrDDR_Q3m(2, 0x10, 4, std::vector<int32_t>{1, 2, 3, 0x104}); }, 2,
       {0x0C, 0xFF, 0x04, 0x00, 0x10, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04}, 2},
      {"codec buffer read", [&] { ReadCodbuf(1, 1, 1, 6, 0x100, data); }, 1,
       {0x2F, 0xFF, 0x03, 0x05, 0x00, 0x01, 0x00, 0x00}, 32},
      {"log on", [] { N3MCmdEnblLog(3, 1); }, 3, {0x34, 0xFF, 0x00, 0x01}, 2},
      {"log off", [] { N3MCmdEnblLog(3, 0); }, 3, {0x34, 0xFF, 0x00, 0x00}, 2},
      {"log piece", [] {
         std::string text;
         N3MCmdGetLog(3, 0x20, text);
       }, 3, {0x34, 0xFF, 0x01, 0x10, 0x20, 0x00, 0x00, 0x00}, 32},
      {"DDR read of 0 bytes", [&] { VRdDDR_Q3m(0, 0x40, 0, data); }, 0, {0x0D, 0xFF, 0, 0, 0x40, 0, 0, 0}, 8},
  };
  for (const Case& c : cases) {
    sent_.clear();
    c.call();
    ASSERT_EQ(sent_.size(), 1u) << c.what;
    EXPECT_EQ(sent_[0].Module(), c.module) << c.what;
    EXPECT_EQ(sent_[0].frame, c.frame) << c.what;
    EXPECT_EQ(sent_[0].Back(), c.back) << c.what;
  }
  EXPECT_EQ(data[255], 0) << "the DDR read of 256 bytes";
  EXPECT_EQ(data[256], -1) << "nothing past the bytes read";
}

TEST_F(CodecMemCmdsTest, DataComeBackThroughTheirFrames) {
  std::vector<int32_t> out(504), in(504, -1);
  for (int i = 0; i < 504; ++i) out[size_t(i)] = (i * 13 + 7) & 0xFF;
  VWrDDR_Q3m(5, 0x123457, 504, out);
  VRdDDR_Q3m(5, 0x123457, 504, in);
  EXPECT_EQ(in, out);
  uint8_t b = 0;
  Regs().CodecBuffer(5).ReadPlain(0x123457 + 503, &b, 1);
  EXPECT_EQ(b, out[503]) << "the module's codec buffer";

  // A DDR read of 0 bytes copies nothing.
  std::vector<int32_t> untouched(4, -1);
  VRdDDR_Q3m(5, 0x123457, 0, untouched);
  EXPECT_EQ(untouched, std::vector<int32_t>(4, -1));

  // Codec buffer words: the write always sends its whole frame; the bytes after its
  // data are those an earlier write left there (zeros before the first).
  sent_.clear();
  WriteCodbuf(4, 1, 1, 1, 0x40, std::vector<int32_t>{0xA1, 0xA2, 0xA3, 0xA4});
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].frame.size(), 32u);
  EXPECT_EQ(sent_[0].frame[2], 0x83);
  EXPECT_EQ(Bytes(sent_[0].frame.begin() + 12, sent_[0].frame.end()), Bytes(20, 0));
  std::vector<int32_t> six(24);
  for (int i = 0; i < 24; ++i) six[size_t(i)] = 0x10 + i;
  WriteCodbuf(4, 0, 0, 6, 0x80, six);
  sent_.clear();
  WriteCodbuf(4, 1, 1, 1, 0x41, std::vector<int32_t>{0xB1, 0xB2, 0xB3, 0xB4});
  EXPECT_EQ(sent_[0].frame[2], 0x83);
  EXPECT_EQ(Bytes(sent_[0].frame.begin() + 8, sent_[0].frame.begin() + 12), (Bytes{0xB1, 0xB2, 0xB3, 0xB4}));
  EXPECT_EQ(Bytes(sent_[0].frame.begin() + 12, sent_[0].frame.end()),
            Bytes(six.begin() + 4, six.end())) << "the earlier write's bytes";
  std::vector<int32_t> back(8, -1);
  ReadCodbuf(4, 1, 1, 2, 0x40, back);
  EXPECT_EQ(back, (std::vector<int32_t>{0xA1, 0xA2, 0xA3, 0xA4, 0xB1, 0xB2, 0xB3, 0xB4}));
  ReadCodbuf(4, 0, 0, 1, 0x85, back);
  EXPECT_EQ(back[0], 0x10 + 20) << "channel 0, main buffer";
}

TEST_F(CodecMemCmdsTest, CountsOneFrameCannotHoldAreRefusedAndNothingIsSent) {
  std::vector<int32_t> data(600);
  Press({"x", "x", "x", "x", "x"});
  VRdDDR_Q3m(1, 0, 505, data);
  VWrDDR_Q3m(1, 0, -1, data);
  ReadCodbuf(1, 0, 0, 7, 0, data);
  WriteCodbuf(1, 0, 0, 0, 0, data);
  EXPECT_TRUE(sent_.empty());
  for (const char* line : {"VRdDDR_Q3m - Count out of range: 505", "VWrDDR_Q3m - Count out of range: -1",
                           "ReadCodbuf - Count out of range: 7", "WriteCodbuf - Count out of range: 0"})
    EXPECT_TRUE(Shown(line)) << line;
}

TEST_F(CodecMemCmdsTest, ABadAcknowledgeWaitsForF9AndNamesTheModule) {
  Install("codec.bad_ack = 0x08");
  std::vector<int32_t> data(8, -1);
  Press({"F9"});
  VRdDDR_Q3m(3, 0x10, 8, data);
  EXPECT_TRUE(Shown("VRdDDR_Q3m - Bad Ack - nMod=3"));
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(data, std::vector<int32_t>(8, 0)) << "the reply copied as it stands";

  // The other module goes on quietly; the log piece gives -1.
  frames_->shots.clear();
  VRdDDR_Q3m(2, 0x10, 8, data);
  EXPECT_FALSE(Shown("VRdDDR_Q3m - Bad Ack"));
  Press({"Ctrl-R", "F9"});
  std::string text = "old";
  EXPECT_EQ(N3MCmdGetLog(3, 0, text), -1);
  EXPECT_EQ(text, "");
  N3MCmdEnblLog(3, 1);
  EXPECT_TRUE(Shown("N3MCmdGetLog - Bad Ack - nMod=3"));
  EXPECT_TRUE(Shown("N3MCmdEnblLog - Bad Ack - nMod=3"));
  Press({"F10"});
  EXPECT_PROGRAM_END(WriteCodbuf(3, 0, 0, 1, 0, data), 0);
}

TEST_F(CodecMemCmdsTest, TheCaptureKeepsTheLogAsReceivedAndEndsTheLinesOnScreen) {
  N3MCmdEnblLog(5, 1);
  PressAt(NowMs() + 300, "x");
  SaveN3mDspLog(5);
  EXPECT_EQ(Keys().Left(), 0u) << "the key that ended it is taken";
  const std::string file = File("N3MLogChn 5.log");
  const std::string log = Dsp().Log(5);
  ASSERT_GE(file.size(), 10u * 15) << "some fifteen fields of 20 ms";
  EXPECT_EQ(file, log.substr(0, file.size()));
  // Each line of the log on a row of its own, without the CR's glyph.
  const std::vector<std::string> rows = RowsStarting("DSP 5 field ");
  ASSERT_GE(rows.size(), 10u);
  for (const std::string& row : rows) EXPECT_NE(file.find(row + "\r\n"), std::string::npos) << row;
  const std::string first = file.substr(0, file.find("\r\n"));
  EXPECT_EQ(rows[0], first);

  // A new capture reads the log again from its start.
  PressAt(NowMs() + 50, "x");
  SaveN3mDspLog(5);
  EXPECT_EQ(File("N3MLogChn 5.log").substr(0, first.size()), first);
}

TEST_F(CodecMemCmdsTest, TheCaptureEndsOnABadAcknowledgeAndTakesNoMoreThanAFrameHolds) {
  Install("codec.dsp_log.overcount = 0x40\ncodec.bad_ack = 0x80");
  // An overcounting module: its reply claims 40 characters, the piece is the 29 it holds.
  N3MCmdEnblLog(6, 1);
  Clock().Advance(200000);
  std::string text;
  EXPECT_EQ(N3MCmdGetLog(6, 0, text), kDspLogMostChars);
  EXPECT_EQ(text, Dsp().Log(6).substr(0, 29));

  Press({"F9"});
  SaveN3mDspLog(7);
  EXPECT_TRUE(Shown("N3MCmdGetLog - Bad Ack - nMod=7"));
  EXPECT_EQ(RowsStarting("Error").size(), 1u);
  EXPECT_TRUE(FileThere("N3MLogChn 7.log"));
  EXPECT_EQ(File("N3MLogChn 7.log"), "");
}

}  // namespace
