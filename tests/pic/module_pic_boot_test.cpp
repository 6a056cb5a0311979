// The module PIC bootloader on the host-board path: version, page read, erase and write,
// and programming and verifying a code image assembled with gpasm, against the simulated
// PIC's program memory.
#include "pic/module_pic_boot.h"

#include <filesystem>

#include "base/text.h"
#include "error_lines.h"
#include "hex_support.h"
#include "host_pic_uarts.h"
#include "pic/hex_code.h"
#include "pic/module_pic_uart.h"
#include "pic_test_data.h"
#include "platform/process.h"
#include "settings/global_vars.h"
#include "sim/host_regfile.h"
#include "sim_fixture.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

class PicxBootTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    plat::SetProgramRunner({});  // gpasm runs for real
    errors_ = &ErrorLineLog::Install();
    ToBootloader();
  }
  sim::HostRegFile& Regs() { return *Sim().Find<sim::HostRegFile>(); }
  sim::ModulePic& Pic() { return Regs().Pic(kPicUartL); }
  void ToBootloader() {
    Picx_UartInit(kPicUartClockHz, kPicUartBaud, kPicPort, kPicUartL);
    UartSendStr(kPicPort, kPicUartL, "\x50\x50\x50");
    Clock().Advance(10000);
    ASSERT_TRUE(Pic().InBootloader());
    Pic().ClearReceived();
  }
  // Assembles the module application in the test's folder; "" without gpasm.
  std::string AssembledImage() {
    const std::string gpasm = hextest::FindTool("gpasm");
    if (gpasm.empty()) return "";
    fs::copy_file(kPicTestData / "module_pic.asm", "module_pic.asm");
    EXPECT_EQ(plat::RunProgram(gpasm, {"-q", "-a", "inhx32", "module_pic.asm"}), 0);
    return "module_pic.hex";
  }
  const std::vector<std::string>& Shown() const { return errors_->shown; }

  ErrorLineLog* errors_ = nullptr;
};

TEST_F(PicxBootTest, VersionAndPageReadComeFromTheBootloader) {
  InstallSim("pic.tq27l.version = 02.0A.03.1C");
  errors_ = &ErrorLineLog::Install();
  for (int i = 0; i < 3; ++i) Pic().Take(0x50, 0);
  ASSERT_TRUE(Pic().InBootloader());
  ASSERT_EQ(Regs().Divisor(kPicUartL), 0);
  // The version query sets its UART up itself.
  std::string text;
  Picx_BlVersion(kPicPort, kPicUartL, text);
  EXPECT_EQ(text, "BootLoader: 02.0A Code: 03.1C");

  for (int w = 0; w < 32; ++w) Pic().SetFlash(0x7E0 + w, uint16_t(0x2100 + w * 3));
  BArr<int> words;
  words.Dim(0, 31);
  Picx_Read(kPicPort, kPicUartL, 0x7E0, words);
  for (int w = 0; w < 32; ++w) EXPECT_EQ(words(w), 0x2100 + w * 3) << w;
  EXPECT_TRUE(Shown().empty());
}

TEST_F(PicxBootTest, ProgramThenVerifyAGpasmImage) {
  const std::string hex = AssembledImage();
  if (hex.empty()) GTEST_SKIP() << "gpasm not found on PATH (install the gputils package)";
  ASSERT_TRUE(GetHexCode(hex, 0));
  ASSERT_EQ(G.gHexCode_Nline, 5) << "0x400, 0x440, 0x480, 0x1FC0 and the configuration words";
  std::vector<uint16_t> boot;
  for (int w = 0; w < 0x200; ++w) boot.push_back(Pic().Flash(w));

  plat::Scr().Locate(5, 1);
  Picx_Program(kPicPort, kPicUartL);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Text(5, 1, 11), " 1 2 3 4 5 ") << "progress along one line";
  // Every image page of the application area stands in the flash; the two end pages
  // were erased first, the configuration page (above 0x2000) is skipped.
  for (int p = 1; p <= G.gHexCode_Nline; ++p) {
    const int a = G.gHexCodeAdd(p);
    if (a >= 0x2000) continue;
    for (int w = 0; w < 32; ++w) ASSERT_EQ(Pic().Flash(a / 2 + w), HexCodeWord(p, w)) << std::hex << a / 2 + w;
  }
  EXPECT_EQ(Pic().Flash(0x200), 0x2A05) << "goto start";
  EXPECT_EQ(Pic().PagesWritten(), 4);
  EXPECT_EQ(Pic().PagesErased(), 2 + 4);
  for (int w = 0; w < 0x200; ++w) ASSERT_EQ(Pic().Flash(w), boot[size_t(w)]) << "bootloader untouched";

  int errors = -5;
  Picx_Verify(kPicPort, kPicUartL, errors);
  EXPECT_EQ(errors, 0);

  // One word changed in the flash: one difference, one line.
  Pic().SetFlash(0x23A, 0x0ABD);
  plat::Scr().Cls();
  Picx_Verify(kPicPort, kPicUartL, errors);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(RTrim(Row(1)), "Add_Word=023A ExpData=0ABC FlashData=0ABD");

  // Out of the bootloader, the new application runs.
  UartSendStr(kPicPort, kPicUartL, "\x1BG");
  Clock().Advance(10000);
  EXPECT_FALSE(Pic().InBootloader());
}

TEST_F(PicxBootTest, AnImageThatDidNotLoadCleanlyIsNeverProgrammed) {
  const std::vector<std::string> good = {hextest::Rec(0, 0x0400, hextest::Bytes(16, 0x10)),
                                         hextest::Rec(0, 0x0410, hextest::Bytes(16, 0x20)), hextest::kEnd};
  struct Case {
    const char* file;
    std::vector<std::string> lines;
    std::string message;
  } cases[] = {
      {"cut.hex", {good[0]}, "Picx_Program - Bad HexCode, not programmed: cut.hex"},
      {"half.hex", {good[0], good[1].substr(0, 20), good[2]}, "Picx_Program - Bad HexCode, not programmed: half.hex"},
      {"empty.hex", {hextest::kEnd}, "Picx_Program - Empty HexCode, not programmed: empty.hex"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    hextest::WriteFile(c.file, c.lines);
    Press({"x", "x", "x"});
    GetHexCode(c.file, 0);
    errors_->shown.clear();
    const int keys = int(Keys().Left());
    for (int i = 0; i < keys; ++i) plat::Inkey();
    Press({"x"});
    Picx_Program(kPicPort, kPicUartL);
    EXPECT_EQ(Shown(), std::vector<std::string>{c.message});
    Clock().Advance(100000);
    EXPECT_TRUE(Pic().Received().empty()) << "nothing erased, nothing sent";
    EXPECT_EQ(Pic().PagesErased(), 0);
  }
  // Before any load there is nothing to program either.
  ResetHexCodeState();
  errors_->shown.clear();
  Press({"x"});
  Picx_Program(kPicPort, kPicUartL);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Picx_Program - No HexCode loaded, not programmed"});

  // Verify of an empty image is no success.
  hextest::WriteFile("empty.hex", {hextest::kEnd});
  ASSERT_TRUE(GetHexCode("empty.hex", 0));
  errors_->shown.clear();
  Press({"x"});
  int errors = 0;
  Picx_Verify(kPicPort, kPicUartL, errors);
  EXPECT_EQ(errors, -1);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Picx_Verify - Empty HexCode: empty.hex"});
  EXPECT_EQ(Keys().Left(), 0u);
}

// Programming first erases the first and then the last page of the application area,
// before any page of the image is written.
TEST_F(PicxBootTest, ProgrammingErasesTheFirstThenTheLastApplicationPage) {
  hextest::WriteFile("one.hex", {hextest::Rec(0, 0x800, hextest::Bytes(16, 0x11)), hextest::kEnd});
  ASSERT_TRUE(GetHexCode("one.hex", 0));
  Picx_Program(kPicPort, kPicUartL);
  Clock().Advance(50000);
  const Bytes& got = Pic().Received();
  const Bytes want = {0x1B, 'E', 'R', 'A', 'S', 'E', 0x02, 0x00, 0x1B, 'E', 'R', 'A', 'S', 'E', 0x0F, 0xE0,
                      0x1B, 'E', 'R', 'A', 'S', 'E', 0x04, 0x00, 0x1B, 'W', 'R', 'I', 'T', 'E', 0x04, 0x00};
  ASSERT_GE(got.size(), want.size());
  EXPECT_EQ(Bytes(got.begin(), got.begin() + long(want.size())), want);
  EXPECT_EQ(Pic().PagesErased(), 3);
  EXPECT_EQ(Pic().PagesWritten(), 1);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(PicxBootTest, BootloaderPagesAreComparedButNeverWritten) {
  // Page 0 holds the bootloader's own words but for word 3; page 0x400 is new code.
  std::vector<std::string> lines;
  for (int r = 0; r < 4; ++r) {
    std::vector<int> data;
    for (int i = 0; i < 8; ++i) {
      const int w = r * 8 + i;
      const int v = w == 3 ? 0x1234 : Pic().Flash(w);
      data.push_back(v & 0xFF);
      data.push_back(v >> 8);
    }
    lines.push_back(hextest::Rec(0, r * 16, data));
  }
  for (int r = 0; r < 4; ++r) lines.push_back(hextest::Rec(0, 0x400 + r * 16, hextest::Bytes(16, r * 16)));
  lines.push_back(hextest::kEnd);
  hextest::WriteFile("low.hex", lines);
  ASSERT_TRUE(GetHexCode("low.hex", 0));

  Picx_Program(kPicPort, kPicUartL);
  EXPECT_EQ(Pic().Flash(3), 0x3003) << "not written";
  EXPECT_EQ(Pic().Flash(0x200), 0x0100 & 0x3FFF);
  plat::Scr().Cls();
  int errors = 0;
  Picx_Verify(kPicPort, kPicUartL, errors);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(RTrim(Row(1)), "Add_Word=0003 ExpData=1234 FlashData=3003");
  EXPECT_TRUE(Shown().empty());
}

TEST_F(PicxBootTest, BadAcknowledgementsAreShownAndStopThePage) {
  ExpectProtocolFaults({"not a page start of the application area"});
  BArr<int> words;
  words.Dim(0, 31);
  // The bootloader refuses its own pages: no write command follows the erase.
  Press({"x"});
  Picx_WrPg(kPicPort, kPicUartL, 0x1E0, words);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Picx_WrPg Erase bad ack! 1E0"});
  Clock().Advance(50000);
  EXPECT_EQ(Pic().Received(), (Bytes{0x1B, 'E', 'R', 'A', 'S', 'E', 0x01, 0xE0}));

  Press({"x"});
  Picx_ErasePg(kPicPort, kPicUartL, 0x1C0);
  EXPECT_EQ(Shown().back(), "Picx_WrPg Erase bad ack!");

  // A PIC in its application does not answer: the time-out first, then the ack message.
  UartSendStr(kPicPort, kPicUartL, "\x1BG");
  Clock().Advance(10000);
  ASSERT_FALSE(Pic().InBootloader());
  errors_->shown.clear();
  Press({"x", "x"});
  const int64_t t0 = NowMs();
  Picx_ErasePg(kPicPort, kPicUartL, 0x200);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"UartRcvStr TimeOut - NRcv/Exp=0/1", "Picx_WrPg Erase bad ack!"}));
  EXPECT_GE(NowMs() - t0, 1000);
  EXPECT_EQ(Keys().Left(), 0u);
}

}  // namespace
