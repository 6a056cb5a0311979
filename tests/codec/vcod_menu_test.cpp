// The "Video Codec" menu against the simulated unit: its screen, its key table, the
// settings keys, the channel lines and the record and play keys.
#include "codec/vcod_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "codec/auto_test_hd.h"
#include "codec/codec_menus.h"
#include "codec/osd.h"
#include "console/keycodes.h"
#include "frames.h"
#include "host_files.h"
#include "menu_checks.h"
#include "osd_support.h"
#include "settings/global_vars.h"
#include "sim/codec_regs.h"
#include "sim/codec_tunnel.h"
#include "sim/host_channels.h"
#include "sim/host_cpu.h"
#include "sim/host_services.h"
#include "sim_fixture.h"

namespace {

using Start = sim::HostServices::CodecStart;

// Fixture that runs the Video Codec menu on the simulated unit. SetUp fixes generation 4, modules
// 0 to 3, record list "3210" and known codec settings, so snapshots and register values are the
// same on every run.
class VcodMenuTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // frames_ keeps every screen the OSD shows, so tests can check text that was replaced before
    // the menu returned.
    frames_ = &Frames::Install();
    WriteFont(progDir_, kOsdFontSd, kOsdFontBytes);
    WriteFont(progDir_, kOsdFontHd, kOsdFontBytes);
    G.gEnN4M = 1;
    G.gEnQ3M = 3;
    // Most tests rely on this range of four modules, for example four plays or 44 register frames.
    G.gMod0 = 0, G.gMod1 = 3;
    G.gRecc = "3210";
    G.gNmmFwOpMode = 0;
    G.gCodExtLC = 0;
    G.gCodSyncMd = 1;
    G.gCodLenSeq = 5;
    G.gCodTzKb = 30000;
    G.gQ3mTDCh = 0;
  }
  // Both look a unit up and dereference it without a check, so the simulator must contain them.
  sim::HostServices& Services() { return *Sim().Find<sim::HostServices>(); }
  sim::HostChannels& Channels() { return *Sim().Find<sim::HostChannels>(); }

  // Keys that arrive one after the other, gapMs apart, the first gapMs from now (the
  // menu's entry waits four frames and takes a key typed meanwhile).
  void Script(std::initializer_list<std::string> keys, int64_t gapMs = 500) {
    // Each entry falls gapMs after the previous one. A name that KeyByName knows is pressed as one
    // key. Any other string is typed character by character at the same instant. For example,
    // Script({"F8", "8"}) presses F8 at now+500 and '8' at now+1000.
    int64_t t = NowMs();
    for (const std::string& k : keys) {
      t += gapMs;
      if (!plat::KeyByName(k).empty()) {
        PressAt(t, k);
        continue;
      }
      for (char c : k) PressAt(t, std::string(1, c));  // a text, typed at once
    }
  }
  void Run() {
    // transfers_ is handed to the menu, which can change it (see the transfer-count test). Every
    // scripted key must be consumed, or the test fails.
    Nmm_VideoCodecMenu(transfers_);
    EXPECT_EQ(Keys().Left(), 0u);
  }
  // The starts sent since the first, of a code.
  std::vector<Start> Starts(uint8_t code, size_t first = 0) {
    // Only starts from index first onward are kept, so a test can snapshot the size beforehand and
    // ignore starts sent by the menu's entry.
    std::vector<Start> out;
    const auto& all = Services().CodecStarts();
    for (size_t i = first; i < all.size(); ++i)
      if (all[i].code == code) out.push_back(all[i]);
    return out;
  }
  // Both ends are inclusive: Bytes(s, 2, 15) returns 14 values.
  static std::vector<int> Bytes(const Start& s, int from, int to) {
    std::vector<int> out;
    for (int o = from; o <= to; ++o) out.push_back(s.At(o));
    return out;
  }
  // Little-endian: bytes 00 00 04 00 at the given offset give 0x40000.
  static uint32_t Le32(const Start& s, int at) {
    return uint32_t(s.At(at)) | uint32_t(s.At(at + 1)) << 8 | uint32_t(s.At(at + 2)) << 16 |
           uint32_t(s.At(at + 3)) << 24;
  }
  bool ShownAt(int row, int col, const std::string& text, int fg) const {
    // The background is always 0 here. Tests needing another background call frames_->Shown
    // directly.
    return frames_->Shown(row, col, text, fg, 0);
  }

  // A loop that no longer looks at the keyboard would run for ever: the unit stops it
  // with an exception once it has served more commands of a code than the test allows.
  void StopAfter(uint8_t code, long most) {
    // served lives inside the mutable lambda, so the count starts at 0 for this handler. The first
    // serve of the code past most throws and aborts Run().
    Sim().Find<sim::HostCpu>()->OnServe([code, most, served = 0L](sim::Unit&, uint8_t c) mutable {
      if (c == code && ++served > most) throw std::runtime_error("the loop did not end on its key");
    });
  }

  Frames* frames_ = nullptr;
  // The record and play loops derive their dot waits and NGop from this count. With 100, for
  // example, NGop = (100 − 30) / 24 = 2.
  int transfers_ = 100;
};

TEST_F(VcodMenuTest, PageOneAndPageTwoAsDrawn) {
  Script({"q"});
  Run();
  EXPECT_TRUE(MatchesSnapshot(Screen(), "codec/snapshots/vcod_menu_page1.txt"));
  // The menu keeps no page between visits, so page two is reached with PgDn within a new run.
  Script({"PgDn", "q"});
  Run();
  EXPECT_TRUE(MatchesSnapshot(Screen(), "codec/snapshots/vcod_menu_page2.txt"));
}

TEST_F(VcodMenuTest, Generation3LabelsAndTheOptionalStatusFields) {
  G.gEnN4M = 0;
  // gHdMd and gRevV together with gXDCamEnable put the XDCAM labels into the drawn screen.
  G.gHdMd = 1, G.gRevV = 201;  // where XDCAM is kept
  G.gXDCamEnable = 1;
  G.gSelMvpOut = 1;
  G.gCod3E3Reg = 8;
  G.gN4mStartFeat = 0x12000004;
  Script({"q"});
  Run();
  EXPECT_EQ(Text(10, 57, 13), "2 Disp XDCAM ");
  EXPECT_EQ(Text(17, 57, 14), "9 Debug XDCAM ");
  EXPECT_EQ(Text(10, 70, 3), "(1)");
  EXPECT_EQ(Text(14, 69, 3), "(A'");
  // This field stays blank because gEnN4M is 0.
  EXPECT_EQ(Text(9, 72, 7), "       ") << "generation 4 only";
}

TEST_F(VcodMenuTest, EachKeyReachesItsRoutine) {
  // Each key is paired with the routine name it must dispatch to. An empty name means the key only
  // redraws the menu.
  ExpectKeysReach(VcodMenuKeys(), {{"q", "quit"},
                                   {"Q", "quit"},
                                   {"n", "VcodAskFields"},
                                   {"C", "VcodAskTargetSize"},
                                   {"f", "VcodAskSfMin"},
                                   {"R", "VcodAskN64p"},
                                   {"u", "VcodAskExtReg"},
                                   {"M", "VcodAskMpgReg"},
                                   {"i", "VcodAskInterp"},
                                   {"X", "VcodAskOutCtrl"},
                                   {"e", "VcodToggleVanc"},
                                   {"+", "VcodToggleSlowDec"},
                                   {"-", "VcodFwModeMenu"},
                                   {KeyF6, "VcodToggleInput"},
                                   {"s", "VcodToggleSyncMd"},
                                   {"L", "VcodToggleLenSeq"},
                                   {" ", "VcodToggleFreeze"},
                                   {KeyPgUp, "VcodPageUp"},
                                   {KeyPgDn, "VcodPageDown"},
                                   {"h", "VcodHPhaseLoop"},
                                   {"V", "VcodVPhaseLoop"},
                                   {"a", "VcodLoopRecPly"},
                                   {"B", "VcodLoopRecPly"},
                                   {"p", "VcodLoopRecOthers"},
                                   {"0", "VcodRecAll"},
                                   {"1", "VcodRecThenPlay"},
                                   {"2", "VcodPlayAll"},
                                   {"3", "VcodSeqInf"},
                                   {"4", "VcodSeqInf"},
                                   {"5", "VcodSeqEx"},
                                   {"6", "VcodSeqEx"},
                                   {"7", "VcodDebugRecPly"},
                                   {KeyF1, "VcodToolKey"},
                                   {KeyF2, "VcodToolKey"},
                                   {KeyF3, "VcodToolKey"},
                                   {KeyF4, "VcodToolKey"},
                                   {KeyF5, "VcodToolKey"},
                                   {KeyF7, "VcodToolKey"},
                                   {KeyF8, "VcodToolKey"},
                                   {KeyF9, "VcodToolKey"},
                                   {KeyCtrlF1, "VcodToolKey"},
                                   {KeyCtrlF2, "VcodToolKey"},
                                   {KeyCtrlF3, "VcodToolKey"},
                                   {KeyShiftF3, "VcodToolKey"},
                                   {KeyShiftF8, "VcodToolKey"},
                                   {KeyCtrlPgDn, "VcodToolKey"},
                                   {"d", "VcodToolKey"},
                                   {"G", "VcodToolKey"},
                                   {"t", "VcodToolKey"},
                                   {"y", "VcodToolKey"},
                                   {"Z", "VcodToolKey"},
                                   {"j", "VcodToolKey"},
                                   {"K", "VcodToolKey"},
                                   {".", "VcodToolKey"},
                                   {"!", "VcodToolKey"},
                                   {"*", "VcodToolKey"},
                                   {"#", "VcodToolKey"},
                                   {"/", "VcodToolKey"},
                                   // Keys that only redraw (Ctrl-Home is not Shift-F4
                                   // upper-cased).
                                   {KeyEsc, ""},
                                   {KeyCtrlHome, ""},
                                   {KeyCtrlF4, ""},
                                   {KeyShiftF1, ""},
                                   {"W", ""},
                                   {"9", ""}});
}

TEST_F(VcodMenuTest, EachToolKeyReachesItsRoutine) {
  // Some tool keys (Shift-F4 to Shift-F8, T, Y, D, J) are not in the menu's own key table but are
  // dispatched here.
  ExpectKeysReach(VcodToolKeys(), {{KeyF1, "VcodConfMenu"},
                                   {KeyF2, "VcodPmaOrXdcam"},
                                   {KeyF3, "VcodClrHbuf"},
                                   {KeyF4, "VcodDumpHbuf"},
                                   {KeyF5, "VcodDumpCodBuf"},
                                   {KeyF7, "VcodDprView"},
                                   {KeyF8, "VcodFpgaWrite"},
                                   {KeyF9, "VcodF9"},
                                   {"G", "VcodLowRes"},
                                   {"T", "ShowVcodDisTbl"},
                                   {"Y", "VcodAutoTestHd"},
                                   {"D", "VcodRbfReload"},
                                   {".", "Full_Reinit_Ch"},
                                   {"!", "N4m_TempMonMenu"},
                                   {"*", "SelTestPointMenu"},
                                   {"J", "ShowN4mCodecVersions"},
                                   {"K", "GetN4mCodecLog"},
                                   {KeyCtrlF2, "TempMonitoring"},
                                   {"Z", "VcodStatInfo"},
                                   {"#", "VcodReinitUpConv"},
                                   {"/", "VcodDprEdit"},
                                   {KeyCtrlF1, "VcodLoadF3m"},
                                   {KeyCtrlF3, "VcodSampleRegs"},
                                   {KeyShiftF3, "InitIpIn"},
                                   {KeyCtrlPgDn, "InitIpIn"},
                                   {KeyShiftF4, "InitSdiIn"},
                                   {KeyShiftF5, "InitLch10G"},
                                   {KeyShiftF6, "InitLch12G5HiR"},
                                   {KeyShiftF7, "InitLch12G5HiG"},
                                   {KeyShiftF8, "InitAllGx"},
                                   {KeyCtrlHome, ""},
                                   {"y", ""}});
}

TEST_F(VcodMenuTest, F4LeftWithQStaysAndEscAndCtrlF4OnlyRedraw) {
  // The 1500 ms gaps let each screen settle. F4 opens the HBUF dump, and q leaves only the dump,
  // not the menu. Esc, Ctrl-F4 and Ctrl-Home then only redraw, and the last q ends the menu.
  Script({"F4", "q", "Esc", "Ctrl-F4", "Ctrl-Home", "q"}, 1500);
  Run();
  EXPECT_EQ(Text(1, 1, 12), "Video Codec:");
  bool viewed = false;
  // The dump has been replaced by the menu at the end, so every captured shot is searched for its
  // title.
  for (const Frames::Shot& sh : frames_->shots) viewed = viewed || sh.RowText(1).starts_with("Dump HBUF:");
  EXPECT_TRUE(viewed);
}

TEST_F(VcodMenuTest, F3FillsPictureMemoryWith55) {
  sim::PictureMemory& hbuf = Services().Hbuf();
  // Runs of command 0xA5 are counted from this point, so runs during setup don't affect the
  // difference.
  const long before = Sim().Find<sim::HostCpu>()->Runs(0xA5);
  Script({"F3", "Enter", "q"}, 1500);
  Run();
  EXPECT_EQ(Sim().Find<sim::HostCpu>()->Runs(0xA5) - before, 4096) << "one WrHbuf, 4095 WrHbufDpr";
  // Four sample positions across the filled range must all hold 0x55, and position 0x8000 must be
  // untouched.
  for (uint32_t b : {0u, 8u, 0x4000u, 0x7FFFu}) EXPECT_EQ(hbuf.Byte(b, 127), 0x55) << b;
  EXPECT_EQ(hbuf.Byte(0x8000, 0), 0) << "4 MB and no more";
}

TEST_F(VcodMenuTest, F8WritesARegisterOfEveryModule) {
  // With the range widened to 0..7, the answers are module "8", address 1234 and value ABCD. Each
  // of the eight modules must then hold 0xABCD at 0x1234.
  G.gMod1 = 7;
  auto& regs = *Sim().Find<sim::CodecRegs>();
  Script({"F8", "8", "Enter", "1234", "Enter", "ABCD", "Enter", "q"});
  Run();
  for (int m = 0; m <= 7; ++m) {
    EXPECT_EQ(regs.Reg(m, 0x1234, 4), 0xABCDu) << m;
  }
}

TEST_F(VcodMenuTest, ShiftF3AndCtrlPgDnSelectIpInputAndShiftF4SdiInput) {
  auto& regs = *Sim().Find<sim::CodecRegs>();
  // Both keys run after Shift-F4, so register 0x101A going back to 0 shows that each one reselects
  // the IP input.
  for (const char* key : {"Shift-F3", "Ctrl-PgDn"}) {
    Script({"Shift-F4", key, "q"}, 1500);
    Run();
    EXPECT_EQ(regs.Reg(0, 0x101A, 4), 0u) << key;
  }
  Script({"Shift-F4", "q"}, 1500);
  Run();
  EXPECT_NE(regs.Reg(0, 0x101A, 4), 0u);
  // The background is 1 here, so frames_->Shown is used rather than ShownAt.
  EXPECT_TRUE(frames_->Shown(23, 2, " Init nMod0 For SDI IN ", 15, 1));
}

TEST_F(VcodMenuTest, AutoTestHdDrawsItsRowsPlaysThePairAndRestoresOnQ) {
  G.gMod0 = 0, G.gMod1 = 5;
  // Six modules, 0 to 5, with gRecc listing them in reverse. This gives pairs such as Cod5 to Cod4
  // on the drawn rows.
  G.gRecc = "543210";
  G.gQ3mTDCh = 1;
  // Starts sent before AutoTestHd are skipped through this index.
  const size_t first = Services().CodecStarts().size();
  // The three picture files are missing: each says so and waits for a key.
  Script({"2", "Enter", "Enter", "Enter", "q"}, 1500);
  int quit = -1;
  AutoTestHd(1, 0, "Auto Test HD:", quit);
  EXPECT_EQ(quit, 1);
  EXPECT_EQ(Text(1, 1, 13), "Auto Test HD:");
  EXPECT_EQ(Text(4, 1, 66), "<0>  Src: Cod0 [P1]    dst: Cod1 [R5]        SrcFile: D8-PATHO.f3m");
  EXPECT_EQ(Text(9, 1, 37), "<5>  Src: Cod5 [P6]    dst: Cod4 [R2]");
  EXPECT_EQ(Text(11, 1, 66), "<L>  Enable LOG file (No)                    <B>  Bip on/off (off)");
  EXPECT_EQ(Text(14, 1, 60), "<F>  Full Test all Mod & Ch (0)              <C>  Channel  0");
  // Module 0 is the source: it plays the test picture, module 1 records it.
  std::vector<Start> plays = Starts(0xA1, first), recs = Starts(0xA0, first);
  // The source play is the one sent to module 0 whose byte 10 is 0x04.
  const auto src = std::find_if(plays.begin(), plays.end(), [](const Start& p) { return p.At(10) == 0x04 && p.At(2) == 0; });
  ASSERT_NE(src, plays.end());
  EXPECT_EQ(Bytes(*src, 2, 15), (std::vector<int>{0, 2, 0, 1, 1, 0, 0, 0, 4, 0, 0, 0x40, 0, 0}));
  ASSERT_GE(recs.size(), 2u);
  // The last record goes to module 1, the destination paired with Cod0.
  EXPECT_EQ(recs.back().At(2), 1);
  EXPECT_EQ(Text(1, 24, 49), " 0:  SrcFile -> Cod0-Ch1   Cod1-Ch1 -> Chk HBUF  ");
}

// A tool key run on its own, as the menu runs it.
void RunToolKey(const plat::KeyCode& key) {
  // Each call builds its own state over a local count, so tool keys run here never touch
  // transfers_.
  int transfers = 100;
  VcodMenuState st(transfers);
  // rawKey and key are set to the same code, as for a key with no case change.
  st.rawKey = st.key = key;
  VcodToolKey(st);
}

TEST_F(VcodMenuTest, HashSendsTheChannelInitialisationWithTheNewStandardsNibble) {
  // 0x2E & 0x0F gives the 0x0E expected at byte 4, while the whole 0x2E appears at byte 8.
  G.gOutNewStd = 0x2E;  // UltraHD mode 2, standard 14
  G.gNmmFwOpMode = 2;
  std::vector<std::vector<uint8_t>> cmd72;
  sim::CodecTunnel* tunnel = Sim().Find<sim::CodecTunnel>();
  // The handler copies bytes 8 to 23 of the unit's memory for each 0x72 command, then hands the
  // command to the tunnel, so it still runs.
  Sim().Find<sim::HostCpu>()->On(0x72, [&cmd72, tunnel](sim::Unit& u) {
    cmd72.emplace_back(u.Memory() + 8, u.Memory() + 24);
    return tunnel->RunMulti(u);
  });
  const int64_t start = NowMs();
  RunToolKey("#");
  EXPECT_GE(NowMs() - start, 1000) << "a second to read the line";
  const std::string line = " Reinit for 1080p to 4K 2SI UpConv (Rec 1080p / Main Std must be 4K 2SI)";
  EXPECT_EQ(Text(22, 1, int(line.size())), line);
  ASSERT_EQ(cmd72.size(), 1u);
  EXPECT_EQ(std::vector<uint8_t>(cmd72[0].begin(), cmd72[0].begin() + 9),
            (std::vector<uint8_t>{41, 0, 2, 0, 0x0E, 0, 0, 0, 0x2E}));
}

TEST_F(VcodMenuTest, CtrlF1LoadsPicturesIntoConsecutiveEntriesOfModule0) {
  // Two one-field files of 8-byte units, told apart by their length and bytes.
  for (auto [name, lc, fill] : {std::tuple{"a.f3m", 0x20, 'a'}, std::tuple{"b.f3m", 0x30, 'b'}}) {
    // The 8-byte header carries the length count at byte 5 (0x20 or 0x30), and 2048 fill bytes
    // follow it.
    std::string file{char(0x5A), 1, 2, 3, 0, char(lc), 0, 4};
    WriteRaw(progDir_ + "/" + name, file + std::string(2048, fill));
  }
  // The field, then a.f3m under the cursor, then the next file; Esc ends it.
  Press({"5", "Enter", "Enter", "Down", "Enter", "Esc"});
  RunToolKey(KeyCtrlF1);
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_TRUE(frames_->Shown(2, 2, " Restore picture @ Field Number:005", 15, 1));
  EXPECT_TRUE(frames_->Shown(2, 2, " Restore picture @ Field Number:006", 15, 1));
  const auto& t = Channels().Table(0x00).written;
  // Table entries are 8 bytes wide, so entry n's length byte is at 8 × n + 5. Fields 5 and 6 get
  // the two files, and entry 7 stays empty.
  EXPECT_EQ(t[8 * 5 + 5], 0x20);
  EXPECT_EQ(t[8 * 6 + 5], 0x30);
  EXPECT_EQ(t[8 * 7 + 5], 0) << "two files, two entries";
  // Each field's picture sits 0x4000 further on: 0x54000 for field 5 and 0x58000 for field 6, with
  // 0x5C000 unused.
  EXPECT_EQ(Services().Hbuf().Byte(0x54000, 0), 'a');
  EXPECT_EQ(Services().Hbuf().Byte(0x58000, 0), 'b');
  EXPECT_EQ(Services().Hbuf().Byte(0x5C000, 0), 0);
}

TEST_F(VcodMenuTest, CtrlF3Shows23SamplesOfFourRegistersOfModule0) {
  auto& regs = *Sim().Find<sim::CodecRegs>();
  const uint32_t values[] = {0x01234567, 0x89ABCDEF, 0x00C0FFEE, 0xDEADBEEF};
  const uint32_t at[] = {0x2200, 0x2A00, 0x3200, 0x3A00};
  for (int i = 0; i < 4; ++i) regs.SetReg(0, at[i], 4, values[i]);
  // Module 1 gets a different value at 0x2200, so rows showing only module 0's values prove no
  // other module is sampled.
  regs.SetReg(1, 0x2200, 4, 0x11111111);
  const long frames = Sim().Find<sim::CodecTunnel>()->Frames();
  Press({"x"});
  RunToolKey(KeyCtrlF3);
  EXPECT_EQ(Keys().Left(), 0u);
  // Exactly 26 × 4 tunnel frames pass during the sampling, while only rows 1 to 23 show values and
  // row 24 stays blank.
  EXPECT_EQ(Sim().Find<sim::CodecTunnel>()->Frames() - frames, 26 * 4);
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(Row(row).substr(0, 36), "01234567 89ABCDEF 00C0FFEE DEADBEEF ") << row;
  EXPECT_EQ(Text(24, 1, 8), std::string(8, ' '));
}

// A separate fixture, because each part loads its own host table through InstallSim, not the
// VcodMenuTest settings.
class VcodPcDprTest : public SimTest {};

TEST_F(VcodPcDprTest, F9DumpsTheHostTableAndStopsAtTheMailboxEnd) {
  // The first word goes on row 1, the second at row 2, column 1, and the third at row 2, column
  // 15. The two data words share row 3.
  InstallSim("host.dpr_table = 00000007 00000011 00000001 AAAAAAAA BBBBBBBB\n");
  G.gEnN4M = 1;
  G.gMod0 = 0, G.gMod1 = 0;
  G.gRecc = "0";
  int transfers = 1;
  VcodMenuState st(transfers);
  st.key = KeyF9;
  Press({"Enter"});
  VcodToolKey(st);
  EXPECT_EQ(Text(1, 1, 8), "00000007");
  EXPECT_EQ(Text(2, 1, 8), "00000011");
  EXPECT_EQ(Text(2, 15, 8), "00000001");
  EXPECT_EQ(Text(3, 1, 18), "AAAAAAAA BBBBBBBB ");

  // A count past the mailbox's end: the words up to offset 0x7FFC, then the key wait.
  InstallSim("host.dpr_table = 00000001 00000002 00001000\n");
  Press({"Enter"});
  VcodToolKey(st);
  EXPECT_EQ(Keys().Left(), 0u);
  int row = 1;
  while (row < 25 && Text(row, 1, 25) != "Press any key to continue") ++row;
  ASSERT_LT(row, 25);
  // 253 words from 0x7C0C to 0x7FFC, 9 characters each, leave 37 on the last line.
  EXPECT_EQ(Row(row - 2).find_last_not_of(' '), 35u);
}
TEST_F(VcodMenuTest, TheTransferCountIsTheCallersAndKeptBetweenVisits) {
  // N prompts for the transfer count, and 250 becomes both the caller's transfers_ and the ".250"
  // field.
  Script({"N", "250", "Enter", "q"});
  Run();
  EXPECT_EQ(transfers_, 250);
  EXPECT_EQ(Text(9, 48, 4), ".250");
  Script({"q"});
  Run();
  EXPECT_EQ(Text(9, 48, 4), ".250");
  // Row 1's title keeps colours 15 on 8, and on row 9 the key letter is yellow while the label
  // after it is grey.
  EXPECT_TRUE(Coloured(1, 1, 12, 15, 8));
  EXPECT_EQ(Fg(9, 2), 14) << "key letters";
  EXPECT_EQ(Fg(9, 3), 7);
}

TEST_F(VcodMenuTest, ScalingFactorAndPhasesReachEveryModulesRegisters) {
  // F takes −20, stored as 0x8000 | 20 = 0x8014. In the H loop, +, +, PgUp and − move the phase 0,
  // 1, 2, 12, 11. The first q ends the loop and the second ends the menu.
  Script({"F", "-20", "Enter", "H", "+", "+", "PgUp", "-", "q", "q"});
  Run();
  EXPECT_EQ(G.gCodSfMin, 0x8014);
  EXPECT_EQ(Text(11, 46, 6), "...-20");
  EXPECT_EQ(Text(16, 47, 5), "...11");
  for (int m = 0; m < 8; ++m) {
    SCOPED_TRACE(m);
    // The setting is split low byte first: 1016 holds 0x14 and 1017 holds 0x80, on each of the
    // eight modules.
    EXPECT_EQ(Channels().DprReg(m, 0, 1016), 0x14);
    EXPECT_EQ(Channels().DprReg(m, 0, 1017), 0x80);
    EXPECT_EQ(Channels().DprReg(m, 0, 16), 0x0B);
    EXPECT_EQ(Channels().DprReg(m, 0, 17), 0x00);
  }
  EXPECT_TRUE(ShownAt(22, 1, "Select Hph (+,-,Pup,Pdw,I,Q): 12 ", 7));
  // The vertical loop's own prompt for a typed value.
  Script({"V", "i", "H1F", "Enter", "Q", "q"});
  Run();
  EXPECT_EQ(Text(17, 47, 5), "...31");
  EXPECT_EQ(Channels().DprReg(0, 0, 6), 0x1F);
  EXPECT_EQ(Channels().DprReg(0, 0, 16), 0) << "a new visit starts the phases at 0";
}

TEST_F(VcodMenuTest, SettingsKeysChangeTheirSettingsAndRegisters) {
  // C 12.5 is stored as 12500. "8a  " keeps only its hex digits, 0x8A. S turns gCodSyncMd from 1
  // to 0, and L moves gCodLenSeq from 5 to 6. X takes ff and then 3, giving 0xFF03.
  Script({"C", "12.5", "Enter", "R", "20", "Enter", "M", "8a  ", "Enter", "E", "+", "S", "L", "F6", "I", "1c",
          "Enter", "X", "ff", "Enter", "3", "Enter", "q"});
  Run();
  EXPECT_EQ(G.gCodTzKb, 12500);
  EXPECT_EQ(G.gCodn64p, 20);
  EXPECT_EQ(G.gCodMpgReg, 0x8A);
  EXPECT_EQ(G.gCodVancReg, 0x19);
  EXPECT_EQ(G.gSlowDecMode, 1);
  EXPECT_EQ(G.gCodSyncMd, 0);
  EXPECT_EQ(G.gCodLenSeq, 6);
  EXPECT_EQ(G.gCod3E3Reg, 8);
  EXPECT_EQ(G.gOutCtrlWord, 0xFF03);
  EXPECT_EQ(Channels().InterpMode(), 0x1C);
  EXPECT_EQ(Channels().OutCtrl(0xFF), 0xFF03);
  // Module 2's DPR registers show the new values reached modules of the range, not only module 0.
  EXPECT_EQ(Channels().DprReg(2, 0, 993), 0x8A);
  EXPECT_EQ(Channels().DprReg(2, 0, 11), 0x19);
  EXPECT_EQ(Channels().DprReg(2, 0, 995), 8);
  EXPECT_EQ(Channels().DprReg(2, 0, 28), 20);
  EXPECT_EQ(Text(10, 46, 6), "  12.5");
  EXPECT_EQ(Text(12, 50, 2), "20");
  EXPECT_EQ(Text(15, 50, 2), "1C");
  EXPECT_EQ(Text(18, 48, 4), "FF03");
  EXPECT_EQ(Text(19, 50, 2), "19");
  EXPECT_EQ(Text(20, 51, 1), "1");
  EXPECT_EQ(Text(14, 69, 3), "(A'");
  EXPECT_EQ(Text(19, 72, 3), "(0)");
  EXPECT_EQ(Text(20, 75, 3), "(6)");
}

TEST_F(VcodMenuTest, ATargetSizeBeyondThirtyTwoBitsChangesNothing) {
  Script({"q"});
  Run();
  // The queue count after one plain visit is taken, so the second visit may add only its entry's
  // own queues.
  const size_t entryQueues = Channels().Queues().size();
  Script({"C", "3000000", "Enter", "x", "q"});
  Run();
  // The out-of-range size is refused, and gCodTzKb keeps the 30000 set in SetUp.
  EXPECT_EQ(G.gCodTzKb, 30000);
  EXPECT_TRUE(frames_->Shown(22, 2, " Nmm_VideoCodecMenu - Target size out of range: 3000000", 15, 12));
  EXPECT_EQ(Channels().Queues().size(), 2 * entryQueues) << "no rate registers sent";
}

TEST_F(VcodMenuTest, KeyZeroRecordsOnAllAndShowsTheRecordingModulesLinesUntilFrozen) {
  Script({"0"}, 500);
  // The blank at +4000 freezes the live lines, and q at +7000 quits.
  PressAt(NowMs() + 4000, " ");
  PressAt(NowMs() + 7000, "q");
  Run();
  // CodRec of 3 fields on each module, then n on the first module of the list.
  const std::vector<Start> recs = Starts(0xA0);
  ASSERT_GE(recs.size(), 5u);
  const Start& last = recs.back();
  // The last record goes to module 3, the first of gRecc "3210". Byte 4 is the transfer count of
  // 100, and the base is 0x40000.
  EXPECT_EQ(last.At(2), 3);
  EXPECT_EQ(last.At(4), 100);
  EXPECT_EQ(Le32(last, 8), 0x40000u);
  // The test picture's length count in 8-byte units: 0x3000 / 8.
  EXPECT_TRUE(ShownAt(4, 2, "LC08B nMod=3 nCh0  0600H  1536", 10));
  EXPECT_EQ(Text(3, 36, 5), "(FRZ)");
}

TEST_F(VcodMenuTest, TheLiveLinesRefreshWhileTheMenuWaitsAndStopWhenFrozen) {
  Script({"0"}, 500);
  PressAt(NowMs() + 4000, " ");
  PressAt(NowMs() + 7000, "q");
  Run();
  // Screens shown while the lines were live (about one a 10 ms for three seconds), and
  // while they were frozen (three seconds as well).
  size_t live = 0, frozen = 0;
  for (const Frames::Shot& s : frames_->shots) {
    // Only shots showing the live line are counted. Each is then split by whether row 3 shows
    // (FRZ).
    if (s.RowText(4).substr(1, 12) != "LC08B nMod=3") continue;
    ++(s.RowText(3).substr(35, 5) == "(FRZ)" ? frozen : live);
  }
  // More than 100 live screens, against fewer than 5 frozen ones over a similar span, show that
  // refreshing stops once frozen.
  EXPECT_GT(live, 100u);
  EXPECT_LT(frozen, 5u);
}

TEST_F(VcodMenuTest, LowerCaseARecordsBeforeEachPairOfPlaysWithTrueDualChannel) {
  G.gQ3mTDCh = 1;
  Script({"a"}, 500);
  const size_t first = Services().CodecStarts().size();
  const int64_t t = NowMs();
  // The x arrives at +5300, during the second dot wait. It must end the loop after the first pass
  // of plays.
  PressAt(t + 5300, "x");  // in the second dot wait
  PressAt(t + 9000, "q");
  Run();
  const std::vector<Start> recs = Starts(0xA0, first), plays = Starts(0xA1, first);
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(Bytes(recs[0], 2, 15), (std::vector<int>{0x03, 0x02, 0x64, 0, 0, 0x20, 0, 0, 0x04, 0, 0, 0, 0x40, 0}));
  // VcodPreIni first brings the players into play; then twice 2, 1, 0.
  ASSERT_GE(plays.size(), 6u);
  std::vector<int> targets;
  // The last six plays must target 2, 1, 0 twice, the order of one pass over modules 3 to 0 after
  // the record.
  for (size_t i = plays.size() - 6; i < plays.size(); ++i) targets.push_back(plays[i].At(4));
  EXPECT_EQ(targets, (std::vector<int>{2, 1, 0, 2, 1, 0}));
  const Start& p = plays[plays.size() - 6];
  EXPECT_EQ(Bytes(p, 2, 22), (std::vector<int>{0x03, 0x02, 0x02, 0x01, 0x64, 0, 0, 0, 0x04, 0, 0, 0, 0x40, 0, 0,
                                                0x20, 0x64, 0, 0, 0, 0x81}));
  // With 100 transfers the dot wait is 57 frames, and a dot every 24 frames draws two dots.
  EXPECT_TRUE(ShownAt(23, 1, "<1>.. ", 7)) << "a dot wait of 57 frames: a dot every 24";
  EXPECT_TRUE(ShownAt(23, 1, "<2>", 7));
  EXPECT_EQ(Text(1, 16, 40), std::string(40, ' ')) << "the title is cleared at the end";
}

TEST_F(VcodMenuTest, UpperCaseANeverRecords) {
  G.gQ3mTDCh = 1;
  transfers_ = 10;  // dot waits of 12 frames
  Script({"A"}, 500);
  const size_t first = Services().CodecStarts().size();
  PressAt(NowMs() + 3000, "x");
  PressAt(NowMs() + 4000, "q");
  Run();
  EXPECT_TRUE(Starts(0xA0, first).empty());
  // Only plays are sent; at least nine means three passes of three plays before the x ended the
  // loop.
  EXPECT_GE(Starts(0xA1, first).size(), 9u) << "three passes of three plays";
}

// Generation 3 without true dual channel (generation 4 always has it).
TEST_F(VcodMenuTest, WithoutTrueDualChannelARecordsOnTheFirstModuleAndPlaysOnTheLast) {
  G.gEnN4M = 0;
  transfers_ = 30;  // dot waits of 22 frames: the key comes in the second
  Script({"A"}, 500);
  const size_t first = Services().CodecStarts().size();
  // The x at +3350 falls in the second 22-frame wait.
  PressAt(NowMs() + 3350, "x");
  PressAt(NowMs() + 5000, "q");
  Run();
  const std::vector<Start> recs = Starts(0xA0, first), plays = Starts(0xA1, first);
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].At(2), 3);
  EXPECT_EQ(recs[0].At(3), 0);
  // Without true dual channel, the single record on module 3 uses base 0x10000, and the plays read
  // from that same base.
  EXPECT_EQ(Le32(recs[0], 8), 0x10000u);
  // VcodPreIni brings 2, 1 and 0 into play first.
  ASSERT_EQ(plays.size(), 5u);
  // Starts 0 to 2 are VcodPreIni's, so only the two plays from index 3 are checked.
  for (size_t i = 3; i < 5; ++i) {
    EXPECT_EQ(plays[i].At(2), 3) << "the recording module is the source";
    EXPECT_EQ(plays[i].At(4), 0);
    EXPECT_EQ(Le32(plays[i], 8), 0x10000u);
  }
}

// Generation 3 without true dual channel: the loop mode goes out with its bit 0 clear.
TEST_F(VcodMenuTest, KeyOneOnGeneration3RecordsOnAllWithoutTheLoopBit) {
  G.gEnN4M = 0;
  Script({"1", "2", "Enter"}, 1500);
  // The q is scheduled after the dot wait, so it ends the menu rather than cutting the record
  // short.
  PressAt(NowMs() + 10000, "q");  // after the dot wait
  const size_t first = Services().CodecStarts().size();
  Run();
  ASSERT_EQ(G.gCodLpMd, 3) << "as the channels' re-initialisation on entry left it";
  const std::vector<Start> starts = Starts(0xA0, first);
  std::vector<std::vector<int>> recs;  // module, form, fields, base, mode byte
  for (const Start& s : starts)
    recs.push_back({s.At(2), s.At(3), s.At(4) | s.At(5) << 8, int(Le32(s, 8)), s.At(12)});
  // Modules 0 to 3 each record gCodLenSeq = 5 fields at 0x20000. Then module 2, the typed answer,
  // records 100 fields at 0x40000. gCodLpMd 3 with bit 0 cleared gives the mode byte 2.
  EXPECT_EQ(recs, (std::vector<std::vector<int>>{{0, 0, 5, 0x20000, 2},
                                                  {1, 0, 5, 0x20000, 2},
                                                  {2, 0, 5, 0x20000, 2},
                                                  {3, 0, 5, 0x20000, 2},
                                                  {2, 1, 100, 0x40000, 2}}));
  ASSERT_FALSE(starts.empty());
  // Integer division: 70 / 24 = 2.
  EXPECT_EQ(starts.back().At(13), 2) << "NGop = (100 - 30) / 24";
  EXPECT_TRUE(ShownAt(1, 16, "<1> Rec 1X on all Mod 2 + NGop:2", 10));
}

TEST_F(VcodMenuTest, KeyTwoPlaysOnEveryModuleOfTheListFromTheTypedSource) {
  G.gQ3mTDCh = 1;
  Script({"2", "3", "Enter", "q"}, 1500);
  const size_t first = Services().CodecStarts().size();
  Run();
  const std::vector<Start> plays = Starts(0xA1, first);
  ASSERT_GE(plays.size(), 4u);
  std::vector<int> targets;
  for (size_t i = plays.size() - 4; i < plays.size(); ++i) {
    targets.push_back(plays[i].At(4));
    EXPECT_EQ(plays[i].At(2), 3);
    // (100 − 20) / 24 = 80 / 24 = 3 by integer division.
    EXPECT_EQ(plays[i].At(20), 3) << "NGop = (100 - 20) / 24";
    EXPECT_EQ(plays[i].At(21), 10);
    EXPECT_EQ(plays[i].At(22), 0x80);
  }
  // Module 3, the typed source, plays onto each module of the list, 3 down to 0.
  EXPECT_EQ(targets, (std::vector<int>{3, 2, 1, 0}));
  EXPECT_TRUE(ShownAt(1, 16, "<2> Lp Ply on all Mod 3 + NGop:3", 10));
}

TEST_F(VcodMenuTest, KeyThreePairsRecordersWithPlayers) {
  G.gEnN4M = 0;
  Script({"3", "q"}, 2000);
  const size_t first = Services().CodecStarts().size();
  Run();
  std::vector<std::pair<int, int>> recs, plays;
  for (const Start& s : Starts(0xA0, first)) recs.push_back({s.At(2), int(Le32(s, 8))});
  for (const Start& s : Starts(0xA1, first))
    if (s.At(3) == 1) plays.push_back({s.At(2), s.At(4)});
  // Each recorder gets its own base, 0x40000 for module 3 and 0x80000 for module 2, and plays to 0
  // and 1 in turn.
  EXPECT_EQ(recs, (std::vector<std::pair<int, int>>{{3, 0x40000}, {2, 0x80000}}));
  EXPECT_EQ(plays, (std::vector<std::pair<int, int>>{{3, 0}, {2, 1}}));
  EXPECT_TRUE(ShownAt(4, 2, "LC08B nMod=3 nCh0  0600H", 10));
}

// Z then H watches the first module's table entry by entry; with no entries to show (a
// parameter file may set the length to 0 or below) the keys are still looked at after
// each read: a blank pauses, another key goes on, Esc or Q ends the watch.
TEST_F(VcodMenuTest, ZThenHEndsOnItsKeyWhateverTheSequenceLength) {
  for (int length : {0, -3, 2}) {
    SCOPED_TRACE(length);
    G.gCodLenSeq = length;
    // A watch that never looks at the keys would read without end, so more than 1000 table reads
    // throws instead of hanging the test.
    StopAfter(0xA2, 1000);  // the table reads
    Script({"Z", "H"}, 500);
    const int64_t t = NowMs() + 1000;  // with the H
    // All four keys come at once: the blank pauses, x goes on, Esc ends the watch and q ends the
    // menu.
    for (const char* k : {" ", "x", "Esc", "q"}) PressAt(t, k);
    Run();
    EXPECT_EQ(Text(1, 1, 12), "Video Codec:");
  }
}

// A dot wait of no frames (a transfer count of 0 or 1 with true dual channel, a negative
// one without) still looks at the keyboard, and a key taken by the wait after a record
// ends the loop too: a key ends every loop whatever the count.
TEST_F(VcodMenuTest, RecordAndPlayLoopsEndOnAKeyWhateverTheTransferCount) {
  struct Case {
    const char* key;
    int dual, fields;
  } cases[] = {{"P", 1, 1},    {"P", 1, 0},    {"P", 1, -7},   {"P", 0, -20},
               {"a", 1, -20},  {"A", 1, -20},  {"A", 0, -15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.dual) + " " + std::to_string(c.fields));
    G.gQ3mTDCh = c.dual;
    transfers_ = c.fields;
    // More than 2000 play starts means a loop missed its key, and the handler throws.
    StopAfter(0xA1, 2000);  // the play starts
    Script({c.key}, 500);
    PressAt(NowMs() + 2000, "x");
    PressAt(NowMs() + 2500, "q");
    Run();
    EXPECT_EQ(Text(1, 16, 40), std::string(40, ' ')) << "the loop ended and cleared its title";
  }
}

TEST_F(VcodMenuTest, KeySevenRunsPassAfterPassUntilAKey) {
  Script({"7"}, 500);
  const size_t first = Services().CodecStarts().size();
  PressAt(NowMs() + 2800, "x");
  PressAt(NowMs() + 4000, "q");
  Run();
  // Each pass: a play, then a record on every module of the range, 500 ms each.
  EXPECT_EQ(Starts(0xA1, first).size(), 8u);
  EXPECT_EQ(Starts(0xA0, first).size(), 8u);
}

}  // namespace
