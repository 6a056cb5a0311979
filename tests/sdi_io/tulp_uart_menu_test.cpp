// "Menu TULP UART": its screen and keys, the register each key writes or reads on the
// selected module's UARTs, the resets, and the rate key on the link of gTulpCh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keycodes.h"
#include "menu_checks.h"
#include "pic/sdi_rcmd.h"
#include "pic/tulp_com.h"
#include "sdi_io/tulp_menus.h"
#include "settings/global_vars.h"
#include "tulp_support.h"

namespace {

using W = sim::SdiRegWrite;

class TulpUartMenuTest : public TulpTest {
 protected:
  void Menu(std::initializer_list<std::string> keys) { UntilWait(keys, Tulp_UartMenu); }
  void MenuToEnd(std::initializer_list<std::string> keys) { ToEnd(keys, Tulp_UartMenu); }
  // The register writes module m's UART block received from the mark on.
  std::vector<W> WritesSince(size_t mark, int m = 0) {
    const std::vector<W>& all = Boards().CodecUart(m)->Writes();
    return std::vector<W>(all.begin() + long(mark), all.end());
  }
  size_t Mark(int m = 0) { return Boards().CodecUart(m)->Writes().size(); }
  // The board information asked on module m's PGM line: its 10 answer bytes wait in
  // the UART's receive FIFO.
  void AnswerWaiting(int m = 0) {
    VSelMod(m);
    G.gTulpCh = 0;
    Tulp_ComIni(115200);
    Tulp_Comprint(1, RCmdFrame(2, 0, {}));
    VSelMod(0);
  }
};

TEST_F(TulpUartMenuTest, ScreenAndKeys) {
  Menu({});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "sdi_io/snapshots/tulp_uart_menu.txt"));
  EXPECT_EQ(Line(1).substr(0, 14), "Menu TULP UART");
  EXPECT_EQ(Text(1, 60, 16), "<F1-F8> Module:1");
  Menu({"F6"});
  EXPECT_EQ(Text(1, 60, 16), "<F1-F8> Module:6");

  ExpectKeysReach(TulpUartMenuKeys(), {{plat::KeyCode(KeyF1), "tulp_menu::SelectModule"},
                                       {plat::KeyCode(KeyCtrlF4), "tulp_menu::SelectModule"},
                                       {"e", "TulpUartRate"},
                                       {"T", "TulpUartWrite"},
                                       {"c", "TulpUartWrite"},
                                       {"V", "TulpUartStatus"},
                                       {"r", "TulpUartRead"},
                                       {"Y", "TulpUartReset"},
                                       {"a", "TulpUartWrite"},
                                       {"B", "TulpUartWrite"},
                                       {"u", "TulpUartStatus"},
                                       {"S", "TulpUartRead"},
                                       {"z", "TulpUartReset"},
                                       {"Q", "quit"},
                                       {plat::KeyCode(KeyEsc), "quit"},
                                       {"D", ""},
                                       {"1", ""}});
}

TEST_F(TulpUartMenuTest, RegisterKeysWriteTheLowByteOfTheirHexAnswer) {
  struct Case {
    std::vector<std::string> keys;
    W write;
  } cases[] = {
      {{"C", "3"}, {0x1384, 1, 0x03}},  {{"a", "5a"}, {0x13A0, 1, 0x5A}},  {{"B", "1FF"}, {0x13A4, 1, 0xFF}},
      {{"c", "2x7"}, {0x1384, 1, 0x02}}, {{"c", "zz"}, {0x1384, 1, 0x00}},  {{"C"}, {0x1384, 1, 0x00}},
  };
  for (const Case& c : cases) {
    const size_t mark = Mark(2);
    VSelMod(2);
    for (const std::string& k : c.keys) Press({k});
    MenuToEnd({"Enter", "Q"});
    EXPECT_EQ(WritesSince(mark, 2), std::vector<W>{c.write}) << c.keys.back();
  }
  EXPECT_TRUE(Seen("Tx PGM Ctl Reg (hexa)? "));
  EXPECT_TRUE(Seen("Tx MON Ctl Reg (hexa)? "));
}

TEST_F(TulpUartMenuTest, ResetThenOneByteOnThePgmLine) {
  ExpectProtocolFaults({"stray byte 41"});  // the PIC's application takes no byte alone
  const size_t mark = Mark();
  const int64_t start = NowMs();
  MenuToEnd({"Y", "T", "41", "Enter", "Q"});
  EXPECT_EQ(WritesSince(mark), (std::vector<W>{{0x1384, 1, 3}, {0x1384, 1, 2}, {0x1388, 1, 0x81}, {0x138C, 1, 1},
                                               {0x1380, 1, 0x41}}));
  EXPECT_GE(NowMs() - start, 300);
  EXPECT_EQ(Boards().Pic(0).Received(0), Bytes{0x41});
  EXPECT_TRUE(Boards().Pic(0).Received(1).empty());
  EXPECT_TRUE(Seen("Reset UART Pgm: Tx FIFO, Rx FIFO, Ovf, Framing Error"));

  // The MON UART's reset, on the module chosen with F4.
  const size_t mark3 = Mark(3);
  MenuToEnd({"F4", "z", "Q"});
  EXPECT_EQ(WritesSince(mark3, 3),
            (std::vector<W>{{0x13A4, 1, 3}, {0x13A4, 1, 2}, {0x13A8, 1, 0x81}, {0x13AC, 1, 1}}));
  EXPECT_TRUE(Seen("Reset UART Mon: Tx FIFO, Rx FIFO, Ovf, Framing Error"));
}

TEST_F(TulpUartMenuTest, StatusAndReceiveKeysReadTheFifo) {
  AnswerWaiting();
  Menu({"V"});
  EXPECT_EQ(Line(1), "Rx PGM Status Reg: 000A");
  Menu({"R"});
  EXPECT_EQ(Line(1), "Rx PGM Data Reg: AA 05 01 10 03 00 00 01 23 18");
  EXPECT_EQ(Line(2), "");
  EXPECT_EQ(Line(3), "Press any key to continue");
  Menu({"R"});
  EXPECT_EQ(Row(1).substr(0, 18), "Rx PGM Data Reg:  ") << "an empty FIFO: the title alone";
  EXPECT_EQ(Line(1), "Rx PGM Data Reg:");
  Menu({"v"});
  EXPECT_EQ(Line(1), "Rx PGM Status Reg: 0000");

  // The MON UART's keys read the MON line; the PGM FIFO is left alone.
  AnswerWaiting();
  Menu({"U"});
  EXPECT_EQ(Line(1), "Rx MON Status Reg 0000");
  Menu({"s"});
  EXPECT_EQ(Line(1), "Rx MON Data Reg");
  EXPECT_EQ(Boards().CodecUart(0)->Line(0).RxCount(), 10);
}

TEST_F(TulpUartMenuTest, RateKeyProgramsTheLinkOfTulpChWhileRegisterKeysStayOnTheModule) {
  G.gTulpCh = 2;
  const size_t mark = Mark();
  MenuToEnd({"E", "115200", "Enter", "c", "2", "Enter", "Q"});
  EXPECT_EQ(Boards().HostUart(0)->Divisor(), 868u);
  EXPECT_EQ(Boards().HostUart(0)->Writes().back(), (W{0xFF22E01C, 1, 0xC1})) << "the link reset after the divisor";
  EXPECT_EQ(WritesSince(mark), std::vector<W>{(W{0x1384, 1, 2})});
  EXPECT_TRUE(Seen("Baud Rate (decimal)? 115200"));

  G.gTulpCh = 1;
  MenuToEnd({"e", "320000", "Enter", "Q"});
  EXPECT_EQ(Boards().CodecUart(0)->Divisor(), 313u);
  EXPECT_EQ(WritesSince(mark).back(), (W{0x13AC, 1, 1}));
  EXPECT_TRUE(Shown().empty());
}

// With the echo plug a byte sent is the byte received; a far end that keeps sending (a
// byte at every status read) is read a FIFO's worth at a time.
TEST_F(TulpUartMenuTest, ReceiveKeysReadWhatTheLineGotAtMostAFifosWorth) {
  Unit("sdi.loop = echo\n");
  Menu({"T", "41", "Enter", "R"});
  EXPECT_EQ(Row(1).substr(0, 21), "Rx PGM Data Reg: 41  ");
  EXPECT_EQ(Boards().CodecUart(0)->Line(0).Sent(), Bytes{0x41}) << "sent once";

  for (const char* key : {"R", "S"}) {
    Unit("sdi.loop = echo\nsdi.loop.faults = 1:0:chatter 1:1:chatter\n");
    VSelMod(1);
    Menu({key});
    std::string text;
    for (int r = 1; r <= 8; ++r) text += Row(r);
    const std::string title = key == std::string("R") ? "Rx PGM Data Reg: " : "Rx MON Data Reg ";
    ASSERT_TRUE(text.starts_with(title)) << key;
    std::string bytes;
    for (int k = 0; k < 127; ++k) bytes += "55 ";
    EXPECT_EQ(text.substr(title.size(), bytes.size() + 1), bytes + " ") << key;
    EXPECT_TRUE(Seen("Press any key to continue")) << key;
  }
}

}  // namespace
