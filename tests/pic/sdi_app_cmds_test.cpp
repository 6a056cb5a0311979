// The application commands of the SDI I/O boards on both layers: board information with
// its key and description, the channel configuration bytes and helpers, the status line,
// analog readings and the commands' own messages.
#include "pic/sdi_app_cmds.h"

#include <gtest/gtest.h>

#include <array>

#include "access/codec_mbx.h"
#include "pic/sdi_board_info.h"
#include "pic/sdi_ch_conf.h"
#include "pic/tulp_com.h"
#include "pic/zulp_com.h"
#include "sdi_support.h"
#include "settings/global_vars.h"

namespace {

// Fixture of the SDI command tests. Before each test it opens every selector in kSelectors, and
// each module's base selector m << 8, at 115200. UseTulp moves the tests to the Tulp layer. The
// cases show which selector each channel reaches: channel 0 goes to 0x0000, 1 to 0x1000, 2 to
// 0x0001 and 3 to 0x1001.
class SdiAppCmdsTest : public SdiTest {
 protected:
  void SetUp() override {
    SdiTest::SetUp();
    for (int Sx : kSelectors) Zulp_ComIni(Sx, 115200);
    for (int m = 0; m < 8; ++m) Zulp_ComIni(m << 8, 115200);
  }
  void UseTulp(int ch) {
    G.gTulpCh = ch;
    VSelCod(1);
    VSelMod(0);
    Tulp_ComIni(115200);
  }
  // The data of the last command the selector's PIC accepted, and its code.
  Bytes LastData(int Sx, int& code) {
    // When the PIC has accepted nothing, code is set to -1 and the data comes back empty, so
    // callers can tell this apart from a command with no data.
    const auto& a = PicOf(Sx).Accepted();
    if (a.empty()) {
      code = -1;
      return {};
    }
    code = a.back().code;
    return a.back().data;
  }
  Bytes LastData(int Sx) {
    int code = 0;
    return LastData(Sx, code);
  }
};

TEST_F(SdiAppCmdsTest, BoardInformationGivesTheKeyAndDescriptionOnBothLayers) {
  for (int Sx : kSelectors) {
    int type = 0, revision = 0, comp = 0, error = 9;
    std::string key, desc;
    Zulp_RCmd_BrdInfo(Sx, 0, type, revision, comp, key, desc, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(type, 5);
    EXPECT_EQ(revision, 1);
    EXPECT_EQ(comp, 0x10);
    // The key fields are T for type, R for revision, C for comp, L for the bootloader and _ for
    // the firmware bytes. The two layers' descriptions differ only in their labels.
    EXPECT_EQ(key, "T05R01C10L03_0123") << std::hex << Sx;
    EXPECT_EQ(desc, "2U2S_A1   Comp=10  BL=03  FW=01.23");
  }
  UseTulp(2);
  int type = 0, revision = 0, comp = 0, error = 9;
  std::string key, desc;
  Tulp_RCmd_BrdInfo(0, type, revision, comp, key, desc, error);
  EXPECT_EQ(key, "T05R01C10L03_0123");
  EXPECT_EQ(desc, "2U2S_A1   Comp=10  BootLdr=03  FWRev=01.23");

  // A board that does not answer (quiet: no message).
  Install("sdi.silent = 0x7FF");
  Zulp_ComIni(0x0001, 115200);
  // Install rebuilds the simulation, so the selector is opened again. Passing 1 as the second
  // argument makes the failure quiet: error is 1, the numbers are 255, and the key and description
  // are placeholders.
  Zulp_RCmd_BrdInfo(0x0001, 1, type, revision, comp, key, desc, error);
  EXPECT_EQ(error, 1);
  EXPECT_TRUE(type == 255 && revision == 255 && comp == 255);
  EXPECT_EQ(key, "T**R**C**L**_****");
  EXPECT_EQ(desc, "Unknown");
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SdiAppCmdsTest, TypeNamesDifferByLayerAndTheRevisionHasNoLeadingZeros) {
  struct Case {
    int type;
    const char* zulp;
    const char* tulp;
  } cases[] = {{0, "4F", "4F"},         {2, "4F2U", "4F2U"},   {4, "2S", "T04"},       {7, "2U2B", "T07"},
               {40, "QSDI1", "T28"},    {64, "WOV", "T40"},    {128, "Q4m4S", "Q4m4S"}, {240, "Q4mST", "Q4mST"},
               {0x99, "T99", "T99"}};
  for (const Case& c : cases) {
    EXPECT_EQ(BrdTypeName(c.type, false), c.zulp);
    EXPECT_EQ(BrdTypeName(c.type, true), c.tulp);
  }
  // The key takes info[0], [1], [2], [3], [6] and [7] as two hex digits each: 40 becomes T28, 0x1A
  // becomes R1A, 0xC3 becomes CC3, 0x0B becomes L0B, and 0xFE with 0x07 becomes _FE07. A type
  // without a Tulp name falls back to T plus its hex value, as 64 does with T40.
  const std::array<int32_t, 8> info = {40, 0x1A, 0xC3, 0x0B, 0, 0, 0xFE, 0x07};
  EXPECT_EQ(BoardDesc(info, false), "QSDI1_A1  Comp=C3  BL=0B  FW=FE.07");
  EXPECT_EQ(BoardDesc(info, true), "T28_A1A   Comp=C3  BootLdr=0B  FWRev=FE.07");
  EXPECT_EQ(BoardKey(info), "T28R1ACC3L0B_FE07");
}

TEST_F(SdiAppCmdsTest, ChannelConfigurationBytesTakeOnlyTheirFields) {
  Zulp_ChConf4(0x0200, 1, 3, 0, 0, 1);
  int code = 0;
  // The data is four channels, each a pair of bytes. The first channel's byte is 0xC3 and the
  // other three are 0x43; each is followed by the 0x03.
  EXPECT_EQ(LastData(0x0200, code), (Bytes{0x04, 0x00, 0xC3, 0x03, 0x43, 0x03, 0x43, 0x03, 0x43, 0x03}));
  EXPECT_EQ(code, 16);

  const std::array<int32_t, 2> rx = {0x13, 5}, tx = {0x27, 0}, rxOff = {2, 1}, txOff = {1, 3}, play = {0, 1};
  Zulp_RCmd_ChConf(0x0001, 2, 6, 0, rx, tx, rxOff, txOff, play, 0);
  // rx[0] = 0x13 gives only 0x03 in the first byte; the 0x10 does not carry over.
  EXPECT_EQ(LastData(0x0001), (Bytes{2, 6, 0x03, 0x17, 0x95, 0x10}));
  Zulp_ChConfN(0x1502, 3, 1, 0, 6, 0x6, 0x1, 0x4);
  EXPECT_EQ(LastData(0x1502), (Bytes{3, 1, 0x06, 0x16, 0x16, 0x06, 0x96, 0x06}));
  Zulp_ChConf1(0x0003, 9, 2, 4, 1, 0, 1);
  EXPECT_EQ(LastData(0x0003), (Bytes{1, 9, 0x92, 0x04}));
  UseTulp(3);
  Tulp_RCmd_ChConf(2, 6, rx, tx, rxOff, txOff, play);
  // Tulp channel 3 reaches selector 0x1001 with the same bytes as the Zulp form.
  EXPECT_EQ(LastData(0x1001), (Bytes{2, 6, 0x03, 0x17, 0x95, 0x10}));
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SdiAppCmdsTest, ChannelCommandErrorsShowTheirOwnMessages) {
  // The configuration exchange is quiet: only the wrapper's message, and only when asked.
  Install("sdi.ack = 4");
  Zulp_ComIni(0x0001, 115200);
  const std::array<int32_t, 1> rate = {3};
  Zulp_RCmd_ChConf(0x0001, 1, 0, 0, rate, rate, {}, {}, {}, 1);
  EXPECT_TRUE(Shown().empty());
  // One key for each of the eight messages. Zulp ChConf and ChConfParam show only their own line.
  // ChStatus, QuaInfo and the Tulp ChConf first show the lower layer's "Data Error ACK".
  Press({"x", "x", "x", "x", "x", "x", "x", "x"});
  Zulp_RCmd_ChConf(0x0001, 1, 0, 0, rate, rate, {}, {}, {}, 0);
  const std::array<int32_t, 18> table{};
  Zulp_RCmd_ChConfParam(0x0001, 2, 0, table, 0);
  std::array<int32_t, 4> status{};
  Zulp_RCmd_ChStatus(0x0001, 4, 0, status);
  std::array<int32_t, 16> quad{};
  Zulp_RCmd_QuaInfo(0x0001, quad);
  UseTulp(2);
  Tulp_RCmd_ChConf(1, 0, rate, rate, {}, {}, {});
  EXPECT_EQ(Shown(), (std::vector<std::string>{
                         "Zulp_RCmd_ChConf - Error Nbr :C", "Zulp_RCmd_ChConfParam - Error Nbr :C",
                         "Zulp_RCmd - Data Error ACK", "Zulp_RCmd_ChStatus - Error Nbr :C",
                         "Zulp_RCmd - Data Error ACK", "Zulp_RCmd_QuaInfo - Error Nbr :C",
                         "Tulp_RCmd - Data Error ACK", "Tulp_RCmd_ChConf - Error Nbr :C"}));
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(SdiAppCmdsTest, ChannelParametersGoForAtMostTwoChannels) {
  std::array<int32_t, 27> table{};
  for (size_t i = 0; i < table.size(); ++i) table[i] = int32_t(0x70 + i);
  Press({"x"});
  // At most two channels are allowed: NbrCh 3 is rejected and nothing is sent.
  Zulp_RCmd_ChConfParam(0x0200, 3, 0, table, 0);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Zulp_RCmd_ChConfParam - Too high value for NbrCh:3"});
  EXPECT_TRUE(PicOf(0x0200).Received(0).empty());
  Zulp_RCmd_ChConfParam(0x0200, 2, 4, table, 0);
  // Each channel takes nine table entries. Channel 5 is the second of the two starting at 4, so it
  // gets table[9..17], which is 0x79..0x81.
  EXPECT_EQ(PicOf(0x0200).ChannelParams(5), (std::array<int, 9>{0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F, 0x80, 0x81}));
  EXPECT_EQ(Shown().size(), 1u);
}

TEST_F(SdiAppCmdsTest, EveryPresentModuleWithABoardIsConfiguredAndTheSelectorComesBack) {
  G.gModAct = 0x0F;
  G.gTulpPresence = 0x3FF;
  int Sx = 0x3003;  // path 3 becomes the tunnel, the group is dropped
  // Only modules 0-3 are present, so modules 4-7 receive nothing. Sx comes back unchanged.
  Zulp_ChConfAllMod(Sx, 4, 0, 1, 0xFF, 5, 0x05);
  EXPECT_EQ(Sx, 0x3003);
  for (int m = 0; m < 8; ++m) {
    const Bytes got = LastData(m << 8);
    if (m >= 4) {
      EXPECT_TRUE(got.empty()) << m;
      continue;
    }
    const uint8_t first = (m & 1) ? 0xC5 : 0x45;  // play-out where the play bit is clear
    EXPECT_EQ(got, (Bytes{4, 0, first, 5, first, 5, first, 5, first, 5})) << m;
  }
  // Presence and enable masks count too; the second form plays channels 2 and 3 only.
  G.gModAct = 0xFF;
  G.gTulpPresence = 0xF7;
  Zulp_ChConfAllMod2(Sx, 4, 0, 0, 0x3C, 2, 0x10, 0x20);
  // Bit 3 is clear in gTulpPresence, so module 3 is skipped and still holds the first call's data.
  // Enable mask 0x3C leaves out module 6. Module 2 is in neither play mask, so it has 0x82 on
  // channels 2 and 3. Module 4 (0x10) has it on channel 3 only, and module 5 (0x20) on channel 2
  // only.
  EXPECT_EQ(LastData(0x0300), (Bytes{4, 0, 0xC5, 5, 0xC5, 5, 0xC5, 5, 0xC5, 5})) << "module 3 has no board";
  EXPECT_EQ(LastData(0x0200), (Bytes{4, 0, 0x02, 2, 0x02, 2, 0x82, 2, 0x82, 2}));
  EXPECT_EQ(LastData(0x0400), (Bytes{4, 0, 0x02, 2, 0x02, 2, 0x02, 2, 0x82, 2}));
  EXPECT_EQ(LastData(0x0500), (Bytes{4, 0, 0x02, 2, 0x02, 2, 0x82, 2, 0x02, 2}));
  EXPECT_TRUE(LastData(0x0600).empty());
}

TEST_F(SdiAppCmdsTest, TheStatusLineAsksOnlyBoardsThatReportChannelStatus) {
  sim::SdiPic& pic = PicOf(0x0200);
  const uint8_t status[] = {0xC1, 0x80, 0xC5, 0x3F, 0x43, 0x00};
  for (int i = 0; i < 6; ++i) pic.SetChannelStatus(2 + i, status[i]);
  std::array<int, 6> colours{};
  std::array<std::string, 6> texts;
  // The command data {6, 2} asks for six channels starting at 2.
  Zulp_ChStatusTxt(0x0200, 5, 6, 2, 0, colours, texts);
  EXPECT_EQ(texts, (std::array<std::string, 6>{"RT.3B", "R-.--", "RT.05", "--.3F", "-T.TU", "--.--"}));
  EXPECT_EQ(colours, (std::array<int, 6>{10, 14, 12, 12, 14, 14}));
  EXPECT_EQ(LastData(0x0200), (Bytes{6, 2}));

  pic.ClearReceived();
  // With board type 4 nothing is asked: each text is "....." in 10.
  Zulp_ChStatusTxt(0x0200, 4, 2, 0, 0, colours, texts);
  EXPECT_EQ(texts[0], ".....");
  EXPECT_EQ(texts[1], ".....");
  EXPECT_EQ(colours[1], 10);
  EXPECT_TRUE(pic.Received(0).empty());

  std::string code;
  int unknown = 9;
  // The code is the low six bits in hex: 0xE2 gives "22". 0x24 gives "24" and is flagged as
  // unknown.
  ChStatusCode(0xE2, code, unknown);
  EXPECT_TRUE(code == "22" && unknown == 0);
  ChStatusCode(0x24, code, unknown);
  EXPECT_TRUE(code == "24" && unknown == 1);
}

TEST_F(SdiAppCmdsTest, AnalogReadingsAreTenBitsLeftAlignedAndZeroOnAnError) {
  PicOf(0x0001).SetAnalog(1023, 1023);
  float v1 = -1, v2 = -1;
  int error = 9;
  Zulp_RCmd_RdAnalog(0x0001, 0, v1, v2, error);
  EXPECT_EQ(error, 0);
  // The first reading is raw × 0.002 and the second raw × 0.004. So 1023 gives 2.046 and 4.092,
  // and 512 and 256 both give 1.024.
  EXPECT_FLOAT_EQ(v1, 2.046f);
  EXPECT_FLOAT_EQ(v2, 4.092f);
  UseTulp(0);
  PicOf(0x0000).SetAnalog(512, 256);
  Tulp_RCmd_RdAnalog(0, v1, v2, error);
  EXPECT_FLOAT_EQ(v1, 1.024f);
  EXPECT_FLOAT_EQ(v2, 1.024f);
  PicOf(0x0000).SetForcedAck(2);
  Tulp_RCmd_RdAnalog(1, v1, v2, error);
  // A forced answer code of 2 gives error 10 and zeros both values.
  EXPECT_EQ(error, 10);
  EXPECT_TRUE(v1 == 0.0f && v2 == 0.0f);
}

TEST_F(SdiAppCmdsTest, OutputByteValuesBootAndDebugReachThePic) {
  // Only the low byte of 0x10F, 0x0F, reaches the PIC.
  Zulp_RCmd_SetByte(0x1502, 1, 0x10F);
  EXPECT_EQ(PicOf(0x1502).OutputByte(), 0x0F);
  Press({"x"});
  Zulp_RCmd_Cmd14(0x0003, 0x1234, 0xABCD);
  EXPECT_EQ(PicOf(0x0003).Values(), (std::array<int, 2>{0x1234, 0xABCD}));
  EXPECT_EQ(Keys().Left(), 0u) << "a key after command 14";
  Zulp_RCmd_Debug(0x0001);
  EXPECT_EQ(PicOf(0x0001).Mode(), sim::SdiPic::State::Debug);
  Zulp_RCmd_Boot(0x0003, 0);
  EXPECT_EQ(PicOf(0x0003).Mode(), sim::SdiPic::State::Bootloader);

  UseTulp(1);
  Tulp_RCmd_SetByte(0, 0);
  EXPECT_EQ(PicOf(0x1000).OutputByte(), 0);
  EXPECT_EQ(PicOf(0x1000).Accepted().back().port, 1) << "the MON UART";
  Press({"x"});
  Tulp_RCmd_Cmd14(1, 2);
  EXPECT_EQ(PicOf(0x1000).Values(), (std::array<int, 2>{1, 2}));
  Tulp_RCmd_Debug();
  EXPECT_EQ(PicOf(0x1000).Mode(), sim::SdiPic::State::Debug);
  UseTulp(2);
  // Channel 2 is selector 0x0001, which Zulp_RCmd_Debug put into debug mode earlier in this test.
  Tulp_RCmd_Boot(1);
  EXPECT_EQ(PicOf(0x0001).Mode(), sim::SdiPic::State::Debug) << "already in debug mode: no answer";
  UseTulp(3);
  Tulp_RCmd_Boot(1);
  EXPECT_EQ(PicOf(0x1001).Mode(), sim::SdiPic::State::Bootloader);
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
