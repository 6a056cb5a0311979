// The low-resolution proxy menu against the simulated unit: its screen and keys, the
// target size commands, the LR and MP2 grabs into files, the table displays and the
// bit-rate check.
#include "codec/lr_proxy_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../access/codec_support.h"
#include "access/host_play_rec.h"
#include "codec/osd.h"
#include "console/keycodes.h"
#include "host_files.h"
#include "menu_checks.h"
#include "osd_support.h"
#include "platform/paths.h"
#include "settings/global_vars.h"
#include "sim/host_channels.h"
#include "sim/host_proxies.h"
#include "sim/host_services.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Fixture on CodecTest with eight modules of two DPRAMs and two channels. Use runs Settings again
// after Install, so every scenario runs with these globals.
class LrProxyMenuTest : public CodecTest {
 protected:
  void SetUp() override {
    CodecTest::SetUp();
    Settings();
  }
  void Settings() {
    G.gEnN4M = 1;
    G.gEnQ3M = 1;
    G.gMod0 = 0, G.gMod1 = 7;
    G.gRecc = "3210";
    G.gNmmFwOpMode = 0;
    G.gNmmNbrDpr = 2;
    G.gNmmChPerMod = 2;
    G.gCodSyncMd = -1;
  }
  void Use(const std::string& scenario) {
    Install(scenario);
    Settings();
  }
  sim::HostProxies& Proxies() { return *Sim().Find<sim::HostProxies>(); }
  sim::HostServices& Services() { return *Sim().Find<sim::HostServices>(); }
  sim::HostChannels& Channels() { return *Sim().Find<sim::HostChannels>(); }
  // The LR target size command module m took last, empty when none.
  Bytes LrTarget(int m) {
    // Null when the module took no LR target command, which is returned as an empty vector.
    const Bytes* b = Regs().Ip(m).LrTargetSize();
    return b ? *b : Bytes{};
  }
  // Runs the menu on the keys and stops it at its next wait, inside the menu.
  void Stay(std::initializer_list<std::string> keys) {
    Press(keys);
    EXPECT_THROW(Nmm_LowResMenu(), plat::KeysExhausted);
  }
  std::string File(const std::string& name) const { return ReadRaw(progDir_ + "/" + name); }
  std::string Trimmed(int row) const {
    std::string t = Row(row);
    // On a blank row npos + 1 wraps to 0, leaving an empty string.
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
  }
};

// A gLowResMask of 3 prints as 03 in the head line. F2 and e reach no handler, while q, Q and Esc
// all leave through Full_Reinit_Ch.
TEST_F(LrProxyMenuTest, ScreenAndKeys) {
  G.gLowResMask = 3;
  Stay({});
  EXPECT_EQ(Text(1, 1, 33), "LR Menu      XDCAM : 0 LoRes : 03");
  EXPECT_TRUE(MatchesSnapshot(Screen(), "codec/snapshots/lr_proxy_menu.txt"));
  ExpectKeysReach(LrProxyMenuKeys(), {{plat::KeyCode(KeyF1), "LrSetUpTestMco"},
                                     {"d", "LrToggleXdcam"},
                                     {"L", "LrChangeMask"},
                                     {"a", "GrabLrFields"},
                                     {"B", "LrLowResBitrate"},
                                     {"c", "ChkLrBitrate"},
                                     {"Y", "GrabMp2"},
                                     {"s", "LrShowLr"},
                                     {"X", "LrShowMp2"},
                                     {"z", "LrShowHr"},
                                     {"q", "Full_Reinit_Ch"},
                                     {"Q", "Full_Reinit_Ch"},
                                     {plat::KeyCode(KeyEsc), "Full_Reinit_Ch"},
                                     {plat::KeyCode(KeyF2), ""},
                                     {"e", ""}});
}

// D turns XDCAM from 0 to 1, and the head line shows both the flag and the mask.
TEST_F(LrProxyMenuTest, MaskAndXdcamKeysChangeTheHeadLine) {
  Stay({"l", "259", "Enter", "D"});
  EXPECT_EQ(G.gLowResMask, 3);
  EXPECT_EQ(G.gXDCamEnable, 1);
  EXPECT_EQ(Text(1, 1, 33), "LR Menu      XDCAM : 1 LoRes : 03");
}

// F1 sends the test target once each to modules 0 and 1, the two in mask 3, and leaves at once.
// Module 2 gets nothing, and control 0xFF is never written, so Full_Reinit_Ch did not run.
TEST_F(LrProxyMenuTest, F1SetsTheTestTargetAndLeavesWithoutReinitialising) {
  Press({"F1"});
  Nmm_LowResMenu();
  EXPECT_EQ(G.gLowResMask, 3);
  for (int m : {0, 1}) {
    EXPECT_EQ(LrTarget(m), (Bytes{0x32, 0, 0, 0, 0xA8, 0x61, 0x00, 0x7D})) << m;
    EXPECT_EQ(Regs().Ip(m).Taken(), 1) << m;
  }
  EXPECT_TRUE(LrTarget(2).empty());
  EXPECT_EQ(Channels().OutCtrl(0xFF), -1) << "no re-initialisation";
}

TEST_F(LrProxyMenuTest, BSetsTheBitrateTargetAndQReinitialises) {
  // b sends the target 16384, little-endian in bytes 4 and 5 as 0x00 0x40. q then runs
  // Full_Reinit_Ch, which finds both OSD fonts written to the program folder here.
  for (const char* font : {kOsdFontSd, kOsdFontHd}) WriteFont(progDir_, font, kOsdFontBytes);
  Press({"b", "q"});
  Nmm_LowResMenu();
  EXPECT_EQ(LrTarget(0), (Bytes{0x32, 0, 0, 0, 0x00, 0x40, 0x00, 0x7D}));
  EXPECT_EQ(Channels().OutCtrl(0xFF), 0xFF00) << "Full_Reinit_Ch ran";
}

TEST_F(LrProxyMenuTest, Command37GoesToTheModulesOfTheMaskInSixteenBytes) {
  // Mask 0x05 has bits 0 and 2, so only modules 0 and 2 get the frame. The 32-bit values go
  // little-endian into the 16 bytes: 0x11223344 as 44 33 22 11 and -2 as FE FF FF FF.
  SendNmmCmd37(0x05, 0x12, 1, 0x11223344, -2);
  for (int m = 0; m < 8; ++m) {
    const Bytes* b = Regs().Ip(m).Last(0x37, 0);
    if (m != 0 && m != 2) {
      EXPECT_EQ(b, nullptr) << m;
      continue;
    }
    ASSERT_NE(b, nullptr) << m;
    EXPECT_EQ(*b, (Bytes{0x37, 0, 0, 1, 0x12, 1, 0, 0, 0x44, 0x33, 0x22, 0x11, 0xFE, 0xFF, 0xFF, 0xFF})) << m;
  }
}

// Channel 3 is started with code 0xA0, and eight fields give eight files. Each picture is 20 units
// of 128 bytes, 2560 bytes from FF D8 to FF D9, copied from the burst at 0x18C0000 plus 0x200 per
// field. It is then padded with 1536 zero bytes to 4096, and no ninth file is written.
TEST_F(LrProxyMenuTest, GrabLrRecordsTheChannelAndWritesEachPictureRoundedToBlocks) {
  Press({"x", "x"});  // ends the frame wait after its first frame, then the pause
  GrabLrFields("DumpLR", 3, 0, 8, 1);
  ASSERT_FALSE(Services().CodecStarts().empty());
  const auto& start = Services().CodecStarts().back();
  EXPECT_EQ(start.code, 0xA0);
  EXPECT_EQ(Bytes(start.bytes.begin(), start.bytes.begin() + 14),
            (Bytes{0x03, 0x02, 0x08, 0x00, 0x00, 0x28, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(Proxies().PagesRead(), 1);
  for (int f = 0; f < 8; ++f) {
    const std::string file = File("DumpLR " + std::to_string(f + 1) + ".jpg");
    ASSERT_EQ(file.size(), 4096u) << f;
    EXPECT_EQ(uint8_t(file[0]), 0xFF);
    EXPECT_EQ(uint8_t(file[1]), 0xD8);
    EXPECT_EQ(uint8_t(file[2558]), 0xFF);
    EXPECT_EQ(uint8_t(file[2559]), 0xD9);
    const uint32_t burst = 0x18C0000 + 0x200 * uint32_t(f);
    bool same = true;
    // The host buffer is read with the address stepping once per 128 bytes: byte i is at burst + i
    // / 128, offset i % 128.
    for (uint32_t i = 0; i < 2560; ++i) same = same && uint8_t(file[i]) == Services().Hbuf().Byte(burst + i / 128, i % 128);
    EXPECT_TRUE(same) << f;
    EXPECT_EQ(file.substr(2560), std::string(1536, '\0')) << f;
  }
  EXPECT_FALSE(plat::FileExists("DumpLR 9.jpg"));
  int lines = 0;
  for (int r = 1; r <= 25; ++r) lines += Trimmed(r) == " 20,  2560B";
  EXPECT_GE(lines, 7);
  bool found = false;
  for (int r = 1; r <= 25; ++r) found = found || Trimmed(r) == "Nb LR Field found 8";
  EXPECT_TRUE(found);
}

TEST_F(LrProxyMenuTest, GrabLrSkipsFieldsOfNoPicture) {
  // Only four of the eight fields hold a picture, so four files are written, numbered in the order
  // the fields are found.
  Use("codec.lr.sizes = 20 0\n");
  Press({"x", "x"});
  GrabLrFields("DumpLR", 3, 0, 8, 1);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(File("DumpLR " + std::to_string(k) + ".jpg").size(), 4096u) << k;
  EXPECT_FALSE(plat::FileExists("DumpLR 5.jpg"));
  // File 2 holds field 2: the pictures are numbered by the fields found.
  EXPECT_EQ(uint8_t(File("DumpLR 2.jpg")[2]), sim::HostProxies::LrByte(2, 2));
}

// The first of the 512 fields is not written, so 511 fields of 960 bytes follow each other in the
// file. The name gets .mp2 added, and the start command carries channel 3 and the count 512
// little-endian in bytes 4 and 5.
TEST_F(LrProxyMenuTest, GrabMp2WritesNineHundredSixtyBytesOfEveryFieldAfterTheFirst) {
  Press({"x", "x"});
  GrabMp2("AudioSeq.mp2", 3, 0, 512);
  EXPECT_EQ(Proxies().PagesRead(), 8);
  const std::string file = File("AudioSeq.mp2.mp2");
  ASSERT_EQ(file.size(), 511u * 960u);
  bool same = true;
  for (uint32_t f = 1; f < 512 && same; ++f)
    for (uint32_t k = 0; k < 960 && same; ++k) same = uint8_t(file[(f - 1) * 960 + k]) == sim::HostProxies::Mp2Byte(f, k);
  EXPECT_TRUE(same);
  const auto& start = Services().CodecStarts().back();
  EXPECT_EQ(start.At(2), 3);
  EXPECT_EQ(start.At(4) | start.At(5) << 8, 512);
}

// The last screen shown of a table display.
const Frames::Shot* LastTableShot(const Frames& frames) {
  const Frames::Shot* last = nullptr;
  for (const Frames::Shot& s : frames.shots)
    if (s.RowText(1).substr(2, 3) == "TC:") last = &s;
  return last;
}

std::string TrimmedRow(const Frames::Shot& s, int row) {
  std::string t = s.RowText(row);
  t.erase(t.find_last_not_of(' ') + 1);
  return t;
}

// Both tables show five entries with the marker on the last. LR rows end with a size and an audio
// field, MP2 rows with Sz: C0. Esc comes 3 ms later, after a table is drawn, and returns to the
// menu, whose next wait stops the test.
TEST_F(LrProxyMenuTest, LrAndMp2TablesShowTheNewEntriesWithTheMarkerOnTheLast) {
  CodRec(3, 8, 0x10000, -1, 0);
  // A row of print zones of 14 columns, the marker or a blank in front.
  auto zones = [](bool marker, int f, const std::string& last) {
    // For f 0 without the marker this is "  TC:     1", 11 characters, padded with 3 blanks to 14.
    const std::string tc = std::string(marker ? ">" : " ") + " TC:     " + std::to_string(f + 1);
    std::string id = "Id:   " + std::to_string(f);
    return tc + std::string(14 - tc.size(), ' ') + id + std::string(14 - id.size(), ' ') + last;
  };
  struct Case {
    const char* key;
    std::vector<std::string> rows;
  } cases[] = {{"s", {}}, {"x", {}}};
  for (int f = 0; f < 5; ++f) {
    const std::string aud = "Aud: 0" + std::to_string(f) + "-000" + std::to_string(f);
    cases[0].rows.push_back(zones(f == 4, f, "Sz:   20      " + aud));
    cases[1].rows.push_back(zones(f == 4, f, "Sz: C0"));
  }
  cases[0].rows.push_back("");
  cases[1].rows.push_back("");
  for (const Case& c : cases) {
    frames_->shots.clear();
    Press({c.key});
    PressAt(NowMs() + 3, "Esc");
    EXPECT_THROW(Nmm_LowResMenu(), plat::KeysExhausted);
    const Frames::Shot* shot = LastTableShot(*frames_);
    ASSERT_NE(shot, nullptr) << c.key;
    for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(TrimmedRow(*shot, int(r + 1)), c.rows[r]) << c.key << r;
    EXPECT_EQ(Text(1, 1, 7), "LR Menu") << "another key leaves to the menu";
  }
}

TEST_F(LrProxyMenuTest, LrTableShowsTheEntriesAfterTheStampsWrapped) {
  // Entries 0 to 4 of channel 3's LR table get the stamps in order, and the display reads them on
  // each pass until Esc a millisecond later.
  auto& lr = Proxies().Lr(3);
  const uint16_t stamps[5] = {65531, 65533, 0, 1, 2};
  for (int e = 0; e < 5; ++e) lr[size_t(e)] = {stamps[e], uint8_t(e), 1, 0};
  Press({"s"});
  PressAt(NowMs() + 1, "Esc");
  EXPECT_THROW(Nmm_LowResMenu(), plat::KeysExhausted);
  // Each pass: 65531 and 65533 are new, 0 only turns the last stamp back to -1, then 1
  // and 2 are new; the next pass starts over at 65531.
  std::vector<std::string> tcs;
  for (const Frames::Shot& s : frames_->shots)
    for (int r = 1; r <= 25; ++r)
      if (s.RowText(r).substr(2, 3) == "TC:") tcs.push_back(s.RowText(r).substr(6, 5));
  ASSERT_GE(tcs.size(), 8u);
  std::vector<std::string> firstSeen;
  for (const std::string& t : tcs)
    if (std::find(firstSeen.begin(), firstSeen.end(), t) == firstSeen.end()) firstSeen.push_back(t);
  EXPECT_EQ(firstSeen, (std::vector<std::string>{"65531", "65533", "    1", "    2"}));
}

// Three HR entries show on rows 2 to 4 with TC 00001 to 00003 and the marker on the latest. q a
// millisecond later leaves to the menu.
TEST_F(LrProxyMenuTest, HrTableMarksTheLatestEntryAndQLeavesEvenWithoutEntries) {
  CodRec(3, 3, 0x10000, -1, 0);
  G.gCodLenSeq = 3;
  Press({"z"});
  PressAt(NowMs() + 1, "q");
  EXPECT_THROW(Nmm_LowResMenu(), plat::KeysExhausted);
  const Frames::Shot* shot = nullptr;
  for (const Frames::Shot& s : frames_->shots)
    if (s.RowText(4).starts_with("> TC:")) shot = &s;
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(shot->RowText(2).starts_with("  TC:00001   LC:")) << shot->RowText(2);
  EXPECT_TRUE(shot->RowText(3).starts_with("  TC:00002")) << shot->RowText(3);
  EXPECT_TRUE(shot->RowText(4).starts_with("> TC:00003")) << shot->RowText(4);
  EXPECT_EQ(TrimmedRow(*shot, 1), "");
  EXPECT_EQ(TrimmedRow(*shot, 5), "");
  EXPECT_EQ(Text(1, 1, 7), "LR Menu");

  // No entry to show: the keys are still looked at (a blank pauses, Q after it leaves).
  G.gCodLenSeq = 0;
  Press({"z", " ", "Q"});
  EXPECT_THROW(Nmm_LowResMenu(), plat::KeysExhausted);
  EXPECT_EQ(Text(1, 1, 7), "LR Menu");
}

// A stamp above last is taken and becomes last. Otherwise, when last is above 65530, last drops to
// -1, so stamps after the wrap count as new: last 65532 with stamp 0 gives false and -1, then the
// next call takes 0. A last of 65530 is not above the limit, so stamp 3 is refused and last stays.
TEST_F(LrProxyMenuTest, StampsAreNewAboveTheLastAndWrapAbove65530) {
  struct Case {
    int32_t last, stamp;
    bool taken;
    int32_t after;
  } cases[] = {
      {-1, 0, true, 0},          {5, 6, true, 6},           {6, 6, false, 6},
      {65532, 0, false, -1},     {-1, 0, true, 0},          {65530, 3, false, 65530},
      {65531, 65531, false, -1}, {65531, 65535, true, 65535},
  };
  for (const Case& c : cases) {
    int32_t last = c.last;
    EXPECT_EQ(LrTakeStamp(last, c.stamp), c.taken) << c.last << " " << c.stamp;
    EXPECT_EQ(last, c.after) << c.last << " " << c.stamp;
  }
}

// Each 0xB5 page read is counted. Reads 3 and 6 record five fields on module 0 at stamps 1 and 6,
// ten new entries in all, and read 9 queues the key that stops the check. Fields of 128 units of
// 128 bytes give 16384 on every figure, which is 100 % of a 16384 target; a target of 0 prints no
// percentage.
TEST_F(LrProxyMenuTest, BitrateCheckShowsTheSizesEveryTenNewEntries) {
  Use("codec.lr.sizes = 128 1\n");
  // Two recordings of five fields on module 0 come while the check reads its pages, at
  // rising stamps; a key once it has shown its figures.
  int reads = 0, recorded = 0;
  Host().On(0xB5, [&](sim::Unit& u) {
    ++reads;
    if (reads == 3 || reads == 6) Proxies().Record(Services().Hbuf(), 0, 5, uint32_t(++recorded * 5 - 4));
    if (reads == 9) Keys().Push("x");
    return Proxies().Page(u);
  });
  for (const char* size : {"16384", "0"}) {
    reads = 0;
    // The screen is cleared so the rows read afterwards come only from this run.
    plat::Scr().Cls();
    Press({size, "Enter"});
    ChkLrBitrate();
    EXPECT_EQ(reads, 9) << size;
    if (std::string(size) == "16384") {
      EXPECT_EQ(LrTarget(0), (Bytes{0x32, 0, 0, 0, 0x00, 0x40, 0x00, 0x7D}));
      EXPECT_EQ(Trimmed(1), "Mean :  16384 %:  100");
      EXPECT_EQ(Text(1, 15, 7), "%:  100");
      EXPECT_EQ(Trimmed(2), "Max  :  16384 %:  100");
      EXPECT_EQ(Trimmed(3), "Min  :  16384 %:  100");
      EXPECT_EQ(Trimmed(4), "Drop :  4");
    } else {
      EXPECT_EQ(LrTarget(0), (Bytes{0x32, 0, 0, 0, 0x00, 0x00, 0x00, 0x7D}));
      EXPECT_EQ(Trimmed(1), "Mean :  16384");
      EXPECT_EQ(Trimmed(4), "Drop :  4");
      EXPECT_EQ(Trimmed(2), "Max  :  16384");
    }
  }
}

}  // namespace
