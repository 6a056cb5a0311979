// The SPI flash and EEPROM tools and the SPI test menu, on a codec module's simulated
// SPI port (codec module 0's board Linux on the UDP road's address).
#include "fpga_module/spi_tools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "console/screen_draw.h"
#include "settings/global_vars.h"
#include "sim/fpga_module.h"
#include "sim_fixture.h"
#include "fpga_module/tool_menus.h"
#include "menu_checks.h"
#include "screen_log.h"
#include "sim/board_linux.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Ints = std::vector<int>;

// This value is passed as the SPI selector to every tool and to the menu; the menu may change it
// (see ScreenAndValues).
constexpr int kSpiSx = 0x0003;

// The unit with codec module 0's board behind UDP; its SPI device starts protected,
// as the tools leave it. Every screen and error line is kept.
class SpiToolsTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // The screen log is installed before Protect, because Protect clears its error lines.
    log_ = &ScreenLog::Install();
    Protect();
  }
  // The simulator is rebuilt each time, with board 0 on UDP plus any scenario lines. The globals
  // that enable the modules and paths are reset, and the look mark returns to the first transfer.
  void Protect(const std::string& scenario = "") {
    InstallSim("linux.boards = 0@169.254.0.3\n" + scenario);
    G.gModAct = 0xFF;
    G.gEnN4M = 1;
    G.gEnQ3M = 3;
    G.gPath1Avail = G.gPath2Avail = G.gPath3Avail = 1;
    G.gNmmPageCache = G.gNmmBrdCache = -1;
    // A device with 3 address bytes starts with status 0x1C, and any other with 0x8C. The 2-byte
    // EEPROM test therefore expects 0x8C.
    Flash().SetStatusBits(Flash().AddrBytes() == 3 ? 0x1C : 0x8C);
    log_->ClearErrors();
    mark_ = 0;
  }
  sim::FpgaModules& Fpga() { return *Sim().Find<sim::FpgaModules>(); }
  // One "a" key is pressed per message, since each error line waits for a key.
  void KeysFor(int messages) {
    for (int i = 0; i < messages; ++i) Press({"a"});
  }
  sim::SpiFlash& Flash() { return Fpga().Flash(); }
  const std::vector<sim::BoardLinux::SpiTransfer>& Sent() {
    return Sim().Find<sim::BoardLinuxNet>()->Board(0).SpiTransfers();
  }
  // The data counts of the page programs and the counts of the reads since the last
  // look, in order.
  Ints Since(uint8_t command) {
    // For page programs (0x02), the count is the bytes written minus the command byte and the
    // address bytes. For example, a full page on a 3-byte device writes 132 bytes and counts 128.
    // For any other command, the count is the bytes read back.
    Ints counts;
    const auto& sent = Sent();
    for (size_t i = mark_; i < sent.size(); ++i) {
      if (sent[i].written.empty() || sent[i].written[0] != command) continue;
      counts.push_back(command == 0x02 ? int(sent[i].written.size()) - 1 - Flash().AddrBytes() : sent[i].readCount);
    }
    return counts;
  }
  // Only transfers after this mark are seen by the next Since.
  void Look() { mark_ = Sent().size(); }
  // The error lines; those still waiting for their key are counted by the keys left.
  const std::vector<std::string>& Errors() const { return log_->Errors(); }
  // Rows are 1-based, and every screen logged so far is searched, not just the current one.
  bool Showed(int row, const std::string& text) const {
    for (const std::vector<std::string>& s : log_->screens)
      if (s[size_t(row - 1)].rfind(text, 0) == 0) return true;
    return false;
  }
  // The bytes are repeatable for a given salt, and different salts give different files. For
  // example, with salt 1, byte 1 is uint8_t(131 + 0 + 1) = 132.
  static Bytes Pattern(size_t n, int salt) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 131 + i / 256 + size_t(salt));
    return b;
  }
  void WriteFile(const std::string& name, const Bytes& bytes) {
    std::ofstream(progDir_ + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                 std::streamsize(bytes.size()));
  }
  Bytes ReadFile(const std::string& name) {
    std::ifstream in(progDir_ + "/" + name, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  Bytes FlashBytes(uint32_t from, size_t n) {
    Bytes b;
    for (size_t i = 0; i < n; ++i) b.push_back(Flash().Byte(from + uint32_t(i)));
    return b;
  }
  // The low two status bits are masked off, so comparisons look only at bits 2 to 7.
  int StatusBits() { return Flash().Status() & 0xFC; }

  ScreenLog* log_ = nullptr;
  size_t mark_ = 0;
};

TEST_F(SpiToolsTest, FileProgrammingErasesTheSectorsItReachesAndVerifiesBack) {
  // 200000 bytes reach past 0x30000 (196608), so four 64K sectors are erased. The image takes 1563
  // page programs: 1562 full pages and a last one of 200000 % 128 = 64 bytes.
  const Bytes image = Pattern(200000, 1);
  WriteFile("image.bin", image);
  SpiLd(kSpiSx, "image.bin", 0);
  EXPECT_EQ(Flash().Erased(), (std::vector<uint32_t>{0, 0x10000, 0x20000, 0x30000}));
  EXPECT_EQ(Flash().Refused(), 0) << "unprotected first";
  EXPECT_EQ(StatusBits(), 0x1C) << "protected again";
  EXPECT_EQ(FlashBytes(0, image.size()), image);
  EXPECT_EQ(Text(24, 2, 21), " Erase sector: 030000");
  const Ints programs = Since(0x02);
  EXPECT_EQ(programs.size(), 1563u);
  EXPECT_EQ(programs.back(), 200000 % 128);

  // errors starts at -5, so a call that never writes it fails the check.
  int errors = -5;
  SpiVerify(kSpiSx, "image.bin", 0, 0, errors);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(Text(24, 2, 19), " File length:200000");
  // The three flipped bytes lie in sectors 0, 1 and 3. Only the first is reported by address,
  // followed by a total.
  for (uint32_t a : {5u, 70000u, 199999u}) Flash().SetByte(a, uint8_t(~image[a]));
  // Two keys answer the mismatch line and the failure count. The quiet run at 342 must raise no
  // message, so no key is left over and the error count stays at 2.
  KeysFor(2);
  SpiVerify(kSpiSx, "image.bin", 0, 0, errors);
  EXPECT_EQ(errors, 3);
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "SpiVerify Data not match: Add=0x000005 Dr=0x" + HexByte(uint8_t(~image[5])) + " Dw=0x" +
                              HexByte(image[5]),
                          "SpiVerify Compare failure - Nbr of error:3"}));
  SpiVerify(kSpiSx, "image.bin", 0, 1, errors);
  EXPECT_EQ(errors, 3) << "quietly";
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(Errors().size(), 2u);

  // Each missing-file call raises one message, so two keys are needed.
  KeysFor(2);
  SpiVerify(kSpiSx, "none.bin", 0, 1, errors);
  EXPECT_EQ(errors, -1);
  SpiLd(kSpiSx, "none.bin", 0);
  EXPECT_EQ(Errors().back(), "SpiLd Error - File not found: none.bin");
  EXPECT_EQ(Errors()[Errors().size() - 2], "SpiVerify Error - File not found: none.bin");
}

TEST_F(SpiToolsTest, ProgrammingFromAnUnalignedStartStaysWithinPagesAndSectors) {
  const Bytes image = Pattern(300, 2);
  WriteFile("odd.bin", image);
  // Starting 64 bytes before the 0x20000 page end, the first program fills that page. The next
  // takes a full 128 bytes, and the last takes the remaining 300 - 64 - 128 = 108. The data ends
  // at 0x200EC, so the sectors at 0x10000 and 0x20000 are erased.
  SpiLd(kSpiSx, "odd.bin", 0x1FFC0);
  EXPECT_EQ(Since(0x02), (Ints{64, 128, 108}));
  EXPECT_EQ(Flash().Erased(), (std::vector<uint32_t>{0x10000, 0x20000}));
  EXPECT_EQ(FlashBytes(0x1FFC0, 300), image);
  int errors = -1;
  SpiVerify(kSpiSx, "odd.bin", 0x1FFC0, 0, errors);
  EXPECT_EQ(errors, 0);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SpiToolsTest, FastFlashTestWritesTenPagesASectorAndFindsABadSector) {
  int bad = -1;
  // A page count of 0 means 10 pages per sector, so 4 sectors give 40 programs of 128 bytes.
  SpiFlashTest(kSpiSx, 4, 0, 0, bad);
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(Since(0x02), Ints(40, 128));
  EXPECT_EQ(Flash().Erased(), (std::vector<uint32_t>{0, 0x10000, 0x20000, 0x30000}));
  EXPECT_EQ(StatusBits(), 0x1C);
  // In sector 3, pages 0, 1, 2, 4, 8, 128 and 256 are written, while pages 3, 5 and 257 stay
  // erased.
  for (uint32_t offset : {0u, 128u, 256u, 512u, 1024u, 16384u, 32768u})
    EXPECT_NE(FlashBytes(0x30000 + offset, 128), Bytes(128, 0xFF)) << offset;
  for (uint32_t offset : {384u, 640u, 32768u + 128u}) EXPECT_EQ(FlashBytes(0x30000 + offset, 128), Bytes(128, 0xFF));
  EXPECT_EQ(Row(1).substr(0, 48), "Test SPI FLASH:      nSec64K=4   n128_per_Sec64k");
  EXPECT_EQ(Text(1, 50, 11), "Auto 10x128");
  EXPECT_EQ(Row(3).substr(0, 14), " Write sector:");
  EXPECT_EQ(Row(4).substr(0, 8), " 0 1 2 3");
  EXPECT_EQ(Row(7).substr(0, 15), " Verify sector:");
  EXPECT_EQ(Row(8).substr(0, 8), " 0 1 2 3");
  // Column 6 of " 0 1 2 3" is sector 2's digit; columns 4 and 8 hold sectors 1 and 3.
  EXPECT_EQ(Fg(8, 6), 10);
  EXPECT_EQ(Row(11).substr(0, 12), " Test Time: ");
  EXPECT_EQ(Row(12).substr(0, 19), " Check Flash All Ok");
  EXPECT_EQ(Fg(12, 2), 10);

  // The stuck_sector scenario makes sector 2 fail, so it alone turns red (12) and the total turns
  // red too.
  Protect("fpga.spi.stuck_sector = 2");
  SpiFlashTest(kSpiSx, 4, 0, 0, bad);
  EXPECT_EQ(bad, 1);
  EXPECT_EQ(Row(8).substr(0, 8), " 0 1 2 3");
  EXPECT_EQ(Fg(8, 4), 10);
  EXPECT_EQ(Fg(8, 6), 12) << "sector 2 in red";
  EXPECT_EQ(Fg(8, 8), 10);
  EXPECT_EQ(Row(12).substr(0, 27), " Number of Bad 64K Sector:1");
  EXPECT_EQ(Fg(12, 2), 12);

  // With no sectors to test, nothing is bad and the all-OK line is drawn.
  SpiFlashTest(kSpiSx, 0, 0, 0, bad);
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(Row(12).substr(0, 19), " Check Flash All Ok") << "nothing to test";
}

TEST_F(SpiToolsTest, FullFlashTestAndItsReports) {
  int bad = -1;
  // 512 pages of 128 bytes fill the whole 64K sector, so the last page starts at 0xFF80.
  SpiFlashTest(kSpiSx, 1, 512, 1, bad);
  EXPECT_EQ(bad, 0);
  EXPECT_EQ(Since(0x02), Ints(512, 128)) << "the whole sector in order";
  EXPECT_NE(FlashBytes(0xFF80, 128), Bytes(128, 0xFF));
  EXPECT_TRUE(log_->screens.empty() || log_->With("Test SPI FLASH").empty()) << "quiet";

  // On the screen, erased afterwards when asked, then a key.
  Press({"x"});
  // The call tests two sectors with erase after test set. The 1 + 2 + 2 erases come from the one
  // in SetUp's earlier program-free state, two for the test and two for the erase afterwards.
  SpiFlashChk(kSpiSx, 2, 0, 1, 0);
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(FlashBytes(0, 128), Bytes(128, 0xFF));
  EXPECT_EQ(FlashBytes(0x10000, 128), Bytes(128, 0xFF));
  EXPECT_EQ(Flash().Erased().size(), 1u + 2 + 2);
  EXPECT_TRUE(Showed(14, " Erase Flash: 0 1"));
  EXPECT_EQ(StatusBits(), 0x1C);

  // On the message line.
  SpiFlashChk(kSpiSx, 1, 0, 0, 1);
  EXPECT_TRUE(Showed(24, "  SPI Flash OK "));
  EXPECT_NE(FlashBytes(0, 128), Bytes(128, 0xFF)) << "not erased";
  EXPECT_EQ(Row(24), std::string(80, ' ')) << "the line cleared at the end";
  SpiFlashChk(kSpiSx, 1, 0, 1, 1);
  EXPECT_EQ(FlashBytes(0, 128), Bytes(128, 0xFF)) << "erased after the test";

  // With sector 0 stuck, the two-sector test fails. The failed test skips the erase asked for by
  // the fourth argument.
  Protect("fpga.spi.stuck_sector = 0");
  Press({"x"});
  SpiFlashChk(kSpiSx, 2, 0, 1, 1);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Check SPI Failure - Nbr of Bad 64K: 1"});
  EXPECT_NE(FlashBytes(0x10000, 128), Bytes(128, 0xFF)) << "a failed test erases nothing";
  Press({"x"});
  // The logged screens are cleared so Showed sees only the next run.
  log_->screens.clear();
  SpiFlashChk(kSpiSx, 2, 0, 1, 0);
  EXPECT_FALSE(Showed(14, " Erase Flash:")) << "nor on the screen";
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(SpiToolsTest, SectorErase) {
  // The marked bytes sit at the start of sector 0, the end of sector 1 and the start of sector 2.
  // Erasing two sectors must clear only the first two marks.
  for (uint32_t a : {0x0u, 0x1FFFFu, 0x20000u}) Flash().SetByte(a, 0);
  ClrScr();
  SpiEraseSectors(kSpiSx, 2, 0);
  EXPECT_EQ(Flash().Erased(), (std::vector<uint32_t>{0, 0x10000}));
  EXPECT_EQ(Flash().Byte(0x20000), 0) << "sector 2 kept";
  EXPECT_EQ(Row(1).substr(0, 5), " 0 1 ");
  EXPECT_EQ(StatusBits(), 0x1C);
}

// The dump screens ---------------------------------------------------------------------

class SpiDumpTest : public SpiToolsTest {
 protected:
  // The default size 0x100000 is 1 MB, or sixteen 64K sectors.
  void RunFlash(std::initializer_list<std::string> keys, int size = 0x100000) {
    Press(keys);
    SpiFlashDump(kSpiSx, size);
    EXPECT_EQ(Keys().Left(), 0u);
  }
  // The page base shown and the cursor's row and column (the byte in yellow).
  std::string View() {
    // The 16 by 16 hex grid starts at row 4, column 10, with three columns per byte. Any cell
    // drawn in colour 14 is reported as the cursor, after the 6-digit page base from row 4.
    std::string where;
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c)
        if (Fg(4 + r, 10 + 3 * c) == 14) where += " row " + std::to_string(r) + " col " + std::to_string(c);
    return Text(4, 1, 6) + where;
  }
};

TEST_F(SpiDumpTest, FlashDumpMovesWithinTheDevice) {
  struct Case {
    std::initializer_list<std::string> keys;
    const char* view;
  } cases[] = {
      {{"End", "Q"}, "0FFF00 row 0 col 0"},
      {{"A", "F0000", "Enter", "Ctrl-End", "q"}, "0FFF00 row 0 col 0"},
      {{"A", "F0000", "Enter", "Shift-F2", "Esc"}, "0FFF00 row 0 col 0"},
      {{"Shift-F3", "Q"}, "001000 row 0 col 0"},
      {{"Ctrl-PgDn", "PgDn", "Ctrl-PgUp", "Q"}, "000100 row 0 col 0"},
      {{"A", "30000", "Enter", "Ctrl-Home", "Shift-F4", "Q"}, "010000 row 0 col 0"},
      {{"PgUp", "Left", "Q"}, "000000 row 15 col 15"},
      {{"Right", "Right", "Down", "Up", "Up", "Q"}, "000000 row 15 col 2"},
      {{"A", "1234", "Enter", "Q"}, "001200 row 3 col 4"},
      {{"A", "1234", "Enter", "Home", "Q"}, "000000 row 0 col 0"},
      {{"A", "", "Enter", "A", "123456789", "Enter", "Q"}, "000000 row 0 col 0"},
  };
  // In these cases, address 1234 shows page 001200 with the cursor on byte 0x34, which is row 3,
  // column 4. Left from byte 0 wraps to row 15, column 15 without changing the page. An empty or
  // overlong address leaves the page at 000000.
  for (const Case& c : cases) {
    RunFlash(c.keys);
    EXPECT_EQ(View(), c.view) << *c.keys.begin() << " " << *(c.keys.begin() + 1);
  }
  Flash().SetByte(0x1234, 0x5A);
  RunFlash({"A", "1234", "Enter", "Q"});
  EXPECT_EQ(Row(1).substr(0, 56), "Dump SPI FLASH   Man:20 Type:BA Size:19    Status Reg:1C");
  EXPECT_EQ(Row(3), "         00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F" + std::string(24, ' '));
  // The byte at 0x1234 is on the row for 0x1230, the fifth byte in.
  EXPECT_EQ(Text(7, 1, 26), "001230   FF FF FF FF 5A FF");
  EXPECT_EQ(Text(21, 1, 22), "<C-Home><C-End> <C-PU>");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SpiDumpTest, FlashDumpSavesAndLoadsFiles) {
  const Bytes content = Pattern(0x200, 3);
  // The 0x200 pattern bytes occupy 0x100 to 0x2FF.
  for (uint32_t i = 0; i < content.size(); ++i) Flash().SetByte(0x100 + i, content[i]);
  Look();
  // Saving 0x100 to 0x1C7 writes 200 bytes. They are read in one chunk of 128 and one of 72.
  RunFlash({"S", "Ins", "part", "Enter", "100", "Enter", "1C7", "Enter", "Q"});
  EXPECT_EQ(ReadFile("part.bin"), Bytes(content.begin(), content.begin() + 200));
  // Each drawing of the page takes 16 reads, one per row. The first drawing's reads come first, so
  // the save's two reads are at indices 16 and 17.
  EXPECT_EQ(Since(0x03).size() - 16 * 2, 2u) << "two chunks besides the two drawings";
  Ints reads = Since(0x03);
  EXPECT_EQ((Ints{reads[16], reads[17]}), (Ints{128, 72}));

  // Answers Hex2Int would not take end the save.
  RunFlash({"S", "Ins", "none", "Enter", "", "Enter", "S", "Ins", "none", "Enter", "0", "Enter", "123456789", "Enter",
            "Q"});
  EXPECT_FALSE(std::filesystem::exists(progDir_ + "/none.bin"));

  std::filesystem::remove(progDir_ + "/part.bin");
  const Bytes image = Pattern(300, 4);
  WriteFile("load.bin", image);
  Look();
  // A 300-byte file loaded at 0x40000 is programmed as 128, 128 and 300 - 256 = 44 bytes, after
  // erasing only that sector.
  RunFlash({"L", "Enter", "40000", "Enter", "Q"});
  EXPECT_EQ(Since(0x02), (Ints{128, 128, 44}));
  EXPECT_EQ(Flash().Erased(), std::vector<uint32_t>{0x40000});
  EXPECT_EQ(FlashBytes(0x40000, 300), image);
  EXPECT_EQ(StatusBits(), 0x1C);
  EXPECT_TRUE(Showed(23, "File length: 300 -  Start Address for load (hexa):? 40000"));

  Look();
  // An empty start address loads nothing. The second L is left with Esc.
  RunFlash({"L", "Enter", "", "Enter", "L", "Esc", "Q"});
  EXPECT_TRUE(Since(0x02).empty()) << "an empty start loads nothing";
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SpiDumpTest, EepromDumpSavesAndLoadsByTypedNames) {
  // The 2-address-byte scenario makes the device an EEPROM, which starts with status 0x8C.
  Protect("fpga.spi.address = 2");
  const Bytes content = Pattern(0x100, 5);
  for (uint32_t i = 0; i < content.size(); ++i) Flash().SetByte(0x1000 + i, content[i]);
  // Saving 0x1010 to 0x104F writes 0x40 bytes, pattern bytes 0x10 to 0x4F, to a file named
  // epr.BIN.
  Press({"S", "epr", "Enter", "1010", "Enter", "104F", "Enter", "Q"});
  SpiEeprDump16(kSpiSx, 0x10000);
  EXPECT_EQ(ReadFile("epr.BIN"), Bytes(content.begin() + 0x10, content.begin() + 0x50));
  EXPECT_EQ(Row(1).substr(0, 37), "Dump SPI 16-bit EEPR    Status Reg:8C");

  Look();
  // Loading those 64 bytes at 0xFFF0 programs 16 bytes up to the 32-byte page end. The 16-bit
  // address then wraps to 0, taking a full 32 bytes and then the last 16.
  Press({"L", "epr", "Enter", "FFF0", "Enter", "End", "Q"});
  SpiEeprDump16(kSpiSx, 0x10000);
  EXPECT_EQ(Since(0x02), (Ints{16, 32, 16})) << "ends at every 32-byte page";
  EXPECT_EQ(FlashBytes(0xFFF0, 16), Bytes(content.begin() + 0x10, content.begin() + 0x20));
  EXPECT_EQ(FlashBytes(0, 16), Bytes(content.begin() + 0x20, content.begin() + 0x30)) << "16-bit addresses wrap";
  EXPECT_EQ(Flash().Refused(), 0);
  EXPECT_EQ(StatusBits(), 0x8C);
  // End shows the last 256-byte page of the 0x10000 range.
  EXPECT_EQ(Text(4, 1, 6), "00FF00") << "the last page";

  Look();
  // A missing file and an empty save name both end without a transfer or an error line.
  Press({"L", "gone", "Enter", "S", "", "Enter", "Q"});
  SpiEeprDump16(kSpiSx, 0x10000);
  EXPECT_TRUE(Since(0x02).empty());
  EXPECT_TRUE(Errors().empty());
}

// The menu -----------------------------------------------------------------------------

class SpiTestMenuTest : public SpiToolsTest {
 protected:
  void Run(std::initializer_list<std::string> keys) {
    Press(keys);
    TQ27m_SpiTestMenu(Sx_);
    EXPECT_EQ(Keys().Left(), 0u);
  }
  int Sx_ = kSpiSx;
};

TEST_F(SpiTestMenuTest, KeysReachTheirRoutines) {
  // Each key is mapped to the routine it must reach; "2" and "S" must reach none.
  ExpectKeysReach(TQ27m_SpiTestMenuKeys(), {{"x", "InputHexV"},
                                            {"U", "SpiFlashDump"},
                                            {"1", "SpiEeprDump16"},
                                            {"v", "VerifySpiTestFile"},
                                            {"N", "SetSpiTestSectors"},
                                            {"e", "toggle"},
                                            {"F", "SpiFlashChk"},
                                            {"a", "SpiFlashChk"},
                                            {"Q", "quit"},
                                            {plat::KeyCode(KeyEsc), "quit"},
                                            {"2", ""},
                                            {"S", ""}});
}

TEST_F(SpiTestMenuTest, ScreenAndValues) {
  // With no keys queued, the menu throws KeysExhausted at its first prompt, which leaves its
  // screen for the snapshot.
  EXPECT_THROW(TQ27m_SpiTestMenu(Sx_), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "fpga_module/snapshots/spi_test_menu.txt"));
  struct Case {
    std::initializer_list<std::string> keys;
    int row;
    std::string shown;
  } cases[] = {
      {{"N", "4", "Enter"}, 11, " <N> Nbr of 64K sector.........: 4 (256KB) "},
      {{"N", "4", "Enter", "N", "", "Enter"}, 11, " <N> Nbr of 64K sector.........: 4 (256KB) "},
      {{"E"}, 12, " <E> Erase after test..........: YES"},
      {{"e", "E"}, 12, " <E> Erase after test..........: NO "},
      {{"X", "113", "Enter"}, 4, " <X> Sx value  0x113 "},
  };
  for (const Case& c : cases) {
    Press(c.keys);
    EXPECT_THROW(TQ27m_SpiTestMenu(Sx_), plat::KeysExhausted);
    EXPECT_EQ(Row(c.row).substr(0, c.shown.size()), c.shown) << *c.keys.begin();
  }
  EXPECT_EQ(Sx_, 0x113) << "the selector goes back to the caller";
}

TEST_F(SpiTestMenuTest, DumpsAndTestsTakeTheSectorCount) {
  ExpectProtocolFaults({"command 03 of 3 bytes, shorter than its address"});  // the EEPROM dump on the flash
  Run({"U", "End", "Q", "Q"});
  // The default 16 sectors make the dump end at page 0FFF00, whose last row 0FFFF0 is on row 19.
  EXPECT_TRUE(Showed(19, "0FFFF0 ")) << "16 sectors: 1 MB";
  Run({"N", "4", "Enter", "1", "End", "Q", "Q"});
  // After N 4, the EEPROM dump still ends at 00FFF0, because its addresses are 16-bit.
  EXPECT_TRUE(Showed(19, "00FFF0 ")) << "the EEPROM dump's 16-bit pages";
  Look();
  // With two sectors, E turns on the erase and F runs the fast test. That gives 2 × 10 = 20 page
  // programs, and x answers the closing key.
  Run({"N", "2", "Enter", "E", "F", "x", "Q"});
  EXPECT_EQ(Since(0x02).size(), 20u);
  EXPECT_TRUE(Showed(1, "Test SPI FLASH:      nSec64K=2   n128_per_Sec64k=Auto 10x128"));
  EXPECT_EQ(FlashBytes(0x10000, 128), Bytes(128, 0xFF)) << "erased after the test";
  Look();
  // A runs the full test, so one sector takes all 512 pages.
  Run({"N", "1", "Enter", "A", "x", "Q"});
  EXPECT_EQ(Since(0x02).size(), 512u);
  EXPECT_TRUE(Showed(1, "Test SPI FLASH:      nSec64K=1   n128_per_Sec64k=512"));
}

TEST_F(SpiTestMenuTest, AFailedVerifyReopensTheSelectorWithTheCount) {
  const Bytes image = Pattern(1000, 6);
  WriteFile("img.bin", image);
  SpiLd(kSpiSx, "img.bin", 0);
  // Three flipped bytes make the verify fail with a count of 3. Esc then leaves the selector that
  // the failure reopens.
  for (uint32_t a : {1u, 2u, 999u}) Flash().SetByte(a, uint8_t(~image[a]));
  log_->screens.clear();
  Run({"V", "Enter", "Esc", "Q"});
  EXPECT_TRUE(Showed(24, "   Verify Failure - Tner =3 "));
  for (uint32_t a : {1u, 2u, 999u}) Flash().SetByte(a, image[a]);
  log_->screens.clear();
  Run({"V", "Enter", "Q"});
  EXPECT_FALSE(Showed(24, "   Verify Failure")) << "a good verify returns to the menu";
}

}  // namespace
