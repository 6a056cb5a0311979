// The storage board's tools below its menus: the module's ID EEPROM menu, the SAS
// controller's boot flash, the PCIe status check, the microcode download and the PCIe
// cache menu, against the simulated storage board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "../fpga_module/id_batch_support.h"
#include "access/tq27m_access.h"
#include "access/tq27m_select.h"
#include "access/udp_access.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "host_storage/host_storage_menus.h"
#include "host_storage/l4m_board.h"
#include "host_storage/l4m_tool_keys.h"
#include "menu_checks.h"
#include "platform/paths.h"
#include "screen_log.h"
#include "settings/global_vars.h"
#include "sim/board_linux.h"
#include "sim/fpga_module.h"
#include "sim/i2c_eeprom.h"
#include "sim/sas_flash_image.h"
#include "sim_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Every call in this file goes to the storage board through this one selector: Start routes UDP to
// it, and Reg and each tool under test are handed it.
constexpr int kSx = 3;

// Fixture shared by every tool test. SetUp installs a default unit, and a test may call Start
// again to replace it with its own scenario. log_ keeps the screens and error lines of the current
// unit, and watch records where and in what colours one chosen text first appeared.
class L4mToolTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // The default unit is an empty scenario, so a test that needs no fault never calls Start
    // itself.
    Start("");
  }
  // A unit of the scenario, UDP routed to the storage board, the screens and error lines
  // kept (and, for one text, the colours it was first shown in).
  void Start(const std::string& scenario) {
    InstallSim(scenario);
    G.gEnQ3M = 3;
    G.gPath1Avail = G.gPath3Avail = 1;
    TQ27m_SelIP_Brd(kSx);
    // Each Start installs a fresh log. That is why a test that starts a second unit expects
    // exactly one error line from the second run alone.
    log_ = &ScreenLog::Install();
    log_->watch = [this](const plat::Screen& s) {
      // Once watchFg_ is set, later screens are ignored, so a text that is redrawn in other
      // colours keeps the colours it was first shown in. Within one screen the loop runs on, so
      // the last matching row is the one kept.
      if (watchText_.empty() || watchFg_ >= 0) return;
      for (int r = 1; r <= s.Rows(); ++r) {
        const size_t at = s.RowText(r).find(watchText_);
        if (at == std::string::npos) continue;
        watchRow_ = r;
        // find gives a 0-based offset and screen columns here start at 1, hence the +1. The
        // colours kept are those of the text's first character.
        watchFg_ = s.At(r, int(at) + 1).fg;
        watchBg_ = s.At(r, int(at) + 1).bg;
      }
    };
  }
  // Resets all three records to -1 so the watch arms again. A value still at -1 afterwards means
  // the text never appeared.
  void WatchColours(const std::string& text) {
    watchText_ = text;
    watchFg_ = watchBg_ = watchRow_ = -1;
  }
  sim::BoardLinux& Board() { return Sim().Find<sim::BoardLinuxNet>()->Board(0); }
  sim::SpiFlash& Flash() { return Sim().Find<sim::FpgaModules>()->StorageFlash(); }
  // A reference, so a test can seed cells before running a tool and compare them after.
  Bytes& Eeprom() { return Sim().Find<sim::FpgaModules>()->StorageEeprom()->Cells(); }
  const std::vector<std::string>& Errors() const { return log_->Errors(); }
  bool Showed(const std::string& text) const { return !log_->With(text).empty(); }
  static void WriteFile(const std::string& path, const Bytes& bytes) {
    // The temporary stream closes at the end of this statement, so the file is whole on disk
    // before the tool under test opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
  }
  // Reads a storage register through the same access layer the tools use, so a test sees what a
  // tool wrote.
  uint32_t Reg(int32_t offset) {
    uint32_t v = 0;
    Tq27m_Rd32(kSx, offset, v);
    return v;
  }

  ScreenLog* log_ = nullptr;
  std::string watchText_;
  // -1 until the watched text appears; WatchColours sets them back.
  int watchFg_ = -1, watchBg_ = -1, watchRow_ = -1;
};

// ---------------------------------------------------------------- module ID EEPROM menu

class Tq27lMenuTest : public L4mToolTest {
 protected:
  // The storage modules' batch file: batch 5, serials 100 to 149.
  void WriteBatch() {
    // With this file the menu shows the range as "100 - 149  (50)". Serial 150, one past the end,
    // is refused.
    WriteBatchFile(progDir_ + "/Tq27lID.dat", BatchFileLines(3, 96, "TQ27L Storage", {{5, "Storage five", 100, 149}}, 5));
  }
  // Keys must all be used up: a menu that stops early, or a test that types too many, fails here.
  void Run(std::initializer_list<std::string> keys) {
    Press(keys);
    Tq27l_EepromMenu(kSx);
    EXPECT_EQ(Keys().Left(), 0u);
  }
  // Serial number as three big-endian bytes at offsets 45 to 47: for 120 they are 0x00 0x00 0x78,
  // giving 0 << 16 | 0 << 8 | 120.
  static int Serial(const Bytes& c) { return c[45] << 16 | c[46] << 8 | c[47]; }
};

TEST_F(Tq27lMenuTest, KeysReachTheirRoutines) {
  // Upper and lower case reach the same routine for each letter. "M" is paired with an empty
  // routine name.
  ExpectKeysReach(Tq27lEepromMenuKeys(), {{"p", "AskBatchInUse"},
                                          {"P", "AskBatchInUse"},
                                          {"N", "BurnTq27lInfo"},
                                          {"n", "BurnTq27lInfo"},
                                          {"t", "TestTq27lEeprom"},
                                          {"U", "DumpTq27lEeprom"},
                                          {"q", "QuitTq27l"},
                                          {plat::KeyCode(KeyEsc), "QuitTq27l"},
                                          {"M", ""}});
  // The cache menu's table is checked here too. In it Esc and Q share the quit routine and "x"
  // refreshes.
  ExpectKeysReach(L4mPcieCacheMenuKeys(), {{"w", "ResetCacheUsedWr"},
                                           {"R", "ResetCacheUsedRd"},
                                           {"z", "ResetCacheBufCount"},
                                           {"Q", "quit"},
                                           {plat::KeyCode(KeyEsc), "quit"},
                                           {"x", "refresh"}});
}

// No keys are typed, so the menu throws KeysExhausted at its first wait. The screen is then
// compared as first drawn.
TEST_F(Tq27lMenuTest, ScreenShowsTheRecordAndTheBatchRange) {
  WriteBatch();
  EXPECT_THROW(Tq27l_EepromMenu(kSx), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "host_storage/snapshots/tq27l_eeprom_menu.txt"));
  EXPECT_TRUE(Trimmed(Row(14)).ends_with(" 100 - 149  (50)"));
  EXPECT_TRUE(Coloured(5, 2, 15, 10, 0)) << "a sound record in green";
  EXPECT_TRUE(Coloured(17, 2, 3, 14, 0));
  EXPECT_TRUE(Coloured(18, 33, 3, 14, 0));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Tq27lMenuTest, SerialOutsideTheBatchIsRefusedAndUpperCaseOnlyCompares) {
  WriteBatch();
  const Bytes shipped = Eeprom();
  // "N" only compares. Serial 150 is refused with one error line, and 120 is accepted but differs
  // from the shipped record, giving the second line.
  Run({"N", "150", "Enter", "Enter", "N", "120", "Enter", "Enter", "Q"});
  ASSERT_EQ(Errors().size(), 2u);
  EXPECT_EQ(Trimmed(Errors()[0]), "150 is a invalid serial number for production batch  5");
  EXPECT_NE(Errors()[1].find("Verify EEPR Failed"), std::string::npos) << "the shipped record differs from serial 120";
  EXPECT_TRUE(Showed("Burn Info - Check Only - Select Serial Number: ? 120"));
  EXPECT_EQ(Eeprom(), shipped) << "nothing written";
}

// Starts from a blank EEPROM so the written serial, 120 at bytes 45 to 47, and batch byte 49 can
// only come from the burn.
TEST_F(Tq27lMenuTest, LowerCaseBurnsTheRecord) {
  Start("fpga.eeprom = blank");
  WriteBatch();
  Press({"n", "120", "Enter"});
  EXPECT_THROW(Tq27l_EepromMenu(kSx), plat::KeysExhausted);
  EXPECT_EQ(Serial(Eeprom()), 120);
  EXPECT_EQ(Eeprom()[49], 5) << "the batch byte";
  EXPECT_TRUE(Coloured(5, 2, 15, 10, 0));
  EXPECT_NE(Row(5).find("00120"), std::string::npos);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Tq27lMenuTest, EepromTestKeepsTheRecordAreaAndClearsTheRest) {
  WriteBatch();
  Bytes& e = Eeprom();
  // Every byte past the record area is filled with a pattern, so the clear can be seen. The first
  // 512 bytes are kept as they were.
  for (size_t i = 512; i < e.size(); ++i) e[i] = uint8_t(i * 7);
  const Bytes head(e.begin(), e.begin() + 512);
  // The first "T" is declined with "N". Only the second, answered "Y", runs the test.
  Run({"T", "N", "Enter", "T", "Y", "Enter", "Q"});
  EXPECT_EQ(Bytes(e.begin(), e.begin() + 512), head);
  // The count equals the whole tail, 8192 - 512 = 7680 bytes, so every byte past the record area
  // reads 0xFF after the test.
  EXPECT_EQ(std::count(e.begin() + 512, e.end(), 0xFF), 8192 - 512);
  EXPECT_TRUE(Showed(" Chk EEProm OK"));
  EXPECT_TRUE(Showed(" Clear EEprom"));
}

TEST_F(Tq27lMenuTest, LeavingWithABlankRecordNeedsYes) {
  Start("fpga.eeprom = blank");
  WriteBatch();
  WatchColours(" EEPROM not init - Sure you want to Quit [N] ");
  const int beeps = Beep2Calls();
  // Neither "N" nor Esc confirms the quit: each answer beeps, two in all, and the menu keeps
  // waiting until the keys run out.
  Press({"Q", "N", "Enter", "Esc", "Enter"});
  EXPECT_THROW(Tq27l_EepromMenu(kSx), plat::KeysExhausted) << "only Y leaves";
  EXPECT_EQ(watchFg_, 12);
  EXPECT_EQ(Beep2Calls() - beeps, 2);
  EXPECT_TRUE(Coloured(5, 2, 15, 12, 0)) << "the fault in red";
  // On the same blank unit, "q" answered with "Y" does leave, and Run checks that every key was
  // used.
  Run({"q", "Y", "Enter"});
}

TEST_F(Tq27lMenuTest, MissingBatchFileIsReportedUntilAKey) {
  WatchColours("Invalid Tq27lID.dat file");
  // With no batch file there are two reports, each held until a key. The watch sees the first on
  // row 24.
  Press({"x", "x"});  // the loader's own report, then the menu's
  EXPECT_THROW(Tq27l_EepromMenu(kSx), plat::KeysExhausted);
  EXPECT_EQ(watchRow_, 24);
  EXPECT_EQ(watchFg_, 15);
  EXPECT_EQ(watchBg_, 12);
  EXPECT_EQ(Text(1, 1, 12), "TQ27L EEPROM") << "the menu opened after the key";
  // The menu went on with no batch loaded, so serial 120 is refused where the batch test accepted
  // it.
  Run({"Enter", "Enter", "N", "120", "Enter", "Enter", "Q"});
  ASSERT_FALSE(Errors().empty());
  EXPECT_NE(Errors().back().find("120 is a invalid serial number for production batch"), std::string::npos);
}

// ------------------------------------------------------------ SAS controller boot flash

class SasSpiTest : public L4mToolTest {
 protected:
  // The right part, protected, erased.
  static constexpr const char* kGoodFlash = "storage.spi.content = erased\n";
  // The controller image: size bytes of a pattern, odd bytes throughout.
  Bytes WriteImage(size_t size) {
    Bytes b(size);
    // The (i >> 8) * 11 term shifts each 256-byte page: byte 0 is 1, but byte 256 is 0 + 11 + 1 =
    // 12. A page written at the wrong address therefore does not compare equal.
    for (size_t i = 0; i < size; ++i) b[i] = uint8_t(i * 37 + (i >> 8) * 11 + 1);
    WriteFile(progDir_ + "/MV1495SPI.BIN", b);
    return b;
  }
  Bytes FlashBytes(size_t size) {
    Bytes b(size);
    // Read back one byte at a time straight from the simulated part, not through the tool.
    for (size_t i = 0; i < size; ++i) b[i] = Flash().Byte(uint32_t(i));
    return b;
  }
  void Run() {
    // Both outputs start at -1, so a path that leaves either unset shows as -1 in the
    // expectations.
    ok_ = rebooted_ = -1;
    TQ27L_IniSPI(kSx, ok_, rebooted_);
    EXPECT_EQ(Keys().Left(), 0u);
  }
  int ok_ = -1, rebooted_ = -1;
};

// A flash already holding the image is neither erased nor programmed, and the board is not
// rebooted. This holds both for the simulator's own image and for another file named in the
// scenario.
TEST_F(SasSpiTest, FlashHoldingTheImageIsLeftAlone) {
  // A sound unit: its flash holds the controller image the desk keeps.
  WriteFile(progDir_ + "/MV1495SPI.BIN", sim::SasControllerImage());
  Start("");
  Run();
  EXPECT_EQ(ok_, 1);
  EXPECT_EQ(rebooted_, 0);
  EXPECT_EQ(Flash().Programs() + Flash().Erases(), 0);
  EXPECT_EQ(Board().Reboots(), 0);
  EXPECT_TRUE(Errors().empty());

  // Another image file the flash holds.
  WriteImage(4096);
  Start("storage.spi.image = MV1495SPI.BIN");
  Run();
  EXPECT_EQ(ok_, 1);
  EXPECT_EQ(rebooted_, 0);
  EXPECT_EQ(Flash().Programs() + Flash().Erases(), 0);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SasSpiTest, ErasedFlashIsProgrammedAndTheBoardRebooted) {
  // kGoodFlash gives the right part, protected and erased, so this run exercises programming
  // alone.
  Start(kGoodFlash);
  const Bytes image = WriteImage(4096);
  WatchColours("Load MV1495 SPI Memory");
  Run();
  EXPECT_EQ(watchRow_, 24);
  EXPECT_EQ(watchFg_, 15);
  EXPECT_EQ(watchBg_, 5);
  EXPECT_EQ(FlashBytes(image.size()), image);
  // The masked status is back at the value the tool expects, the same one shown in brackets when
  // the status is wrong.
  EXPECT_EQ(Flash().Status() & 0xFC, 0x1C) << "protected again";
  EXPECT_TRUE(Showed("Reboot Linux"));
  EXPECT_EQ(Board().Reboots(), 1);
  EXPECT_EQ(ok_, 1);
  EXPECT_EQ(rebooted_, 1);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SasSpiTest, WrongPartOrProtectionIsReported) {
  // A wrong part: reported, and the image is programmed all the same.
  Start("storage.spi.id = 20.BA.19\nstorage.spi.content = erased");
  const Bytes image = WriteImage(4096);
  Press({"Enter"});
  Run();
  EXPECT_EQ(ok_, 0);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Trimmed(Errors()[0]), "TQ27L_IniSPI - Bad SPI IDs: 0x20 0xBA 0x19 [0xC2 0x20 0x14]");
  EXPECT_EQ(FlashBytes(image.size()), image);

  // An unprotected flash holding the image: reported, nothing programmed.
  Start("storage.spi.status = 0\nstorage.spi.image = MV1495SPI.BIN");
  Press({"Enter"});
  Run();
  EXPECT_EQ(ok_, 0);
  EXPECT_EQ(rebooted_, 0);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Trimmed(Errors()[0]), "TQ27L_IniSPI - Bad SPI Status: 0x00 [0x1C]");
  EXPECT_EQ(Flash().Programs(), 0);
}

TEST_F(SasSpiTest, BoardNotBackAfterTheRebootFails) {
  // The board's version requests go unanswered once it restarted.
  Start(std::string(kGoodFlash) + "linux.fault = silent\nlinux.fault.cmd = 1");
  WriteImage(256);
  bool pressed = false;
  // Replaces Start's watch: Enter is typed only once, when the timeout message reaches row 24. The
  // reboot has already happened, so rebooted_ is 1 while ok_ is 0.
  log_->watch = [&](const plat::Screen& s) {
    if (!pressed && s.RowText(24).find("Wait Version Timeout!") != std::string::npos) {
      pressed = true;
      Press({"Enter"});
    }
  };
  Run();
  EXPECT_TRUE(pressed);
  EXPECT_EQ(rebooted_, 1);
  EXPECT_EQ(ok_, 0);
  EXPECT_EQ(Board().Reboots(), 1);
}

TEST_F(SasSpiTest, BytesThatDoNotProgramAreCounted) {
  // Sector 3 reads bit 0 as 0: the image's odd bytes there stay wrong.
  Start(std::string(kGoodFlash) + "storage.spi.stuck_sector = 3");
  // The image runs 300 bytes past 0x30000, into sector 3. Every odd byte among those 300 loses bit
  // 0 there, and the tool's error count must equal that number.
  const Bytes image = WriteImage(0x30000 + 300);
  const long odd = std::count_if(image.begin() + 0x30000, image.end(), [](uint8_t b) { return b & 1; });
  ASSERT_GT(odd, 0);
  Press({"Enter"});
  Run();
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Trimmed(Errors()[0]), "SPI Data not OK - Nbr of error: " + std::to_string(odd));
  EXPECT_EQ(ok_, 0);
  EXPECT_EQ(rebooted_, 1);
}

// With no image file the tool stops before erasing, so neither the flash nor the board changes.
TEST_F(SasSpiTest, MissingImageProgramsNothing) {
  Start(kGoodFlash);
  Press({"Enter"});
  Run();
  EXPECT_EQ(ok_, 0);
  EXPECT_EQ(rebooted_, 0);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("SpiVerify Error - File not found: "), std::string::npos);
  EXPECT_EQ(Flash().Erases(), 0);
  EXPECT_EQ(Board().Reboots(), 0);
}

// ------------------------------------------------------------------- PCIe status check

class PcieStatusTest : public L4mToolTest {
 protected:
  int Check(int mode) {
    // -1 first, so a path that never sets ok shows as -1.
    int ok = -1;
    L4m_ChkPcieStatus(mode, ok);
    return ok;
  }
  // Trimmed 16-character value field starting at column 29 of a row.
  std::string Value(int row) { return Trimmed(Text(row, 29, 16)); }
};

TEST_F(PcieStatusTest, SoundBoardShowsEverythingInGreenAndGoesOn) {
  const int64_t t0 = NowMs();
  EXPECT_EQ(Check(1), 1);
  // The check takes at least half a second even on a sound board.
  EXPECT_GE(NowMs() - t0, 500);
  const std::vector<std::string> expected = {"80",  "1172", "4480", "1B4B", "1495", "256",
                                             "256", "512",  "0010", "8",    "0010", "8"};
  // Rows 4 to 15 hold the twelve values, each in green (10).
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(Value(4 + i), expected[size_t(i)]) << "row " << 4 + i;
    EXPECT_EQ(Fg(4 + i, 29), 10) << "row " << 4 + i;
  }
  EXPECT_EQ(Text(5, 45, 33), "Exp Reg0: 0x44801172   0x44801172");
  EXPECT_EQ(Text(14, 45, 33), "Exp Reg5: 0x10820000   0x10820000");
  EXPECT_EQ(Text(15, 1, 27), " Current Link Width......: ");
  EXPECT_EQ(Trimmed(Row(17)), " Press any Key to Continue");
}

TEST_F(PcieStatusTest, FaultsShowInRedAndWaitForAKey) {
  Start("storage.pci = 0:90:10810000");
  // A failing check in mode 1 waits for a key, so with none typed it throws. With "x" typed it
  // returns 0.
  EXPECT_THROW(Check(1), plat::KeysExhausted) << "a slow link waits for a key";
  Press({"x"});
  EXPECT_EQ(Check(1), 0);
  EXPECT_EQ(Value(14), "0001");
  EXPECT_EQ(Fg(14, 29), 12);
  // Row 15 turns red along with row 14 because both are read from the same word. Row 12 stays
  // green.
  EXPECT_EQ(Fg(15, 29), 12) << "the width comes from the same word";
  EXPECT_EQ(Fg(12, 29), 10);

  // A second fault turns rows 7 and 8 red while row 5 stays green.
  Start("storage.pci = 1:0:FFFFFFFF");
  Press({"x"});
  EXPECT_EQ(Check(1), 0);
  for (int row : {7, 8}) {
    EXPECT_EQ(Value(row), "FFFF");
    EXPECT_EQ(Fg(row, 29), 12);
  }
  EXPECT_EQ(Fg(5, 29), 10);
}

TEST_F(PcieStatusTest, MissingCapabilityLeavesTheLinkValuesAtZero) {
  // Without the capability the link fields read 0, and the second Exp Reg5 value shows as 0x0.
  Start("storage.pci = 0:34:0");
  Press({"x"});
  EXPECT_EQ(Check(1), 0);
  EXPECT_EQ(Value(4), "0");
  EXPECT_EQ(Value(9), "128");
  EXPECT_EQ(Value(12), "0000");
  EXPECT_EQ(Text(14, 45, 26), "Exp Reg5: 0x10820000   0x0");
}

TEST_F(PcieStatusTest, ModeZeroOnlyChecksAndModeTwoAlwaysWaits) {
  // Mode 0 draws nothing over the screen (the marker survives) and does not wait. Mode 2 waits
  // even when every value is good.
  PrintAt(3, 1, 7, "marker");
  EXPECT_EQ(Check(0), 1);
  EXPECT_EQ(Text(3, 1, 6), "marker");
  EXPECT_THROW(Check(2), plat::KeysExhausted);
  Start("storage.pci = 0:0:0");
  // On a failing board, mode 0 still returns 0 without waiting for a key.
  EXPECT_EQ(Check(0), 0);
}

// A long file text is cut so that the serial numbers stay whole on row 14 and nothing
// runs onto row 15.
TEST_F(Tq27lMenuTest, ALongFileTextIsCutBeforeTheSerialNumbers) {
  WriteBatchFile(progDir_ + "/Tq27lID.dat",
                 BatchFileLines(3, 96, "TQ27L Storage", {{5, "Storage batch of the long description", 100000, 199999}}, 5));
  EXPECT_THROW(Tq27l_EepromMenu(kSx), plat::KeysExhausted);
  EXPECT_EQ(Row(14), " File info ->  Storage b               Serial numbers: 100000 - 199999  (100000)");
  EXPECT_EQ(Row(15), std::string(80, ' '));
  EXPECT_TRUE(Coloured(14, 16, 65, 10, 0));
}

// ------------------------------------------------------------------ microcode download

class UcodeTest : public L4mToolTest {
 protected:
  Bytes WriteUcode() {
    Bytes b(3000);
    // 3000 bytes of i * 13 + 5, kept in a uint8_t, so the board's copy can be compared byte for
    // byte.
    for (size_t i = 0; i < b.size(); ++i) b[i] = uint8_t(i * 13 + 5);
    WriteFile(progDir_ + "/RSas2Microcode", b);
    return b;
  }
  int Download() {
    int ok = -1;
    L4M_DwlCode(kSx, ok);
    // The download must use every key typed for it, as each error note below takes one.
    EXPECT_EQ(Keys().Left(), 0u);
    return ok;
  }
};

TEST_F(UcodeTest, OldFormatWithoutTheTestCodeDownloadsIt) {
  Start("linux.version = L4M - 81 Kernel");
  const Bytes ucode = WriteUcode();
  const int64_t t0 = NowMs();
  EXPECT_EQ(Download(), 1);
  // The download takes at least 400 + 3000 ms of simulated time.
  EXPECT_GE(NowMs() - t0, 400 + 3000);
  EXPECT_TRUE(Showed("Old uC Version Format"));
  ASSERT_EQ(Board().Microcodes().size(), 1u);
  // The old format puts the microcode in /tmp as L4MUcode and runs it once.
  EXPECT_EQ(Board().Microcodes()[0].folder, "/tmp");
  EXPECT_EQ(Board().Microcodes()[0].name, "L4MUcode");
  EXPECT_EQ(Board().Microcodes()[0].bytes, ucode);
  EXPECT_EQ(Board().Microcodes()[0].runs, 1);
  EXPECT_TRUE(Board().UcodeRunning());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(UcodeTest, NewFormatDownloadsWhenItsFlagAllows) {
  WriteUcode();
  // The board is away for 3 requests after a restart (and at power-up, which is over).
  Start("linux.boot_requests = 3");
  std::string version;
  // Three version requests use up the board's three unanswered ones after its restart, so the
  // download finds the board answering.
  for (int i = 0; i < 3; ++i) UGetVersion(version, 1);
  EXPECT_EQ(Download(), 1);
  EXPECT_TRUE(Showed("New uC Version Format"));
  EXPECT_EQ(Board().Version(), "L4M - 05 HDD test Kernel 4.19.0");

  // A microcode that does not come up gives 0, though the file was sent once.
  Start("linux.ucode = fails");
  EXPECT_EQ(Download(), 0);
  EXPECT_EQ(Board().Microcodes().size(), 1u) << "sent, but it did not come up";
}

TEST_F(UcodeTest, VersionsThatNeedNoDownloadOrCannotTakeOne) {
  WriteUcode();
  struct Case {
    const char* version;
    int ok;
    const char* shown;  // on the message line
    bool error;         // an error line, waiting for a key
  };
  const Case cases[] = {
      {"L4M - 7F Kernel", 1, "L4M_DwlCode - HDD Test Code already present", false},
      {"TQ27L Linux Kernel 4.19.0 - Flags : 00000000", 0, "L4M_DwlCode - TQ27L Invalid uC already downloaded!", true},
      {"TQ27L Kernel", 0, "L4M_DwlCode - TQ27L Invalid uC Version format!", true},
      {"Kernel", 0, "L4M_DwlCode - BrdX Invalid uC Version format!", false},
  };
  for (const Case& c : cases) {
    Start(std::string("linux.version = ") + c.version);
    // (The format note takes a key typed while it shows.)
    if (c.error) PressAt(NowMs() + 500, "Enter");
    EXPECT_EQ(Download(), c.ok) << c.version;
    EXPECT_TRUE(Board().Microcodes().empty()) << c.version;
    EXPECT_TRUE(Showed(c.shown)) << c.version;
  }
}

// Versions too short for their format's fields, or with blanks there, are shown as the
// invalid versions they are; none ends the program or starts a download.
TEST_F(UcodeTest, VersionsShortOfTheirFieldsAreInvalid) {
  WriteUcode();
  struct Case {
    const char* version;
    const char* shown;
    bool error;  // an error line, waiting for a key
  };
  const char* const kOld = "L4M_DwlCode - BrdX Invalid uC Version format!";
  const char* const kNew = "L4M_DwlCode - TQ27L Invalid uC Version format!";
  const Case cases[] = {
      {"L4M -", kOld, false},
      {"L4M - ", kOld, false},
      {"L4M - 7", kOld, false},
      {"L4M -   Kernel", kOld, false},
      {"TQ27L Kernel - Flags : ", kNew, true},
      {"TQ27L Kernel - Flags : 0000001", kNew, true},
      {"TQ27L Kernel - Flags :         ", kNew, true},
  };
  for (const Case& c : cases) {
    Start(std::string("linux.version = ") + c.version);
    if (c.error) PressAt(NowMs() + 500, "Enter");
    int ok = -1;
    // None of these short or blank versions may throw, and none may start a download.
    ASSERT_NO_THROW(L4M_DwlCode(kSx, ok)) << c.version;
    EXPECT_EQ(Keys().Left(), 0u) << c.version;
    EXPECT_EQ(ok, 0) << c.version;
    EXPECT_TRUE(Board().Microcodes().empty()) << c.version;
    EXPECT_TRUE(Showed(c.shown)) << c.version;
  }
}

// A microcode that does not come up leaves the board's version: the download says so.
TEST_F(UcodeTest, AMicrocodeThatDoesNotStartIsShown) {
  WriteUcode();
  Start("linux.ucode = fails");
  WatchColours("L4M_DwlCode - BrdX Invalid uC Version format!");
  // The failed start leaves the board's version, which the download shows as an invalid format on
  // row 24 with background 12.
  EXPECT_EQ(Download(), 0);
  EXPECT_EQ(Board().Microcodes().size(), 1u);
  EXPECT_EQ(watchRow_, 24);
  EXPECT_EQ(watchBg_, 12);
}

// A microcode whose version is cut short: the wait for its version times out (a key), and
// the next try shows the version as invalid.
TEST_F(UcodeTest, ACutVersionAfterTheDownloadIsShownOnTheNextTry) {
  WriteUcode();
  Start("linux.version.ucode = L4M -");
  // The wait for the cut version ends only at the Enter typed 20 s in.
  PressAt(NowMs() + 20000, "Enter");
  EXPECT_EQ(Download(), 0);
  EXPECT_TRUE(Showed("Wait Version Timeout!"));
  EXPECT_EQ(Board().Version(), "L4M -");
  // The second try reads the cut version "L4M -" and sends nothing, so the board still holds one
  // microcode.
  EXPECT_EQ(Download(), 0);
  EXPECT_TRUE(Showed("L4M_DwlCode - BrdX Invalid uC Version format!"));
  EXPECT_EQ(Board().Microcodes().size(), 1u);
}

// With the program folder at the root of drive C: the file is named with one backslash.
TEST_F(UcodeTest, TheFileAtTheDriveRootHasOneSeparator) {
  // An empty path makes the program folder C:\, and the file name must join it with one backslash,
  // not two.
  plat::SetExePath("");
  ASSERT_EQ(plat::ExePath(), "C:\\");
  const Bytes ucode(100, 0x5A);
  WriteFile(driveC_ + "/RSas2Microcode", ucode);
  Start("linux.version = L4M - 81 Kernel");
  EXPECT_EQ(Download(), 1);
  EXPECT_TRUE(Showed("Downloading file C:\\RSas2Microcode"));
  ASSERT_EQ(Board().Microcodes().size(), 1u);
  EXPECT_EQ(Board().Microcodes()[0].bytes, ucode);
}

TEST_F(UcodeTest, UnknownFormatIsShownInRedForASecond) {
  Start("linux.version = Kernel");
  WatchColours("L4M_DwlCode - BrdX Invalid uC Version format!");
  const int64_t t0 = NowMs();
  EXPECT_EQ(Download(), 0);
  // The red message holds for at least one second and less than 1.1 s.
  EXPECT_GE(NowMs() - t0, 1000);
  EXPECT_LT(NowMs() - t0, 1100);
  EXPECT_EQ(watchRow_, 24);
  EXPECT_EQ(watchFg_, 15);
  EXPECT_EQ(watchBg_, 12);
}

// --------------------------------------------------------------------- PCIe cache menu

class PcieCacheTest : public L4mToolTest {
 protected:
  void SetUp() override {
    L4mToolTest::SetUp();
    // Seeds three cache registers, so each test reads known values in rows 4, 6 and 8.
    Start("storage.regs = 2010:F0F0F0F0 2014:0000000F 2018:12345678");
  }
  void Run(std::initializer_list<std::string> keys) {
    Press(keys);
    L4m_PcieCacheMenu(kSx);
    EXPECT_EQ(Keys().Left(), 0u);
  }
};

TEST_F(PcieCacheTest, ScreenShowsTheRegistersInTheirForms) {
  // Q arrives at 50 ms, after the menu's first drawing.
  PressAt(50, "Q");
  L4m_PcieCacheMenu(kSx);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "host_storage/snapshots/l4m_pcie_cache_menu.txt"));
  // 0xF0F0F0F0 shows as four dot-separated groups of eight bits, 11110000 each. 0x12345678 shows
  // as dotted hex bytes, 12.34.56.78.
  EXPECT_EQ(Text(4, 34, 35), "11110000.11110000.11110000.11110000");
  EXPECT_EQ(Text(6, 34, 35), "00000000.00000000.00000000.00001111");
  EXPECT_EQ(Text(8, 34, 11), "12.34.56.78");
  EXPECT_TRUE(Coloured(4, 34, 35, 14, 0));
}

TEST_F(PcieCacheTest, ResetKeysWriteTheirRegisters) {
  // "W" with an empty answer leaves 0x2010 as seeded. "R" with A5 writes 0xA5 into 0x2014.
  Run({"W", "Enter", "R", "A5", "Enter", "Q"});
  EXPECT_EQ(Reg(0x2010), 0xF0F0F0F0u) << "an empty answer writes nothing";
  EXPECT_EQ(Reg(0x2014), 0xA5u);
  EXPECT_TRUE(Showed("Reset Cache Buffer Write"));

  // "Z" clears 0x2018 without asking for a value, and Esc then leaves the menu.
  Run({"Z", "Esc"});
  EXPECT_EQ(Reg(0x2018), 0u);
  EXPECT_TRUE(Showed("Reset Nbr of Cache Buffer used"));
}

TEST_F(PcieCacheTest, ValuesFollowTheBoardWithoutAKey) {
  log_->watch = [this](const plat::Screen& s) {
    // When row 8 shows the seeded value, the register is changed behind the menu. The new value
    // appears before Q arrives at 200 ms, which shows the menu redraws without a key.
    if (s.RowText(8).find("12.34.56.78") != std::string::npos)
      Sim().Find<sim::FpgaModules>()->StorageSpace().SetPlain(0x2018, 4, 0xCAFE0001);
  };
  PressAt(200, "Q");
  L4m_PcieCacheMenu(kSx);
  EXPECT_TRUE(Showed("CA.FE.00.01"));
}

}  // namespace
