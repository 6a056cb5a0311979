// The storage board's disks against the simulated storage board: the HDD menu and its
// disk write and read tests, the live pack check, a slot's link status, the pack's I/O
// helpers and its LED and fan menus.
#include "host_storage/l4m_disks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "access/tq27m_access.h"
#include "access/tq27m_select.h"
#include "access/udp_ucode.h"
#include "console/keycodes.h"
#include "console/screen_draw.h"
#include "host_storage/l4m_hdd_menu.h"
#include "install_presenter.h"
#include "menu_checks.h"
#include "settings/global_vars.h"
#include "sim/board_linux.h"
#include "sim/disk_pack.h"
#include "sim/fpga_module.h"
#include "sim_fixture.h"

namespace {

// Slot index for the storage board; every call in these tests passes it, and Start selects it
// through TQ27m_SelIP_Brd.
constexpr int kDiskSx = 3;

// Error lines and every row shown, and a routine run at every presentation (each key
// poll of a live screen).
class PassLog final : public plat::Presenter {
 public:
  // Runs once per presentation: rows 1 to 25 go into a set, so order and repeats are lost and only
  // distinct row texts remain.
  void Present(const plat::Screen& s) override {
    for (int r = 1; r <= 25; ++r) rows.insert(s.RowText(r));
    // A row 24 whose column 2 is white on red (fg 15, bg 12) counts as an error line; any other
    // colouring clears the run of error presentations.
    const bool error = s.At(24, 2).fg == 15 && s.At(24, 2).bg == 12;
    if (error) {
      // Columns 3 to 79 of row 24; an all-blank text trims to the empty string, since
      // find_last_not_of gives npos and npos + 1 wraps to 0.
      std::string text = s.RowText(24).substr(2, 77);
      text.erase(text.find_last_not_of(' ') + 1);
      // A message held over several presentations is logged once; the same text is logged again
      // only after a presentation without an error line, or when it differs from the last one
      // logged.
      if (!onError_ || errors.empty() || errors.back() != text) errors.push_back(text);
    }
    onError_ = error;
    // Called after the screen is recorded, so a test can change the simulation in the middle of a
    // live screen and see its effect at the next key poll.
    if (each) each();
  }
  std::set<std::string> rows;
  std::vector<std::string> errors;
  std::function<void()> each;

 private:
  // True when the previous presentation showed an error line; drives the de-duplication above.
  bool onError_ = false;
};

class L4mDisksTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    log_ = &InstallPresenter<PassLog>();
    // Every test starts from the default scenario; tests that need faults or other hardware call
    // Start again.
    Start("");
  }
  // Rebuilds the simulation from a scenario and selects the board; the I2C log is cleared after
  // the selection, so WritesTo sees only transfers made by the test's own calls.
  void Start(const std::string& scenario) {
    InstallSim(scenario);
    G.gEnQ3M = 3;
    G.gPath1Avail = G.gPath3Avail = 1;
    TQ27m_SelIP_Brd(kDiskSx);
    Bus().ClearLog();
    Bus().KeepLog(true);
  }
  // The disk-test microcode run on the board, as its download leaves it.
  void MicrocodeIn() {
    // UDwlUcode takes the file name only, which it finds in progDir_; the file's content is
    // arbitrary bytes.
    std::ofstream(progDir_ + "/ucode.bin", std::ios::binary) << "microcode";
    ASSERT_GT(UDwlUcode("ucode.bin"), 0);
    ASSERT_TRUE(Board().UcodeRunning());
  }
  sim::BoardLinux& Board() { return Sim().Find<sim::BoardLinuxNet>()->Board(0); }
  sim::I2cBus& Bus() { return Sim().Find<sim::FpgaModules>()->StorageI2c(); }
  sim::DiskPack& Pack() { return *Sim().Find<sim::FpgaModules>()->Pack(); }
  std::vector<std::vector<uint8_t>> WritesTo(int address) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& l : Bus().Log())
      if (l.address == address && l.readCount == 0 && l.written.size() > 1) out.push_back(l.written);
    return out;
  }
  int RowsStartingWith(const std::string& text) const {
    int n = 0;
    for (const std::string& r : log_->rows)
      if (r.rfind(text, 0) == 0) ++n;
    return n;
  }
  bool Shown(const std::string& text) const { return RowsStartingWith(text) > 0; }
  PassLog* log_ = nullptr;
};

using Transfers = std::vector<std::pair<uint32_t, uint32_t>>;
Transfers DiskTransfers(sim::BoardLinux& b) {
  Transfers out;
  // Only transfers with command code 0x8006 are kept; their count has bit 31 set for a transfer
  // towards the disk.
  for (const auto& t : b.SasTransfers())
    if (t.code == 0x8006) out.emplace_back(t.offset, t.count);
  return out;
}

TEST_F(L4mDisksTest, HddMenuScreenKeysAndSettings) {
  EXPECT_THROW(L4m_HddMenu(kDiskSx, 0), plat::KeysExhausted);
  EXPECT_TRUE(MatchesSnapshot(Screen(), "host_storage/snapshots/hdd_menu.txt"));
  ExpectKeysReach(L4m_HddMenuKeys(), {{"p", "L4m_ChkPk12"},
                                      {"W", "HddWrite"},
                                      {"r", "HddRead"},
                                      {"K", "HddWriteRead"},
                                      {"u", "HddDdrDump"},
                                      {"X", "HddFillVerify"},
                                      {"t", "HddTestPoint"},
                                      {"6", "HddJumpers"},
                                      {"7", "L4m_Pac12DiskMenu"},
                                      {"8", "L4m_Pac12FanMenu"},
                                      {"s", "HddScanI2c"},
                                      {"I", "HddI2cMenu"},
                                      {"z", "HddToggleSector"},
                                      {"M", "HddToggleMode"},
                                      {"n", "HddAskCount"},
                                      {KeyEsc, "quit"},
                                      {"q", "quit"},
                                      {"y", ""}});
  // z switches to 4 KB sectors, m to access only, n asks for a count: 300 typed shows as
  // n1KB:0x012C.
  Press({"z", "m", "n", "300", "Enter"});
  EXPECT_THROW(L4m_HddMenu(kDiskSx, 0), plat::KeysExhausted);
  EXPECT_EQ(Row(1).substr(0, 51), "L4M Test HDD     n1KB:0x012C        <Z> Sector 4KB ");
  EXPECT_EQ(Text(8, 28, 16), "HDD access only ");
}

TEST_F(L4mDisksTest, WriteAndReadMoveTheBlocksThroughTheDisk) {
  MicrocodeIn();
  // count is what each transfer carries: with 4 KB sectors it is 524288 / 8 = 65536; filled is
  // false for the access-only mode.
  const struct {
    std::vector<std::string> keys;
    uint32_t count;
    bool filled;
  } cases[] = {
      {{"k"}, 524288, true},
      {{"z", "k"}, 65536, true},
      {{"m", "k"}, 524288, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys.size() > 1 ? c.keys[0] : "plain");
    // A sentinel in DDR word 0 reveals whether the test pattern was written before the transfer.
    Board().Ddr().Write(0, 4, 0xA5A5A5A5u);
    const size_t before = Board().SasTransfers().size();
    const long datagrams = Board().Datagrams();
    for (const std::string& k : c.keys) Press({k});
    Press({"q"});
    L4m_HddMenu(kDiskSx, 0);
    const Transfers t = DiskTransfers(Board());
    // Each pass adds exactly two disk transfers: a write at offset 0 and a read at offset 65536.
    ASSERT_EQ(t.size(), 2 + before / 1);
    EXPECT_EQ(t[before], std::make_pair(0u, 0x80000000u | c.count)) << "towards the disk";
    EXPECT_EQ(t[before + 1], std::make_pair(65536u, c.count));
    EXPECT_TRUE(log_->errors.empty());
    if (!c.filled) {
      // Access only sends the two disk commands and nothing else, so the sentinel survives.
      EXPECT_EQ(Board().Datagrams() - datagrams, 2) << "no block filled, cleared or checked";
      EXPECT_EQ(Board().Ddr().Read(0, 4), 0xA5A5A5A5u);
    } else {
      EXPECT_NE(Board().Ddr().Read(0, 4), 0xA5A5A5A5u);
    }
  }
}

TEST_F(L4mDisksTest, WithoutTheMicrocodeBothCommandsFail) {
  // One x acknowledges each of the two error messages and q leaves; Keys().Left() of 0 proves each
  // error waited for exactly one key.
  Press({"k", "x", "x", "q"});
  L4m_HddMenu(kDiskSx, 0);
  EXPECT_EQ(log_->errors, (std::vector<std::string>{"UCmd_DbgSas1 WrDsk Error: FFFFFFFF",
                                                     "UCmd_DbgSas1 RdDsk Error: FFFFFFFF"}));
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(L4mDisksTest, ACorruptDiskListsSixBlocksThenCounts) {
  Start("storage.disk.fault = corrupt");
  MicrocodeIn();
  ClrScr();
  int error = 0;
  L4m_HddWrDsk(kDiskSx, 64, 7, kHddFillCheck, kSector512B, 1, error);
  EXPECT_EQ(error, 0);
  Press({"x"});
  L4m_HddRdDsk(kDiskSx, 64, 7, kHddFillCheck, kSector512B, 1, error);
  // error counts the bad 1 KB buffers: all 64 written blocks mismatch, but only the first six are
  // listed (0x0000 to 0x0005) before the dots.
  EXPECT_EQ(error, 64);
  EXPECT_EQ(RowsStartingWith("> 0x"), 6);
  EXPECT_TRUE(Shown("> 0x0000 Rd:  "));
  EXPECT_TRUE(Shown("> 0x0005 Rd:  "));
  EXPECT_FALSE(Shown("> 0x0006"));
  EXPECT_TRUE(Shown("....  "));
  EXPECT_EQ(log_->errors, (std::vector<std::string>{"Compare failure - Bad 1KB Buffer:64"}));
  // What came back differs from what was written in bit 0 of word 2 of each block only.
  std::vector<int32_t> sent(256), got(256);
  // Blocks are 256 32-bit words (1 KB); the read-back area starts 64 blocks after the written one,
  // so block 5 sits at word 1280 and its copy at word 17664.
  TQ27m_RdDDR(kDiskSx, 5 * 256, sent, 256);
  TQ27m_RdDDR(kDiskSx, (64 + 5) * 256, got, 256);
  for (int w = 0; w < 256; ++w) EXPECT_EQ(sent[size_t(w)] ^ got[size_t(w)], w == 2 ? 1 : 0) << w;

  Start("storage.disk.fault = error");
  MicrocodeIn();
  L4m_HddWrDsk(kDiskSx, 4, 1, kHddAccessOnly, kSector512B, 0, error);
  // A disk that answers the command with an error gives -1, not a block count.
  EXPECT_EQ(error, -1);
}

TEST_F(L4mDisksTest, LinkStatusOfTheSlots) {
  const struct {
    int slot;
    const char* phy;
    const char* address;
  } cases[] = {{0, "1-20", "500A0B0C00000000"},
               {3, "0-40", "500A0B0C00000003"},
               {9, "1-10", "500A0B0C00000009"},
               {15, "0-08", "500A0B0C0000000F"},
               {16, "0-01", "500A0B0C0000000C"},
               {-1, "0-01", "500A0B0C0000000C"}};
  for (const auto& c : cases) {
    int present = 0;
    std::string phy, rate, address;
    L4m_DskLinkStatus(c.slot, present, phy, rate, address);
    EXPECT_EQ(present, 1) << c.slot;
    EXPECT_EQ(phy, c.phy) << c.slot;
    EXPECT_EQ(rate, "12G ") << c.slot;
    EXPECT_EQ(address, c.address) << c.slot;
  }
  // A PHY query that gets no reply at all is no answer either.
  Start("linux.fault = silent\nlinux.fault.cmd = 0x800A");
  int silent = -1;
  std::string phy, rate, address;
  Press({"x"});  // for the UDP layer's own message
  L4m_DskLinkStatus(0, silent, phy, rate, address);
  EXPECT_EQ(silent, 0);
  EXPECT_EQ(phy, "    ");
  // Link codes 8, 9 and A read back as 1.5G, 3.0G and 6.0G; slot 3 has no disk and reads blanks.
  Start("storage.disks = 0:8 1:9 2:A");
  const char* rates[] = {"1.5G", "3.0G", "6.0G"};
  for (int s = 0; s < 4; ++s) {
    int present = -1;
    std::string phy, rate, address;
    L4m_DskLinkStatus(s, present, phy, rate, address);
    EXPECT_EQ(present, s < 3 ? 1 : 0);
    EXPECT_EQ(rate, s < 3 ? rates[s] : "    ");
    if (s == 3) {
      EXPECT_EQ(address, std::string(16, ' '));
    }
  }
}

// The slot table: controller group in bits 24 and up, the PHY below; a slot outside 0
// to 15 asks for group 0, PHY 0.
TEST_F(L4mDisksTest, EachSlotAsksForItsOwnPhy) {
  const int kGroup[16] = {1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0};
  const int kPhy[16] = {5, 2, 1, 6, 6, 3, 0, 5, 7, 4, 7, 4, 0, 1, 2, 3};
  // Slot 0, for example, expects 1 << 24 | 5 = 0x01000005.
  for (int slot = 0; slot < 16; ++slot) EXPECT_EQ(L4m_SlotPhyId(slot), kGroup[slot] << 24 | kPhy[slot]) << slot;
  // The extremes of int map to 0 as well, so no out-of-range slot reaches the table.
  for (int slot : {-1, 16, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
    EXPECT_EQ(L4m_SlotPhyId(slot), 0) << slot;
}

// Cell of a slot (slots 0 to 11 the pack's disks 1 to 12).
int CellRow(int s) { return s < 12 ? 9 + 3 * (s / 4) : 4; }
int CellCol(int s) { return s < 12 ? 3 + 19 * (s % 4) : 3 + 19 * (s - 12); }

TEST_F(L4mDisksTest, PackCheckPassesEveryDiskOfAHealthyUnit) {
  MicrocodeIn();
  // The check runs until q at 1500 ms of simulated time; the pass count shown at row 1, column 72
  // must reach at least 6.
  PressAt(1500, "q");
  L4m_ChkPk12Passes(kDiskSx, kSector512B);
  EXPECT_GE(std::stoi(Text(1, 72, 6)), 6);
  for (int s = 0; s < 16; ++s) {
    SCOPED_TRACE(s);
    const int r = CellRow(s), c = CellCol(s);
    EXPECT_EQ(Text(r, c, 9), "OK:1 Tf:1");
    // Columns 3, 8 and 14 of a cell are the OK flag, the transfer flag and the rate, all green
    // (10) when passed.
    EXPECT_EQ(Fg(r, c + 3), 10);
    EXPECT_EQ(Fg(r, c + 8), 10);
    EXPECT_EQ(Fg(r, c + 14), 10);
    EXPECT_EQ(Text(r + 1, c + 14, 4), "12G ");
    if (s < 12) {
      EXPECT_EQ(Text(r + 1, c, 6), "Pres:1");
    }
  }
  EXPECT_EQ(Text(9, 3 + 14, 4), "1-20");
  EXPECT_EQ(Text(20, 3, 21), "  All HDD Checked    ");
  EXPECT_TRUE(Coloured(20, 3, 21, 15, 2));
  EXPECT_EQ(Text(20, 41, 20), "  Pack HDD Checked  ");
  EXPECT_TRUE(Coloured(20, 41, 20, 15, 2));
  for (int d = 1; d <= 12; ++d) {
    EXPECT_TRUE(Pack().ActivityLit(d)) << d;
    EXPECT_TRUE(Pack().FaultLit(d)) << d;
  }
  EXPECT_TRUE(Pack().ActivityLit(sim::DiskPack::kExtra)) << "a further disk is there";
  EXPECT_FALSE(Pack().FaultLit(sim::DiskPack::kExtra)) << "and passed";
  // Each slot's transfer test once: a read, a write and a read back of 32 KB.
  EXPECT_EQ(DiskTransfers(Board()).size(), 16u * 3);
  // Index 1 is the first slot's write, marked by bit 31.
  EXPECT_EQ(DiskTransfers(Board())[1], std::make_pair(0u, 0x80000000u | 32 * 8192));
}

TEST_F(L4mDisksTest, APackDiskAt6GbitNeverPasses) {
  Start("storage.disks = 0:B 1:B 2:B 3:A 4:B 5:B 6:B 7:B 8:B 9:B A:B B:B C:B D:B E:B F:B");
  MicrocodeIn();
  PressAt(1500, "q");
  L4m_ChkPk12Passes(kDiskSx, kSector512B);
  // Slot 3 (disk 4) is row 9, column 60; the transfer passes but OK stays 0 at 6.0G, and both
  // banners on row 20 stay blank.
  EXPECT_EQ(Text(9, 60, 9), "OK:0 Tf:1");
  EXPECT_EQ(Text(10, 60 + 14, 4), "6.0G");
  EXPECT_EQ(Text(9, 3, 9), "OK:1 Tf:1");
  EXPECT_EQ(Text(20, 3, 60), std::string(60, ' '));
  EXPECT_FALSE(Pack().FaultLit(4));
  EXPECT_TRUE(Pack().FaultLit(3));
}

TEST_F(L4mDisksTest, ADiskTakenOutStaysSeenInYellow) {
  MicrocodeIn();
  bool out = false;
  // The disk is pulled once, after 900 ms, from both the pack's presence lines and the board's
  // disk list, so the check sees it leave mid-run.
  log_->each = [&] {
    if (!out && NowMs() > 900) {
      Pack().SetPresent(2, false);
      Board().Disks().SetDisk(1, 0);
      out = true;
    }
  };
  PressAt(1500, "q");
  L4m_ChkPk12Passes(kDiskSx, kSector512B);
  log_->each = nullptr;
  const int r = CellRow(1), c = CellCol(1);
  EXPECT_EQ(Text(r + 1, c, 6), "Pres:1");
  EXPECT_EQ(Fg(r + 1, c + 5), 14);
  EXPECT_EQ(Fg(r, c + 14), 14) << "its texts turn yellow";
  EXPECT_EQ(Text(r, c, 9), "OK:1 Tf:1") << "it keeps its flags";
  EXPECT_TRUE(Pack().ActivityLit(2)) << "seen once";
}

TEST_F(L4mDisksTest, StarMarksTheMiddleSlotsOfAnEmptyUnit) {
  Start("storage.disks = \nstorage.pack.present = none");
  MicrocodeIn();
  // With no disks and no pack, * at 300 ms sets OK for slots 1 to 14 only; slots 0 and 15 stay
  // OK:0 in red (12), and no transfer is made.
  PressAt(300, "*");
  PressAt(700, "q");
  L4m_ChkPk12Passes(kDiskSx, kSector512B);
  for (int s = 0; s < 16; ++s) {
    const bool marked = s >= 1 && s <= 14;
    EXPECT_EQ(Text(CellRow(s), CellCol(s), 4), marked ? "OK:1" : "OK:0") << s;
    EXPECT_EQ(Fg(CellRow(s), CellCol(s) + 3), marked ? 10 : 12) << s;
  }
  EXPECT_EQ(Text(9, 3 + 14, 4), "....");
  EXPECT_EQ(Text(12, 3 + 14, 4), "Test");
  EXPECT_EQ(Text(20, 3, 60), std::string(60, ' '));
  EXPECT_TRUE(DiskTransfers(Board()).empty());
}

TEST_F(L4mDisksTest, PackCheckKeys) {
  // A second key waiting leaves; the check shows the version result.
  MicrocodeIn();
  Press({"v"});
  // y arrives 5 ms later, once the version wait has already polled; the waiting second key then
  // ends the check.
  PressAt(NowMs() + 5, "y");  // after the version wait has looked for a key
  L4m_ChkPk12Passes(kDiskSx, kSector512B);
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(Text(1, 78, 1), "1");
  // Space starts afresh: the counts restart, so no slot is tested again within 5 passes.
  PressAt(NowMs() + 900, " ");
  PressAt(NowMs() + 1300, "q");
  L4m_ChkPk12Passes(kDiskSx, kSector512B);
  EXPECT_EQ(Text(9, 3, 9), "OK:0 Tf:0");
  EXPECT_EQ(Text(9, 3 + 14, 4), "1-20");
  // Tab ends the program through its normal end (which asks for a key: no parameter
  // file to write back).
  PressAt(NowMs() + 150, "Tab");
  PressAt(NowMs() + 160, "x");
  EXPECT_PROGRAM_END(L4m_ChkPk12Passes(kDiskSx, kSector512B), 0);
}

TEST_F(L4mDisksTest, PackCheckNeedsTheMicrocode) {
  Start("linux.ucode = fails");
  std::ofstream(progDir_ + "/RSas2Microcode", std::ios::binary) << "microcode";
  L4m_ChkPk12(kDiskSx, kSector512B);
  // A failing microcode download makes the check return before any pack I2C write or disk
  // transfer.
  EXPECT_TRUE(WritesTo(0x40).empty()) << "returned at once";
  EXPECT_TRUE(DiskTransfers(Board()).empty());
}

TEST_F(L4mDisksTest, PackLedsPresenceAndTemperature) {
  std::array<int, 13> on{}, off{};
  on.fill(1);
  // The two calls give two three-byte writes to 0x40; the LEDs are checked only after
  // L4m_Pk12IniIo has set up the pack's I/O.
  L4m_Pk12SetLed(kDiskSx, on, off, 1, 0);
  L4m_Pk12SetLed(kDiskSx, off, off, 0, 0);
  EXPECT_EQ(WritesTo(0x40), (std::vector<std::vector<uint8_t>>{{0x02, 0x24, 0x39}, {0x02, 0xB6, 0x3D}}));
  Bus().ClearLog();
  L4m_Pk12IniIo(kDiskSx);
  // The setup writes 0x42 first and last as shown; only these two ends are pinned.
  EXPECT_EQ(WritesTo(0x42).front(), (std::vector<uint8_t>{0x04, 0xFF, 0xFF}));
  EXPECT_EQ(WritesTo(0x42).back(), (std::vector<uint8_t>{0x06, 0x49, 0x02}));
  L4m_Pk12SetLed(kDiskSx, on, off, 1, 0);
  for (int d = 1; d <= 13; ++d) {
    EXPECT_TRUE(Pack().ActivityLit(d)) << d;
    EXPECT_FALSE(Pack().FaultLit(d)) << d;
  }
  std::array<int, 13> some{};
  // Indices 4 and 10 light the fault LEDs of disks 4 and 10, so the array is indexed by disk
  // number.
  some[4] = some[10] = 1;
  L4m_Pk12SetLed(kDiskSx, off, some, 0, 1);
  for (int d = 1; d <= 12; ++d) {
    EXPECT_FALSE(Pack().ActivityLit(d)) << d;
    EXPECT_EQ(Pack().FaultLit(d), d == 4 || d == 10) << d;
  }
  EXPECT_TRUE(Pack().FaultLit(sim::DiskPack::kExtra));

  Start("storage.pack.present = 1 5 12");
  L4m_Pk12IniIo(kDiskSx);
  std::array<int, 13> presence{};
  L4m_Pk12RdPres(kDiskSx, presence);
  // presence is indexed by disk number too; index 0 is not checked.
  for (int d = 1; d <= 12; ++d) EXPECT_EQ(presence[size_t(d)], d == 1 || d == 5 || d == 12 ? 1 : 0) << d;

  // Half-degree values from -128 to 127.5 are exact in float, so the reading must round-trip
  // exactly.
  for (const char* t : {"25.0", "16.5", "-3.5", "127.5", "-128"}) {
    Start(std::string("storage.pack.temp = ") + t);
    float degrees = 0;
    L4m_Pk12RdTemp(kDiskSx, degrees);
    EXPECT_FLOAT_EQ(degrees, std::stof(t));
  }
}

TEST_F(L4mDisksTest, LedMenuWalksOneLedEvery330Ms) {
  std::vector<std::pair<int64_t, int>> lit;  // time, the one activity LED lit (0 none)
  log_->each = [&] {
    int one = 0, n = 0;
    for (int d = 1; d <= 13; ++d)
      if (Pack().ActivityLit(d)) one = d, ++n;
    // Records per presentation the single lit activity LED, 0 for none and -1 for more than one.
    lit.emplace_back(NowMs(), n == 1 ? one : n == 0 ? 0 : -1);
  };
  Press({"c"});
  // Esc at 15 steps of 330 ms leaves room for all 13 LEDs and the wrap back to 1.
  PressAt(330 * 15, "Esc");
  L4m_Pac12DiskMenu(kDiskSx);
  log_->each = nullptr;
  std::vector<int> order;
  std::vector<int64_t> at;
  for (const auto& [ms, d] : lit)
    if (d > 0 && (order.empty() || order.back() != d)) order.push_back(d), at.push_back(ms);
  ASSERT_GE(order.size(), 14u);
  EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 14),
            (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 1}));
  EXPECT_EQ(at[1] - at[0], 330);
  EXPECT_EQ(Row(4).substr(0, 52), "Disk:       01 02 03 04 05 06 07 08 09 10 11 12  GG ");
  EXPECT_EQ(Text(6, 13, 1), "1");
}

TEST_F(L4mDisksTest, LedMenuKeysSetAndToggle) {
  Press({"a", "Esc"});
  L4m_Pac12DiskMenu(kDiskSx);
  // a sets every activity LED: row 8 shows 1 for disks 1 to 12 from column 13 and for the extra
  // one at column 50; row 9 keeps its faults at 0.
  EXPECT_EQ(Text(8, 13, 36), "1  1  1  1  1  1  1  1  1  1  1  1  ");
  EXPECT_EQ(Text(8, 50, 1), "1");
  EXPECT_EQ(Text(9, 13, 1), "0");
  // A then T: activity and fault in opposite phase, inverted every pass.
  std::vector<bool> phase;
  log_->each = [&] {
    // Only presentations where disk 1's two LEDs differ are kept; each kept phase must invert the
    // previous one.
    if (Pack().ActivityLit(1) != Pack().FaultLit(1)) phase.push_back(Pack().ActivityLit(1));
  };
  Press({"a", "t"});
  PressAt(NowMs() + 200, "Esc");
  L4m_Pac12DiskMenu(kDiskSx);
  log_->each = nullptr;
  ASSERT_GE(phase.size(), 4u);
  for (size_t i = 1; i < phase.size(); ++i) EXPECT_NE(phase[i], phase[i - 1]) << i;
}

TEST_F(L4mDisksTest, FanMenuWritesAndShows) {
  Press({"s", "Esc"});
  L4m_Pac12FanMenu(kDiskSx);
  EXPECT_EQ(WritesTo(0x90), (std::vector<std::vector<uint8_t>>{{0x16, 0x01}, {0x02, 0x2B}}));
  EXPECT_EQ(Text(7, 20, 2), "01");

  Bus().ClearLog();
  // Register 0 of 0x90 is set straight on the bus, so the menu starts from a target of 191.
  Bus().Transfer(0, 0x90, std::vector<uint8_t>{0x00, 191}, {});
  Press({"s", "x", "Esc"});
  L4m_Pac12FanMenu(kDiskSx);
  EXPECT_EQ(Text(1, 55, 18), "Speed Ctl  (02562)");
  EXPECT_EQ(Text(4, 20, 3), "191");
  // The target 2562 gives 2562 / 60 = 42 in integers, and 42 × 60 shows as 2520.
  EXPECT_EQ(Text(9, 20, 5), "02520") << "the fan follows the target: 2562 / 60 = 42";
  EXPECT_EQ(Fg(9, 20), 10);

  // 255 is written before the log is cleared, so only the menu's own writes are compared.
  Bus().Transfer(0, 0x90, std::vector<uint8_t>{0x00, 255}, {});
  Bus().ClearLog();
  // In mode 0, + then - writes register 6 with 1 then 0; the second run switches mode with s, and
  // + at 255 writes 0xFF.
  Press({"+", "-", "Esc"});  // mode 0: the DAC, from 0 up and down
  L4m_Pac12FanMenu(kDiskSx);
  Press({"s", "+", "Esc"});
  L4m_Pac12FanMenu(kDiskSx);
  EXPECT_EQ(WritesTo(0x90), (std::vector<std::vector<uint8_t>>{
                                {0x16, 0x01}, {0x06, 0x01}, {0x06, 0x00}, {0x16, 0x01}, {0x02, 0x2B}, {0x00, 0xFF}}));
}

TEST_F(L4mDisksTest, FanAndTemperatureColours) {
  Start("storage.pack.fans = 1:12540 2:12480 3:0");
  Bus().Transfer(0, 0x90, std::vector<uint8_t>{0x00, 0}, {});
  Press({"Esc"});
  L4m_Pac12FanMenu(kDiskSx);
  // Fan 1 runs at 12540 and shows green, fan 2 at 12480 in red, at register 0 value 0.
  EXPECT_EQ(Text(5, 20, 2), "0B");
  EXPECT_EQ(Text(1, 55, 18), "Full Speed        ");
  EXPECT_EQ(Text(9, 20, 5), "12540");
  EXPECT_EQ(Fg(9, 20), 10);
  EXPECT_EQ(Text(10, 20, 5), "12480");
  EXPECT_EQ(Fg(10, 20), 12);
  EXPECT_EQ(Fg(12, 20), 10) << "13020 rpm";
  // Out of full speed, 85 % to 115 % of the target: 492000 / 41 = 12000.
  Bus().Transfer(0, 0x90, std::vector<uint8_t>{0x00, 40}, {});
  Press({"v", "x", "Esc"});
  L4m_Pac12FanMenu(kDiskSx);
  EXPECT_EQ(Fg(9, 20), 10) << "12540 is within 10200 to 13800";
  EXPECT_EQ(Fg(11, 20), 12) << "a stopped fan";
  EXPECT_EQ(Fg(12, 20), 12) << "13020 rpm in the DAC mode: 0 x 50";
  EXPECT_EQ(Text(1, 55, 18), "Voltage Ctl       ");

  const struct {
    const char* temp;
    const char* shown;
    int fg;
  } cases[] = {{"16.5", "16.5", 12}, {"33.5", "33.5", 12}, {"17.0", "17.0", 10}, {"33.0", "33.0", 10}};
  for (const auto& c : cases) {
    Start(std::string("storage.pack.temp = ") + c.temp);
    Press({"Esc"});
    L4m_Pac12FanMenu(kDiskSx);
    EXPECT_EQ(Text(14, 20, 4), c.shown);
    EXPECT_EQ(Fg(14, 20), c.fg) << c.temp;
  }
}

TEST_F(L4mDisksTest, TestPointAndJumpers) {
  // 1005 typed at the test-point prompt gives the four logged writes shown and leaves 4 readable
  // at 0x1004.
  Press({"t", "1005", "Enter", "q"});
  L4m_HddMenu(kDiskSx, 0);
  for (const char* line : {"Wr 0x1004 04", "Wr 0x2FFC 10", "Wr 0x27FC 05", "Wr 0x23FC 05"})
    EXPECT_TRUE(Shown(line)) << line;
  int32_t v = 0;
  Tq27m_Rd32(kDiskSx, 0x1004, v);
  EXPECT_EQ(v, 4);

  Press({"6", "x", "q"});
  L4m_HddMenu(kDiskSx, 0);
  // The jumper readout shows its two bytes in binary; the menu first writes 0x4C's registers 4 and
  // 6.
  EXPECT_TRUE(Shown("00001111 00010000"));
  EXPECT_EQ(WritesTo(0x4C), (std::vector<std::vector<uint8_t>>{{0x04, 0xFF, 0xFF}, {0x06, 0x49, 0x02}}));

  Start("storage.jumper = 0E.10");
  std::vector<int> colours;
  log_->each = [&] {
    // Colours are taken at the first presentation showing the new jumper value: the first byte at
    // column 1 in 7, the second at column 10 in 10.
    if (colours.empty() && Text(16, 1, 17) == "00001110 00010000") colours = {Fg(16, 1), Fg(16, 10)};
  };
  Press({"6", "x", "q"});
  L4m_HddMenu(kDiskSx, 0);
  log_->each = nullptr;
  EXPECT_EQ(colours, (std::vector<int>{7, 10}));
}

}  // namespace
