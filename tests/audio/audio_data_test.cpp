// The audio data model: channel numbering, transfer split, buffer geometry, HBUF
// records, the status reply and the one-key value editor.
#include "audio/audio_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/host_mailbox.h"
#include "audio/aud_hbuf_record.h"
#include "audio/edit_val_keys.h"
#include "console/keycodes.h"
#include "settings/global_vars.h"
#include "sim_fixture.h"

namespace {

// Each channel number maps to a source range and an output range by label; numbers outside every
// range, including -1, 408 to 511 and 640, get no range.
TEST(AudioDataTest, ChannelNumbersFindTheirRanges) {
  struct Case {
    int n;
    const char* source;
    const char* output;
  } cases[] = {
      {0, "DES", "EMB"},          {191, "DES", "EMB"},      {192, "ANA_IN", "ANA"}, {203, "AES_IN", "ANA"},
      {204, "AES_IN", "AES"},     {216, "RVQ_AUD", "AES"}, {220, "RVQ_AUD", "MADI1"}, {284, "RVQ_AUD", "MADI2"}, {347, "RVQ_AUD", "MADI2"},
      {348, "RVQ_AUD", nullptr}, {407, "RVQ_AUD", nullptr}, {408, nullptr, nullptr}, {511, nullptr, nullptr},
      {512, "MADI", nullptr},     {639, "MADI", nullptr},    {640, nullptr, nullptr}, {-1, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const AudChanRange* s = AudSourceRange(c.n);
    const AudChanRange* o = AudOutputRange(c.n);
    // "-" stands for no range on both sides, so a missing range compares as text.
    EXPECT_EQ(s ? std::string(s->label) : "-", c.source ? c.source : "-") << c.n;
    EXPECT_EQ(o ? std::string(o->label) : "-", c.output ? c.output : "-") << c.n;
  }
  // The register areas follow each other without overlap.
  EXPECT_EQ(kAudRegTfTbl + 2 * kAudTfEntries, kAudRegSwoTbl);
  EXPECT_EQ(kAudRegSwoTbl + 2 * kAudSwoEntries, kAudRegGainTbl);
  // The gain table runs from 1096 to 1787: 692 entries, one per input and output register.
  EXPECT_EQ(kAudRegGainTbl + kAudGainEntries - 1, 1787);
}

TEST(AudioDataTest, TransferSplitFollowsItsTableAndKeepsTheSplitForAnUnknownLetter) {
  struct Case {
    std::string letter;
    int r, p, g, w, c;
  } cases[] = {
      {"R", 48, 0, 48, 0, 0},  {"A", 24, 24, 48, 0, 0}, {"B", 12, 36, 48, 1, 0}, {"C", 36, 12, 48, 0, 0},
      {"Z", 24, 24, 48, 0, 1}, {"M", 1, 47, 48, 1, 0},  {"P", 0, 48, 48, 0, 0},  {"X", 24, 24, 48, 1, 0},
  };
  // The outputs start at -1 and carry over from case to case, so the unknown letters below can
  // show that the last split, X's, is kept.
  int r = -1, p = -1, g = -1, w = -1, c = -1;
  for (const Case& k : cases) {
    std::string mode = k.letter;
    // Outputs are record, play and group sizes, then two flags; record plus play always makes the
    // 48 groups.
    GetTfModeSplit(mode, r, p, g, w, c);
    EXPECT_EQ(mode, k.letter);
    EXPECT_EQ(std::vector<int>({r, p, g, w, c}), std::vector<int>({k.r, k.p, k.g, k.w, k.c})) << k.letter;
  }
  // Lower case, empty and two-letter modes are all refused, and mode comes back as "?".
  for (std::string mode : {"Q", "a", "", "RA"}) {
    GetTfModeSplit(mode, r, p, g, w, c);
    EXPECT_EQ(mode, "?");
    EXPECT_EQ(std::vector<int>({r, p, g, w, c}), std::vector<int>({24, 24, 48, 1, 0})) << "the X split kept";
  }
}

TEST(AudioDataTest, BufferGeometryAndRecordPlaces) {
  const AudBufGeom g50 = GetAudBufGeom(1, 5), g60 = GetAudBufGeom(0, 5);
  EXPECT_EQ(g50.fieldSamples, (std::array<int, 5>{960, 960, 960, 960, 960}));
  // 59.94 Hz spreads 4004 samples as four fields of 801 and one of 800.
  EXPECT_EQ(g60.fieldSamples, (std::array<int, 5>{801, 801, 801, 801, 800}));
  EXPECT_EQ(g50.length, 4800);
  EXPECT_EQ(g60.length, 4004);
  EXPECT_EQ(GetAudBufGeom(1, 2).length, 1920);
  EXPECT_EQ(GetAudBufGeom(0, 2).length, 1602);
  EXPECT_EQ(GetAudBufGeom(1, 1).length, 960);
  // A field count of 3 gives one field's length, like 1.
  EXPECT_EQ(GetAudBufGeom(0, 3).length, 801);
  EXPECT_EQ(g50.recordUnits, 23);
  EXPECT_EQ(g60.recordUnits, 19);
  // A record's packed longs fit its units: 245 groups make 735 longs in 23 x 32.
  EXPECT_EQ(3 * g50.packedGroups, 735);
  EXPECT_LE(3 * g50.packedGroups, 32 * g50.recordUnits);
  EXPECT_LE(3 * g60.packedGroups, 32 * g60.recordUnits);
  // A 60 Hz record's 4 x groups values hold the header and all 801 samples.
  EXPECT_GE(4 * g60.packedGroups, 1 + 801);

  // Channel 5 sits one record (23 units) past base 128, field 2 adds 2 x 8192; channel 7 below
  // sits three records past it.
  EXPECT_EQ(AudRecAddr(5, 2, 0, 23), 128 + 23 + 2 * 8192);
  EXPECT_EQ(AudRecAddr(0, 0, 0xC00, 19), 0xC00);
  EXPECT_EQ(AudRecAddr(7, 4, 0xC00, 19), 128 + 0xC00 + 3 * 19 + 4 * 8192);
  EXPECT_EQ(AudGroupBlockAddr(24, 1), 0xC00 + 8192);
  // The sequence number goes from bit 20 up and the sample count into the low bits.
  const int32_t header = 2 * (1 << 20) + 960;
  EXPECT_EQ(AudFieldHeader(2, 960), header);
  const int32_t noisy = header | 0x0FFC00 | 0x800000;  // bits 10 to 19 and 23 belong to neither
  EXPECT_EQ(AudHeaderField(noisy), 2);
  EXPECT_EQ(AudHeaderSamples(noisy), 960);
}

TEST(AudioDataTest, FourValuesPackIntoThreeLongs) {
  const std::vector<int32_t> values = {0x123456, 0x789ABC, 0xDEF012, 0x345678, -1, 0, 0x800000, 0x7FFFFF};
  std::vector<uint32_t> longs(6, 0xEEEEEEEE);
  PackAud24(values, longs);
  // Big-endian: 123456 and the top byte of 789ABC make the first long, and so on, so four 24-bit
  // values fill three longs exactly.
  EXPECT_EQ(longs[0], 0x12345678u);
  EXPECT_EQ(longs[1], 0x9ABCDEF0u);
  EXPECT_EQ(longs[2], 0x12345678u);
  // -1 packs as its low 24 bits, FFFFFF.
  EXPECT_EQ(longs[3], 0xFFFFFF00u);
  EXPECT_EQ(longs[4], 0x00008000u);
  EXPECT_EQ(longs[5], 0x007FFFFFu);
  std::vector<int32_t> back(8, -7);
  UnpackAud24(longs, back);
  // Unpacking gives unsigned 24-bit values (0xFFFFFF, not -1); AudSample24 sign-extends bit 23
  // afterwards.
  EXPECT_EQ(back, (std::vector<int32_t>{0x123456, 0x789ABC, 0xDEF012, 0x345678, 0xFFFFFF, 0, 0x800000, 0x7FFFFF}));
  EXPECT_EQ(AudSample24(uint32_t(back[4])), -1);
  EXPECT_EQ(AudSample24(0x800000), -0x800000);
  EXPECT_EQ(AudSample24(0x7FFFFF), 0x7FFFFF);
  // Only whole groups that both sides hold are touched.
  std::vector<uint32_t> two(2, 0xEEEEEEEE);
  // Two longs hold no whole group of three, so nothing is written.
  PackAud24(values, two);
  EXPECT_EQ(two, (std::vector<uint32_t>{0xEEEEEEEE, 0xEEEEEEEE}));
}

class AudioSettingsTest : public SimTest {};

TEST_F(AudioSettingsTest, GainTableAndStatusReply) {
  EXPECT_EQ(G.AudGainTbl.Lo(), 0);
  EXPECT_EQ(G.AudGainTbl.Hi(), kAudGainEntries - 1);
  for (int i = 0; i < kAudGainEntries; ++i) ASSERT_EQ(G.AudGainTbl(i), 104) << i;

  // Bytes 16 to 1003 get i x 7 masked to 8 bits: peaks at 16 to 551, receiver status at 552 to
  // 615, 192 fill words at 616 to 999, then four single bytes.
  for (uint32_t i = 16; i < 1004; ++i) DprWr8(i, int(i * 7));
  // The last fill word's bytes are set apart, to show the low byte comes first.
  DprWr8(616 + 2 * 191, 0x34);
  DprWr8(617 + 2 * 191, 0x12);
  AudStatusReply r;
  RdAudStatusReply(r);
  EXPECT_EQ(r.peaks[0], 16 * 7 & 0xFF);
  EXPECT_EQ(r.peaks[535], 551 * 7 & 0xFF);
  EXPECT_EQ(r.rxStatus[0], 552 * 7 & 0xFF);
  EXPECT_EQ(r.rxStatus[63], 615 * 7 & 0xFF);
  EXPECT_EQ(r.fill[0], (616 * 7 & 0xFF) | (617 * 7 & 0xFF) << 8);
  EXPECT_EQ(r.fill[191], 0x1234) << "little-endian";
  EXPECT_EQ(r.lockSta, 1000 * 7 & 0xFF);
  EXPECT_EQ(r.atfgir, 1001 * 7 & 0xFF);
  EXPECT_EQ(r.iwph, 1002 * 7 & 0xFF);
  EXPECT_EQ(r.lockErrCnt, 1003 * 7 & 0xFF);
}

class EditValKeysTest : public SimTest {
 protected:
  // Range 0 to 10, prompting on row 12; keys are queued before the call, and value is passed by
  // reference and returned as edited.
  int32_t Step(int32_t value, std::initializer_list<std::string> keys, plat::KeyCode& key) {
    Press(keys);
    EditValKeys(value, 0, 10, 12, key);
    return value;
  }
};

TEST_F(EditValKeysTest, OneKeyMovesTheValueWithinItsRange) {
  struct Case {
    std::string key;
    int32_t from, to;
  } cases[] = {
      {"PgUp", 5, 10}, {"PgDn", 5, 0}, {"PgUp", 0, 10}, {"Home", 5, 0}, {"End", 5, 10}, {"+", 5, 6},
      {"=", 10, 10},   {"-", 5, 4},    {"-", 0, 0},     {"x", 5, 5},    {"Up", 5, 5},
  };
  plat::KeyCode key;
  for (const Case& c : cases) EXPECT_EQ(Step(c.from, {c.key}, key), c.to) << c.key;
  // key holds the last case's key, Up.
  EXPECT_EQ(key, KeyUp) << "the caller sees the key it may act on";
  EXPECT_EQ(Step(5, {"a"}, key), 5);
  EXPECT_EQ(key, "A") << "upper-cased";

  int32_t value = 5;
  // With nothing queued, key comes back empty.
  EditValKeys(value, 0, 10, 12, key);
  EXPECT_EQ(key, "");
  EXPECT_EQ(value, 5);
  EXPECT_EQ(NowMs(), 0) << "no key: no wait";

  Screen().Locate(12, 1);
  Screen().Print(std::string(60, '#'));
  // i opens typed entry on row 12; afterwards the first 40 columns are blank and the rest of the
  // row is kept.
  EXPECT_EQ(Step(5, {"i", "7", "Enter"}, key), 7);
  EXPECT_EQ(Row(12), std::string(40, ' ') + std::string(20, '#') + std::string(20, ' '))
      << "the prompt blanked, the rest of the row left";
  // Typed values are clamped into range, even ones too large for 32 bits.
  EXPECT_EQ(Step(5, {"I", "-30", "Enter"}, key), 0);
  EXPECT_EQ(Step(5, {"I", "99999999999", "Enter"}, key), 10);
}

}  // namespace
