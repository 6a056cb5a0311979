// Restore, sequence and D8-MIX check of whole pictures against the simulated unit: which
// field tables are written, which plays start, how a sequence fills its table, and how
// every module's recording is compared with the reference file.
#include "buffers/pic_restore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codec/osd.h"
#include "frames.h"
#include "host_files.h"
#include "settings/global_vars.h"
#include "sim/host_channels.h"
#include "sim/host_services.h"
#include "sim_fixture.h"

namespace {

using Start = sim::HostServices::CodecStart;

class PicRestoreTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    frames_ = &Frames::Install();
    G.gMod0 = 0, G.gMod1 = 3;
    G.gNmmChPerMod = 1;
    G.gNmmFwOpMode = 0;
    G.gCodExtLC = 0;
    G.gCodAddInc = 0x1000;
    G.gQ3mTDCh = 1;
  }
  sim::HostServices& Services() { return *Sim().Find<sim::HostServices>(); }
  sim::HostChannels& Channels() { return *Sim().Find<sim::HostChannels>(); }
  // A file of fields of kind 0x5A (8-byte units; 0x5B and two fields with slow decode),
  // each holding bytes.
  void PutPicture(const std::string& name, const std::string& bytes, int fields = 1) {
    const int lc = int((bytes.size() + 7) / 8);
    std::string file;
    for (int f = 0; f < fields; ++f) {
      file += std::string{char(fields == 2 ? 0x5B : 0x5A), 1, 2, 3, char(lc >> 8), char(lc & 0xFF), 0, 4};
      std::string records = bytes;
      records.resize(size_t((lc + 255) / 256) * 2048, '\0');
      file += records;
    }
    WriteRaw(progDir_ + "/" + name, file);
  }
  // A key that comes once everything before the routine's last wait is done.
  void PressLate(const std::string& key) { PressAt(NowMs() + 600000, key); }
  std::vector<Start> Starts(uint8_t code, size_t first = 0) {
    std::vector<Start> out;
    for (size_t i = first; i < Services().CodecStarts().size(); ++i)
      if (Services().CodecStarts()[i].code == code) out.push_back(Services().CodecStarts()[i]);
    return out;
  }
  // LC of entry e of a channel's table.
  int TableLc(int module, int channel, int e = 0) {
    const auto& t = Channels().Table(channel * 16 | module).written;
    return t[size_t(8 * e + 4)] << 8 | t[size_t(8 * e + 5)];
  }
  bool ErrorShown(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 12); }
  std::string ScreenText() const {
    std::string out;
    for (int r = 1; r <= 25; ++r) out += Row(r) + "\n";
    return out;
  }

  Frames* frames_ = nullptr;
};

TEST_F(PicRestoreTest, OneModuleWritesItsOwnTableAndARangeEveryActiveModulesTable) {
  PutPicture("p.f3m", std::string(800, 'x'));  // LC 100
  struct Case {
    int first, last;
    std::vector<int> tables;  // modules whose table gets the picture
    std::vector<int> plays;
    uint32_t base;
  } cases[] = {
      {2, 2, {2}, {2}, 0x200000},
      // Module 6 alone stays one module: the table routine's 6 means the whole range.
      {6, 6, {6}, {6}, 0x400000},
      {1, 2, {0, 1, 2, 3}, {1, 2}, 0x400000},
  };
  G.gMod1 = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    G.gMod1 = c.first == c.last ? 7 : 3;
    for (int m = 0; m < 8; ++m) Channels().Table(m).written.fill(0);
    const size_t before = Services().CodecStarts().size();
    RestorePic("p.f3m", 2, -1, c.first, c.last, 0, 3);
    for (int m = 0; m < 8; ++m) {
      const bool written = std::find(c.tables.begin(), c.tables.end(), m) != c.tables.end();
      EXPECT_EQ(TableLc(m, 0), written ? 100 : 0) << "module " << m;
    }
    std::vector<int> plays;
    for (const Start& s : Starts(0xA1, before)) {
      if (s.At(3) != 2 || s.At(6) != 1) continue;
      if (uint32_t(s.At(8) | s.At(9) << 8 | s.At(10) << 16 | s.At(11) << 24) != c.base) continue;
      plays.push_back(s.At(4));
    }
    EXPECT_EQ(plays, c.plays);
  }
}

// A start as the tests compare it: the form (byte 3), the source (byte 2), the target
// (byte 4), the fields (bytes 6-7 of a play, 4-5 of a recording), the base and the mode
// byte of the old layout (12) or the freeze count of the dual-channel play (18-19).
std::vector<int> StartFields(const Start& s) {
  const bool play = s.code == 0xA1, dual = s.At(3) == 2;
  const int fields = play ? s.At(6) | s.At(7) << 8 : s.At(4) | s.At(5) << 8;
  const int base = s.At(8) | s.At(9) << 8 | s.At(10) << 16 | s.At(11) << 24;
  return {s.At(3), s.At(2), play ? s.At(4) : -1, fields, base, dual ? s.At(18) | s.At(19) << 8 : s.At(12)};
}

TEST_F(PicRestoreTest, TheEffectRestoreFillsOneTableAndPlaysEverySecondModule) {
  PutPicture("e.f3m", std::string(800, 'e'));  // LC 100
  G.gMod1 = 7;
  const size_t before = Services().CodecStarts().size();
  RestorePic2("e.f3m", 2, -1, 3, 7, 1);
  // Module 3 AND 1 = 1 is the source: its channel 1 table, its picture at 0x180000 +
  // the channel step 0x800000.
  for (int m = 0; m < 8; ++m) EXPECT_EQ(TableLc(m, 1), m == 1 ? 100 : 0) << m;
  EXPECT_EQ(TableLc(1, 0), 0);
  EXPECT_EQ(Services().Hbuf().Byte(0x980000, 0), 'e');
  EXPECT_EQ(Services().Hbuf().Byte(0x180000, 0), 0);
  EXPECT_NE(ScreenText().find("Restore:e.f3m @ add:00980000"), std::string::npos);
  std::vector<std::vector<int>> plays;
  for (const Start& s : Starts(0xA1, before))
    if (s.At(4) == 3 || s.At(4) == 5 || s.At(4) == 7 || s.At(2) == 1) plays.push_back(StartFields(s));
  // Form 2, source channel 0 of module 1, freeze count 2; the second address value is
  // the channel step.
  const std::vector<std::vector<int>> want{
      {2, 1, 3, 1, 0x180000, 2}, {2, 1, 5, 1, 0x180000, 2}, {2, 1, 7, 1, 0x180000, 2}};
  ASSERT_GE(plays.size(), 3u);
  EXPECT_EQ(std::vector<std::vector<int>>(plays.end() - 3, plays.end()), want);
  for (const Start& s : Starts(0xA1, before)) {
    if (s.At(2) == 1) {
      EXPECT_EQ(s.At(12) | s.At(13) << 8 | s.At(14) << 16, 0x800000);
    }
  }

  // Only the dual-channel layout has it.
  G.gQ3mTDCh = 0;
  const size_t starts = Services().CodecStarts().size();
  Channels().Table(0x11).written.fill(0);
  RestorePic2("e.f3m", 2, -1, 3, 7, 1);
  EXPECT_EQ(Services().CodecStarts().size(), starts);
  EXPECT_EQ(TableLc(1, 1), 0);
}

TEST_F(PicRestoreTest, TheOldLayoutRestoresAndGrabsWithThePlainCommands) {
  PutPicture("p.f3m", std::string(800, 'x'));  // LC 100
  G.gQ3mTDCh = 0;
  G.gCodLpMd = 3;
  G.gCodSyncMd = 1;
  struct Case {
    int first, last;
    std::vector<int> tables;
    uint32_t base;
  } cases[] = {{2, 2, {2}, 0x130000}, {1, 2, {0, 1, 2, 3}, 0x100000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    for (int m = 0; m < 8; ++m) Channels().Table(m).written.fill(0);
    const size_t before = Services().CodecStarts().size();
    RestorePic("p.f3m", 0, -1, c.first, c.last, 0, 0);
    for (int m = 0; m < 8; ++m)
      EXPECT_EQ(TableLc(m, 0), std::count(c.tables.begin(), c.tables.end(), m) ? 100 : 0) << m;
    EXPECT_EQ(Services().Hbuf().Byte(c.base, 0), 'x');
    std::vector<std::vector<int>> plays, want;
    for (const Start& s : Starts(0xA1, before)) plays.push_back(StartFields(s));
    for (int m = c.first; m <= c.last; ++m) want.push_back({0, m, m, 1, int(c.base), 3});
    EXPECT_EQ(plays, want);
  }

  // The grab records on the first module of the list with the loop bit clear, then
  // plays the recording on the others.
  G.gRecc = "0123";
  const size_t before = Services().CodecStarts().size();
  int lc = 0, module = -1;
  GrabFrameRec1(0x20000, 0, lc, module);
  EXPECT_EQ(module, 0);
  EXPECT_EQ(lc, 100) << "module 0 records what its partner plays: the picture restored last";
  std::vector<std::vector<int>> starts;
  for (size_t i = before; i < Services().CodecStarts().size(); ++i)
    starts.push_back(StartFields(Services().CodecStarts()[i]));
  EXPECT_EQ(starts, (std::vector<std::vector<int>>{{0, 0, -1, 1, 0x20000, 2},
                                                   {0, 0, 1, 1, 0x20000, 3},
                                                   {0, 0, 2, 1, 0x20000, 3},
                                                   {0, 0, 3, 1, 0x20000, 3}}));
}

TEST_F(PicRestoreTest, ASequenceTakesSixtyFourPicturesAndRefusesTheNextUntilANewOne) {
  PutPicture("s.f3m", std::string(256, 's'));
  int first = 1, newSeq = 1, total = 0;
  for (int i = 1; i <= 64; ++i) RestorePic_Seq("s.f3m", 0, 0, first, 1, 0, newSeq, total);
  EXPECT_EQ(total, 64);
  EXPECT_EQ(G.gSeqCnt, 64);
  EXPECT_EQ(newSeq, 0);
  const std::vector<Start> plays = Starts(0xA1);
  ASSERT_FALSE(plays.empty());
  EXPECT_EQ(plays.back().At(6) | plays.back().At(7) << 8, 64) << "the whole sequence plays";
  EXPECT_EQ(TableLc(1, 0, 63), 32);
  const size_t starts = Services().CodecStarts().size();
  for (int i = 0; i < 2; ++i) {
    Press({"x"});
    RestorePic_Seq("s.f3m", 0, 0, first, 1, 0, newSeq, total);
    EXPECT_TRUE(ErrorShown("RestorePic_Seq - To long sequence"));
  }
  EXPECT_EQ(Services().CodecStarts().size(), starts) << "the played sequence is left alone";
  EXPECT_EQ(total, 64);
  newSeq = 1;
  RestorePic_Seq("s.f3m", 0, 0, first, 1, 0, newSeq, total);
  EXPECT_EQ(total, 1);

  // With slow decode a picture takes two entries: the 33rd no longer fits.
  G.gSlowDecMode = 1;
  PutPicture("s.f3m", std::string(256, 's'), 2);
  newSeq = 1;
  frames_->shots.clear();
  for (int i = 1; i <= 32; ++i) RestorePic_Seq("s.f3m", 0, 0, first, 1, 0, newSeq, total);
  EXPECT_EQ(total, 64);
  EXPECT_FALSE(ErrorShown("RestorePic_Seq"));
  Press({"x"});
  RestorePic_Seq("s.f3m", 0, 0, first, 1, 0, newSeq, total);
  EXPECT_TRUE(ErrorShown("RestorePic_Seq - To long sequence"));
  EXPECT_EQ(Keys().Left(), 0u);
}

TEST_F(PicRestoreTest, ASequenceOverARangeIsRefused) {
  PutPicture("s.f3m", std::string(256, 's'));
  int first = 0, newSeq = 1, total = 0;
  Press({"x"});
  RestorePic_Seq("s.f3m", 0, 0, first, 2, 0, newSeq, total);
  EXPECT_TRUE(ErrorShown("RestorePic_Seq - To be done 1"));
  EXPECT_EQ(first, 2);
  EXPECT_TRUE(Starts(0xA1).empty());
}

class D8MixTest : public PicRestoreTest {
 protected:
  void SetUp() override {
    PicRestoreTest::SetUp();
    G.gRecc = "0123";
    // The channels' re-initialisation loads the display fonts from the program folder.
    for (const char* font : {kOsdFontSd, kOsdFontHd}) WriteRaw(progDir_ + "/" + font, std::string(kOsdFontBytes, '\0'));
  }
  // The reference: the unit's test picture as a one-field file.
  void PutReference() {
    const std::vector<uint8_t> p = sim::HostChannels::TestPicture(0x3000);
    PutPicture("D8-mix.f3m", std::string(p.begin(), p.end()));
  }
  int Check(const std::string& key) {
    int errors = -1;
    ChkD8Mix(key, 0, 3, errors);
    return errors;
  }
  std::string Line(int module) { return Row(4 + 2 * module); }
};

TEST_F(D8MixTest, EveryModuleRecordingTheTestPictureIsOkAndNothingWaits) {
  PutReference();
  G.gCodSyncMd = 0;
  G.gSlowDecMode = 0;
  for (const char* key : {"A", "a", "B", "L", "="}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(Check(key), 0);
    EXPECT_EQ(Row(1).substr(0, 31), "Chk all codec in REC DNX 1080i:");
    const std::string input = key == std::string("B") ? "IN B " : key == std::string("L") ? "IN A'" : "IN A ";
    for (int m = 0; m < 4; ++m) {
      EXPECT_EQ(Line(m).substr(0, 15), "Chk nMod" + std::to_string(m) + " " + input);
      EXPECT_NE(Line(m).find("Lcod:  1536    LcodExp:  1536    Ok"), std::string::npos) << Line(m);
    }
    EXPECT_EQ(Keys().Left(), 0u);
  }
  EXPECT_EQ(G.gCodSyncMd, 0) << "the parameters are put back";
  EXPECT_EQ(G.gSlowDecMode, 0);
}

TEST_F(D8MixTest, AByteFaultFailsItsModuleAndOnlyALowerCaseKeyWaits) {
  InstallSim("codec.record.flip = 2:200\n");
  PutReference();
  struct Case {
    const char* key;
    bool waits;
  } cases[] = {{"a", true}, {"A", false}, {"=", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    frames_->shots.clear();
    if (c.waits) PressLate("x");
    EXPECT_EQ(Check(c.key), 1);
    EXPECT_EQ(Keys().Left(), 0u);
    EXPECT_NE(Line(1).find("Ok"), std::string::npos);
    const std::string bad = "Bad Dat, Ner= 1";
    const size_t at = Line(2).find(bad);
    ASSERT_NE(at, std::string::npos) << Line(2);
    EXPECT_TRUE(Coloured(4 + 4, int(at) + 1, int(bad.size()), 12, Screen().At(8, 1).bg));
  }
}

TEST_F(D8MixTest, AFaultOnOneInputFailsOnlyTheCheckOfThatInput) {
  InstallSim("codec.record.flip = 1:300\ncodec.record.flip.channel = 1\n");  // input B of module 1
  PutReference();
  for (const char* key : {"A", "L", "B"}) {
    SCOPED_TRACE(key);
    const bool b = key == std::string("B");
    EXPECT_EQ(Check(key), b ? 1 : 0);
    for (int m = 0; m < 4; ++m)
      EXPECT_NE(Line(m).find(b && m == 1 ? "Bad Dat, Ner= 1" : "Ok"), std::string::npos) << Line(m);
  }
}

TEST_F(D8MixTest, ALengthFaultGivesBadLastCodeAndTheRunWaits) {
  InstallSim("codec.record.length = 3:2F00\n");
  PutReference();
  PressLate("x");
  EXPECT_EQ(Check("A"), 1);
  EXPECT_EQ(Keys().Left(), 0u) << "a length fault marks the wait whatever the key's case";
  EXPECT_NE(Line(3).find("Lcod:  1504    LcodExp:  1536    Bad last code"), std::string::npos) << Line(3);
}

TEST_F(D8MixTest, AByteBeforeTheFirst128IsNotCompared) {
  InstallSim("codec.record.flip = 0:7F\n");
  PutReference();
  EXPECT_EQ(Check("a"), 0);
  EXPECT_EQ(Keys().Left(), 0u);
}

}  // namespace
