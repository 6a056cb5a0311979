// Finding SDI I/O boards whatever state their PIC is in, the presence bits, bringing a
// PIC into its bootloader, and the debug mode: entering and leaving it, its port
// commands and the link check.
#include "pic/sdi_detect.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "access/codec_mbx.h"
#include "pic/sdi_app_cmds.h"
#include "pic/sdi_debug.h"
#include "pic/tulp_com.h"
#include "pic/zulp_com.h"
#include "sdi_support.h"
#include "settings/global_vars.h"

namespace {

using State = sim::SdiPic::State;

struct Found {
  std::string result, desc, key;
  int type = 0, revision = 0, comp = 0;
};

Found Detect(int Sx) {
  Found f;
  Zulp_DetectBrd(Sx, f.result, f.desc, f.key, f.type, f.revision, f.comp);
  return f;
}

Found EnterBoot(int Sx) {
  Found f;
  Zulp_EnterBoot(Sx, f.result, f.desc, f.key, f.type, f.revision, f.comp);
  return f;
}

class SdiDetectTest : public SdiTest {
 protected:
  void UseTulp(int ch) {
    G.gTulpCh = ch;
    VSelCod(1);
    VSelMod(0);
  }
  static bool HasEscape(const Bytes& b) { return std::find(b.begin(), b.end(), 0x1B) != b.end(); }
};

TEST_F(SdiDetectTest, FindsABoardInEachStateAndLeavesItInItsApplicationOrBootloader) {
  // Codec modules 0 to 3: application, debug at 115200, debug at 320000, bootloader; no
  // board on module 4.
  Install("sdi.state.debug = 0x002\nsdi.state.debug_fast = 0x004\nsdi.state.boot = 0x008\nsdi.boards = 0x7EF");
  G.gTulpPresence = 0x010;
  struct Case {
    int module;
    const char* result;
    State after;
  } cases[] = {
      {0, "Board detected RCmd", State::Application},
      {1, "Exit debug 115K2 + Board detected", State::Application},
      {2, "Exit debug 320K + Board detected", State::Application},
      {3, "Board detected BootLoader", State::Bootloader},
  };
  for (const Case& c : cases) {
    const Found f = Detect(c.module << 8);
    EXPECT_EQ(f.result, c.result) << c.module;
    EXPECT_EQ(f.key, "T05R01C10L03_0123") << c.module;
    EXPECT_EQ(f.desc, "2U2S_A1   Comp=10  BL=03  FW=01.23") << c.module;
    EXPECT_TRUE(f.type == 5 && f.revision == 1 && f.comp == 0x10) << c.module;
    EXPECT_EQ(Boards().Pic(c.module).Mode(), c.after) << c.module;
  }
  EXPECT_FALSE(HasEscape(HeardBy(0x0000))) << "the application answered at once";
  EXPECT_EQ(Boards().CodecUart(2)->Divisor(), 868u) << "back at 115200";

  const Found none = Detect(0x0400);
  EXPECT_EQ(none.result, "No Board Detected");
  EXPECT_EQ(none.desc, "No Tulp Board Detected                   ");
  EXPECT_EQ(none.desc.size(), 41u);
  EXPECT_EQ(none.key, "T**R**C**L**_****");
  EXPECT_TRUE(none.type == 255 && none.revision == 255 && none.comp == 255);
  EXPECT_EQ(G.gTulpPresence, 0x00F) << "set where found, cleared where not";
  EXPECT_TRUE(Shown().empty()) << "every request is quiet";
}

TEST_F(SdiDetectTest, PresenceBitsDecideWhichLinksAreTried) {
  struct Index {
    int Sx, index;
  } indices[] = {{0x0000, 0}, {0x0702, 7}, {0x1502, 5}, {0x0001, 8}, {0x1001, 9},
                 {0x0004, 11}, {0x0504, 11}, {0x2001, 0}, {0x0003, 0}, {0x0011, 8}};
  for (const Index& i : indices) EXPECT_EQ(PresenceIndex(i.Sx), i.index) << std::hex << i.Sx;

  Install("sdi.boards = 0x0FF");
  G.gTulpRescan = 0;
  G.gTulpPresence = 0x0FF;
  const Found skipped = Detect(0x0001);
  EXPECT_EQ(skipped.result, "No Board Detected");
  EXPECT_EQ(skipped.desc, "Skipped / No Tulp Board Detected         ");
  EXPECT_EQ(skipped.desc.size(), 41u);
  EXPECT_EQ(skipped.type, 255);
  EXPECT_TRUE(HeardBy(0x0001).empty() && WritesOf(0x0001).empty()) << "the link is not touched";
  const Found inBoot = EnterBoot(0x0001);
  EXPECT_EQ(inBoot.desc, skipped.desc);
  EXPECT_TRUE(WritesOf(0x0001).empty());
  EXPECT_EQ(G.gTulpPresence, 0x0FF) << "without rescan the bits stay";

  G.gTulpRescan = 1;
  EXPECT_EQ(Detect(0x0001).desc, "No Tulp Board Detected                   ");
  EXPECT_EQ(G.gTulpPresence, 0x0FF);
  G.gTulpPresence = 0x100;
  EXPECT_EQ(Detect(0x0001).result, "No Board Detected");
  EXPECT_EQ(G.gTulpPresence, 0x000);
  EXPECT_EQ(Detect(0x0300).result, "Board detected RCmd");
  EXPECT_EQ(G.gTulpPresence, 0x008);
}

TEST_F(SdiDetectTest, EnterBootLocksABoardInItsBootloaderWithCommand0OnlyWhenNeeded) {
  Install("sdi.state.boot = 0x100\nsdi.state.debug_fast = 0x200");
  // The application: found by detection, then command 0 and the lock.
  const Found app = EnterBoot(0x0200);
  EXPECT_EQ(app.result, "Board detected RCmd");
  EXPECT_EQ(app.key, "T05R01C10L03_0123");
  EXPECT_EQ(PicOf(0x0200).Mode(), State::Bootloader);
  EXPECT_TRUE(PicOf(0x0200).Boot().Locked());
  ASSERT_FALSE(PicOf(0x0200).Accepted().empty());
  EXPECT_EQ(PicOf(0x0200).Accepted().back().code, 0);

  // Already there: only the lock, no frame at all.
  const Found boot = EnterBoot(0x0001);
  EXPECT_EQ(boot.result, "Board detected BootLoader");
  EXPECT_EQ(boot.desc, "2U2S_A1   Comp=10  BL=03  FW=01.23");
  EXPECT_TRUE(PicOf(0x0001).Boot().Locked());
  const Bytes heard = HeardBy(0x0001);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), 0x80), 0);
  EXPECT_EQ(Bytes(heard.end() - 5, heard.end()), (Bytes{0x1B, 'L', 'O', 'C', 'K'}));

  // Debug mode at 320000: detection brings it back, then into the bootloader.
  const Found debug = EnterBoot(0x1001);
  EXPECT_EQ(debug.result, "Exit debug 320K + Board detected");
  EXPECT_TRUE(PicOf(0x1001).Mode() == State::Bootloader && PicOf(0x1001).Boot().Locked());
  EXPECT_TRUE(Shown().empty());

  Install("sdi.boards = 0");
  const Found none = EnterBoot(0x0200);
  EXPECT_EQ(none.result, "No Board Detected");
  EXPECT_EQ(none.type, 255);
  EXPECT_EQ(G.gTulpPresence, 0x3FB);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SdiDetectTest, DebugModeAtTheFastRateAndBackWithItsPortCommands) {
  Install("sdi.type = 4");
  for (int Sx : {0x0200, 0x0003}) {
    Zulp_ComIni(Sx, 115200);
    Zulp_EnterDebug(Sx);
    EXPECT_EQ(PicOf(Sx).Mode(), State::Debug) << std::hex << Sx;
    EXPECT_EQ(PicOf(Sx).Baud(), 320000);
    EXPECT_EQ(Zulp_PortA_Rd(Sx), 0x1C) << "the DS board, at 320000";
    Zulp_PortA_Dir(Sx, 0x0F);
    Zulp_PortA_Wr(Sx, 0xA5);
    EXPECT_EQ(Zulp_PortA_Rd(Sx), 0xAC);
    Zulp_PortB_Dir(Sx, 0x00);
    Zulp_PortB_Wr(Sx, 0x66);
    EXPECT_EQ(Zulp_PortB_Rd(Sx), 0x66);
    Zulp_PortC_Dir(Sx, 0x00);
    Zulp_PortC_Wr(Sx, 0x99);
    EXPECT_EQ(Zulp_PortC_Rd(Sx), 0x99);
    const Bytes heard = HeardBy(Sx);
    EXPECT_EQ(Bytes(heard.end() - 8, heard.end()), (Bytes{0x1B, 0x07, 0x00, 0x1B, 0x08, 0x99, 0x1B, 0x09}));
    Zulp_ExitDebug(Sx);
    EXPECT_EQ(PicOf(Sx).Mode(), State::Application);
    int type = 0, revision = 0, comp = 0, error = 9;
    std::string key, desc;
    Zulp_RCmd_BrdInfo(Sx, 0, type, revision, comp, key, desc, error);
    EXPECT_EQ(error, 0) << "the UART is back at 115200";
  }
  EXPECT_TRUE(Shown().empty());

  // On the Tulp layer (the PIC put into debug mode by hand, at 115200).
  UseTulp(2);
  Tulp_ComIni(115200);
  Tulp_RCmd_Debug();
  Tulp_PortB_Dir(0x00);
  Tulp_PortB_Wr(0x3C);
  EXPECT_EQ(Tulp_PortB_Rd(), 0x3C);
  EXPECT_EQ(Tulp_PortA_Rd(), 0x1C);
  Tulp_PortC_Dir(0xF0);
  Tulp_PortC_Wr(0x0F);
  EXPECT_EQ(Tulp_PortC_Rd(), 0x0F);
  Tulp_PortA_Dir(0x00);
  Tulp_PortA_Wr(0x12);
  EXPECT_EQ(Tulp_PortA_Rd(), 0x12);

  // A read without an answer: 0 after the receive routine's message.
  Press({"x"});
  EXPECT_EQ(Zulp_PortA_Rd(0x0300), 0);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Zulp_ComWait - Timout Error 0-1"});
}

TEST_F(SdiDetectTest, TheRateChangesOnlyWhenTheHostTransmitterHasDrained) {
  Zulp_ComIni(0x0001, 115200);
  Boards().HostUart(0)->SlowTx(true);
  // The three bytes of ESC 0x0C 0x18 leave one a status read: two reads find them waiting
  // (each message waits for a key).
  Press({"x", "x", "x"});
  Zulp_EnterDebug(0x0001);
  EXPECT_EQ(Shown(), std::vector<std::string>{"Zulp_EnterDebug - Wait due to FIFO not empty, Sx=0x1"});
  EXPECT_EQ(Keys().Left(), 1u);
  EXPECT_EQ(PicOf(0x0001).Baud(), 320000);
  EXPECT_EQ(Boards().HostUart(0)->Divisor(), 313u);
  Zulp_ExitDebug(0x0001);
  EXPECT_EQ(Shown().back(), "Zulp_ExitDebug - Wait due to FIFO not empty, Sx=0x1");
  EXPECT_EQ(PicOf(0x0001).Mode(), State::Application);
  EXPECT_EQ(Boards().HostUart(0)->Divisor(), 868u);
  EXPECT_EQ(Keys().Left(), 0u);

  // A selector that reaches no UART: one refusal of the transmit status each way, not a
  // thousand waits (each message takes a key; far fewer than the keys given are taken).
  ClearShown();
  for (int i = 0; i < 40; ++i) Press({"x"});
  Zulp_EnterDebug(0x000F);
  Zulp_ExitDebug(0x000F);
  for (const std::string& line : Shown()) EXPECT_EQ(line.find("Wait due to FIFO"), std::string::npos) << line;
  EXPECT_EQ(std::count(Shown().begin(), Shown().end(), "Zulp_ComTxStatus - Invalid value for Sx: 0xF"), 2);
  EXPECT_GT(Keys().Left(), 20u);
  while (Keys().Left() > 0) Keys().Read();

  // A codec module's UART has no transmit status: no wait.
  ClearShown();
  Zulp_ComIni(0x0500, 115200);
  Zulp_EnterDebug(0x0500);
  EXPECT_EQ(PicOf(0x0500).Baud(), 320000);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SdiDetectTest, LinkCheckReadsPortAPerBoardType) {
  struct Case {
    int type;
    bool debugFirst;  // DS and LMH boards are checked in debug mode at 320000
  } cases[] = {{4, true}, {3, true}, {2, false}};
  for (const Case& c : cases) {
    Install("sdi.type = " + std::to_string(c.type));
    if (c.debugFirst) {
      Zulp_ComIni(0x0100, 115200);
      Zulp_EnterDebug(0x0100);
    }
    int type = c.type, result = 7;
    Zulp_Chk_Com(0x0100, type, result);
    EXPECT_EQ(result, 1) << c.type;
    EXPECT_EQ(type, c.type);
  }
  EXPECT_TRUE(Shown().empty());

  // The wrong value: four reads, a message for half a second, result 0.
  Install("sdi.type = 3");
  Zulp_ComIni(0x0100, 115200);
  Zulp_EnterDebug(0x0100);
  PicOf(0x0100).SetPins(0, 0xAA);
  int type = 3, result = 7;
  const int64_t before = NowMs();
  Zulp_Chk_Com(0x0100, type, result);
  EXPECT_EQ(result, 0);
  EXPECT_GE(NowMs() - before, 500);
  const Bytes heard = HeardBy(0x0100);
  EXPECT_EQ(std::count(heard.end() - 8, heard.end(), 0x03), 4);
  EXPECT_EQ(Row(24), std::string(80, ' ')) << "the message cleared itself";

  // A type without a check leaves the result alone.
  type = 5, result = 7;
  Zulp_Chk_Com(0x0100, type, result);
  EXPECT_EQ(result, 7);

  // The Tulp layer: a GS board's type replaces the caller's; 255 when it does not answer.
  Install("sdi.type = 2");
  UseTulp(3);
  type = 2, result = 7;
  Tulp_Chk_Com(type, result);
  EXPECT_TRUE(type == 2 && result == 1);
  EXPECT_NE(Screen().RowText(1).find("4F2U_A1"), std::string::npos) << "the description is printed";
  Install("sdi.silent = 0x7FF");
  UseTulp(3);
  Press({"x", "x", "x", "x", "x", "x"});
  type = 2, result = 7;
  Tulp_Chk_Com(type, result);
  EXPECT_TRUE(type == 255 && result == 0);
}

TEST_F(SdiDetectTest, TulpDetectionFindsTheBoardAndSetsTheStandardTimeout) {
  Install("sdi.state.debug_fast = 0x200\nsdi.boards = 0x2FF");
  G.gSerTimeout = 40;
  UseTulp(3);
  Found f;
  Tulp_DetectBrd(f.result, f.desc, f.key, f.type, f.revision, f.comp);
  EXPECT_EQ(f.result, "Exit debug 320K + Board detected");
  EXPECT_EQ(f.desc, "2U2S_A1   Comp=10  BootLdr=03  FWRev=01.23");
  EXPECT_EQ(G.gSerTimeout, 225);
  UseTulp(2);
  G.gTulpPresence = 0x3FF;
  Tulp_DetectBrd(f.result, f.desc, f.key, f.type, f.revision, f.comp);
  EXPECT_EQ(f.result, "No Board Detected");
  EXPECT_EQ(f.desc, "No Tulp Board Detected                   ");
  EXPECT_EQ(G.gTulpPresence, 0x3FF) << "the Tulp layer keeps no presence bits";
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
