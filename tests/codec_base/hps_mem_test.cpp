// The processor memory of the codec modules: block reads, the picture fetch and save,
// and the memory viewer with its moves, fills, save and load.
#include "codec_base/hps_mem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "access/codec_mbx_cmds.h"
#include "codec_base/low_res_menu.h"
#include "codec_base/tq27n_menus.h"
#include "codec_base_support.h"
#include "console/keycodes.h"
#include "sim/codec_low_res.h"

namespace {

using Bytes = std::vector<uint8_t>;

class HpsMemTest : public CodecBaseTest {
 protected:
  Bytes Mem(int m, uint32_t at, size_t n) {
    // The 4-byte Read comes first; the plain copy that follows is what Mem returns.
    Regs().Memory(m).Read(at, 4);  // brings the DMA up to date
    Bytes b(n);
    Regs().Memory(m).ReadPlain(at, b.data(), n);
    return b;
  }
  Bytes File(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string t = s.str();
    return Bytes(t.begin(), t.end());
  }
  // The DMA of module 0 at 480 x 270 for a few fields.
  void RunDma() {
    // This uses the format word 0x530221, the one the low-resolution menu loads for 480 by 270.
    // Writing 3 to 0x1B80 runs the DMA, and 2 stops it with bit 0 cleared.
    VWr32(0x1B84, 0x530221);
    VWr32(0x1B80, 3);
    Clock().Advance(100000);
    VWr32(0x1B80, 2);
  }
  void View(std::initializer_list<std::string> keys, uint32_t address = 0x1C000000) {
    Press(keys);
    int module = -1;
    EXPECT_THROW(Hps_MemView(address, 0x1C000000, 0x1FFFFFFF, module), plat::KeysExhausted);
  }
};

TEST_F(HpsMemTest, FetchFillsThePictureArraysAndTheSaveWritesThePlanesBack) {
  RunDma();
  Hps_GetPict(480, 270, 0x1C000000, 1);
  bool lumaOk = true;
  for (int line = 0; line < 270; ++line)
    for (int x = 0; x < 480; ++x) lumaOk = lumaOk && G.gLrPic0(line, x) == ((x + 2 * line) & 0xFF) * 4;
  EXPECT_TRUE(lumaOk);
  std::vector<int> u, v;
  for (int line = 0; line < 5; ++line) u.push_back(G.gLrPic1(line, 7));
  // U at column 7 rises by 4 per line, 64 + 4 * line, when the last argument is 1.
  EXPECT_EQ(u, (std::vector<int>{64, 68, 72, 76, 80}));
  EXPECT_EQ(G.gLrPic1(269, 0), G.gLrPic1(268, 0)) << "the last line keeps its copy";
  // V depends only on the column: column 5 gives (240 - 5) * 4 = 940.
  EXPECT_EQ(G.gLrPic2(3, 5), (240 - 5) * 4);

  Hps_GetPict(480, 270, 0x1C000000, 0);
  u.clear();
  for (int line = 0; line < 5; ++line) u.push_back(G.gLrPic1(line, 7));
  // With 0, each pair of lines shares the even line's U, so the values read 64, 64, 72, 72, 80.
  EXPECT_EQ(u, (std::vector<int>{64, 64, 72, 72, 80}));

  ASSERT_TRUE(Hps_SavePict(480, 270, "pic.YUV"));
  Bytes want = Mem(0, 0x1C000000, 480 * 270);
  const Bytes uPlane = Mem(0, 0x1C080000, 240 * 135), vPlane = Mem(0, 0x1C0A0000, 240 * 135);
  want.insert(want.end(), uPlane.begin(), uPlane.end());
  want.insert(want.end(), vPlane.begin(), vPlane.end());
  const Bytes got = File("pic.YUV");
  // The file holds the luma plane, then U, then V: 480 * 270 + 2 * 240 * 135 = 129600 + 64800 =
  // 194400 bytes. U is read from 0x1C080000 and V from 0x1C0A0000.
  EXPECT_EQ(got.size(), 194400u);
  EXPECT_EQ(got, want);
}

TEST_F(HpsMemTest, BlockReadsAdvanceTheAddressAndSizesStayInTheArrays) {
  Bytes ramp(600);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = uint8_t(i);
  Regs().Memory(0).WritePlain(0x1D000000, ramp.data(), ramp.size());
  std::vector<int32_t> buf(600);
  uint32_t a = 0x1D000000;
  Hps_RdBlk(a, 300, buf);
  // The read advances the address by its byte count: 300 = 0x12C.
  EXPECT_EQ(a, 0x1D00012Cu);
  // The second read continues at 0x1D00012C into the upper half of buf, so all 600 bytes follow
  // the ramp, i & 0xFF.
  Hps_RdBlk(a, 300, std::span<int32_t>(buf).subspan(300));
  bool ok = true;
  for (int i = 0; i < 600; ++i) ok = ok && buf[size_t(i)] == (i & 0xFF);
  EXPECT_TRUE(ok);
  // A size beyond the arrays is cut to them rather than overrunning.
  Hps_GetPict(2000, 1000, 0x1C000000, 1);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(HpsMemTest, ViewerShowsMovesAndFills) {
  int module = 7;
  Press({"M", "Esc"});
  Hps_MemView(0x1C000000, 0x1C000000, 0x1FFFFFFF, module);
  // module is both input and output. Starting from 7, M moves to 0, which the header shows as 1.
  EXPECT_EQ(module, 0) << "M after the highest module";
  EXPECT_EQ(Text(1, 37, 19), "<M> Module (1-6): 1");

  View({"Z"});
  // 0x1C000000 is 448 MB (0x1C0) and 0 KB.
  EXPECT_EQ(Text(1, 1, 19), "Add MB:0448 KB:0000");
  // Each 32-bit word shows its four bytes from the highest down, so bytes 00 01 02 03 read as
  // 03020100. Each row shows 32 bytes.
  EXPECT_EQ(Text(3, 10, 71), "03020100 07060504 0B0A0908 0F0E0D0C 13121110 17161514 1B1A1918 1F1E1D1C");
  EXPECT_EQ(Trimmed(Row(4)), "1C000000 03020100 07060504 0B0A0908 0F0E0D0C 13121110 17161514 1B1A1918 1F1E1D1C");
  // Row 12 is 8 rows of 32 bytes below row 4, so its address is 0x100 higher and it starts the
  // pattern again.
  EXPECT_EQ(Text(12, 1, 18), "1C000100 03020100 ") << "each 256-byte block from 0";
  View({"z"});
  // Row 19 is 15 rows below row 4: 15 * 32 = 0x1E0.
  EXPECT_EQ(Text(19, 1, 27), "1C0001E0 11111111 11111111 ");
  View({"End"});
  // End puts the top row at the upper limit less 0x200: 0x1FFFFFFF - 0x200 = 0x1FFFFDFF.
  EXPECT_EQ(Text(4, 1, 8), "1FFFFDFF");
  View({"End", "Home"});
  EXPECT_EQ(Text(4, 1, 8), "1C000000");
  View({"Up"}) ;
  EXPECT_EQ(Text(4, 1, 8), "1C000000") << "not below the lower limit";
  View({"Right", "PgDn", "Down", "Ctrl-PgDn"});
  EXPECT_EQ(Text(4, 1, 8), "1C101220");
  View({"I", " 1C2345FF", "Enter"});
  // The typed address is rounded down to its 32-byte row: 0x1C2345FF & ~0x1F = 0x1C2345E0.
  EXPECT_EQ(Text(4, 1, 8), "1C2345E0");
  View({"I", "1D000000", "Enter", "Ctrl-Home"}, 0x1C000200);
  // Ctrl-Home returns to the address the viewer was opened at, 0x1C000200, not to the lower limit.
  EXPECT_EQ(Text(4, 1, 8), "1C000200");
}

TEST_F(HpsMemTest, SaveRoundsToBlocksAndLoadStopsAtTheFilesEnd) {
  Bytes pattern(0x400);
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = uint8_t(i * 7);
  Regs().Memory(0).WritePlain(0x1C000000, pattern.data(), pattern.size());
  // The count is hex. Starting at 0x80, 0x80 + 0x300 = 0x380 is widened to the whole blocks
  // 0x1C000000..0x1C0003FF, so the file equals the 0x400-byte pattern.
  View({"I", "1C000080", "Enter", "S", "300", "Enter", "Ins", "a", "Enter"});
  EXPECT_TRUE(RowsStarting("Save from 0x1C000000 To 0x1C0003FF in file a.Bin").size() == 1u);
  EXPECT_EQ(File("a.Bin"), pattern);
  View({"S", "300", "Enter", "Ins", "b", "Enter"});
  // From 0x1C000000, 0x300 bytes is already whole blocks: 768 bytes.
  EXPECT_EQ(File("b.Bin"), Bytes(pattern.begin(), pattern.begin() + 768));
  View({"S", "0", "Enter", "Ins", "c", "Enter"});
  EXPECT_EQ(File("c.Bin"), Bytes()) << "count 0: an empty file";

  // 300 bytes into the blocks 1D000000 to 1D000300: the second block completed with
  // zeros, the rest left alone.
  Bytes fill(0x400, 0xEE);
  Regs().Memory(0).WritePlain(0x1D000000, fill.data(), fill.size());
  Bytes shortFile(pattern.begin(), pattern.begin() + 300);
  std::ofstream("s.Bin", std::ios::binary).write(reinterpret_cast<const char*>(shortFile.data()), 300);
  // The start 0x1D000010 is rounded down to 0x1D000000. The 300-byte file ends at 0x12C, inside
  // the second 256-byte block, so that block is padded with zeros up to 0x200.
  View({"L", "1D000010", "Enter", "1D0003FF", "Enter", "s", "Enter"});
  Bytes want = shortFile;
  want.resize(512, 0);
  want.resize(0x400, 0xEE);
  EXPECT_EQ(Mem(0, 0x1D000000, 0x400), want);
}

}  // namespace
