// Video generator set-up of the codec modules, the DDR calibration check in front of it,
// the set-up of all modules, the SDB standard codes and the "Video Status:" screen.
#include "app/video_setup.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "access/codec_mbx.h"
#include "app/ddr_cal.h"
#include "app/video_status.h"
#include "app/video_std.h"
#include "base/numtext.h"
#include "pic/zulp_com.h"
#include "settings/global_vars.h"
#include "sim/codec_base_boards.h"
#include "video_support.h"

namespace {

using Gen = sim::CodecVideo::Generator;

class VideoSetupTest : public VideoTest {};

// Each pass installs an empty scenario, so only that case's call can land in Starts(2). The table
// pairs direction 0 with outCtl 0x82 and SDI byte 0x00, and direction 1 with 0x80 and 0x0F.
TEST_F(VideoSetupTest, GeneratorStartsWithTheTimingOfTheStandard) {
  struct Case {
    int direction, word, extra, lines, pixels;
    uint32_t frame, timing, reference;
    int outCtl, sdiByte;
  } cases[] = {
      {0, 4, -1, 0, 0, 3364, 0x875B0465, 0, 0x82, 0x00},
      {1, 0x33, 0, 0, 0, 5344, 0x869F0232, 0x100, 0x80, 0x0F},      // 1080i 50, upper bits kept
      {1, 6, 5, -1, 3, 2267, 0x8B050698, 0x105, 0x80, 0x0F},        // a line earlier, 3 pixels on
      {0, 5, -1, 1, 0, 6004, 0x875B0465, 0, 0x82, 0x00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // Install runs before every case so that starts and DDR requests from the previous case are
    // gone.
    Install("");
    Zulp_ComIni(2 * 256, kSdiAppBaud);  // as the transceiver set-up leaves the link
    VSelMod(2);
    IniG(2, c.direction, c.word, c.extra, c.lines, c.pixels);
    // ASSERT ends the case before Starts(2)[0] is read from an empty list.
    ASSERT_EQ(Video().Starts(2).size(), 1u);
    const Gen& g = Video().Starts(2)[0];
    EXPECT_EQ(g.frame, c.frame);
    EXPECT_EQ(g.timing, c.timing);
    EXPECT_EQ(g.reference, c.reference);
    EXPECT_EQ(g.direction, c.direction);
    EXPECT_EQ(g.outCtl, c.outCtl);
    // Both tests expect these five bytes for every standard, known or not.
    EXPECT_EQ(g.bytes, (std::array<uint8_t, 5>{4, 1, 0, 0, 0x55}));
    EXPECT_EQ(Sim().Find<sim::SdiIoBoards>()->Pic(2).OutputByte(), c.sdiByte);
    // Only the selected module is started.
    EXPECT_TRUE(Video().Starts(1).empty());
  }
  // No frame was recorded, so a standard with a known timing puts nothing on the screen.
  EXPECT_TRUE(frames_->shots.empty());
}

// The words 0, 1, 9 and 0x1A all count as standards without timing. The frame word is 64 plus the
// pixel shift. In the case with word 9, 3 lines and 5 pixels add nothing and 5 respectively,
// giving 69.
TEST_F(VideoSetupTest, StandardWithoutTimingIsReportedTwiceAndSetUpWithZeroTiming) {
  struct Case {
    int word, direction, lines, pixels;
    uint32_t frame;
    int outCtl, sdiByte;
  } cases[] = {
      {0, 0, 0, 0, 64, 0x82, 0x00},  // 525i: 64 and 0x80000000
      {1, 1, 0, 0, 64, 0x80, 0x0F},
      {9, 0, 3, 5, 69, 0x82, 0x00},  // no pixels per line: only the pixel shift counts
      {0x1A, 1, 0, 0, 64, 0x80, 0x0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // With "codec.ddr = cold" the DDR check raises exactly one request before the generator
    // starts.
    Install("codec.ddr = cold");
    Zulp_ComIni(0, kSdiAppBaud);
    VSelMod(0);
    // One key for each of the two messages (a third wait would find no key and fail).
    Press({"x", "y"});
    IniG(0, c.direction, c.word, -1, c.lines, c.pixels);
    // Errors in this file are checked on background 12 and notices on background 5.
    EXPECT_TRUE(Line24("IniG: Std not managed! " + Hex(uint32_t(c.word)) + " ", 12));
    EXPECT_EQ(Keys().Left(), 0u) << "both messages wait for a key";
    EXPECT_EQ(Video().DdrRequests(0), 1) << "the DDR check runs first";
    ASSERT_EQ(Video().Starts(0).size(), 1u);
    const Gen& g = Video().Starts(0)[0];
    EXPECT_EQ(g.frame, c.frame);
    EXPECT_EQ(g.timing, 0x80000000u);
    EXPECT_EQ(g.reference, 0u);
    EXPECT_EQ(g.direction, c.direction);
    EXPECT_EQ(g.outCtl, c.outCtl);
    EXPECT_EQ(g.bytes, (std::array<uint8_t, 5>{4, 1, 0, 0, 0x55}));
    EXPECT_EQ(Sim().Find<sim::SdiIoBoards>()->Pic(0).OutputByte(), c.sdiByte);
  }
}

// Mask bit m stands for module m, so 0x02 puts module 1 (Module_B) in the check. The generator
// starts once the status has reached kDdrCalibrated.
TEST_F(VideoSetupTest, GeneratorWaitsForTheDdrCalibration) {
  Install("codec.ddr = cold\ncodec.ddr.modules = 0x02");
  VSelMod(1);
  IniG(1, 0, 2, -1, 0, 0);
  EXPECT_TRUE(Line24("Module_B: FPGA DDR Calibration not done: 000000 ", 5));
  EXPECT_EQ(Video().DdrRequests(1), 1);
  EXPECT_EQ(Video().DdrStatus(1), kDdrCalibrated);
  EXPECT_EQ(Video().Starts(1).size(), 1u);
}

// Each scenario sets the DDR state for module 2. A request is expected exactly when the notice
// appears. Only "never" and "failed" add an error line that waits for a key. force = 1 brings up
// the notice even in the default scenario.
TEST_F(VideoSetupTest, DdrCalibrationCheckByState) {
  struct Case {
    const char* scenario;
    int force;
    const char* notice;  // "" none
    const char* error;   // "" none
  } cases[] = {
      {"", 0, "", ""},
      {"", 1, "Module_C: FPGA DDR Calibration not done: 020202", ""},
      {"codec.ddr = cold", 0, "Module_C: FPGA DDR Calibration not done: 000000", ""},
      {"codec.ddr = never", 0, "Module_C: FPGA DDR Calibration not done: 000000",
       "Module_C: FPGA DDR Calibration Error: 010000"},
      {"codec.ddr = failed", 0, "Module_C: FPGA DDR Calibration not done: 020102",
       "Module_C: FPGA DDR Calibration Error: 020102"},
      // The calibration ends on the last read allowed: no error.
      {"codec.ddr = cold\ncodec.ddr.cal_reads = 10000", 0, "Module_C: FPGA DDR Calibration not done: 000000", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    Install(c.scenario);
    VSelMod(2);
    // Only the error waits for a key, so pressing one in any other case would leave Keys().Left()
    // at 1.
    if (*c.error) Press({"x"});
    Tq27n_ChkDdrCal(c.force);
    EXPECT_EQ(Video().DdrRequests(2), *c.notice ? 1 : 0);
    EXPECT_TRUE(!*c.notice || Line24(c.notice, 5));
    EXPECT_TRUE(!*c.error || Line24(c.error, 12));
    EXPECT_EQ(Keys().Left(), 0u) << "the error waits for a key";
    // Whatever was shown on row 24 has been cleared by the time the check returns.
    EXPECT_EQ(Row(24).find_first_not_of(' '), std::string::npos) << "the line is removed";
    // Module 3 is next to the selected module and must see no request.
    EXPECT_EQ(Video().DdrRequests(3), 0);
  }
}

// Mask 0x81 covers modules 0 and 7 only. Row 24 ends on the last module checked, Module_H, and
// G.nMod returns to -1.
TEST_F(VideoSetupTest, DdrCheckOfAllModulesRestoresTheSelection) {
  Install("codec.ddr = cold\ncodec.ddr.modules = 0x81");
  VSelMod(-1);
  Tq27n_ChkDdrCalAll(0);
  EXPECT_EQ(G.nMod, -1);
  for (int m = 0; m < 8; ++m) EXPECT_EQ(Video().DdrRequests(m), m == 0 || m == 7 ? 1 : 0) << m;
  EXPECT_TRUE(Line24("Module_H: FPGA DDR Calibration not done: 000000", 5));
}

TEST_F(VideoSetupTest, AllModulesGetTransceiversAndGenerator) {
  G.gEnGxRcfg = 1;
  VSelMod(5);
  Press({"x"});
  IniG_All(1, 7, -1, 0, 0);
  const auto& boards = *Sim().Find<sim::CodecBaseBoards>();
  // << binds tighter than |, so register 10 gives the high byte: 0x881B means 0x1B in register 9
  // and 0x88 in register 10 on both boards.
  for (int b = 1; b <= 2; ++b) EXPECT_EQ(boards.Written(b, 9) | boards.Written(b, 10) << 8, 0x881B) << b;
  EXPECT_EQ(G.nMod, 5);
  for (int m = 0; m < 8; ++m) {
    ASSERT_EQ(Video().Starts(m).size(), 1u) << m;
    // 2 * 2640 + 64 = 5344, the same for all eight modules.
    EXPECT_EQ(Video().Starts(m)[0].frame, 2u * 2640 + 64) << m;
    EXPECT_EQ(Video().Starts(m)[0].standard, 7) << m;
    EXPECT_EQ(Video().Starts(m)[0].direction, 1) << m;
    EXPECT_GT(Gx(m).Writes(), 0) << m;
  }
}

// Each case presets p1080_3gb to 1; every expected row has it at 0, so the decode has to overwrite
// that flag as well as set the others.
TEST_F(VideoSetupTest, SdbCodesDecode) {
  struct Case {
    int sdb;
    StdFlags f;  // sdb, 1080p 3G-B, HD, SD, 1080p 3G-A, 3G-B, progressive, 1080, 50 Hz
  } cases[] = {
      {0, {0, 0, 0, 1, 0, 0, 0, 0, 0}},   {1, {1, 0, 0, 1, 0, 0, 0, 0, 1}},   {6, {6, 0, 0, 0, 1, 0, 1, 1, 0}},
      {9, {9, 0, 1, 0, 0, 0, 0, 1, 1}},   {10, {10, 0, 1, 0, 0, 0, 1, 0, 0}}, {13, {13, 0, 0, 0, 0, 1, 0, 1, 1}},
      {14, {14, 0, 0, 0, 0, 1, 1, 0, 0}},
  };
  // The lambda compares all nine fields one by one.
  auto same = [](const StdFlags& a, const StdFlags& b) {
    return a.sdb == b.sdb && a.p1080_3gb == b.p1080_3gb && a.hd == b.hd && a.sd == b.sd &&
           a.p1080_3ga == b.p1080_3ga && a.g3b == b.g3b && a.progressive == b.progressive && a.n1080 == b.n1080 &&
           a.hz50 == b.hz50;
  };
  for (const Case& c : cases) {
    StdFlags f;
    f.p1080_3gb = 1;
    Bit_SdbStd(c.sdb, f);
    EXPECT_TRUE(same(f, c.f)) << c.sdb;
  }
  // Code 4 is undefined. It is reported and waits for one key, and the flag set beforehand is
  // kept.
  StdFlags kept;
  kept.hd = 1;
  Press({"x"});
  Bit_SdbStd(4, kept);
  EXPECT_TRUE(Line24("Bit_SdbStd: Undefined std 4", 12));
  EXPECT_EQ(kept.hd, 1);
}

// glk_status 0xA5 appears bit by bit as 10100101, highest bit first. Input rows start on row 6
// with IN 01, so IN 04 falls on row 9.
TEST_F(VideoSetupTest, VideoStatusShowsGenlockBitsAndInputErrors) {
  Install("codec.glk_status = 0xA5\nfpga.inputs.errors = 0:1:82\nfpga.inputs.status = 0:0:20");
  VSelMod(0);
  // Three passes of 20 ms, a space, one more pass, then a key that ends the screen.
  PressAt(50, " ");
  PressAt(75, "q");
  DisVidGlkStat();
  EXPECT_TRUE(frames_->Shown(1, 1, "Video Status:", 15, 0));
  EXPECT_TRUE(frames_->Shown(4, 1, " Glk Status:", 15, 0));
  EXPECT_TRUE(frames_->Shown(4, 14, "10100101", 14, 0));
  EXPECT_TRUE(frames_->Shown(6, 1, " IN 01   CRC Err:", 15, 0));
  EXPECT_TRUE(frames_->Shown(9, 1, " IN 04   CRC Err:", 15, 0));
  // Input 2 counts 2 CRC errors and a PVID error a pass; the totals grow, and start
  // again after the space.
  EXPECT_TRUE(frames_->Shown(7, 18, "002", 12, 0));
  // 006 is three passes of two CRC errors each.
  EXPECT_TRUE(frames_->Shown(7, 18, "006", 12, 0));
  EXPECT_TRUE(frames_->Shown(7, 43, "00", 12, 0));
  EXPECT_TRUE(frames_->Shown(6, 43, "20", 10, 0));
  EXPECT_EQ(Text(7, 18, 3), "004") << "the last pass after the space: two passes";
  // Leaving the screen shows the cursor again, and both keys have been used.
  EXPECT_TRUE(Screen().CursorVisible());
  EXPECT_EQ(Keys().Left(), 0u);
}

}  // namespace
