// Reading a channel's fields back from the host buffer and checking their headers.
#include "audio/aud_buf_check.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio_path_support.h"

namespace {

// Writes field records into the simulated host buffer and runs ChkAudBufData over them, checking
// the error text, the joined sample count, the first field's sequence number and the samples
// gathered into the table. PutField builds each record as a header followed by values tagged with
// their field number, packs four values into three longs, and writes the result burst by burst.
// Check calls the checker with sentinel outputs (-1, -1, "x"), so a result left unset shows up in
// the test. G.g50Hz must be set before PutField, because the record's size comes from that
// standard's geometry.
class AudBufCheckTest : public AudioPathTest {
 protected:
  // One field's record at a burst: the header of the sequence number and count, then
  // the values field x 1000 + j, as many as a record holds.
  void PutField(uint32_t burst, int field, int seq, int count) {
    // The five-field geometry sets how many packed groups and burst units a record takes: at 50 Hz
    // that is 245 groups in 23 units.
    const AudBufGeom g = GetAudBufGeom(G.g50Hz, 5);
    // Four values per group, so 980 at 50 Hz: the header plus 979 values, more than any field's
    // count.
    std::vector<int32_t> values(size_t(4 * g.packedGroups));
    values[0] = AudFieldHeader(seq, count);
    // Entry j holds field x 1000 + j - 1, so field 2's first sample reads 2000; the table checks
    // below rely on this.
    for (size_t j = 1; j < values.size(); ++j) values[j] = field * 1000 + int(j) - 1;
    // 32 longs per burst unit: 23 units give 736 longs, room for the 735 packed ones.
    std::vector<uint32_t> longs(size_t(g.recordUnits) * 32);
    PackAud24(values, longs);
    for (int k = 0; k < g.recordUnits; ++k) {
      sim::PictureMemory::Burst b{};
      // Each long goes out most significant byte first, the order RecordValues reads back.
      for (size_t w = 0; w < 32; ++w)
        for (int i = 0; i < 4; ++i) b[4 * w + size_t(i)] = uint8_t(longs[size_t(k) * 32 + w] >> (24 - 8 * i));
      Services().Hbuf().Write(burst + uint32_t(k), b);
    }
  }
  struct Read {
    int seq, count;
    std::string error;
  };
  Read Check(int address, int fields, int wanted) {
    // Sentinels: a field the checker does not set keeps -1 or "x".
    Read r{-1, -1, "x"};
    ChkAudBufData(address, fields, wanted, *table_, r.seq, r.count, r.error);
    return r;
  }
  // One table for the whole fixture; each Check overwrites the entries it joins.
  std::unique_ptr<AudSplTable> table_ = std::make_unique<AudSplTable>();
};

TEST_F(AudBufCheckTest, FieldHeadersAreCheckedAndTheSamplesJoined) {
  struct Field {
    int seq, count;
  };
  struct Case {
    const char* what;
    int is50;
    std::vector<Field> fields;
    std::string error;
    int count;
  } cases[] = {
      {"59.94 Hz in order", 0, {{0, 801}, {1, 801}, {2, 801}, {3, 801}, {4, 800}}, "", 4004},
      {"50 Hz in order from 3", 1, {{3, 960}, {4, 960}, {0, 960}, {1, 960}, {2, 960}}, "", 4800},
      {"a first field of 959", 1, {{0, 959}, {1, 960}, {2, 960}, {3, 960}, {4, 960}}, "Err1", 4799},
      {"a third field of 959", 1, {{0, 960}, {1, 960}, {2, 959}, {3, 960}, {4, 960}}, "Err1 2", 4799},
      {"sequence 3, 4, 1", 1, {{3, 960}, {4, 960}, {1, 960}, {2, 960}, {3, 960}}, "Err5 2", 4800},
      {"field 4 of 801", 0, {{0, 801}, {1, 801}, {2, 801}, {3, 801}, {4, 801}}, "Err2 4", 4005},
      {"field 1 of 800", 0, {{0, 801}, {1, 800}, {2, 801}, {3, 801}, {4, 800}}, "Err3 1", 4003},
      {"the later fault wins", 1, {{0, 959}, {2, 960}, {3, 958}, {4, 960}, {0, 960}}, "Err1 2", 4797},
      {"one field", 1, {{4, 960}}, "", 960},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    G.g50Hz = c.is50;
    for (size_t f = 0; f < c.fields.size(); ++f)
      PutField(0xC00 + uint32_t(f) * 8192, int(f), c.fields[f].seq, c.fields[f].count);
    const Read r = Check(0xC00, int(c.fields.size()), 5);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.count, c.count);
    EXPECT_EQ(r.seq, c.fields[0].seq);
    // Each field's samples follow the last one's without a gap.
    int k = 1;
    for (size_t f = 0; f < c.fields.size(); ++f) {
      // The table is 1-based. At 50 Hz, field 1 fills entries 961 to 1920, reading 1000 to 1959.
      EXPECT_EQ((*table_)[size_t(k)], int(f) * 1000) << f;
      k += c.fields[f].count;
      EXPECT_EQ((*table_)[size_t(k - 1)], int(f) * 1000 + c.fields[f].count - 1) << f;
    }
  }
}

TEST_F(AudBufCheckTest, AWantedFieldIsWaitedForAtMost21Reads) {
  // Sequence 2 is in place at once, so one read finds it.
  PutField(0, 0, 2, 960);
  // The simulated host CPU's run count for 0xA6 before the check.
  long before = Cpu().Runs(0xA6);
  Read r = Check(0, 1, 2);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(Cpu().Runs(0xA6) - before, 1);

  // Sequence 3 with count 0, while 2 is wanted: the wanted field never arrives.
  PutField(0, 0, 3, 0);
  before = Cpu().Runs(0xA6);
  r = Check(0, 5, 2);
  EXPECT_EQ(r.error, "Err4");
  // A zero count in the header still gives one sample.
  EXPECT_EQ(r.count, 1) << "at least 1";
  EXPECT_EQ(r.seq, 3);
  EXPECT_EQ(Cpu().Runs(0xA6) - before, 22) << "21 compared, the 22nd gives up";
}

TEST_F(AudBufCheckTest, HeadersAddingPastTheTableStopAtItsEnd) {
  for (int f = 0; f < 5; ++f) PutField(uint32_t(f) * 8192, f, f, 1023);
  // -1 marks entries the checker leaves alone.
  table_->fill(-1);
  const Read r = Check(0, 5, 5);
  EXPECT_EQ(r.count, 5000);
  EXPECT_EQ(r.error, "Err1 4");
  // Field 4 starts at entry 4 x 1023 + 1 = 4093 with 4000, so entry 5000 holds 4000 + 907 = 4907.
  EXPECT_EQ((*table_)[5000], 4000 + 5000 - 4 * 1023 - 1);
  EXPECT_EQ((*table_)[0], -1) << "entry 0 is not used";
  // More fields than the table holds: the reads stop once it is full.
  for (int f = 5; f < 9; ++f) PutField(uint32_t(f) * 8192, f, f % 5, 1023);
  const long before = Cpu().Runs(0xA6);
  const Read more = Check(0, 9, 5);
  EXPECT_EQ(more.count, 5000);
  EXPECT_EQ(Cpu().Runs(0xA6) - before, 5);
}

}  // namespace
