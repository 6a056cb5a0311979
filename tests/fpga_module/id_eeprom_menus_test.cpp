// The module ID EEPROM screens of the host board's module and of the codec modules,
// against the simulated modules' ID EEPROMs.
#include "fpga_module/id_eeprom_menus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fpga_module/fpga_module_menus.h"
#include "id_batch_support.h"
#include "menu_checks.h"
#include "screen_log.h"
#include "settings/global_vars.h"
#include "sim/codec_regs.h"
#include "sim/host_cpu.h"
#include "sim/i2c_bus.h"
#include "sim/vsc_switch.h"
#include "sim_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

// Each test queues keys, runs a screen, then reads the simulated EEPROM cells, the captured
// screens and the error lines. Start must run before Errors or Showed, because log_ stays null
// until then.
class IdEeprMenuTest : public SimTest {
 protected:
  // A unit of the scenario with the codec modules of the mask present, the batch files
  // of both screens in the program folder, and the screens and error lines kept.
  void Start(const std::string& scenario, int modules) {
    InstallSim(scenario);
    // Bit m of the mask marks codec module m as present, as the EEPROM test checks. For example,
    // 0x1B is binary 11011, so modules 0, 1, 3 and 4 take part and module 2 is left alone.
    G.gModAct = modules;
    G.gEnN4M = 1;
    G.gEnQ3M = 3;
    G.gPath1Avail = G.gPath2Avail = G.gPath3Avail = 1;
    G.gNmmPageCache = G.gNmmBrdCache = -1;
    // The codec screen reads Tq27nID.dat and the host screen reads Tq27qID.dat. Removing the
    // latter is what makes the host screen report an invalid file.
    WriteBatchFile(progDir_ + "/Tq27nID.dat", CodecBatchFile());
    WriteBatchFile(progDir_ + "/Tq27qID.dat", HostBatchFile());
    // Errors and Showed read the log installed by the latest Start.
    log_ = &ScreenLog::Install();
  }
  // Returns the live cells, so a test can plant contents before a screen runs and compare them
  // after it.
  Bytes& Codec(int m) { return Sim().Find<sim::CodecRegs>()->I2c(m).Eeprom(1, 0xA0)->Cells(); }
  Bytes& Host() { return Sim().Find<sim::HostCpu>()->I2c().Eeprom(1, 0xA0)->Cells(); }
  sim::VscSwitch& Switch() { return Sim().Find<sim::VscSwitches>()->Switch(1); }
  // The serial number sits big-endian in bytes 45 to 47. The bytes 00 00 64 read as 100, and a
  // blank EEPROM gives 0xFFFFFF.
  static int Serial(const Bytes& c) { return c[45] << 16 | c[46] << 8 | c[47]; }
  // Runs the screen on the keys; every key must be used.
  template <class Menu>
  void Run(Menu menu, std::initializer_list<std::string> keys) {
    // Keys are queued before the screen starts. A screen that waits for more keys than were queued
    // throws plat::KeysExhausted, which the snapshot test relies on.
    Press(keys);
    menu();
    EXPECT_EQ(Keys().Left(), 0u);
  }
  // The error lines shown.
  const Lines& Errors() const { return log_->Errors(); }
  // Whether some screen showed the text at the start of the row.
  bool Showed(int row, const std::string& text) const {
    // Rows are 1-based. rfind with position 0 matches only at the start of the row, so this is a
    // prefix test over every captured screen.
    for (const std::vector<std::string>& s : log_->screens)
      if (s[size_t(row - 1)].rfind(text, 0) == 0) return true;
    return false;
  }

  ScreenLog* log_ = nullptr;
};

// An empty routine name means the key reaches none. The screens differ in case: the host screen
// quits on "Q", while the codec screen quits on "q".
TEST_F(IdEeprMenuTest, KeysReachTheirRoutines) {
  ExpectKeysReach(TQ27qIdEeprMenuKeys(), {{"p", "AskBatchInUse"},
                                          {"M", "BurnTQ27qModule"},
                                          {"n", "BurnVscSerial"},
                                          {"T", "TestTQ27qEeprom"},
                                          {"u", "DumpTQ27qEeprom"},
                                          {"Q", "QuitTQ27q"},
                                          {plat::KeyCode(KeyEsc), ""},
                                          {"a", ""}});
  ExpectKeysReach(TQ27nIdEeprMenuKeys(), {{plat::KeyCode(KeyF1), "SelectTQ27nDumpModule"},
                                          {plat::KeyCode(KeyF8), "SelectTQ27nDumpModule"},
                                          {"P", "AskBatchInUse"},
                                          {"a", "BurnTQ27nModule"},
                                          {"H", "BurnTQ27nModule"},
                                          {"n", "BurnAllTQ27n"},
                                          {"T", "TestTQ27nEeproms"},
                                          {"u", "DumpTQ27nEeprom"},
                                          {"q", "QuitTQ27n"},
                                          {"I", ""},
                                          {plat::KeyCode(KeyF9), ""}});
}

TEST_F(IdEeprMenuTest, ScreenSnapshots) {
  Start("", 0x1B);
  // With no keys queued, the screen throws at its first wait for a key, which leaves its drawing
  // to compare.
  EXPECT_THROW(TQ27q_IdEeprMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "fpga_module/snapshots/tq27q_id_eepr_menu.txt"));
  // The switch of the healthy desk holds the address of the host module's serial number.
  EXPECT_EQ(Text(9, 2, 46), "VSC MAC Address -> 02-9A-3E-0A-00-0A  SN=00100");
  EXPECT_TRUE(Coloured(9, 21, 26, 10, 0));
  Press({"F7"});
  EXPECT_THROW(TQ27n_IdEeprMenu(), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "fpga_module/snapshots/tq27n_id_eepr_menu.txt"));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(IdEeprMenuTest, BurnAllGivesThePresentModulesConsecutiveSerialNumbers) {
  Start("fpga.eeprom = blank", 0x1B);  // A, B, D, E
  Run(TQ27n_IdEeprMenu, {"N", "100", "Enter", "Q"});
  EXPECT_EQ(Serial(Codec(0)), 100);
  EXPECT_EQ(Serial(Codec(1)), 101);
  EXPECT_EQ(Serial(Codec(3)), 102);
  EXPECT_EQ(Serial(Codec(4)), 103);
  EXPECT_EQ(Codec(2)[45], 0xFF) << "absent modules take no number";
  // Module m has its record line on row 5 + m, so modules 0, 1, 3 and 4 show on rows 5, 6, 8 and
  // 9.
  for (int row : {5, 6, 8, 9}) EXPECT_EQ(Fg(row, 5), 10) << "sound record lines in green on row " << row;
  EXPECT_EQ(Text(9, 25, 5), "00103");
  EXPECT_TRUE(Showed(24, " All Module - Select Starting Serial Number: ? 100"));
  EXPECT_TRUE(Errors().empty());

  Start("fpga.eeprom = blank", 0x1B);
  // Starting at 106 gives modules 0 and 1 the numbers 106 and 107. Then 108 falls outside batch 3
  // and "a" dismisses the error. Because modules 3 and 4 stay blank, leaving asks for
  // confirmation.
  Run(TQ27n_IdEeprMenu, {"n", "106", "Enter", "a", "Q", "Y", "Enter"});
  EXPECT_EQ(Serial(Codec(0)), 106);
  EXPECT_EQ(Serial(Codec(1)), 107);
  EXPECT_EQ(Codec(3)[45], 0xFF);
  EXPECT_EQ(Codec(4)[45], 0xFF) << "the burn stopped at the first number outside the batch";
  EXPECT_EQ(Errors(), Lines{"108 is a invalid serial number for production batch  3"});
  EXPECT_TRUE(Showed(24, " All EEPROM not init - Sure you want to Quit [N] ? Y"));
}

TEST_F(IdEeprMenuTest, CodecModulesBurnOneByOneAndLeavingAsksWhileOneIsNotSound) {
  Start("fpga.eeprom = blank", 0x8B);  // A, B, D, H
  // "h" picks module 7, shown as N4M-2 ModD, which takes 105. "a" picks module 0, where 99 is
  // refused and "x" dismisses the error. A lowercase "y" does not confirm the leave, so a second
  // "Q" and "Y" are needed.
  Run(TQ27n_IdEeprMenu, {"C", "h", "105", "Enter", "a", "99", "Enter", "x", "Q", "y", "Enter", "Q", "Y", "Enter"});
  EXPECT_EQ(Serial(Codec(7)), 105);
  EXPECT_EQ(Codec(2)[45], 0xFF);
  EXPECT_EQ(Codec(0)[45], 0xFF);
  EXPECT_TRUE(Showed(24, "  N4M-2 ModD - Select Serial Number: ? 105"));
  EXPECT_TRUE(Showed(24, "  N4M-1 ModA - Select Serial Number: ? 99"));
  EXPECT_EQ(Errors(), Lines{"99 is a invalid serial number for production batch  3"});
  // Module 7 on row 12 turns colour 10 once burned, while module 0 stays blank in colour 12.
  EXPECT_EQ(Fg(12, 5), 10);
  EXPECT_EQ(Text(5, 5, 15), "Size too high  ");
  EXPECT_EQ(Fg(5, 5), 12);

  // Another batch: its range and description.
  Start("", 0xFF);
  // "P" selects batch 4. Its range line counts 200 to 299 inclusive: 299 - 200 + 1 = 100.
  Run(TQ27n_IdEeprMenu, {"P", "4", "Enter", "Q"});
  EXPECT_EQ(Text(14, 1, 26), " File info ->  Batch four ");
  EXPECT_EQ(Text(15, 1, 47), "               Serial numbers: 200 - 299  (100)");
}

TEST_F(IdEeprMenuTest, TheEepromTestFillsAndClearsAbove511OnlyWhenConfirmed) {
  Start("", 0x1B);
  std::vector<Bytes> before;
  for (int m = 0; m < 8; ++m) {
    // The pattern varies by cell and by module, so any write or clear shows against the copy, also
    // on absent modules.
    for (int i = 108; i < 8192; ++i) Codec(m)[size_t(i)] = uint8_t(i * 3 + m);
    before.push_back(Codec(m));
  }
  // Only an uppercase "Y" confirms the test.
  Run(TQ27n_IdEeprMenu, {"T", "y", "Enter", "Q"});
  EXPECT_EQ(Codec(0), before[0]) << "refused";

  Run(TQ27n_IdEeprMenu, {"T", "Y", "Enter", "Q"});
  for (int m = 0; m < 8; ++m) {
    const Bytes& c = Codec(m);
    EXPECT_TRUE(std::equal(c.begin(), c.begin() + 512, before[size_t(m)].begin())) << m;
    // The first 512 bytes survive on every module. Above them, each present module ends with 8192
    // - 512 = 7680 cells of 0xFF.
    if (G.gModAct >> m & 1) EXPECT_EQ(std::count(c.begin() + 512, c.end(), 0xFF), 8192 - 512) << m;
    else EXPECT_EQ(c, before[size_t(m)]) << "absent module " << m;
  }
  EXPECT_TRUE(Errors().empty());

  // A check that fails holds the results for a key.
  Start("fpga.eeprom.stuck_bit = 2", 0x11);
  // Both present modules, 0 and 4, fail their check. "x" releases the held results, and leaving
  // then asks for confirmation.
  Run(TQ27n_IdEeprMenu, {"T", "Y", "Enter", "x", "Q", "Y", "Enter"});
  EXPECT_TRUE(Showed(4, " N4M-1 ModA  Chk EEProm Failure - Nerror: "));
  EXPECT_TRUE(Showed(5, "             Clear EEprom"));
  EXPECT_TRUE(Showed(6, " N4M-2 ModA  Chk EEProm Failure - Nerror: "));
  // A failed check still clears the area above 511.
  EXPECT_EQ(std::count(Codec(4).begin() + 512, Codec(4).end(), 0xFF), 8192 - 512);

  // The host board's module; its result stands for half a second.
  Start("", 0x01);
  const Bytes host = Host();
  Run(TQ27q_IdEeprMenu, {"T", "Y", "Enter", "Q"});
  EXPECT_EQ(Host()[511], host[511]);
  EXPECT_EQ(Host()[512], 0xFF);
  EXPECT_TRUE(Showed(1, "Check EEPROM - Random Fill + Verify + Clear"));
  EXPECT_TRUE(Showed(4, " Chk EEProm OK"));
  EXPECT_TRUE(Showed(5, " Clear EEprom"));
}

TEST_F(IdEeprMenuTest, HostScreenBurnsTheModuleAndTheSwitchMacAddress) {
  // After 02-9A-3E-0A come three bytes holding the serial minus 90. 1000 gives 910 = 0x38E, and
  // 8281 gives 8191 = 0x1FFF.
  EXPECT_EQ(VscMacText(90), "02-9A-3E-0A-00-00");
  EXPECT_EQ(VscMacText(1000), "02-9A-3E-0A-03-8E");
  EXPECT_EQ(VscMacText(8281), "02-9A-3E-0A-1F-FF");

  Start("fpga.eeprom = blank", 0x01);
  // "N" burns the switch. 90 is accepted, while 8282 and 89 are refused, each error dismissed with
  // "x". "M" then burns the module with 120, so leaving asks nothing.
  Run(TQ27q_IdEeprMenu, {"N", "90", "Enter", "N", "8282", "Enter", "x", "n", "89", "Enter", "x", "M", "120",
                         "Enter", "Q"});
  EXPECT_EQ(Switch().MacText(), "02-9A-3E-0A-00-00") << "only serial number 90 reached the switch";
  EXPECT_EQ(Errors(), (Lines{"TQ27m_BurnVscMacAdd Error - Invalid Serial Number: 8282",
                             "TQ27m_BurnVscMacAdd Error - Invalid Serial Number: 89"}));
  EXPECT_TRUE(Showed(24, " Base Burn Info - Select Serial Number: ? 90"));
  EXPECT_EQ(Serial(Host()), 120);
  EXPECT_EQ(Text(5, 2, 15), "TQ27Q Host     ");
  EXPECT_EQ(Fg(5, 2), 10);
  // Product 02, then the five-digit serial number.
  EXPECT_EQ(Text(5, 18, 9), "02  00120");
  EXPECT_EQ(Text(9, 2, 46), "VSC MAC Address -> 02-9A-3E-0A-00-00  SN=00090");
  // The switch line keeps SN=00090 while the module holds 120.
  EXPECT_EQ(Fg(9, 22), 14) << "the switch stands for another serial number";

  // Serial numbers outside the batch; the dump of the module's EEPROM.
  Run(TQ27q_IdEeprMenu, {"M", "121", "Enter", "x", "U", "Q", "Q"});
  EXPECT_EQ(Errors().back(), "121 is a invalid serial number for production batch  2");
  EXPECT_TRUE(Showed(1, "TQ27q  00 01 02"));
  EXPECT_EQ(Serial(Host()), 120);
}

TEST_F(IdEeprMenuTest, WithoutABatchFileTheScreenOpensAndRefusesEverySerialNumber) {
  Start("fpga.eeprom = blank", 0x01);
  std::filesystem::remove(progDir_ + "/Tq27qID.dat");
  // Without the file, the batch is -1 with range 0 to 0, so 5 is refused. 0 passes the range, but
  // the burn is refused on product 0 against the expected 2. The first leave is answered "N" and
  // the second "Y".
  Run(TQ27q_IdEeprMenu, {"a", "b", "M", "5", "Enter", "x", "M", "0", "Enter", "x", "Q", "N", "Enter", "Q", "Y", "Enter"});
  EXPECT_EQ(Errors(), (Lines{"Invalid Tq27qID.dat file", "5 is a invalid serial number for production batch -1",
                             "TQ27m_BurnEepr Error - Bad Product ID: Exp=2 Cfg=0"}));
  EXPECT_TRUE(Showed(4, "Selected batch not found (-1) - Last Batch found=0"));
  EXPECT_EQ(Text(13, 2, 25), "File info ->  Undefined  ");
  EXPECT_EQ(Text(14, 16, 27), "Serial numbers: 0 - 0  (1) ");
  EXPECT_EQ(Text(5, 2, 15), "Size too high  ");
  EXPECT_EQ(Fg(5, 2), 12);
  EXPECT_TRUE(Showed(24, "  EEPROM not init - Sure you want to Quit [N] ? N"));
  EXPECT_TRUE(Showed(24, "  EEPROM not init - Sure you want to Quit [N] ? Y"));
}

}  // namespace
