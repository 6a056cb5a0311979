// CRC and PVID totals of the video inputs, read from a simulated codec module.
#include "ip/crc_pvid.h"

#include <gtest/gtest.h>

#include <string>

#include "../access/tq27m_support.h"
#include "access/codec_mbx.h"

namespace {

// Codec module under test; the scenario keys give module, input in hexadecimal and byte, as in
// 2:13:80 for input 0x13, the twentieth.
constexpr int kModule = 2;
// Screen row of the first shown input; each further shown input takes the next row.
constexpr int kRow = 4;

class CrcPvidTest : public Tq27mTest {
 protected:
  // A unit whose module 2 has these error bytes and status bytes, selected.
  void Start(const std::string& scenario) {
    Install(scenario);
    VSelCod(1);
    VSelMod(kModule);
  }
  sim::VideoInputErrors& Inputs() { return *Fpga().CodecRegsOf(kModule)->inputs; }
  // Xcvr_ShowCrcPvidErr can change the label and clear flags, so they live in members the tests
  // read after the call.
  void Show(int inputs, int labels, int clear) {
    labels_ = labels;
    clear_ = clear;
    Xcvr_ShowCrcPvidErr(kRow, inputs, labels_, clear_);
  }
  int labels_ = 0, clear_ = 0;
};

TEST_F(CrcPvidTest, TwentyInputsShowEighteenLinesOfTotalsAndStatus) {
  // Error byte 0xFF reads as CRC 127 and PVID 1, 0x03 as CRC 3 and PVID 0, and 0x80 as PVID 1
  // alone; status 0x20 has bit 5, 0x1F does not.
  Start("fpga.inputs.errors = 2:0:FF 2:1:03 2:13:80\nfpga.inputs.status = 2:0:20 2:1:1F 2:13:3F");
  Show(20, 1, 1);
  EXPECT_EQ(labels_, 0);
  EXPECT_EQ(clear_, 0);
  EXPECT_EQ(Row(kRow).substr(0, 44), " IN 01   CRC Err:127   Pvid Err:001   Std:20");
  EXPECT_EQ(Row(kRow + 1).substr(0, 44), " IN 02   CRC Err:003   Pvid Err:000   Std:1F");
  EXPECT_EQ(Text(kRow + 9, 1, 6), " IN 10");
  EXPECT_EQ(Text(kRow + 10, 1, 6), " IN 13") << "inputs 10 and 11 take no line";
  EXPECT_EQ(Row(kRow + 17).substr(0, 44), " IN 20   CRC Err:000   Pvid Err:001   Std:3F");
  // Twenty inputs less the two skipped fill rows kRow to kRow+17, so the next row stays blank.
  EXPECT_EQ(Row(kRow + 18), std::string(80, ' '));
  EXPECT_EQ(Fg(kRow, 2), 15) << "labels in white";
  EXPECT_EQ((std::vector<int>{Fg(kRow, 18), Fg(kRow, 33), Fg(kRow, 43)}), (std::vector<int>{12, 12, 10}));
  EXPECT_EQ((std::vector<int>{Fg(kRow + 1, 18), Fg(kRow + 1, 33), Fg(kRow + 1, 43)}), (std::vector<int>{12, 10, 12}))
      << "no PVID error is green, a status without bit 5 red";
  EXPECT_EQ(Screen().Fg(), 7);
  // The clear flag takes each counter over twice before the read; without it, once.
  EXPECT_EQ(Inputs().TakeOvers(0), 2);
  EXPECT_EQ(Inputs().TakeOvers(10), 0);
  EXPECT_EQ(Inputs().TakeOvers(11), 0);
  Show(20, 0, 0);
  // A read without the clear flag adds one take-over per counter: 2 + 1 = 3, for the first input
  // and the last alike.
  EXPECT_EQ(Inputs().TakeOvers(0), 3);
  EXPECT_EQ(Inputs().TakeOvers(19), 3);
}

TEST_F(CrcPvidTest, TotalsHoldAt255UntilCleared) {
  Start("fpga.inputs.errors = 2:0:FF 2:1:81");
  Show(2, 1, 1);
  // The first call cleared and read once (127); this read adds 127 more, giving 254.
  Show(2, 0, 0);
  EXPECT_EQ(Text(kRow, 18, 3), "254");
  Show(2, 0, 0);
  EXPECT_EQ(Text(kRow, 18, 3), "255") << "127 a read, held at 255";
  EXPECT_EQ(Text(kRow, 33, 3), "003");
  // Byte 0x81 adds 1 to CRC and 1 to PVID on each read, so 300 more reads bring both totals to the
  // 255 ceiling.
  for (int i = 0; i < 300; ++i) Show(2, 0, 0);
  EXPECT_EQ(Text(kRow + 1, 18, 3), "255");
  EXPECT_EQ(Text(kRow + 1, 33, 3), "255");
  // Later calls rewrite only the three values; a clear starts from the next read.
  Screen().Cls();
  Show(2, 0, 1);
  EXPECT_EQ(Row(kRow).substr(0, 44), std::string(17, ' ') + "127" + std::string(12, ' ') + "001" +
                                         std::string(7, ' ') + "00");
  // After the clear only one read is counted, so input 1 shows CRC 1.
  EXPECT_EQ(Text(kRow + 1, 18, 3), "001");
}

TEST_F(CrcPvidTest, InputCountsAreBoundedByTheTables) {
  Start("fpga.inputs.errors = 2:9:1 2:A:1 2:B:1");
  // Counts 11 and 12 both end at IN 10: indices 10 and 11 are skipped, and nothing lies beyond
  // them.
  for (int n : {11, 12}) {
    Screen().Cls();
    Show(n, 1, 0);
    EXPECT_EQ(Text(kRow + 9, 1, 6), " IN 10") << n;
    EXPECT_EQ(Row(kRow + 10), std::string(80, ' ')) << n;
  }
  EXPECT_EQ(Inputs().TakeOvers(10) + Inputs().TakeOvers(11), 0);

  Screen().Cls();
  const long takeOvers = Inputs().TakeOvers(0);
  // One key for the error message of the refused count.
  Press({"a"});
  Show(21, 1, 1);
  EXPECT_TRUE(Shown("Xcvr_ShowCrcPvidErr - Too many inputs: 21"));
  EXPECT_EQ(labels_, 1) << "a refused call leaves the flags";
  EXPECT_EQ(clear_, 1);
  EXPECT_EQ(Inputs().TakeOvers(0), takeOvers) << "nothing read";
  EXPECT_EQ(Row(kRow), std::string(80, ' '));
}

}  // namespace
