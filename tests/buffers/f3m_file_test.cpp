// Picture dump files: writing from and reading into the simulated host board's picture
// memory, the layouts of both kinds of host board and the checks of the readers.
#include "buffers/f3m_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frames.h"
#include "access/host_buffer.h"
#include "settings/global_vars.h"
#include "host_files.h"
#include "sim/host_channels.h"
#include "sim/host_services.h"
#include "sim_fixture.h"

namespace {

// One record is 2048 bytes, sixteen 128-byte bursts: a file of 10 records is 8 + 10 x 2048 bytes,
// which fill 160 bursts.
constexpr int kRecord = kF3mRecordBytes;

class F3mFileTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    frames_ = &Frames::Install();
    // The base a reader hands back moves on by this much per picture, unless a test sets another
    // value.
    G.gCodAddInc = 0x1000;
  }
  sim::PictureMemory& Hbuf() { return Sim().Find<sim::HostServices>()->Hbuf(); }
  sim::HostChannels& Channels() { return *Sim().Find<sim::HostChannels>(); }
  // Picture memory from a burst: byte i of the stretch is (i x 13 + seed) mod 251.
  void Fill(uint32_t burst, int bursts, int seed) {
    for (int k = 0; k < bursts; ++k) {
      sim::PictureMemory::Burst b;
      // k x 128 + i numbers the byte across bursts. The seed is added after the mod 251 and the
      // sum is cut to 8 bits, so with seed 1, byte 20 of burst 0 is 260 mod 251 + 1 = 10.
      for (uint32_t i = 0; i < b.size(); ++i) b[i] = uint8_t((uint32_t(k) * 128 + i) * 13 % 251 + uint32_t(seed));
      Hbuf().Write(burst + uint32_t(k), b);
    }
  }
  // count bytes of picture memory from a burst.
  std::string Memory(uint32_t burst, int count) {
    std::string out;
    // Byte i counts on from the start of burst, so a count over 128 runs into the following
    // bursts.
    for (int i = 0; i < count; ++i) out += char(Hbuf().Byte(burst, uint32_t(i)));
    return out;
  }
  std::string File(const std::string& name) { return ReadRaw(progDir_ + "/" + name); }
  void Put(const std::string& name, const std::string& bytes) { WriteRaw(progDir_ + "/" + name, bytes); }
  // An entry of kind, LC and Fi with TC bytes 1-3 of 1, 2, 3 and Sf 4.
  static std::string Entry(int kind, int lc, int fi = 5) {
    // LC is stored high byte first, so 300 gives 0x01, 0x2C.
    return std::string{char(kind), 1, 2, 3, char(lc >> 8), char(lc & 0xFF), char(fi), 4};
  }
  static std::string Pattern(int bytes, int seed) {
    std::string s;
    for (int i = 0; i < bytes; ++i) s += char((i * 7 + seed) & 0xFF);
    return s;
  }
  bool ErrorShown(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 12); }
  std::vector<int> Entries(int first, int count = 8) {
    std::vector<int> out;
    for (int i = first; i < first + count; ++i) out.push_back(entries_[size_t(i)]);
    return out;
  }

  Frames* frames_ = nullptr;
  // Every slot starts at -1, so entries no reader wrote stay visible. With 64 slots, a start index
  // of 60 cannot take the 8 bytes of an entry.
  std::vector<int32_t> entries_ = std::vector<int32_t>(64, -1);
};

TEST_F(F3mFileTest, AChannelsPictureIsSavedWithItsEntryAndReadBackAtAnotherBase) {
  G.gQ3mTDCh = 1;
  G.gNmmFwOpMode = 2;
  G.gCodExtLC = 1;
  G.gCodAddInc = 0x4000;
  // The table of module 0, channel 1 supplies the saved entry. Its kind byte 0x99 becomes 0x6A in
  // the file and in gFldTbl(0).
  auto& table = Channels().Table(0 * 16 | 1).written;
  const uint8_t entry[] = {0x99, 0x22, 0x33, 0x44, 0x01, 0x2C, 0x85, 0x07};  // LC 300
  std::copy(std::begin(entry), std::end(entry), table.begin());
  Fill(0x40000, 170, 1);

  Press({"x"});
  int index = 0, lc = -1;
  SaveF3m("pic.f3m", 0x40000, 1, 0, index, lc, 0);
  EXPECT_EQ(Text(1, 1, 12), "Save:pic.f3m");
  EXPECT_EQ(Keys().Left(), 0u) << "Press any key";
  EXPECT_EQ(index, 8);
  EXPECT_EQ(lc, 300);
  const std::string file = File("pic.f3m");
  // LC 300 in 64-byte units is 19200 bytes, which takes ceil(19200 / 2048) = 10 records.
  ASSERT_EQ(file.size(), 20488u) << "8 + 10 x 2048";
  EXPECT_EQ(file.substr(0, 8), std::string("\x6A\x22\x33\x44\x01\x2C\x85\x07", 8));
  EXPECT_EQ(file.substr(8), Memory(0x40000, 10 * kRecord));
  EXPECT_EQ(G.gFldTbl(0), 0x6A);

  uint32_t base = 0x80000;
  index = 16;
  GetF3m_Sub("pic.f3m", base, lc, index, -1, entries_);
  EXPECT_EQ(Memory(0x80000, 10 * kRecord), Memory(0x40000, 10 * kRecord));
  EXPECT_EQ(Memory(0x80000 + 160, 128), std::string(128, '\0')) << "nothing past the records";
  // gCodAddInc moves the base once for the picture, to 0x80000 + 0x4000, and the index moves on by
  // one 8-byte entry.
  EXPECT_EQ(base, 0x84000u);
  EXPECT_EQ(index, 24);
  EXPECT_EQ(lc, 2400) << "in 8-byte units";
  // The reader stores the entry with its kind byte set to 0.
  EXPECT_EQ(Entries(16), (std::vector<int>{0, 0x22, 0x33, 0x44, 0x01, 0x2C, 0x85, 0x07}));
  EXPECT_FALSE(ErrorShown("GetF3m_Sub"));
  EXPECT_FALSE(ErrorShown("SaveF3m"));
}

TEST_F(F3mFileTest, WithoutAChannelTheEntryIsBuiltFromLcAndFi) {
  G.gQ3mTDCh = 0;
  G.gNmmFwOpMode = 0;
  Fill(0x2000, 32, 2);
  struct Case {
    int lc;
    size_t size;
  } cases[] = {{0, 8}, {300, 8 + 2 * kRecord}, {256, 8 + kRecord}, {257, 8 + 2 * kRecord}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lc);
    Press({"a", "b"});
    int index = 40, lc = c.lc;
    SaveF3m("built.f3m", 0x2000, -1, 0, index, lc, 0x33);
    EXPECT_EQ(Keys().Left(), 0u) << "a key, then Press any key";
    EXPECT_EQ(index, 40) << "the old layout leaves the index alone";
    const std::string file = File("built.f3m");
    ASSERT_EQ(file.size(), c.size);
    // Without a channel the entry is built as kind 0x5A, zeros in bytes 1 to 3 and 7, LC high byte
    // first, and the Fi argument 0x33.
    EXPECT_EQ(file.substr(0, 8), (std::string{0x5A, 0, 0, 0, char(c.lc >> 8), char(c.lc & 0xFF), 0x33, 0}));
    EXPECT_EQ(file.substr(8), Memory(0x2000, int(c.size) - 8));
  }
  // A length of 0 reads back as an entry and nothing in picture memory.
  const size_t written = Hbuf().BurstsWritten();
  uint32_t base = 0x9000;
  int lc = 0, index = 0;
  // For an entry with LC 0, bytes 1 to 3 and Sf come back as in the file, with the kind zeroed.
  Put("empty.f3m", Entry(0x5A, 0));
  GetF3m_Sub("empty.f3m", base, lc, index, -1, entries_);
  EXPECT_EQ(Hbuf().BurstsWritten(), written);
  EXPECT_EQ(Entries(0), (std::vector<int>{0, 1, 2, 3, 0, 0, 5, 4}));
  EXPECT_EQ(base, 0xA000u);
  EXPECT_EQ(index, 8);
}

TEST_F(F3mFileTest, TheOldLinkedLayoutWithSlowDecodeTakesSlotsZeroTwoOneThreeAndReadsThemBack) {
  G.gQ3mTDCh = 0;
  G.gNmmFwOpMode = 1;
  G.gSlowDecMode = 1;
  // The slots are 0x1000 bursts apart and each has its own seed, so a block in the wrong slot
  // would compare unequal.
  for (int slot = 0; slot < 4; ++slot) Fill(0x10000 + uint32_t(slot) * 0x1000, 16, slot * 40);
  Press({"a", "b"});
  int index = 0, lc = 256;
  // With slow decode the linked layout writes four blocks, each with its own entry of kind 0x5D
  // and one record, in slot order 0, 2, 1, 3.
  SaveF3m("linked.f3m", 0x10000, -1, 0, index, lc, 9);
  EXPECT_EQ(Text(2, 1, 5), "np: 4");
  const std::string file = File("linked.f3m");
  ASSERT_EQ(file.size(), size_t(4 * (8 + kRecord)));
  const int slots[] = {0, 2, 1, 3};
  for (int m = 0; m < 4; ++m) {
    const std::string block = file.substr(size_t(m * (8 + kRecord)), 8 + kRecord);
    EXPECT_EQ(uint8_t(block[0]), 0x5D) << "slow decode and linked";
    EXPECT_EQ(block.substr(8), Memory(0x10000 + uint32_t(slots[m]) * 0x1000, kRecord)) << m;
  }

  uint32_t base = 0x20000;
  index = 8;
  // Reading with the same modes puts each block back in its own slot, and the base moves four
  // slots, to 0x20000 + 4 x 0x1000.
  GetF3m_Sub("linked.f3m", base, lc, index, 1, entries_);
  for (int slot = 0; slot < 4; ++slot)
    EXPECT_EQ(Memory(0x20000 + uint32_t(slot) * 0x1000, kRecord), Memory(0x10000 + uint32_t(slot) * 0x1000, kRecord))
        << slot;
  EXPECT_EQ(base, 0x24000u);
  EXPECT_EQ(index, 24) << "16 with slow decode";
  // Two entries are stored for the four blocks, each with LC 256 as 1, 0 and Fi 9; byte 3 stays 0
  // although parity 1 is passed.
  EXPECT_EQ(Entries(8, 16), (std::vector<int>{0, 0, 0, 0, 1, 0, 9, 0, 0, 0, 0, 0, 1, 0, 9, 0}))
      << "no parity with slow decode";
  EXPECT_EQ(lc, 256) << "LC is the dual-channel layout's";
}

TEST_F(F3mFileTest, AnUnlinkedPictureIsReadAgainFromItsStartToFillTheLinkedSlots) {
  G.gQ3mTDCh = 0;
  const std::string one = Entry(0x5A, 256) + Pattern(kRecord, 1);
  const std::string two = Entry(0x5B, 256) + Pattern(kRecord, 2) + Entry(0x5B, 128) + Pattern(kRecord, 3);
  Put("one.f3m", one);
  Put("two.f3m", two);

  G.gNmmFwOpMode = 3;  // linked, slow off: slots 0 and 1 from the one block
  uint32_t base = 0x1000;
  int lc = 0, index = 0;
  // One unlinked block fills both linked slots, 0x1000 and 0x2000, and the base moves two slots.
  // The parity argument 0 replaces byte 3 of the stored entry.
  GetF3m_Sub("one.f3m", base, lc, index, 0, entries_);
  EXPECT_EQ(Memory(0x1000, kRecord), Pattern(kRecord, 1));
  EXPECT_EQ(Memory(0x2000, kRecord), Pattern(kRecord, 1));
  EXPECT_EQ(base, 0x3000u);
  EXPECT_EQ(Entries(0), (std::vector<int>{0, 1, 2, 0, 1, 0, 5, 4})) << "parity 0 into byte 3";

  G.gSlowDecMode = 1;  // linked, slow on: blocks 0 and 1 to slots 0 and 2, again to 1 and 3
  base = 0x10000;
  index = 0;
  // Memory ends with block 0 in slots 0 and 1 and block 1 in slots 2 and 3. Each block stores one
  // entry, and its byte 3 keeps the file's 3.
  GetF3m_Sub("two.f3m", base, lc, index, 1, entries_);
  EXPECT_EQ(Memory(0x10000, kRecord), Pattern(kRecord, 2));
  EXPECT_EQ(Memory(0x11000, kRecord), Pattern(kRecord, 2));
  EXPECT_EQ(Memory(0x12000, kRecord), Pattern(kRecord, 3));
  EXPECT_EQ(Memory(0x13000, kRecord), Pattern(kRecord, 3));
  EXPECT_EQ(Entries(0, 16), (std::vector<int>{0, 1, 2, 3, 1, 0, 5, 4, 0, 1, 2, 3, 0, 128, 5, 4}));
  EXPECT_EQ(base, 0x14000u);
}

TEST_F(F3mFileTest, EntriesAreConvertedToTheRunningUnitsAndEarlierFilesReversed) {
  G.gQ3mTDCh = 1;
  G.gNmmFwOpMode = 0;
  // A 64-byte-unit file read without the extended length count: LC 300 = 2400 units.
  Put("ext.f3m", Entry(0x6A, 300) + Pattern(10 * kRecord, 4));
  uint32_t base = 0x100;
  int lc = 0, index = 0;
  G.gCodExtLC = 0;
  // LC 300 of a kind 0x6A file is stored as 2400 = 300 x 8, giving bytes 9 and 96.
  GetF3m_Sub("ext.f3m", base, lc, index, -1, entries_);
  EXPECT_EQ(Entries(0), (std::vector<int>{0, 1, 2, 3, 2400 / 256, 2400 % 256, 5, 4}));
  EXPECT_EQ(Memory(0x100, 10 * kRecord), Pattern(10 * kRecord, 4));
  // An 8-byte-unit file read with it: 2400 units are LC 300.
  Put("unit8.f3m", Entry(0x5A, 2400) + Pattern(10 * kRecord, 5));
  G.gCodExtLC = 1;
  // With gCodExtLC 1, the kind 0x5A file's 2400 becomes 300 = 0x12C, stored as 1 and 44. The
  // picture follows the first at 0x1100.
  GetF3m_Sub("unit8.f3m", base, lc, index, -1, entries_);
  EXPECT_EQ(Entries(8), (std::vector<int>{0, 1, 2, 3, 1, 44, 5, 4}));
  EXPECT_EQ(base, 0x100u + 2 * 0x1000) << "two pictures one after the other";
  EXPECT_EQ(index, 16);
  EXPECT_EQ(Memory(0x1100, 10 * kRecord), Pattern(10 * kRecord, 5));

  // The earlier format: every 4-byte group least significant byte first.
  Put("old.f3m", Entry(0, 256) + Pattern(kRecord, 6));
  base = 0x5000;
  G.gCodExtLC = 0;
  // Kind 0 marks the earlier format; its LC 256 is stored as 1, 0.
  GetF3m_Sub("old.f3m", base, lc, index, -1, entries_);
  const std::string p = Pattern(kRecord, 6), m = Memory(0x5000, kRecord);
  // Memory byte i comes from file byte i / 4 x 4 + 3 - i mod 4, so byte 0 comes from 3 and byte 5
  // from 6.
  for (int i = 0; i < kRecord; ++i) ASSERT_EQ(m[size_t(i)], p[size_t(i / 4 * 4 + 3 - i % 4)]) << i;
  EXPECT_EQ(Entries(16), (std::vector<int>{0, 1, 2, 3, 1, 0, 5, 4}));

  // GetF3m_Array takes only the two kinds of one field.
  std::vector<int32_t> bytes(4 * kRecord, -1);
  int records = 0, count = 0;
  lc = 7;
  Press({"x"});
  // The array reader refuses kind 0: lc is set to 0 and the array is left as it was.
  GetF3m_Array("old.f3m", bytes, lc, records, count);
  EXPECT_TRUE(ErrorShown("GetF3m_Array - Bad file format old.f3m"));
  EXPECT_EQ(lc, 0);
  EXPECT_EQ(bytes[0], -1);
}

TEST_F(F3mFileTest, ShortUnknownOrOversizedFilesAreRefusedByNameAndNothingIsWritten) {
  G.gQ3mTDCh = 1;
  G.gNmmFwOpMode = 0;
  Put("short.f3m", Entry(0x5A, 257) + Pattern(kRecord, 1));     // two records named, one there
  Put("stub.f3m", std::string("\x5A\x00\x00", 3));
  Put("kind.f3m", Entry(0x42, 256) + Pattern(kRecord, 1));
  Put("slow.f3m", Entry(0x5B, 256) + Pattern(kRecord, 1));       // slow decode wants a second block
  Put("big.f3m", Entry(0x5A, 512) + Pattern(2 * kRecord, 1));
  struct Case {
    const char* name;
    uint32_t base;
    int slow;
    const char* message;
  } cases[] = {
      {"short.f3m", 0x100, 0, "GetF3m_Sub - File too short short.f3m"},
      {"stub.f3m", 0x100, 0, "GetF3m_Sub - File too short stub.f3m"},
      {"kind.f3m", 0x100, 0, "GetF3m_Sub - Bad file format kind.f3m"},
      {"slow.f3m", 0x100, 1, "GetF3m_Sub - File too short slow.f3m"},
      {"big.f3m", uint32_t(kHbufBursts - 16), 0, "GetF3m_Sub - File larger than picture memory big.f3m"},
      {"none.f3m", 0x100, 0, "GetF3m_Sub - File not found none.f3m"},
  };
  // A refused file leaves picture memory unwritten and base, lc, index and the entries unchanged.
  // The x is the key the error message waits for.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    G.gSlowDecMode = c.slow;
    frames_->shots.clear();
    Press({"x"});
    // For big.f3m, LC 512 needs two records, 32 bursts, but a base 16 bursts before the end leaves
    // room for only 16.
    uint32_t base = c.base;
    int lc = 5, index = 0;
    GetF3m_Sub(c.name, base, lc, index, 1, entries_);
    EXPECT_TRUE(ErrorShown(c.message));
    EXPECT_EQ(Keys().Left(), 0u);
    EXPECT_EQ(Hbuf().BurstsWritten(), 0u);
    EXPECT_EQ(base, c.base);
    EXPECT_EQ(lc, 5);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(Entries(0), std::vector<int>(8, -1));
  }
  // Entries that do not fit the caller's array.
  G.gSlowDecMode = 0;
  Put("fine.f3m", Entry(0x5A, 256) + Pattern(kRecord, 1));
  uint32_t base = 0;
  int lc = 0, index = 60;
  Press({"x"});
  // 60 + 8 runs past the 64 entries, so the file is refused before any burst is written.
  GetF3m_Sub("fine.f3m", base, lc, index, -1, entries_);
  EXPECT_TRUE(ErrorShown("GetF3m_Sub - Entry index out of range: 60 fine.f3m"));
  EXPECT_EQ(Hbuf().BurstsWritten(), 0u);
  // The last bursts of picture memory still take a picture.
  base = uint32_t(kHbufBursts - 32);
  index = 0;
  // 32 bursts from kHbufBursts - 32 end exactly at the last burst.
  GetF3m_Sub("big.f3m", base, lc, index, -1, entries_);
  EXPECT_EQ(Memory(uint32_t(kHbufBursts - 32), 2 * kRecord), Pattern(2 * kRecord, 1));
}

TEST_F(F3mFileTest, OneFieldIsReadIntoAnArrayAndItsLengthChecked) {
  std::vector<int32_t> bytes(12 * kRecord, -1);
  Put("one.f3m", Entry(0x6A, 300) + Pattern(10 * kRecord, 8));
  int lc = 0, records = 0, count = 0;
  GetF3m_Array("one.f3m", bytes, lc, records, count);
  // For kind 0x6A, LC 300 is reported as 2400, and the count is 300 x 64 = 19200 bytes, which
  // fills 10 records.
  EXPECT_EQ(lc, 2400);
  EXPECT_EQ(records, 10);
  EXPECT_EQ(count, 19200);
  const std::string p = Pattern(10 * kRecord, 8);
  for (int i = 0; i < 10 * kRecord; ++i) ASSERT_EQ(bytes[size_t(i)], uint8_t(p[size_t(i)])) << i;
  // The array takes the 10 whole records, 20480 bytes, and nothing after them.
  EXPECT_EQ(bytes[size_t(10 * kRecord)], -1);
  // The array reader keeps the file's entry, kind 0x6A included, in gFldTbl2.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(G.gFldTbl2(k), uint8_t(Entry(0x6A, 300)[size_t(k)]));
  EXPECT_TRUE(frames_->shots.empty());

  // A longer file is reported for 2 s and read all the same.
  Put("long.f3m", Entry(0x5A, 256) + Pattern(kRecord + 5, 9));
  const int64_t start = NowMs();
  GetF3m_Array("long.f3m", bytes, lc, records, count);
  // LC 256 expects 8 + 2048 = 2056 bytes; this file has 5 more, 2061.
  EXPECT_TRUE(ErrorShown("GetF3m_Array ErSize 2061  (Exp: 2056)"));
  EXPECT_GE(NowMs() - start, 2000);
  EXPECT_EQ(lc, 256);
  EXPECT_EQ(bytes[0], uint8_t(Pattern(1, 9)[0]));

  // A short file, or one larger than the array, is refused.
  std::vector<int32_t> small(kRecord, -1);
  Put("short.f3m", Entry(0x5A, 257) + Pattern(kRecord, 1));
  // Three keys are queued, one for each of the three error messages that follow.
  Press({"x", "y", "z"});
  GetF3m_Array("short.f3m", bytes, lc, records, count);
  EXPECT_TRUE(ErrorShown("GetF3m_Array - File too short short.f3m"));
  EXPECT_EQ(lc, 0);
  // one.f3m needs 10 records, more than the one-record array holds.
  GetF3m_Array("one.f3m", small, lc, records, count);
  EXPECT_TRUE(ErrorShown("GetF3m_Array - File larger than the array one.f3m"));
  EXPECT_EQ(small[0], -1);
  GetF3m_Array("gone.f3m", small, lc, records, count);
  EXPECT_TRUE(ErrorShown("GetF3m_Array - File not found gone.f3m"));
}

TEST_F(F3mFileTest, OperatingModesOutsideALayoutsListAreReportedAndCountAsUnlinked) {
  Put("one.f3m", Entry(0x5A, 256) + Pattern(kRecord, 1));
  struct Case {
    int tdch, mode;
    const char* message;
  } cases[] = {
      {0, 2, "GetF3m_Old - Unknown gNmmFwOpMode"},
      {1, 1, "GetF3m_TDCh - Unknown gNmmFwOpMode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    G.gQ3mTDCh = c.tdch;
    G.gNmmFwOpMode = c.mode;
    uint32_t base = 0x1000;
    int lc = 0, index = 0;
    Press({"x"});
    GetF3m_Sub("one.f3m", base, lc, index, -1, entries_);
    EXPECT_TRUE(ErrorShown(c.message));
    // An unknown mode is reported and the file is read as one unlinked block, so the base moves
    // one 0x1000 step.
    EXPECT_EQ(base, 0x2000u) << "one block";
    EXPECT_EQ(Memory(0x1000, kRecord), Pattern(kRecord, 1));
  }
  G.gQ3mTDCh = 0;
  G.gNmmFwOpMode = 3;  // linked for the readers, unknown for the writer
  Press({"x", "y", "z"});
  int index = 0, lc = 256;
  // The writer does not take mode 3, so it saves one unlinked block of kind 0x5A.
  SaveF3m("save.f3m", 0x1000, -1, 0, index, lc, 0);
  EXPECT_TRUE(ErrorShown("SaveF3m - Unknown gNmmFwOpMode"));
  EXPECT_EQ(File("save.f3m").size(), size_t(8 + kRecord)) << "one unlinked block";
  EXPECT_EQ(File("save.f3m")[0], 0x5A);
}

}  // namespace
