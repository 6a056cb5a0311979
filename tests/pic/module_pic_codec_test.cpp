// The codec-board forms of the module PIC routines: the UART of the module VSelMod
// selected on its base board's port, the application commands, the restart into the
// bootloader of one or every module, and programming through the bootloader.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "access/codec_mbx.h"
#include "settings/global_vars.h"
#include "base/text.h"
#include "error_lines.h"
#include "hex_support.h"
#include "pic/hex_code.h"
#include "pic/module_pic_boot.h"
#include "pic/module_pic_cmds.h"
#include "pic/module_pic_uart.h"
#include "sim/codec_module_pics.h"
#include "sim_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

class CodecPicTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Install("");
  }
  void Install(const std::string& scenario, int present = 0xFF) {
    InstallSim("trace = p.trc\n" + scenario);
    G.gModAct = present;
    errors_ = &ErrorLineLog::Install();
  }
  sim::CodecModulePics& Pics() { return *Sim().Find<sim::CodecModulePics>(); }
  sim::ModulePic& Pic(int m) { return Pics().Pic(m); }
  const std::vector<std::string>& Shown() const { return errors_->shown; }
  // Window accesses traced from now on (Mark, then Since).
  void Mark() { mark_ = TraceAccesses("p.trc").size(); }
  std::vector<std::string> Since() {
    auto all = TraceAccesses("p.trc");
    return std::vector<std::string>(all.begin() + long(std::min(mark_, all.size())), all.end());
  }

  ErrorLineLog* errors_ = nullptr;
  size_t mark_ = 0;
};

TEST_F(CodecPicTest, TheSelectedModulesUartIsReachedOnItsBaseBoardPort) {
  ASSERT_EQ(VSelMod(5), 0);
  Mark();
  TQ27n_PicUartReset();
  TQ27n_PicUartCtl();
  EXPECT_EQ(Since(), (std::vector<std::string>{"1B313 8 W 25", "1B312 8 W 81", "1B313 8 W 26", "1B312 8 W 01",
                                               "1B313 8 W 26", "1B312 8 W 02"}));
  EXPECT_EQ(Pics().Ctl(5), 2);

  TQ27n_PicStatusQuery();
  Clock().Advance(50000);
  std::string text;
  int flags = 9, ok = 9;
  TQ27n_PicRcvStatus(text, flags, ok);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(flags, 0xFF);
  EXPECT_EQ(text, "0102/0103");
  for (int m = 0; m < 8; ++m)
    EXPECT_EQ(Pic(m).Received().empty(), m != 5) << "module " << m;

  int status = 0;
  PicRdRxStatus(status);
  EXPECT_EQ(status, 0);
  PicRdTxStatus(status);
  EXPECT_EQ(status, 0);

  // 18 bytes are not an answer.
  Pic(5).CutStatus(18);
  TQ27n_PicStatusQuery();
  Clock().Advance(50000);
  TQ27n_PicRcvStatus(text, flags, ok);
  EXPECT_EQ((std::vector<int>{ok, flags}), (std::vector<int>{0, 0}));
  EXPECT_EQ(text, "---------");

  // The detection sets the port and position itself, before modules are known.
  Install("");
  Pic(2).Take(0x50, 0), Pic(2).Take(0x50, 0), Pic(2).Take(0x50, 0);
  ASSERT_TRUE(Pic(2).InBootloader());
  G.gSelModPort = 0x310;
  G.gSelModIdx = 2;
  TQ27n_PicUartCtl();
  TQ27n_PicExitBoot();
  Clock().Advance(10000);
  EXPECT_FALSE(Pic(2).InBootloader());
  EXPECT_TRUE(Shown().empty());
}

TEST_F(CodecPicTest, ReceiveErrorsAreReportedAndCleared) {
  VSelMod(1);
  std::string text;
  int error = 0;

  // A framing error is reported and cleared even when every byte came.
  Pics().Uart(1).FramingAtNextByte();
  TQ27n_PicStatusQuery();
  Clock().Advance(50000);
  Press({"x"});
  PicRcv(19, 0, text, 0, error);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(text.size(), 19u);
  EXPECT_EQ(Shown(), std::vector<std::string>{"PicRcv Framing error"});
  EXPECT_FALSE(Pics().Uart(1).Framing());

  // Overflow: reported, and the receiver reset.
  for (int i = 0; i < 7; ++i) PicSendStr("\x40\x40\x40");
  Clock().Advance(300000);
  Press({"x"});
  PicRcv(19, 0, text, 0, error);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(Shown().back(), "PicRcv Overflow");
  EXPECT_EQ(Pics().Uart(1).RxCount(), 0);
  EXPECT_FALSE(Pics().Uart(1).Overflow());

  // Nothing comes: the time-out after the silence.
  const int64_t t0 = NowMs();
  Press({"x"});
  PicRcv(1, 200, text, 0, error);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(NowMs() - t0, 200);
  EXPECT_EQ(Shown().back(), "PicRcv TimeOut");
  PicRcv(1, 0, text, 1, error);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(Shown().size(), 3u) << "quiet";

  // A transmitter that stays busy is reported; the text goes out all the same.
  Pics().Uart(1).HoldTx(true);
  Press({"x"});
  Mark();
  PicSendStr("AB");
  EXPECT_EQ(Shown().back(), "Timout Wait PicTxStatus");
  const auto since = Since();
  EXPECT_EQ(std::vector<std::string>(since.end() - 3, since.end()),
            (std::vector<std::string>{"1B311 8 W 24", "1B310 8 W 41", "1B310 8 W 42"}));
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(CodecPicTest, GetStatusDecodesTheRailsAndVersions) {
  Install("pic.tq27n.version = 01.09.02.0B\npic.tq27n = 0xEF");
  VSelMod(3);
  int flags = 0;
  std::array<int, 7> readings{};
  std::string bl, app;
  TQ27n_PicGetStatus(flags, readings, bl, app);
  EXPECT_EQ(flags, 0xFF);
  // Vcore 0.95 V, 0V95, VGX 1.03 V, VDDR 1.35 V, 1V8, 3V0, 5V0: reading = volts x 1024 / 5.
  EXPECT_EQ(readings, (std::array<int, 7>{195, 195, 211, 276, 369, 614, 1023}));
  EXPECT_EQ(bl, "01.09");
  EXPECT_EQ(app, "02.0B");
  EXPECT_TRUE(Shown().empty());

  VSelMod(4);  // fitted, but its PIC does not answer
  readings.fill(5);
  Press({"x"});
  TQ27n_PicGetStatus(flags, readings, bl, app);
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(readings, (std::array<int, 7>{}));
  EXPECT_EQ(bl, "00.00");
  EXPECT_EQ(app, "00.00");
  EXPECT_EQ(Shown(), std::vector<std::string>{"PicRcv TimeOut"});
}

TEST_F(CodecPicTest, RebootRestartsOneOrEveryPresentModule) {
  Install("codec.modules = 0xBB", 0xBB);  // modules 2 and 6 absent
  VSelMod(4);
  const int64_t t0 = NowMs();
  TQ27n_PicReboot(0);
  EXPECT_EQ(NowMs() - t0, 300);
  for (int m = 0; m < 8; ++m) EXPECT_EQ(Pic(m).InBootloader(), m == 4) << m;

  TQ27n_PicReboot(1);
  for (int m = 0; m < 8; ++m) {
    EXPECT_EQ(Pic(m).InBootloader(), m != 2 && m != 6) << m;
    if (m == 2 || m == 6) {
      EXPECT_TRUE(Pic(m).Received().empty()) << m;
    }
  }
  EXPECT_EQ(G.nMod, 0);
  EXPECT_EQ(G.gSelModPort, 0x310);

  int base = 33;
  VSelMod(7);
  TQ27n_PicExitBoot();
  Clock().Advance(10000);
  Pic(7).ClearReceived();
  TQ27n_PicKeyCmd("E", base);
  TQ27n_PicKeyCmd("2", base);
  Clock().Advance(10000);
  EXPECT_EQ(base, 32);
  EXPECT_EQ(Pic(7).Received(), (Bytes{0x26, 0x26, 0x26}));
}

TEST_F(CodecPicTest, ProgramAndVerifyTheSelectedModule) {
  ExpectProtocolFaults({"not a page start of the application area"});  // the refusals below
  VSelMod(6);
  TQ27n_PicReboot(0);
  std::string text;
  TQ27n_PicBlVersion(text);
  EXPECT_EQ(text, "BootLoader: 01.02 Code: 01.03");

  // A page write refused by the bootloader.
  BArr<int> words;
  words.Dim(0, 31);
  Press({"x"});
  PIC_WrPg(0x1E0, words);
  EXPECT_EQ(Shown(), std::vector<std::string>{"PIC_WrPg Erase bad ack! 1E0"});
  Press({"x"});
  PIC_ErasePg(0x40);
  EXPECT_EQ(Shown().back(), "PIC_WrPg Erase bad ack!");

  // Words of 14 bits, as the PIC's flash holds them.
  auto data = [](int first) {
    std::vector<int> d;
    for (int i = 0; i < 16; ++i) d.push_back(i % 2 ? (first + i) & 0x3F : (first + i) & 0xFF);
    return d;
  };
  std::vector<std::string> lines;
  for (int r = 0; r < 8; ++r) lines.push_back(hextest::Rec(0, 0x0600 + r * 16, data(0x11 * r)));
  lines.push_back(hextest::Rec(0, 0x1FF0, data(0x40)));
  lines.push_back(hextest::kEnd);
  hextest::WriteFile("tq27n.hex", lines);
  ASSERT_TRUE(GetHexCode("tq27n.hex", 0));
  TQ27n_PicProgram();
  for (int p = 1; p <= G.gHexCode_Nline; ++p)
    for (int w = 0; w < 32; ++w) ASSERT_EQ(Pic(6).Flash(G.gHexCodeAdd(p) / 2 + w), HexCodeWord(p, w));
  int errors = 9;
  TQ27n_PicVerify(errors);
  EXPECT_EQ(errors, 0);
  Pic(6).SetFlash(0x305, 0x0001);
  plat::Scr().Cls();
  TQ27n_PicVerify(errors);
  EXPECT_EQ(errors, 1);
  char expected[8];
  std::snprintf(expected, sizeof expected, "%04X", unsigned(HexCodeWord(1, 5)));
  EXPECT_EQ(RTrim(Row(1)), "Add_Word=0305 ExpData=" + std::string(expected) + " FlashData=0001");

  // A cut file never reaches the PIC.
  hextest::WriteFile("cut.hex", {lines[0], lines[1]});
  Press({"x"});
  GetHexCode("cut.hex", 0);
  errors_->shown.clear();
  Pic(6).ClearReceived();
  Press({"x"});
  TQ27n_PicProgram();
  EXPECT_EQ(Shown(), std::vector<std::string>{"TQ27n_PicProgram - Bad HexCode, not programmed: cut.hex"});
  Clock().Advance(10000);
  EXPECT_TRUE(Pic(6).Received().empty());
  EXPECT_EQ(Keys().Left(), 0u);
}

}  // namespace
