// "I2C Test Menu" on the simulated module buses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "eeprom_support.h"
#include "fpga_module/fpga_module_menus.h"
#include "fpga_module/tool_menus.h"
#include "install_presenter.h"
#include "menu_checks.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Every screen shown (its rows), the error lines and the beeps.
class I2cMenuRecord final : public plat::Presenter {
 public:
  // Error lines are taken from every screen, but a screen is stored only when its rows differ from
  // the last one stored.
  void Present(const plat::Screen& s) override {
    errors.Present(s);
    std::vector<std::string> rows;
    // Rows are numbered from 1.
    for (int r = 1; r <= s.Rows(); ++r) rows.push_back(s.RowText(r));
    if (screens.empty() || screens.back() != rows) screens.push_back(std::move(rows));
  }
  void Bell(int hz, int ms) override { bells.emplace_back(hz, ms); }

  ErrorLineLog errors;
  std::vector<std::vector<std::string>> screens;
  std::vector<std::pair<int, int>> bells;
};

class I2cTestMenuTest : public EepromTest {
 protected:
  void SetUp() override {
    EepromTest::SetUp();
    // Every screen the menu shows now goes to the record, and errors_ points at the record's error
    // log.
    record_ = &InstallPresenter<I2cMenuRecord>();
    errors_ = &record_->errors;
  }
  // The menu from the main menu's values, on the keys; every key must be used.
  void Run(std::initializer_list<std::string> keys) {
    // The keys are queued before the menu starts. Any key left afterwards fails the test.
    Press(keys);
    TQ27m_I2cTestMenu(Sx_, bus_, device_, size_);
    EXPECT_EQ(Keys().Left(), 0u);
  }
  // Whether a screen showed the text at the start of the row.
  bool Showed(int row, const std::string& text) const {
    for (const std::vector<std::string>& s : record_->screens)
      if (s[size_t(row - 1)].rfind(text, 0) == 0) return true;
    return false;
  }
  // The ID EEPROM of selector 0, which is Sx_'s starting value.
  Bytes& Cells() { return IdEeprom(0).Cells(); }

  I2cMenuRecord* record_ = nullptr;
  // These are passed by reference, so the menu's changes to the selector, bus, address and size
  // show up here afterwards. 0x2000 is 8192 bytes.
  int Sx_ = 0, bus_ = 1, device_ = 0xA0, size_ = 0x2000;
};

TEST_F(I2cTestMenuTest, KeysReachTheirRoutines) {
  // Lower-case keys reach the same routines, and "D" and F1 reach nothing.
  ExpectKeysReach(TQ27m_I2cTestMenuKeys(), {{"x", "SetI2cTestSx"},
                                            {"B", "InputHexV"},
                                            {"a", "InputHexV"},
                                            {"Z", "DecimalAnswer"},
                                            {"o", "SetI2cTestOffset"},
                                            {"S", "ScanI2cBuses"},
                                            {"u", "DumpI2cTestDevice"},
                                            {"E", "TQ27m_I2cEprDump"},
                                            {"k", "CheckI2cTestEeprom"},
                                            {"C", "ClearI2cTestEeprom"},
                                            {"q", "quit"},
                                            {plat::KeyCode(KeyEsc), "quit"},
                                            {"D", ""},
                                            {plat::KeyCode(KeyF1), ""}});
}

TEST_F(I2cTestMenuTest, ScreenSnapshot) {
  G.gNmmBrdCache = 0;
  // With no keys the menu throws while waiting, so its first screen stays up for the snapshot.
  EXPECT_THROW(TQ27m_I2cTestMenu(Sx_, bus_, device_, size_), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "fpga_module/snapshots/i2c_test_menu.txt"));
  EXPECT_EQ(G.gNmmBrdCache, 1) << "the codec boards selected for the PC";
  Run({"Q"});
  EXPECT_EQ(G.gNmmBrdCache, 1) << "and left so";
}

TEST_F(I2cTestMenuTest, ScanListsTheAnsweringDevicesOfTheBusAndTheNext) {
  Install("codec.i2c = 0:2:50, 0:1:30, 1:1:40");
  // The scan covers bus 1 and bus 2, showing only devices that answer on selector 0, plus the ID
  // EEPROM at A0 on bus 1.
  Run({"S", "x", "Q"});
  EXPECT_TRUE(Showed(1, "Scan I2C Buses"));
  EXPECT_TRUE(Showed(4, " I2CBus 1: 30 A0   "));
  EXPECT_TRUE(Showed(6, " I2CBus 2: 50   "));
  // The bus is typed in hexadecimal, and the scan then shows buses 3 and 4, both empty.
  Run({"B", "3", "Enter", "S", "x", "Q"});
  EXPECT_TRUE(Showed(4, " I2CBus 3:   "));
  EXPECT_TRUE(Showed(6, " I2CBus 4:   "));
  EXPECT_EQ(bus_, 3) << "the bus goes back to the caller";
  EXPECT_TRUE(Errors().empty());
  // The largest bus number typed: the next one wraps round, and the scan ends.
  Run({"B", "7FFFFFFF", "Enter", "S", "x", "Q"});
  EXPECT_TRUE(Showed(4, " I2CBus 7FFFFFFF:   "));
  // 7FFFFFFF + 1 shows as 80000000.
  EXPECT_TRUE(Showed(6, " I2CBus 80000000:   "));
}

TEST_F(I2cTestMenuTest, ValuesAndTheCheckOffset) {
  struct Case {
    std::initializer_list<std::string> keys;
    int row;
    std::string shown;
  } cases[] = {
      {{"O", "100", "Enter"}, 12, " <O> Add Ofs for Epr Chk/Clr..... 64 "},
      {{"O", "128", "Enter"}, 12, " <O> Add Ofs for Epr Chk/Clr..... 128 "},
      {{"O", "", "Enter"}, 12, " <O> Add Ofs for Epr Chk/Clr..... 0 "},
      {{"Z", "32768", "Enter"}, 11, " <Z> EEprom Size................. 32768 "},
      {{"A", "a2", "Enter"}, 6, " <A> I2C Add   0xA2 "},
      {{"B", "", "Enter"}, 5, " <B> I2C Bus   0x00 "},
      {{"X", "103", "Enter"}, 4, " <X> Sx value  0x103 "},
  };
  for (const Case& c : cases) {
    Press(c.keys);
    EXPECT_THROW(TQ27m_I2cTestMenu(Sx_, bus_, device_, size_), plat::KeysExhausted);
    EXPECT_EQ(Row(c.row).substr(0, c.shown.size()), c.shown) << *c.keys.begin();
  }
  // The offset is not kept between openings, unlike the four values checked below.
  EXPECT_EQ(Row(12).substr(0, 37), " <O> Add Ofs for Epr Chk/Clr..... 256") << "every opening starts from block 4";
  EXPECT_EQ(size_, 32768);
  EXPECT_EQ(device_, 0xA2);
  EXPECT_EQ(bus_, 0);
  EXPECT_EQ(Sx_, 0x103);
  EXPECT_TRUE(record_->bells.empty());
}

TEST_F(I2cTestMenuTest, ACorrectedSelectorBeeps) {
  // Modules 0 to 3 are present, so selector 0x600 names an absent module.
  G.gModAct = 0x0F;
  Sx_ = 0x600;
  Run({"Q"});
  EXPECT_EQ(Sx_, 0x000) << "corrected on entry, without a beep";
  EXPECT_TRUE(record_->bells.empty());
  Run({"X", "102", "Enter", "X", "500", "Enter", "Q"});
  EXPECT_EQ(Sx_, 0x000) << "module 5 is absent: the next present one";
  // Only the typed 500 beeps; 0x102 is accepted as typed.
  EXPECT_EQ(record_->bells, (std::vector<std::pair<int, int>>{{1000, 250}}));
}

TEST_F(I2cTestMenuTest, EepromCheckAndClearFromTheChosenBlock) {
  Bytes& cells = Cells();
  // Byte i holds i * 5, so no cell starts at 0xFF.
  for (int i = 0; i < 8192; ++i) cells[size_t(i)] = uint8_t(i * 5);
  const Bytes before = cells;
  Run({"K", "Q"});
  EXPECT_TRUE(Showed(19, " Check EEPROM (Write + Verify)"));
  EXPECT_TRUE(Showed(22, " EEProm Check OK"));
  // The check starts at the opening offset of 256.
  EXPECT_TRUE(std::equal(cells.begin(), cells.begin() + 256, before.begin())) << "offsets 0 to 255 kept";
  EXPECT_NE(Bytes(cells.begin() + 256, cells.end()), Bytes(before.begin() + 256, before.end()));

  // An offset of 1000 falls in block 15, so the clear starts at 15 * 64 = 960.
  Run({"O", "1000", "Enter", "C", "Q"});
  // Cell 959 keeps 959 * 5 & 0xFF = 187.
  EXPECT_NE(cells[959], 0xFF);
  EXPECT_EQ(std::count(cells.begin() + 960, cells.end(), 0xFF), 8192 - 960) << "from block 15 on";

  // Size 0: nothing to check, and the check is good.
  record_->screens.clear();
  Run({"Z", "", "Enter", "K", "Q"});
  EXPECT_EQ(size_, 0);
  EXPECT_TRUE(Showed(22, " EEProm Check OK"));
  EXPECT_TRUE(Errors().empty());

  // A device that does not answer: its 3-second line takes the key after it.
  Run({"A", "B0", "Enter", "K", "x", "y", "Q"});
  EXPECT_EQ(Errors(), (std::vector<std::string>{"I2cEprChk Error No Ack - (Add=0xB0)",
                                                "EEProm Check Failure - Nbr_Error: -1"}));
}

TEST_F(I2cTestMenuTest, AFaultyEepromFailsTheCheck) {
  Install("fpga.eeprom.stuck_bit = 3");
  Run({"K", "y", "Q"});
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].rfind("EEProm Check Failure - Nbr_Error: ", 0), 0u);
  // The 34 characters before the count are the fixed prefix.
  EXPECT_GT(std::stoi(Errors()[0].substr(34)), 1000) << "about half of 7936 random bytes";
}

TEST_F(I2cTestMenuTest, DumpsOpenOnTheMenusDevice) {
  // U dumps the EEPROM at A0 as a device of one-byte registers.
  ExpectProtocolFaults({"EEPROM 1:A0: address of 1 bytes"});
  // U opens the register dump and Q leaves it. E opens the EEPROM dump, PgDn moves to the next
  // page, and Q leaves it. The last Q quits the menu.
  Run({"U", "Q", "E", "PgDn", "Q", "Q"});
  EXPECT_TRUE(Showed(1, "     00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"));
  EXPECT_TRUE(Showed(1, "       00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F     DUMP I2C EEPROM"));
  EXPECT_TRUE(Showed(4, "0110 ")) << "the EEPROM dump paged";
  // At B4 no device answers, and each dump's message takes one "x".
  Run({"A", "B4", "Enter", "U", "x", "E", "x", "Q"});
  EXPECT_EQ(Errors(), (std::vector<std::string>{"I2CDump - I2C Device (Add=B4) not responding!",
                                                "q - I2C Device (Add=B4) not responding!"}));
}

}  // namespace
