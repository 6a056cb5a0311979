// "Test SDTI" against the simulated unit's SDTI controller: the menu's screen and keys,
// initialisation and machine number, commands out and back, the tables and live
// screens, the picture-memory fill, the line rate, the register keys and the three
// automatic transfer tests with their faults.
#include "buffers/sdti.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "access/host_qmm.h"
#include "access/tq27m_tables.h"
#include "base/numtext.h"
#include "buffers/buffer_tests.h"
#include "console/keycodes.h"
#include "console/msgline.h"
#include "host_files.h"
#include "menu_checks.h"
#include "platform/paths.h"
#include "settings/global_vars.h"
#include "sim/fpga_module.h"
#include "sim/host_services.h"
#include "sim/sdi_boards.h"
#include "sim/sdti_controller.h"
#include "sim_fixture.h"

namespace {

using Access = sim::SdtiController::Access;

// Fixture for the SDTI menu: it runs single menu keys against a fresh SdtiState, watches the
// simulated controller's register accesses to type keys at chosen moments, and reads the screen
// and host buffer back.
class SdtiTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // Set after the base fixture's SetUp, so every test starts with this host buffer base whatever
    // SetUp leaves in G.
    G.gFpgaHbufBase = int32_t(0xFF200000u);
  }
  sim::SdtiController& Ctl() { return *Sim().Find<sim::SdtiController>(); }
  // Runs the action a key reaches on the state, without the menu around it.
  void RunKey(const std::string& key, SdtiState& st) {
    // The key is looked up in the same table the menu uses; if it is missing, ASSERT_NE leaves
    // this helper, not the test body.
    const MenuKey<SdtiState>* k = MenuFind(TestSdtiKeys(), key);
    ASSERT_NE(k, nullptr) << key;
    k->run(st);
  }
  // Calls act with the count each time the controller sees an access that matches
  // (counting from here).
  void OnAccess(std::function<bool(const Access&)> match, std::function<void(int)> act) {
    // The counter lives in a shared_ptr so the watcher stored by Watch keeps it after OnAccess
    // returns. Each watcher has its own count, starting from the moment it is registered.
    auto count = std::make_shared<int>(0);
    Ctl().Watch([match, act, count](const Access& a) {
      // The count is raised before act runs, so the first matching access calls act(1).
      if (match(a)) act(++*count);
    });
  }
  // Types keys when the controller sees the n-th access that matches.
  void TypeOn(std::function<bool(const Access&)> match, int n, std::vector<std::string> keys) {
    OnAccess(match, [this, n, keys](int count) {
      // Only the n-th match types; later matches do nothing, so the keys go in once.
      if (count != n) return;
      // A name that KeyByName knows is pushed as its key code; any other text, such as "q" or "x",
      // is pushed as written.
      for (const std::string& k : keys) Keys().Push(plat::KeyByName(k).empty() ? k : plat::KeyByName(k));
    });
  }
  static std::function<bool(const Access&)> Wrote(uint32_t offset) {
    // Matches on direction and offset only; the width and value of the access are not compared.
    return [offset](const Access& a) { return a.write && a.offset == offset; };
  }
  static std::function<bool(const Access&)> Read(uint32_t offset) {
    return [offset](const Access& a) { return !a.write && a.offset == offset; };
  }
  std::vector<Access> Writes() const {
    // Keeps the recorded order, so tests can compare exact write sequences against a list.
    std::vector<Access> out;
    for (const Access& a : const_cast<SdtiTest*>(this)->Ctl().Accesses())
      if (a.write) out.push_back(a);
    return out;
  }
  bool OnScreen(const std::string& text) const {
    // Looks for the text anywhere on rows 1 to 25, for messages whose row depends on the path
    // taken.
    for (int r = 1; r <= 25; ++r)
      if (Row(r).find(text) != std::string::npos) return true;
    return false;
  }
  // Machine 1 up on the ring, as key I leaves it.
  void InitMachine(SdtiState& st, int machine = 1) {
    // SdtiInit takes the machine number from the state, not from G.SdtiMachineNr.
    st.InitMachineNr = machine;
    SdtiInit(st);
  }
  std::array<uint8_t, 4> HbufWord(uint32_t burst, int word) {
    const auto b = Sim().Find<sim::HostServices>()->Hbuf().Read(burst);
    // Takes bytes 4*word to 4*word+3 of one burst; for example, word 5 is bytes 20 to 23, and word
    // 31 is the last one read here.
    return {b[size_t(4 * word)], b[size_t(4 * word + 1)], b[size_t(4 * word + 2)], b[size_t(4 * word + 3)]};
  }
};

TEST_F(SdtiTest, TheMenuAsDrawnWithAndWithoutTheExtendedList) {
  // The queued "q" makes TestSdti return after drawing the menu once.
  Press({"q"});
  TestSdti();
  EXPECT_TRUE(MatchesSnapshot(Screen(), "buffers/snapshots/sdti_menu.txt"));
  EXPECT_EQ(Row(1).substr(0, 33), "Test SDTI       Machine number: 0");

  G.SdtiMachineNr = 7;
  // "x" turns the extended list on before "q" leaves.
  Press({"x", "q"});
  TestSdti();
  EXPECT_EQ(Row(1).substr(0, 33), "Test SDTI       Machine number: 7");
  EXPECT_EQ(Row(9).substr(0, 59), "  * Link error                            X Extended Menu 1");
  const char* extended[] = {
      "  S Read Transfer Status Table            F Fill HBUF with sdti test pattern",
      "  L Last cmd & lost (time-out) cmd IDRQ   R RD NrPak",
      "  H RDSST                                 W Write in Fpga register",
      "  Y Nr of simultaneous tf",
      "  N IRQ source register                   + Read in Fpga register",
      "",
      "  Q Quit                                  O Max number of Pack",
  };
  // Trailing blanks are cut before comparing. On an all-blank row, find_last_not_of gives npos,
  // npos + 1 wraps to 0, and the empty string is compared with the "" entry.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Row(11 + i).substr(0, Row(11 + i).find_last_not_of(' ') + 1), extended[i]);
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(SdtiTest, KeysReachTheirRoutines) {
  // Only one case of most letters is listed; other tests reach the same routines through the other
  // case, such as T and t, or J and j.
  ExpectKeysReach(TestSdtiKeys(), {{KeyF1, "Zulp_GS_Menu"},
                                   {KeyF2, "SdtiMacroF2"},
                                   {KeyF3, "SdtiMacroF3"},
                                   {KeyF4, "SdtiMacroF4"},
                                   {KeyF5, ""},
                                   {"a", "SdtiMenuAutoTest"},
                                   {"I", "SdtiMenuInit"},
                                   {"s", "SdtiMenuStatusTables"},
                                   {"M", "SdtiMenuPresence"},
                                   {"l", "SdtiMenuLastIdrq"},
                                   {"N", "SdtiMenuIrq"},
                                   {"r", "SdtiMenuNrPak"},
                                   {"t", "SdtiMenuTransmit"},
                                   {"U", "SdtiMenuBroadcast"},
                                   {"g", "SdtiMenuReceive"},
                                   {"z", "SdtiMenuMachineNr"},
                                   {"F", "SdtiMenuFill"},
                                   {"h", "SdtiMenuRdssts"},
                                   {"j", "SdtiMenuRate"},
                                   {"b", "SdtiMenuBeep"},
                                   {"X", "SdtiMenuExt"},
                                   {"w", "SdtiMenuWrReg"},
                                   {"+", "SdtiMenuRdReg"},
                                   {"y", "SdtiMenuSimTf"},
                                   {"*", "SdtiMenuLink"},
                                   {"o", "SdtiMenuPakMax"},
                                   {"q", "quit"},
                                   {"Q", "quit"},
                                   {KeyEsc, "quit"},
                                   {"k", ""},
                                   {"1", ""}});
}

TEST_F(SdtiTest, F1OpensTheGsMenuAndTheToggleKeysFlipTheirFlags) {
  // F1 hands the GS menu the key "1": one selection, the host board's SDTI link, then
  // back. A board without GS chips there is refused for a second, with no key asked.
  InstallSim("sdi.types = 8:04\n");
  G.gModAct = 0xFF;  // the hardware as the boot leaves it
  G.gEnN4M = 1;
  G.gEnQ3M = 3;
  G.gPath1Avail = G.gPath2Avail = G.gPath3Avail = 1;
  G.gNmmPageCache = G.gNmmBrdCache = -1;
  sim::SdiIoBoards& boards = *Sim().Find<sim::SdiIoBoards>();
  SdtiState st;
  const int64_t before = NowMs();
  // The key is due 5000 ms later, so it is still waiting when the GS menu's one-second refusal
  // ends.
  Keys().PushAt(before + 5000, "a");  // (a key typed during the message would end it)
  RunKey(KeyF1, st);
  // The refusal holds for at least 1000 ms of simulated time.
  EXPECT_GE(NowMs() - before, 1000);
  // The scheduled "a" is still queued, which shows the GS menu returned without reading a key.
  EXPECT_EQ(Keys().Left(), 1u) << "back after the one selection, no key taken";
  // Consumes the scheduled key so that the queue is empty at the final check.
  WaitKey();
  // The link board's PIC received something on at least one of its two channels, while board 0
  // received nothing on either.
  EXPECT_FALSE(boards.Pic(sim::SdiIoBoards::kSdtiLink).Received(0).empty() &&
               boards.Pic(sim::SdiIoBoards::kSdtiLink).Received(1).empty());
  EXPECT_TRUE(boards.Pic(0).Received(0).empty() && boards.Pic(0).Received(1).empty());
  EXPECT_NE(Row(1).substr(0, 12), "ZULP GS Menu") << "its own screen is never drawn";
  EXPECT_EQ(Keys().Left(), 0u);

  RunKey("b", st);
  // From a fresh state, b turns the beep off.
  EXPECT_EQ(st.BeepOn, 0);
  st.BeepOn = 5;
  RunKey("B", st);
  EXPECT_EQ(st.BeepOn, 1) << "any value but 1 becomes 1";
  RunKey("x", st);
  EXPECT_EQ(st.ExtMenu, 1);
  st.ExtMenu = 3;
  RunKey("X", st);
  EXPECT_EQ(st.ExtMenu, 0) << "any value but 0 becomes 0";
}

TEST_F(SdtiTest, InitWritesTheIdentityAndTheRingComesUp) {
  struct Case {
    const char* typed;
    // Out-of-range values (0 and 64) and text that is not a number all give machine 1; 63 is kept.
    int machine;
  } cases[] = {{"1", 1}, {"0", 1}, {"64", 1}, {"63", 63}, {"abc", 1}};
  for (const Case& c : cases) {
    // A fresh simulation for each case, so Writes sees only this case's accesses.
    InstallSim();
    Ctl().RecordAccesses(true);
    SdtiState st;
    Press({c.typed, "Enter"});
    RunKey("i", st);
    EXPECT_EQ(G.SdtiMachineNr, c.machine) << c.typed;
    // For example, machine 63 gives serial 0xCD80 + 63 = 0xCDBF.
    const uint32_t serial = 0xCD80u + uint32_t(c.machine);
    // The fields are direction, offset, width (1, 2 or 4) and value. The order is: machine byte,
    // serial word, 0x3C then 0x0C to 0x1700, then the same long 0x1B7000 to 0x171C and 0x1724.
    const std::vector<Access> want = {{true, 0x1702, 1, uint32_t(c.machine)}, {true, 0x1712, 2, serial},
                                      {true, 0x1700, 1, 0x3C},                {true, 0x1700, 1, 0x0C},
                                      {true, 0x171C, 4, 0x1B7000},            {true, 0x1724, 4, 0x1B7000}};
    EXPECT_EQ(Writes(), want) << c.typed;
    EXPECT_TRUE(Ctl().NetOk());
    EXPECT_EQ(Row(1).substr(0, 10), "INIT SDTI:");
  }

  // Z takes any number as it is and writes it without starting the ring again.
  for (int typed : {5, 0, 100}) {
    InstallSim();
    Ctl().RecordAccesses(true);
    SdtiState st;
    Press({std::to_string(typed), "Enter"});
    RunKey("Z", st);
    EXPECT_EQ(G.SdtiMachineNr, typed);
    const std::vector<Access> want = {{true, 0x1702, 1, uint32_t(typed)},
                                      {true, 0x1712, 2, 0xCD80u + uint32_t(typed)}};
    EXPECT_EQ(Writes(), want);
    EXPECT_FALSE(Ctl().NetOk());
  }
}

TEST_F(SdtiTest, TheLinkBlockShowsTheRegistersAndAMaskedMachineInRed) {
  // Machine 3 is the only other machine on the simulated ring; the error count is 17 and this
  // machine is masked.
  InstallSim("sdti.masked = yes\nsdti.errors = 17\nsdti.machines = 3\n");
  SdtiState st;
  InitMachine(st, 5);
  Screen().Locate(12, 1);
  SdtiShowLink();
  EXPECT_EQ(Row(12).substr(0, 26), "Previous Machine SN = CD83") << "machine 3 comes before 5 on the ring";
  EXPECT_EQ(Row(13).substr(0, 18), "Err[7..0] =  17   ");
  EXPECT_EQ(Row(14).substr(0, 12), "NETOK = 0001");
  EXPECT_EQ(Row(15).substr(0, 17), "TIMCNT = 001B7000");
  EXPECT_EQ(Row(16).substr(0, 19), "NTRQP1-0 = 001B7000");
  EXPECT_EQ(Row(17).substr(0, 18), "Machine masked = 1");
  // The masked line is drawn in colour 12; on the unmasked line further down it stays at 7.
  // Afterwards the foreground is back at 7 and the cursor sits on the row after the six rows 12 to
  // 17.
  EXPECT_TRUE(Coloured(17, 1, 18, 12, 0));
  EXPECT_EQ(Screen().Fg(), 7);
  EXPECT_EQ(Screen().CsrLin(), 18);

  // A fresh simulation without SdtiInit shows every value at zero.
  InstallSim();
  Screen().Locate(1, 1);
  SdtiShowLink();
  EXPECT_EQ(Row(1).substr(0, 26), "Previous Machine SN = 0000");
  EXPECT_EQ(Row(3).substr(0, 12), "NETOK = 0000") << "before initialisation";
  EXPECT_EQ(Row(6).substr(0, 18), "Machine masked = 0");
  EXPECT_TRUE(Coloured(6, 1, 18, 7, 0));
}

TEST_F(SdtiTest, CommandsGoOutAsFifteenLongsAndComeBackWithTheSender) {
  SdtiState st;
  InitMachine(st, 5);
  // T with 128 addresses destination 0x80; t then addresses 7, and U broadcasts.
  Press({"128", "Enter"});
  RunKey("T", st);
  Press({"7", "Enter"});
  RunKey("t", st);
  RunKey("U", st);
  const auto& sent = Ctl().Sent();
  ASSERT_EQ(sent.size(), 3u);
  // Byte 1 of the header is the sender, 5. The low byte is 0x40 plus the destination for T and t
  // (0x80 gives 0xC0, 7 gives 0x47) and 0 for U.
  EXPECT_EQ(sent[0][0], 0x55AA05C0u);
  // The payload bytes count up from 1; in the broadcast each byte has bit 7 set (0x81, 0x82, ...).
  EXPECT_EQ(sent[0][1], 0x04030201u);
  EXPECT_EQ(sent[0][13], 0x34333231u);
  // The last long ends the count with 0x35, 0x36 and puts the serial 0xCD85 in its top two bytes,
  // as 85 CD.
  EXPECT_EQ(sent[0][14], 0x85CD3635u) << "destination 0x80: the serial word in b58, b59";
  EXPECT_EQ(sent[1][0], 0x55AA0547u);
  EXPECT_EQ(sent[1][14], 0x38373635u);
  EXPECT_EQ(sent[2][0], 0x55AA0500u);
  EXPECT_EQ(sent[2][1], 0x84838281u);
  EXPECT_EQ(sent[2][14], 0x85CDB6B5u);
  // With the first argument false, the last long matches the addressed command's, whatever the
  // destination.
  EXPECT_EQ(SdtiCommand(false, 0, 5, 0xCD85)[14], 0x85CD3635u) << "destination 0";

  // Only the broadcast came back (7 and 0x80 are other machines).
  Press({"a"});
  RunKey("g", st);
  std::string longs;
  for (uint32_t l : sent[2]) longs += Hex(l, 8) + "   ";
  longs += Hex(5, 8) + "   ";
  // The screen holds 16 fields of 8 hex digits and 3 spaces (the 15 longs plus the sender, 5),
  // which is 176 characters: two 80-column rows and 16 characters of row 3.
  EXPECT_EQ(Row(1) + Row(2) + Row(3).substr(0, 16), longs.substr(0, 176));
  Press({"a"});
  // G reaches the same routine; the FIFO is now empty, so it shows the message instead.
  RunKey("G", st);
  EXPECT_EQ(Row(1).substr(0, 29), "Command reception fifo empty!");

  // A command to this machine lands too; the drain empties the FIFO.
  Press({"5", "Enter"});
  RunKey("T", st);
  RunKey("U", st);
  // Both commands land, at 16 longs each (15 longs plus the sender): 32 in total.
  EXPECT_EQ(Ctl().RxLongs(), 32u);
  SdtiDrainRx();
  EXPECT_EQ(Ctl().RxLongs(), 0u);
}

TEST_F(SdtiTest, AFullTransmitFifoSendsNothing) {
  InstallSim("sdti.tx_full = yes\n");
  SdtiState st;
  InitMachine(st, 5);
  // The trailing "a" answers the pause after the "Fifo full" message.
  Press({"3", "Enter", "a"});
  RunKey("T", st);
  EXPECT_TRUE(OnScreen("Fifo full, RDSSTS (hexa): 006"));
  Press({"a"});
  RunKey("U", st);
  // Neither T nor U put anything on the ring while the FIFO reports full.
  EXPECT_TRUE(Ctl().Sent().empty());
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(SdtiTest, TheTablesAndRegistersOnTheirScreens) {
  SdtiState st;
  InitMachine(st);
  // A transfer of paks 0 to 2 to the first receptor, moved by three status reads.
  WrQmm8(SdtiReg(kSdtiRx1Source), 1);
  WrQmm16(SdtiReg(kSdtiRx1Idrq), 9);
  SdtiWrEntry(0, {SdtiControlWord(0, 1, 1), 9, 0x0002, 0, 0, 0, 0, 0});
  int32_t toggles = 0;
  // Each of the three calls counts one toggle; the state remembers the last one seen as 1.
  for (int i = 0; i < 3; ++i) SdtiCountToggle(st, toggles);
  EXPECT_EQ(toggles, 3);
  EXPECT_EQ(st.LastToggle, 1);

  Press({"a"});
  RunKey("S", st);
  // The three paks moved by the status reads show 129; every other entry shows 0.
  EXPECT_EQ(Row(1).substr(0, 24), "Rd TSTA :129 129 129   0");
  std::string zeros;
  // Sixteen fields of four characters, with the trailing blank of the last field dropped: 63
  // characters.
  for (int k = 0; k < 16; ++k) zeros += k < 15 ? "  0 " : "  0";
  EXPECT_EQ(Row(8).substr(9, 63), zeros) << "always 128 entries";
  EXPECT_EQ(Row(9).substr(0, 16), "Rd TSTB :  0   0");
  EXPECT_EQ(Row(16).substr(69, 3), "  0");
  // Reading the tables through S clears them in the controller.
  EXPECT_EQ(Ctl().PakStatus(1, 0), 0) << "both tables cleared";

  Press({"a"});
  RunKey("r", st);
  // NrPak is last minus first plus one: entry 0 covers paks 0 to 2, giving 3.
  EXPECT_EQ(Row(1).substr(0, 46), "Read NrPak 0(hexa):                   00000003");
  EXPECT_EQ(Row(8).substr(0, 46), "Read NrPak 7(hexa):                   00000001") << "an empty entry: 0 - 0 + 1";

  Press({"a"});
  RunKey("L", st);
  // The 9 written to kSdtiRx1Idrq above.
  EXPECT_EQ(Row(1).substr(0, 33), "IDRQ of the last emitted cmd:0009");
  Press({"a"});
  RunKey("h", st);
  EXPECT_EQ(Row(1).substr(0, 18), "RDSSTS (hexa): 014") << "the receive FIFO empty, bit 4 after 3 paks";

  // W writes a long at the typed address, + reads it back; decimal or "&h".
  Press({"&h171C  ", "Enter", "305419896", "Enter"});
  RunKey("w", st);
  EXPECT_EQ(Ctl().Timcnt(), 305419896u);
  Press({"5916", "Enter", "a"});
  RunKey("+", st);
  EXPECT_TRUE(OnScreen("Fpga data (hexa):12345678"));
  EXPECT_EQ(SdtiTypedNumber("&hff"), 255);
  // Text that is neither decimal nor "&h" hex gives 0.
  EXPECT_EQ(SdtiTypedNumber("x1"), 0);

  Press({"3", "Enter"});
  RunKey("Y", st);
  Press({"20", "Enter"});
  RunKey("o", st);
  // Y and o store the typed numbers in the state for the automatic tests.
  EXPECT_EQ(st.SimTf, 3);
  EXPECT_EQ(st.PakMax, 20);
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(SdtiTest, ThePresenceTableAndTheLiveScreensRunUntilTheirKey) {
  InstallSim("sdti.machines = 3\n");
  SdtiState st;
  // M polls until Esc is typed on the 64th read of 0x1716. Only machine 3 is present, so slots 0
  // to 2 show "--".
  TypeOn(Read(0x1716), 64, {"Esc"});
  RunKey("M", st);
  EXPECT_EQ(Row(1).substr(0, 22), "Machines : -- -- --  3") << "this machine not yet on the ring";

  // Once this machine is up as number 1, slot 1 is filled on the next pass.
  InitMachine(st);
  TypeOn(Read(0x1716), 128, {"Esc"});
  Press({"x"});  // any other key goes on
  RunKey("m", st);
  EXPECT_EQ(Row(1).substr(0, 25), "Machines : --  1 --  3 --");
  EXPECT_EQ(Row(4).substr(56, 2), "--");
  EXPECT_EQ(Row(5).substr(0, 17), "Press ESC to quit");
  EXPECT_EQ(Row(14).substr(0, 12), "NETOK = 0001");

  // N: bit i at row 10 - i; a blank clears every source (the ring coming up raised 3).
  EXPECT_NE(Ctl().Irq() & 0x08, 0);
  char bit3 = '?';
  // On the second read of 0x1705 the screen already shows bit 3, which is on row 10 - 3 = 7; the
  // callback records it there and ends the screen with Esc.
  OnAccess(Read(0x1705), [&](int n) {
    if (n != 2) return;
    bit3 = Row(7)[0];
    Keys().Push(KeyEsc);
  });
  Press({" "});
  RunKey("N", st);
  EXPECT_EQ(bit3, '1');
  EXPECT_EQ(Ctl().Irq(), 0);
  // After the blank has cleared every source, all eight rows show 0.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Row(10 - i)[0], '0') << "bit " << i;
  EXPECT_EQ(Row(3).substr(0, 18), "0 - Pack interrupt");
  EXPECT_EQ(Row(1).substr(0, 20), "Test Fpga interrupt:");

  // The link screen ends when "a" is typed on the third read of 0x1724.
  TypeOn(Read(0x1724), 3, {"a"});
  RunKey("*", st);
  EXPECT_EQ(Row(1).substr(0, 26), "Previous Machine SN = CD83");
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(SdtiTest, FillWritesThePatternsOfEachPak) {
  SdtiState st;
  // 64 paks of 512 bursts each.
  st.PakMax = 64;
  Press({"0", "Enter"});
  RunKey("F", st);
  using W = std::array<uint8_t, 4>;
  // In mode 0 each pak has its own word. Pak 0 (bursts 0 to 511) is all 0x40, pak 1 starts at
  // burst 512, pak 2 at 0x400 = 1024, pak 3 at 0x600, and the last pak, 63, spans 0x7E00 = 32256
  // to 0x7FFF.
  EXPECT_EQ(HbufWord(0, 0), (W{0x40, 0x40, 0x40, 0x40}));
  EXPECT_EQ(HbufWord(511, 31), (W{0x40, 0x40, 0x40, 0x40}));
  EXPECT_EQ(HbufWord(512, 0), (W{0xF0, 0xF0, 0xF0, 0xF0}));
  EXPECT_EQ(HbufWord(0x400, 5), (W{0x80, 0x10, 0x80, 0x10}));
  EXPECT_EQ(HbufWord(0x600, 0), (W{0x80, 0xC0, 0x80, 0xC0}));
  EXPECT_EQ(HbufWord(0x7E00, 0), (W{0x80, 0x40, 0x80, 0x40}));
  EXPECT_EQ(HbufWord(0x7FFF, 31), (W{0x80, 0x40, 0x80, 0x40}));
  // Every burst is written once: 64 × 512 = 32768.
  EXPECT_EQ(Sim().Find<sim::HostServices>()->Hbuf().BurstsWritten(), 64u * 512u);
  EXPECT_EQ(Row(4).substr(0, 16), " 0 1 2 3 4 5 6 7");

  st.PakMax = 6;
  Press({"1", "Enter"});
  RunKey("f", st);
  // Mode 1 with 6 paks: pak 0 is 0xBF, and paks 4 and 5 (bursts 2048 to 3071) are 7F 3F.
  EXPECT_EQ(HbufWord(0, 0), (W{0xBF, 0xBF, 0xBF, 0xBF}));
  EXPECT_EQ(HbufWord(4 * 512, 7), (W{0x7F, 0x3F, 0x7F, 0x3F}));
  EXPECT_EQ(HbufWord(5 * 512 + 511, 31), (W{0x7F, 0x3F, 0x7F, 0x3F}));
  // The pattern depends on the pak number as well: pak 64 in mode 1 is 7F BF.
  EXPECT_EQ(SdtiPakPattern(1, 64), int32_t(0x7FBF7FBF));
  // Mode 9 gives the same word as mode 0 for pak 2 (80 10 at burst 0x400 above).
  EXPECT_EQ(SdtiPakPattern(9, 2), int32_t(0x80108010)) << "other modes: the standard pattern";

  Press({"3", "Enter"});
  RunKey("F", st);
  EXPECT_EQ(HbufWord(3 * 512 + 17, 9), (W{0x40, 0x86, 0x40, 0x86}));
  EXPECT_EQ(Row(1).substr(59, 2), " 5");

  st.PakMax = 2;
  Press({"2", "Enter"});
  RunKey("F", st);
  // Mode 2 fills are random; burst 700 is kept so it can be compared after a mode 0 fill has
  // overwritten it and mode 2 has run again.
  const auto first = Sim().Find<sim::HostServices>()->Hbuf().Read(700);
  Press({"0", "Enter"});
  RunKey("F", st);
  Press({"2", "Enter"});
  RunKey("F", st);
  EXPECT_EQ(Sim().Find<sim::HostServices>()->Hbuf().Read(700), first) << "every random fill starts from seed 1";
  // The random words differ within a burst; they are not one value repeated.
  EXPECT_NE(HbufWord(700, 0), HbufWord(700, 1));

  st.PakMax = 0;
  // A fresh simulation resets the burst counter, so 0 shows that a PakMax of 0 writes nothing.
  InstallSim();
  Press({"0", "Enter"});
  RunKey("F", st);
  EXPECT_EQ(Sim().Find<sim::HostServices>()->Hbuf().BurstsWritten(), 0u);
}

TEST_F(SdtiTest, TheRateKeyReadsAndSetsLaneThree) {
  InstallSim("sdti.rate = unknown\n");  // a lane at neither rate
  TQ27m_SetGxRegMap(0);  // as the program's start sets it
  sim::GxBlock& gx = *Sim().Find<sim::FpgaModules>()->HostGx();
  SdtiState st;
  // An empty entry keeps the current rate, and "a" closes the result screen.
  Press({"Enter", "a"});
  RunKey("J", st);
  EXPECT_TRUE(OnScreen("Current SDTI speed : Unknown speed!"));
  EXPECT_TRUE(OnScreen("No change"));

  Press({"1", "Enter", "a"});
  RunKey("j", st);
  EXPECT_TRUE(OnScreen("Selected speed :  5940Mbps"));
  // Choosing 1 sets the low byte of GX word (6, 0x13A) to 0x1B, clears bits 1 to 3 of word (7,
  // 0x119), and runs two calibrations.
  EXPECT_EQ(gx.Word(6, 0x13A) & 0xFF, 0x1Bu);
  EXPECT_EQ(gx.Word(7, 0x119) & 0x0E, 0u);
  ASSERT_EQ(gx.Calibrations().size(), 2u);

  // "01" reads as 1, the rate already set, so nothing is written and no calibration is added.
  Press({"01", "Enter", "a"});
  RunKey("J", st);
  EXPECT_TRUE(OnScreen("Current SDTI speed : 5940 Mbps"));
  EXPECT_TRUE(OnScreen("No change"));
  EXPECT_EQ(gx.Calibrations().size(), 2u);

  Press({"0", "Enter", "a"});
  RunKey("J", st);
  EXPECT_TRUE(OnScreen("Selected speed :  2970Mbps"));
  // 5940 is neither 0 nor 1, so the rate set by 0 stays.
  Press({"5940", "Enter", "a"});
  RunKey("J", st);
  EXPECT_TRUE(OnScreen("Current SDTI speed : 2970 Mbps"));
  EXPECT_TRUE(OnScreen("No change"));
  EXPECT_EQ(Keys().Left(), 0u);
}

// A sound unit's lane runs at one of the two rates from the start.
TEST_F(SdtiTest, TheLaneStartsAtARate) {
  // The default scenario starts at 5940 Mbps; "sdti.rate = 2970" starts at 2970.
  for (const auto& [scenario, shown] : {std::pair<const char*, const char*>{"", "5940 Mbps"},
                                        {"sdti.rate = 2970\n", "2970 Mbps"}}) {
    InstallSim(scenario);
    TQ27m_SetGxRegMap(0);
    SdtiState st;
    Press({"Enter", "a"});
    RunKey("J", st);
    EXPECT_TRUE(OnScreen(std::string("Current SDTI speed : ") + shown)) << scenario;
  }
}

TEST_F(SdtiTest, FirstReceptorTestWritesBothEntriesAndCountsThePaks) {
  SdtiState st;
  InitMachine(st);
  Ctl().RecordAccesses(true);
  // The second write to 0x1719 is the end of the first pass; "q" typed there stops the test after
  // one transfer.
  TypeOn(Wrote(0x1719), 2, {"q"});
  SdtiAutoTest(st);
  std::vector<Access> entries;
  // Keeps only the writes to the entry index (0x1707) and the entry data (0x1710).
  for (const Access& a : Writes())
    if (a.offset == 0x1707 || a.offset == 0x1710) entries.push_back(a);
  auto idx = [](uint32_t v) { return Access{true, 0x1707, 1, v}; };
  auto word = [](uint32_t v) { return Access{true, 0x1710, 2, v}; };
  // For each entry, the index n*8+1 with 0x80 set is written first, followed by words 1 to 7
  // (request 1, the pak range, then zeros). The control word 0xC101 goes last, alone, at index
  // n*8. Entry 0 carries paks 0 to 63 and entry 1 carries paks 64 to 127.
  const std::vector<Access> want = {
      idx(0x81), word(1), word(0x003F), word(0), word(0), word(0), word(0), word(0), idx(0x00), word(0xC101),
      idx(0x89), word(1), word(0x407F), word(0), word(0), word(0), word(0), word(0), idx(0x08), word(0xC101)};
  EXPECT_EQ(entries, want);
  EXPECT_EQ(Row(1), "Auto test sdti" + std::string(66, ' '));
  EXPECT_EQ(Row(3).substr(0, 50), "Total number of transfer (1Tf=8MB):              1");
  EXPECT_EQ(Row(6).substr(0, 50), "Number of bad block in last bad Tf:              0");
  // With PakMax untouched, the state's 128 paks are used.
  EXPECT_EQ(Row(7).substr(0, 51), "Number of pack used for Tf:                    128 ");
  EXPECT_EQ(Row(9).substr(0, 11), "           ");
  EXPECT_EQ(Row(14).substr(0, 12), "NETOK = 0001");
  EXPECT_EQ(st.TotalTf, 1);
  EXPECT_EQ(st.BadTf, 0);
  EXPECT_EQ(st.Priority, 1);
  EXPECT_EQ(Keys().Left(), 0u) << "the stop key is taken";

  // 127 paks: the first half is still 64 paks (63.5 rounds to the even 64).
  Ctl().RecordAccesses(true);
  st.PakMax = 127;
  TypeOn(Wrote(0x1719), 2, {"Esc"});
  SdtiAutoTest(st);
  EXPECT_EQ(Ctl().Entry(0)[2], 0x003F);
  EXPECT_EQ(Ctl().Entry(1)[2], 0x407E);
  EXPECT_EQ(Row(7).substr(44, 6), "   127");
  // The request number wraps from 0x7FFF to 0; otherwise it goes up by one.
  EXPECT_EQ(SdtiNextIdrq(0x7FFF), 0);
  EXPECT_EQ(SdtiNextIdrq(41), 42);

  // An odd count splits at its half rounded to the even neighbour: 5 paks as 2 and 3,
  // 125 as 62 and 63.
  for (const auto& [paks, first, second] : {std::tuple{5, 0x0001, 0x0204}, std::tuple{125, 0x003D, 0x3E7C}}) {
    st.PakMax = paks;
    TypeOn(Wrote(0x1719), 2, {"Esc"});
    SdtiAutoTest(st);
    EXPECT_EQ(Ctl().Entry(0)[2], first) << paks;
    EXPECT_EQ(Ctl().Entry(1)[2], second) << paks;
  }
}

TEST_F(SdtiTest, FirstReceptorTestCountsBadTransfersAndABlankRestarts) {
  // Paks 5 and 0x7F fail in every pass, so each pass counts two bad blocks.
  InstallSim("sdti.bad_paks = 5 7F\n");
  SdtiState st;
  InitMachine(st);
  // 0x1719 is written twice a pass: as it starts and as it ends.
  std::vector<std::string> seen;
  // The second write ends pass one and records the totals before a blank restarts the test. The
  // third starts the restarted pass with the counts cleared. "x" at the fourth lets the test go
  // on, and "q" at the sixth stops it after two passes.
  OnAccess(Wrote(0x1719), [&](int n) {
    if (n == 2) {
      seen.push_back("bad " + std::to_string(st.BadTf) + " beeps " + std::to_string(Beep2Calls()) + " row 6 " +
                     Row(6).substr(44, 6));
      Keys().Push(" ");
    } else if (n == 3) {
      seen.push_back("restart total " + std::to_string(st.TotalTf) + " row 6 " + Row(6).substr(44, 6));
    } else if (n == 4) {
      Keys().Push("x");
    } else if (n == 6) {
      Keys().Push("q");
    }
  });
  SdtiAutoTest(st);
  EXPECT_EQ(seen, (std::vector<std::string>{"bad 1 beeps 1 row 6      2", "restart total 0 row 6      0"}));
  // The totals count only the two passes after the restart. Beep2Calls counts all three bad
  // passes, one beep each.
  EXPECT_EQ(st.TotalTf, 2);
  EXPECT_EQ(st.BadTf, 2);
  EXPECT_EQ(st.MaxBadRun, 2);
  EXPECT_EQ(st.Idrq, 2) << "the request numbers start again at 1";
  EXPECT_EQ(Beep2Calls(), 3);
  EXPECT_EQ(Row(5).substr(44, 6), "     1") << "shown as the pass starts";

  // Without the beep.
  st.BeepOn = 0;
  // With the beep off, the extra bad pass adds no Beep2 call, and BadRun is 1 after this single
  // pass.
  TypeOn(Wrote(0x1719), 2, {"Q"});
  SdtiAutoTest(st);
  EXPECT_EQ(Beep2Calls(), 3);
  EXPECT_EQ(st.BadRun, 1);
}

TEST_F(SdtiTest, AStalledFirstReceptorTimesOutOnlyOnAKey) {
  InstallSim("sdti.stall = first\n");
  SdtiState st;
  st.PakMax = 8;
  InitMachine(st);
  // Far past the toggle limit of (8 + 16) reads: nothing toggles, the poll goes on.
  TypeOn(Read(0x1706), 500, {"Esc", "a"});
  // "Esc" gives the time-out, and "a" answers the pause that follows; both keys are taken.
  RunKey("a", st);
  EXPECT_EQ(st.TotalTf, 1);
  EXPECT_EQ(st.BadTf, 1) << "every pak status still 0";
  EXPECT_EQ(Row(9).substr(0, 36), "Tf Time out                         ");
  EXPECT_EQ(Row(7).substr(44, 6), "     0");
  // All 8 paks count as bad and none as used, because no pak status moved.
  EXPECT_EQ(Row(6).substr(44, 6), "     8");
  EXPECT_EQ(Screen().CsrLin(), 18);
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(SdtiTest, SecondReceptorTestLogsEachBadTransfer) {
  InstallSim("sdti.bad_paks = 5\n");
  // The old content is replaced: only the two lines of this run are read back.
  plat::WriteLines("sdtier.txt", {"old line"});
  // Through the menu: F3, entry 2 with priority 1, two bad passes, a key, then q.
  OnAccess(Wrote(0x1721), [&](int n) {
    // Typed at the third write to 0x1721, after two bad passes: "k" is taken as a key, and "q"
    // leaves the test and the menu.
    if (n != 3) return;
    Keys().Push("k");
    Keys().Push("q");
  });
  Ctl().RecordAccesses(true);
  Press({"F3", "2", "Enter", "3", "Enter"});
  TestSdti();
  EXPECT_EQ(Ctl().Entry(2)[0], 0xC101);
  EXPECT_EQ(Ctl().Entry(2)[1], 2);
  // Entry 2 carries all 128 paks, 0 to 127, in one range.
  EXPECT_EQ(Ctl().Entry(2)[2], 0x007F);
  std::vector<std::string> lines;
  ASSERT_TRUE(plat::ReadLines("sdtier.txt", lines));
  ASSERT_EQ(lines.size(), 2u);
  // Each line starts with an 8-character HH:MM:SS time, which is why the second line is compared
  // from character 8.
  const std::regex line(R"(\d\d:\d\d:\d\d , Transfer nr  1 --> Total nr of bad blocks  1)");
  EXPECT_TRUE(std::regex_match(lines[0], line)) << lines[0];
  EXPECT_EQ(lines[1].substr(8), " , Transfer nr  2 --> Total nr of bad blocks  1");
  int paks = 0;
  // Each pass writes the pak count, 128, to 0x1729.
  for (const Access& a : Writes()) paks += a.offset == 0x1729 && a.value == 128 ? 1 : 0;
  EXPECT_EQ(paks, 2) << "the pak count of every pass";
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(SdtiTest, SecondReceptorPollReportsTheMissingInterrupt) {
  struct Case {
    const char* scenario;
    const char* message;
  } cases[] = {
      {"sdti.irq = no_last_db\n", "Last db interrupt not received      "},
      {"sdti.irq = no_end_tf\n", "End of TTT tf interrupt not received"},
      {"sdti.stall = second\n", "Tf Time out (too many pack)         "},
  };
  for (const Case& c : cases) {
    InstallSim(c.scenario);
    SdtiState st;
    st.PakMax = 16;
    InitMachine(st);
    // "z" typed on the 400th status read ends the poll and then the test.
    TypeOn(Read(0x1706), 400, {"z"});
    Press({"0", "Enter", "0", "Enter"});
    SdtiAutoTest2(st);
    EXPECT_EQ(Row(8).substr(0, 36), c.message) << c.scenario;
    // Character 5 is 's' only in "sdti.stall"; that case shows 0 bad blocks and writes one log
    // line, while the interrupt cases show 16 and write none.
    EXPECT_EQ(Row(6).substr(44, 3), c.scenario[5] == 's' ? " 0 " : " 16") << c.scenario;
    EXPECT_EQ(st.TotalTf, 1) << c.scenario;
    EXPECT_EQ(Keys().Left(), 0u) << "the key that ended the poll ends the test";
    std::vector<std::string> lines;
    ASSERT_TRUE(plat::ReadLines("sdtier.txt", lines));
    EXPECT_EQ(lines.size(), c.scenario[5] == 's' ? 1u : 0u) << c.scenario;
  }

  // Both interrupts end the poll at once.
  InstallSim();
  SdtiState st;
  st.PakMax = 16;
  InitMachine(st);
  // With both interrupts arriving, the second write to 0x1721 comes at the end of the pass, and
  // "z" stops the test there.
  TypeOn(Wrote(0x1721), 2, {"z"});
  Press({"0", "Enter", "1", "Enter"});
  SdtiAutoTest2(st);
  EXPECT_EQ(Row(8).substr(0, 36), std::string(36, ' '));
  EXPECT_EQ(Row(6).substr(44, 3), " 16");
  EXPECT_EQ(Row(1).substr(0, 27), "Auto test sdti 2nd receptor");
  EXPECT_EQ(Row(2).substr(0, 28), "--------------------------- ");
  EXPECT_EQ(st.BadTf, 0);
}

TEST_F(SdtiTest, SourceToDestinationTestTakesThePaksOfAnotherMachine) {
  InstallSim("sdti.machines = 3\n");
  SdtiState st;
  st.InitMachineNr = 1;
  st.PakMax = 8;
  Ctl().RecordAccesses(true);
  TypeOn(Wrote(0x1721), 2, {"z"});
  // Source 3 and destination 1, followed by answers 4 and 0 for the remaining two prompts.
  Press({"3", "Enter", "1", "Enter", "4", "Enter", "0", "Enter"});
  RunKey(KeyF4, st);
  EXPECT_EQ(st.SrcMachineNr, 3);
  EXPECT_EQ(st.DstMachineNr, 1);
  EXPECT_EQ(Ctl().Entry(4)[0], 0x8103);
  EXPECT_EQ(st.BadTf, 0);
  EXPECT_EQ(Row(6).substr(44, 2), " 8");
  int sources = 0, twice = 0;
  for (const Access& a : Writes()) {
    // A source write of 3 counts 1 and any other value counts 100, so the sum is 2 only if exactly
    // two writes of 3 occurred.
    sources += a.offset == 0x1720 ? (a.value == 3 ? 1 : 100) : 0;
    EXPECT_NE(a.offset, 0x1729u) << "no pak count";
    // 0x3C to 0x1700 is part of the initialisation sequence, so counting it counts
    // initialisations.
    twice += a.offset == 0x1700 && a.value == 0x3C ? 1 : 0;
  }
  EXPECT_EQ(sources, 2) << "the source machine at the start and at the pass";
  EXPECT_EQ(twice, 2) << "initialised twice";
  EXPECT_FALSE(plat::FileExists("sdtier.txt"));
}

}  // namespace
