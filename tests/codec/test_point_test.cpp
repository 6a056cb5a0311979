// Test point registers on both codec generations and the test point menu.
#include "codec/test_point.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "../access/codec_support.h"
#include "settings/global_vars.h"

namespace {

// One register write as the module received it: operation, address, value.
using Write = std::tuple<int, uint32_t, uint32_t>;

// Fixture over CodecTest that turns the tunnel frames in sent_ back into register writes, so each
// test can compare what a module received with an expected list.
class TestPointTest : public CodecTest {
 protected:
  // A module of -1 keeps the frames of every module. Op 19 always carries a 4-byte address. Any
  // other op takes Out() - 5 address bytes, so a 7-byte op-10 frame has a 2-byte address in
  // frame[4..5] and a 1-byte value in frame[6]. Address and value are both read little-endian,
  // with the value taking every byte after the address up to Out().
  std::vector<Write> Writes(int module = -1) {
    std::vector<Write> out;
    for (const TunnelSent& s : sent_) {
      if (module >= 0 && s.Module() != module) continue;
      const int op = s.frame[0];
      const int addrBytes = op == 19 ? 4 : s.Out() - 5;
      uint32_t address = 0, value = 0;
      for (int i = 0; i < addrBytes; ++i) address |= uint32_t(s.frame[size_t(4 + i)]) << (8 * i);
      for (int i = 4 + addrBytes; i < s.Out(); ++i) value |= uint32_t(s.frame[size_t(i)]) << (8 * (i - 4 - addrBytes));
      out.push_back({op, address, value});
    }
    return out;
  }
  // The expected generation-4 sequence: smux to 0x1004 first, then the debug value to ten
  // registers in a fixed order, mixing op-10 and op-19 writes. A reordered or missing write fails
  // the vector comparison.
  static std::vector<Write> N4m(uint32_t smux, uint32_t debug) {
    return {{10, 0x1004, smux},  {10, 0x1003, debug}, {10, 0x1830, debug}, {19, 0x223C, debug},
            {10, 0x187C, debug}, {19, 0x11FC, debug}, {19, 0x143C, debug}, {19, 0x163C, debug},
            {19, 0x15FC, debug}, {19, 0x117C, debug}, {19, 0x1B7C, debug}};
  }
};

TEST_F(TestPointTest, GenerationFourWritesSmuxThenTheTenDebugRegistersInOrder) {
  // gEnN4M chooses the generation; 1 selects the generation-4 sequence checked here.
  G.gEnN4M = 1;
  SetTestPoint(3, 0x1F, 5);
  EXPECT_EQ(Writes(), N4m(3, 0x1F));
  for (const TunnelSent& s : sent_) EXPECT_EQ(s.Module(), 5);
  // Reg(5, 0x1B7C, 4) is the last debug register written, and Reg(5, 0x1004, 1) is the smux byte,
  // so both ends of the sequence are checked on module 5.
  EXPECT_EQ(Regs().Reg(5, 0x1B7C, 4), 0x1Fu);
  EXPECT_EQ(Regs().Reg(5, 0x1004, 1), 3u);
}

TEST_F(TestPointTest, GenerationThreeWritesBothHalvesThenTheLastDebugRegister) {
  G.gEnN4M = 0;
  SetTestPoint(7, 0x42, 1);
  std::vector<Write> want;
  // The nine-write list is sent once at offset 0 and again at 0x200, with 0x20FF written twice in
  // each half. With 0x1C22 after them, that makes 19 writes in all.
  for (uint32_t o : {0x000u, 0x200u}) {
    for (auto [reg, value] : std::vector<std::pair<uint32_t, uint32_t>>{{0x201E, 1},
                                                                          {0x201F, 7},
                                                                          {0x407F, 7},
                                                                          {0x403F, 0x42},
                                                                          {0x4057, 0x42},
                                                                          {0x2023, 0x42},
                                                                          {0x20DF, 0x42},
                                                                          {0x20FF, 0x42},
                                                                          {0x20FF, 0x42}})
      want.push_back({10, reg + o, value});
  }
  want.push_back({10, 0x1C22, 0x42});
  EXPECT_EQ(Writes(), want);
  // Every frame being 7 bytes long means Writes() decoded a 2-byte address and a 1-byte value from
  // each.
  for (const TunnelSent& s : sent_) EXPECT_EQ(s.Out(), 7) << "2-byte addresses on generation 3";
}

TEST_F(TestPointTest, TheMenuReadsItsAnswersByGenerationAndRunsOverTheChosenModules) {
  G.gEnN4M = 1;
  G.gMod0 = 0, G.gMod1 = 3;
  // Smux 5 is read in decimal and debug "1F" in hex (31). An empty module answer takes
  // gMod0..gMod1, here modules 0 to 3, so 4 × 11 writes give 44 frames.
  Press({"5", "Enter", "1F", "Enter", "Enter"});
  SelTestPointMenu();
  EXPECT_EQ(Text(1, 1, 22), " Select test point N4M");
  EXPECT_EQ(Text(3, 1, 26), " Smux register.....(dec)? ");
  EXPECT_EQ(Text(4, 1, 26), " Debug register...(hexa)? ");
  EXPECT_EQ(Text(5, 1, 26), " nMod (0-7,[]=all)......? ");
  ASSERT_EQ(sent_.size(), 44u);
  for (int m = 0; m < 4; ++m) EXPECT_EQ(Writes(m), N4m(5, 31)) << m;

  sent_.clear();
  // The debug answer is left empty, and module 2 is typed, so only that module is written.
  Press({"5", "Enter", "Enter", "2", "Enter"});
  SelTestPointMenu();
  EXPECT_EQ(Writes(), N4m(5, 0)) << "an empty debug answer is 0; module 2 alone";
  EXPECT_EQ(sent_.front().Module(), 2);

  sent_.clear();
  G.gEnN4M = 0;
  // On generation 3, "12" is taken in decimal. Module 1 gets the 19 writes, and index 3 is 0x403F,
  // the first write carrying the debug value.
  Press({"4", "Enter", "12", "Enter", "1", "Enter"});
  SelTestPointMenu();
  EXPECT_EQ(Text(1, 1, 18), " Select test point");
  EXPECT_EQ(Text(4, 1, 24), " Debug register.......? ");
  ASSERT_EQ(Writes(1).size(), 19u);
  EXPECT_EQ(Writes(1)[3], (Write{10, 0x403F, 12})) << "decimal on generation 3";

  sent_.clear();
  // gMod0 greater than gMod1 gives an empty module range, so the menu must send nothing.
  G.gMod0 = 3, G.gMod1 = 2;
  Press({"4", "Enter", "12", "Enter", "Enter"});
  SelTestPointMenu();
  EXPECT_TRUE(sent_.empty()) << "an empty range writes nothing";
}

}  // namespace
