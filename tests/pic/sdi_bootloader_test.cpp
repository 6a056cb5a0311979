// The SDI I/O board bootloader commands on both layers against boards waiting in their
// bootloader: the bytes of each command for the word-wide and the byte-wide PIC, page
// reads, refusals with their messages, and the board information.
#include "pic/sdi_bootloader.h"

#include <gtest/gtest.h>

#include "access/codec_mbx.h"
#include "pic/tulp_com.h"
#include "pic/zulp_com.h"
#include "sdi_support.h"
#include "settings/global_vars.h"

namespace {

class SdiBootloaderTest : public SdiTest {
 protected:
  void SetUp() override {
    SdiTest::SetUp();
    Boot("");
  }
  // Every board in its bootloader, the selectors' UARTs at 115200 baud.
  void Boot(const std::string& scenario) {
    Install("sdi.state.boot = 0x7FF\n" + scenario);
    for (int Sx : kSelectors) Zulp_ComIni(Sx, 115200);
    words_.Dim(0, 31);
  }
  void UseTulp(int ch) {
    G.gTulpCh = ch;
    VSelCod(1);
    VSelMod(0);
    Tulp_ComIni(115200);
  }
  static Bytes Cmd(const std::string& word, const Bytes& tail) {
    Bytes b = {0x1B};
    b.insert(b.end(), word.begin(), word.end());
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
  }
  // The bytes the selector's PIC heard, from the n-th last on.
  Bytes Last(int Sx, size_t n) {
    const Bytes h = HeardBy(Sx);
    return Bytes(h.end() - long(std::min(n, h.size())), h.end());
  }

  BArr<int> words_;
};

TEST_F(SdiBootloaderTest, PageCommandsCarryTheWireAddressAndTheWordsInThePicsOrder) {
  ExpectProtocolFaults({"bootloader's own page"});  // the refused erase below
  for (int i = 0; i < 32; ++i) words_(i) = i == 0 ? 0x3FAA : 0x0100 + i;
  // The word-wide PIC takes word addresses and words high byte first.
  const int Sx = 0x0200;
  Zulp_PIC_ErasePg(Sx, 0, 0x0400);
  EXPECT_EQ(Last(Sx, 8), Cmd("ERASE", {0x02, 0x00}));
  Zulp_PIC_WrPg(Sx, 0, 0x0400, words_);
  Bytes write = Last(Sx, 72);
  EXPECT_EQ(Bytes(write.begin(), write.begin() + 10), Cmd("WRITE", {0x02, 0x00, 0x3F, 0xAA}));
  EXPECT_EQ(write[70], 0x01);
  EXPECT_EQ(write[71], 0x1F);
  sim::SdiBootloader& wordWide = PicOf(Sx).Boot();
  EXPECT_EQ(wordWide.Word(0x400), 0x3FAA);
  EXPECT_EQ(wordWide.Word(0x43E), 0x011F);
  words_(0) = 0;
  Zulp_PIC_RdPg(Sx, 0, 0x0400, words_);
  EXPECT_EQ(Last(Sx, 7), Cmd("READ", {0x02, 0x00}));
  EXPECT_EQ(words_(0), 0x3FAA);
  EXPECT_EQ(words_(31), 0x011F);

  // The byte-wide PIC (board type 64) takes byte addresses and words low byte first.
  Boot("sdi.type = 64");
  for (int i = 0; i < 32; ++i) words_(i) = i == 0 ? 0x3FAA : 0x0100 + i;
  Zulp_PIC_ErasePg(Sx, 1, 0x0800);
  Zulp_PIC_WrPg(Sx, 1, 0x0800, words_);
  write = Last(Sx, 72);
  EXPECT_EQ(Bytes(write.begin(), write.begin() + 10), Cmd("WRITE", {0x08, 0x00, 0xAA, 0x3F}));
  EXPECT_EQ(PicOf(Sx).Boot().Word(0x800), 0x3FAA);
  EXPECT_EQ(PicOf(Sx).Boot().Word(0x83E), 0x011F);
  Zulp_PIC_RdPg(Sx, 1, 0x0800, words_);
  EXPECT_EQ(words_(0), 0x3FAA);
  // Its erase of image byte 0x400 names byte address 0x400 (the PIC's bootloader refuses).
  Press({"x"});
  Zulp_PIC_ErasePg(Sx, 1, 0x0400);
  EXPECT_EQ(Last(Sx, 8), Cmd("ERASE", {0x04, 0x00}));
  EXPECT_EQ(Shown(), std::vector<std::string>{"Zulp_PIC_ErasePg bad ack!  Add_Byte=400"});
}

TEST_F(SdiBootloaderTest, EveryLinkAndTheTulpLayerReachTheBootloader) {
  for (int i = 0; i < 32; ++i) words_(i) = 0x1000 + i;
  for (int Sx : kSelectors) {
    Zulp_PIC_Lock(Sx);
    EXPECT_TRUE(PicOf(Sx).Boot().Locked()) << std::hex << Sx;
    Zulp_PIC_ErasePg(Sx, 0, 0x1000);
    Zulp_PIC_WrPg(Sx, 0, 0x1000, words_);
    EXPECT_EQ(PicOf(Sx).Boot().Word(0x103E), 0x101F) << std::hex << Sx;
  }
  for (int ch : {1, 3}) {
    UseTulp(ch);
    const int Sx = SxOfTulp(ch);
    Tulp_PIC_Lock();
    EXPECT_EQ(Last(Sx, 5), Cmd("LOCK", {}));
    Tulp_PIC_ErasePg(0x0800);
    EXPECT_EQ(Last(Sx, 8), Cmd("ERASE", {0x08, 0x00}));
    Tulp_PIC_WrPg(0x0800, words_);
    Tulp_PIC_RdPg(0x0800, words_);
    EXPECT_EQ(Last(Sx, 7), Cmd("READ", {0x08, 0x00}));
    EXPECT_EQ(PicOf(Sx).Boot().Word(0x1000), 0x1000) << ch;
    EXPECT_EQ(words_(31), 0x101F);
  }
  EXPECT_TRUE(Shown().empty());
}

TEST_F(SdiBootloaderTest, RefusalsAndSilenceAreReportedAndTheCallerGoesOn) {
  Boot("sdi.flash.refuse = 800\nsdi.silent = 0x002");
  const int Sx = 0x0000;
  Zulp_ComIni(Sx, 115200);
  Press({"x", "x", "x", "x", "x", "x", "x"});
  Zulp_PIC_ErasePg(Sx, 0, 0x0800);
  Zulp_PIC_WrPg(Sx, 0, 0x0800, words_);
  Zulp_PIC_ErasePg(Sx, 0, 0x0840);
  UseTulp(0);
  Tulp_PIC_ErasePg(0x0400);
  Tulp_PIC_WrPg(0x0400, words_);
  EXPECT_EQ(Shown(), (std::vector<std::string>{
                         "Zulp_PIC_ErasePg bad ack!  Add_Byte=800", "Zulp_PIC_WrPg Write bad ack!  Add_Byte=800",
                         "Tulp_PIC_ErasePg bad ack!  Add=400", "Tulp_PIC_WrPg Write bad ack!  Add=400"}));
  EXPECT_EQ(PicOf(Sx).Boot().PagesErased(), 1);

  // A PIC that does not answer: the receive routine's time-out, then the command's
  // message; a page read gives zeros with no message of its own.
  ClearShown();
  Zulp_ComIni(0x0100, 115200);
  Zulp_PIC_Lock(0x0100);
  for (int i = 0; i < 32; ++i) words_(i) = 0x1234;
  Zulp_PIC_RdPg(0x0100, 0, 0x0400, words_);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Zulp_ComWait - Timout Error 0-1", "Zulp_PIC_Lock bad ack!  Ack=0",
                                               "Zulp_ComWait - Timout Error 0-64"}));
  for (int i = 0; i < 32; ++i) EXPECT_EQ(words_(i), 0) << i;
}

TEST_F(SdiBootloaderTest, InformationGivesTheKeyAndEachLayersDescription) {
  Boot("sdi.type = 5\nsdi.revision = 1\nsdi.comp = 0\nsdi.bootloader = 2\nsdi.firmware = 0x0107");
  int type = 0, revision = 0, comp = 0, error = 9;
  std::string key, desc;
  Zulp_BlGetInfo(0x0001, 0, type, revision, comp, key, desc, error);
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(type == 5 && revision == 1 && comp == 0);
  EXPECT_EQ(key, "T05R01C00L02_0107");
  EXPECT_EQ(desc, "2U2S_A1   Comp=00  BL=02  FW=01.07");
  UseTulp(2);
  Tulp_BlGetInfo(0, type, revision, comp, key, desc, error);
  EXPECT_EQ(key, "T05R01C00L02_0107");
  EXPECT_EQ(desc, "2U2S_A1  Comp=00  BootLdr=02  FWRev=01.07");

  // The Tulp layer does not know board type 128.
  Boot("sdi.type = 128\nsdi.revision = 0x1A");
  Zulp_BlGetInfo(0x0001, 0, type, revision, comp, key, desc, error);
  EXPECT_EQ(desc.substr(0, 10), "Q4m4S_A1  ") << "cut to 8 characters";
  UseTulp(2);
  Tulp_BlGetInfo(0, type, revision, comp, key, desc, error);
  EXPECT_EQ(desc.substr(0, 9), "T80_A1A  ") << "7 characters";

  // No answer: a board of type 255; a quiet request shows nothing.
  Boot("sdi.silent = 0x7FF");
  Zulp_BlGetInfo(0x0001, 1, type, revision, comp, key, desc, error);
  EXPECT_EQ(error, 1);
  EXPECT_TRUE(type == 255 && revision == 255 && comp == 255);
  EXPECT_EQ(key, "T**R**C**L**_****");
  EXPECT_EQ(desc, "Unknown");
  EXPECT_TRUE(Shown().empty());

  // A selector that reaches no UART brings no board either.
  error = 0;
  Press({"x", "x"});
  Zulp_BlGetInfo(0x0014, 1, type, revision, comp, key, desc, error);
  EXPECT_EQ(error, 1);
  EXPECT_TRUE(type == 255 && key == "T**R**C**L**_****" && desc == "Unknown");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Zulp_ComPrint - Invalid value for Sx: 0x14",
                                               "Zulp_ComWait - Invalid value for Sx: 0x14"}));
}

}  // namespace
