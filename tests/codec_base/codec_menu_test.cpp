// The module codec test menu: its screen, which routine each key reaches, the register
// keys, the single encode and decode with their channel and UHD rules, fixed QP, the
// dumps, the write-and-verify loop, the host transfer set-ups and the loops.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/numtext.h"
#include "codec_base/codec_test.h"
#include "codec_base/tq27n_menus.h"
#include "codec_base_support.h"
#include "console/keycodes.h"
#include "menu_checks.h"
#include "sim/codec_runs.h"
#include "sim/codec_xfer_lists.h"
#include "sim/host_services.h"

namespace {

using RunWrite = sim::CodecRuns::Write;
using RunWrites = std::vector<RunWrite>;
using CmBytes = std::vector<uint8_t>;
using CmEntries = std::vector<sim::CodecXferLists::Entry>;

// Adds runs of the codec menu and reads of the simulator's register writes; every test starts with
// output word 3.
class CodecMenuTest : public CodecBaseTest {
 protected:
  void SetUp() override {
    CodecBaseTest::SetUp();
    G.gOutNewStd = 3;  // 1080i50
  }
  // Leaves the menu waiting for a key once the typed keys run out.
  void RunUntilWait(std::initializer_list<std::string> keys) {
    Press(keys);
    EXPECT_THROW(Tq27n_CodecMenu(), plat::KeysExhausted);
  }
  // The added q leaves the menu, and the check that no key is left catches a prompt that did not
  // read its answer.
  void Run(std::initializer_list<std::string> keys) {
    Press(keys);
    Press({"q"});
    Tq27n_CodecMenu();
    EXPECT_EQ(Keys().Left(), 0u);
  }
  sim::CodecRuns& Runs() { return *Sim().Find<sim::CodecRuns>(); }
  // The 32-bit writes of a module's codec registers, the entry's 0x2238 left out.
  RunWrites Wr32(int m) {
    RunWrites out;
    for (const RunWrite& w : Runs().Writes(m))
      if (w.width == 4 && w.address != 0x2238) out.push_back(w);
    return out;
  }
  // The writes among them to one register, their values in order.
  std::vector<uint32_t> ValuesOf(int m, uint32_t address) {
    std::vector<uint32_t> out;
    for (const RunWrite& w : Runs().Writes(m))
      if (w.address == address) out.push_back(w.value);
    return out;
  }
  std::string FileText(const std::string& name) {
    std::ifstream in(progDir_ + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  CmBytes Dir(size_t i) {
    // at() throws when the table holds fewer entries than asked.
    const auto& e = Sim().Find<sim::HostServices>()->CodecDirTable().entries.at(i);
    return CmBytes(e.begin(), e.end());
  }
};

TEST_F(CodecMenuTest, ScreenAndKeys) {
  VSelMod(2);
  RunUntilWait({});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "codec_base/snapshots/codec_menu.txt"));
  EXPECT_EQ(Regs().Reg(2, 0x2238, 4), 0u);
  ASSERT_FALSE(Runs().Writes(2).empty());
  // The menu's first write to the module is 0 to 0x2238.
  EXPECT_EQ(Runs().Writes(2).front(), (RunWrite{0x2238, 4, 0})) << "written at entry";
  ExpectKeysReach(CodecMenuKeys(), {{plat::KeyCode(KeyF1), "CodSelectModuleKey"},
                                    {plat::KeyCode(KeyF8), "CodSelectModuleKey"},
                                    {plat::KeyCode(KeyCtrlF5), "CodSelectModuleKey"},
                                    {plat::KeyCode(KeyF9), "VSelMod"},
                                    {"0", "CmSetChannel"},
                                    {"3", "CmSetChannel"},
                                    {"a", "CmSetChannel"},
                                    {"4", ""},
                                    {"*", "CmLoopVerify"},
                                    {"p", "CmDumpHbuf"},
                                    {"U", "CmCodBufView"},
                                    {"t", "CmTestPoint"},
                                    {"W", "CodWriteFpga32"},
                                    {"r", "CmReadFpga"},
                                    {"E", "CmEncode"},
                                    {"d", "CmDecode"},
                                    {"C", "CmDecode"},
                                    {"b", "CmDecode"},
                                    {"V", "CmDecode"},
                                    {"h", "CmHostSingle"},
                                    {"K", "CmHostDouble"},
                                    {"f", "CmFixedQp"},
                                    {"L", "CmLoopEncode"},
                                    {"y", "CmLoopSingle"},
                                    {"Z", "CmLoopDouble"},
                                    {"s", "CmSizeDump"},
                                    {"G", "CmComplexityDump"},
                                    {"x", "CmCodecMode"},
                                    {"q", "quit"},
                                    {plat::KeyCode(KeyEsc), "quit"},
                                    {"j", ""}});
}

TEST_F(CodecMenuTest, ValuesAndTheRegisterKeys) {
  G.gOutNewStd = 0x13;
  // A and then F9 leave channel -1 (all) on the screen, and x with B4 shows B4 in hex.
  RunUntilWait({"A", "F9", "x", "b4", "Enter"});
  EXPECT_EQ(Trimmed(Row(1)), "Test Menu Codec     UHD:4K SQ    Fpga Rd:");
  EXPECT_EQ(Text(4, 15, 4), "-1  ");
  EXPECT_EQ(Text(5, 16, 1), "*");
  EXPECT_EQ(Text(9, 51, 2), "B4");
  // F4 selects module index 3, shown as 4; X with an empty answer shows 00 rather than the B4 of
  // the previous run.
  RunUntilWait({"F4", "2", "X", "Enter"});
  EXPECT_EQ(Text(4, 15, 4), " 2  ");
  EXPECT_EQ(Text(5, 16, 1), "4");
  EXPECT_EQ(Text(9, 51, 2), "00") << "an empty answer keeps nothing of the last stay";

  Regs().SetReg(0, 0x2300, 4, 0x12345678);
  // R shows the read value at column 42 of the title row until the next key.
  RunUntilWait({"F1", "R", "2300", "Enter"});
  EXPECT_EQ(Text(1, 42, 8), "12345678");
  RunUntilWait({"0"});
  EXPECT_EQ(Trimmed(Row(1)), "Test Menu Codec     UHD:4K SQ    Fpga Rd:") << "the next key empties it";

  Run({"w", "1180", "Enter", "CAFE", "Enter", "W", "1184", "Enter", "Enter"});
  EXPECT_EQ(Regs().Reg(0, 0x1180, 4), 0xCAFEu);
  EXPECT_EQ(Regs().Reg(0, 0x1184, 4), 0u);
  Run({"t", "17", "Enter", "T", "Enter"});
  EXPECT_EQ(Regs().Reg(0, 0x1004, 1), 0x0Fu);
  // The test point is read as decimal 17, and the T that follows writes nothing to 0x233C.
  EXPECT_EQ(ValuesOf(0, 0x233C), (std::vector<uint32_t>{17})) << "decimal; an empty answer writes nothing";
}

TEST_F(CodecMenuTest, SingleEncodeWritesItsRegistersInOrder) {
  Run({"F3", "E"});
  EXPECT_EQ(Regs().Reg(2, 0x1800, 1), 0u) << "IniG towards the encoder";
  // Each buffer word is written twice, first with bit 30 and then with bit 31 also set, between
  // the 0 and the 1 written to 0x2300; the 1 to 0x2200 comes last.
  EXPECT_EQ(Wr32(2), (RunWrites{{0x2204, 4, 0},
                             {0x2208, 4, 0},
                             {0x2200, 4, 0},
                             {0x2280, 4, 0x40000000},
                             {0x2284, 4, 0x40400000},
                             {0x2300, 4, 0},
                             {0x2280, 4, 0xC0000000},
                             {0x2284, 4, 0xC0400000},
                             {0x2300, 4, 1},
                             {0x2200, 4, 1}}));
  EXPECT_EQ(Runs().Runs(2, 0), 1);

  // All channels, output word 0x33: the UHD split, each channel's buffers 8 MB apart.
  G.gOutNewStd = 0x33;
  Runs().ClearWrites();
  Run({"a", "E"});
  EXPECT_EQ(ValuesOf(2, 0x1A04), (std::vector<uint32_t>{0}));
  EXPECT_EQ(ValuesOf(2, 0x1A08), (std::vector<uint32_t>{}));
  const uint32_t split[] = {0x00, 0x21, 0x43, 0x65};
  for (uint32_t c = 0; c < 4; ++c) {
    EXPECT_EQ(ValuesOf(2, 0x2208 + c * 0x800), (std::vector<uint32_t>{split[c]})) << c;
    EXPECT_EQ(ValuesOf(2, 0x2280 + c * 0x800), (std::vector<uint32_t>{0x40000000 + c * 0x800000, 0xC0000000 + c * 0x800000}))
        << c;
    EXPECT_EQ(ValuesOf(2, 0x2284 + c * 0x800), (std::vector<uint32_t>{0x40400000 + c * 0x800000, 0xC0400000 + c * 0x800000}))
        << c;
  }
  EXPECT_EQ(ValuesOf(2, 0x1B00), (std::vector<uint32_t>{0, 1}));
  EXPECT_EQ(ValuesOf(2, 0x1A00), (std::vector<uint32_t>{0, 1}));
  // Output word 3: UHD off.
  G.gOutNewStd = 3;
  Runs().ClearWrites();
  Run({"a", "E"});
  // With output word 3, 0x1A08 is written 0 and no channel gets a split value.
  EXPECT_EQ(ValuesOf(2, 0x1A08), (std::vector<uint32_t>{0}));
  EXPECT_TRUE(ValuesOf(2, 0x2208).empty());
}

TEST_F(CodecMenuTest, DecodesTakeTheirBufferAndTheUhdSpacing) {
  // Channel 1 with the mode word 0x12 typed after x, then decode C.
  Run({"1", "x", "12", "Enter", "C"});
  EXPECT_EQ(Regs().Reg(0, 0x1800, 1), 0x80u) << "IniG from the decoder";
  EXPECT_EQ(Regs().Reg(0, 0x184C, 1), 4u);
  // Channel 1's buffers lie 8 MB above the offset.
  EXPECT_EQ(Wr32(0), (RunWrites{{0x2A04, 4, 0x110},
                             {0x2A08, 4, 0},
                             {0x2A00, 4, 0},
                             {0x2A80, 4, 0xC00000},
                             {0x2A84, 4, 0xC00000},
                             {0x2B00, 4, 0x12},
                             {0x2A00, 4, 1},
                             {0x2B00, 4, 0x13},
                             {0x2A80, 4, 0x80C00000},
                             {0x2A84, 4, 0x80C00000}}));
  EXPECT_EQ(Runs().Runs(0, 1), 1) << "the start comes with the mode word";
  Runs().ClearWrites();
  Run({"0", "V"});
  EXPECT_EQ(ValuesOf(0, 0x2280), (std::vector<uint32_t>{0xC00000, 0x80C00000}));

  // All channels: one buffer for all with the UHD mode on, 8 MB apart with it off.
  for (int std : {0x33, 0x03}) {
    G.gOutNewStd = std;
    Runs().ClearWrites();
    Run({"A", "D"});
    // Trace for channel 3 with output word 3: 0x2280 + 0x1800 gets 0x1800000 and then 0x81800000;
    // with 0x33 every channel gets 0 and 0x80000000.
    for (uint32_t c = 0; c < 4; ++c)
      EXPECT_EQ(ValuesOf(0, 0x2280 + c * 0x800),
                (std::vector<uint32_t>{std == 0x33 ? 0 : c * 0x800000, (std == 0x33 ? 0 : c * 0x800000) | 0x80000000}))
          << std << " " << c;
  }
}

TEST_F(CodecMenuTest, FixedQpZonesAreClampedAndRounded) {
  // Channel 2, whose block at 0x3320 lies 0x1000 above channel 0. The answers are clamped to 10 to
  // 60 and halves go to the even neighbour: 61 gives 60, 9 and -5 give 10, 10.5 gives 10, 11.5
  // gives 12 and 59.6 gives 60; an empty answer writes 10.
  Run({"2", "F", "61", "Enter", "9", "Enter", "Enter", "10", "Enter", "60", "Enter", "10.5", "Enter", "11.5", "Enter",
       "33.4", "Enter", "-5", "Enter", "59.6", "Enter"});
  EXPECT_EQ(ValuesOf(0, 0x3320), (std::vector<uint32_t>{1}));
  EXPECT_EQ(ValuesOf(0, 0x3324), (std::vector<uint32_t>{60, 10, 10, 10, 60, 10, 12, 33, 10, 60}));
  RunUntilWait({"2"});
  EXPECT_EQ(Text(8, 48, 2), " 0") << "a stay of its own";
  // No writes are cleared between runs, so the enable list holds the 1 from the first run, the 1
  // from f and the 0 from the second f.
  Run({"2", "f", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter", "Enter", "f"});
  EXPECT_EQ(ValuesOf(0, 0x3320), (std::vector<uint32_t>{1, 1, 0})) << "the second F turns it off";
}

TEST_F(CodecMenuTest, SizeAndComplexityDumps) {
  Run({"S", "G"});
  std::string size = "Slize Size of Main Encoder : \r\n";
  // Ten slice values 0x10 apart for the main encoder and ten 8 apart for the recovery encoder,
  // each line ended with CR LF.
  for (int k = 0; k < 10; ++k) size += Hex(uint32_t(0x1200 + 0x10 * k)) + "\r\n";
  size += "Slize Size of Recovery Encoder : \r\n";
  for (int k = 0; k < 10; ++k) size += Hex(uint32_t(0x800 + 8 * k)) + "\r\n";
  EXPECT_EQ(FileText("size.txt"), size);
  std::string grad = "Complexity and QP applied for Slices: \r\n";
  for (int k = 0; k < 10; ++k) grad += "0A00000" + std::to_string(k) + "\r\n";
  EXPECT_EQ(FileText("grad.txt"), grad);
}

TEST_F(CodecMenuTest, LoopVerifyWritesBothPatternsAndListsMismatches) {
  Run({"*", "4", "Enter", "x"});
  CmBytes got(8);
  Regs().CodecBuffer(0).ReadPlain(0x1000000, got.data(), got.size());
  // For n = 4 the first pattern writes 00 to 03 and the second, which follows it, writes 80 to 83.
  EXPECT_EQ(got, (CmBytes{0x00, 0x01, 0x02, 0x03, 0x80, 0x81, 0x82, 0x83}));
  EXPECT_TRUE(Shown("Loop Verify - Press any key to exit"));
  EXPECT_TRUE(Errors().empty());

  // A flipped bit is listed on every pass, and each such pass waits for a key.
  Start("codec.cbuf.flip = 0:1000001:04");
  G.gOutNewStd = 3;
  // The a continues after the first pass lists its mismatch; the keys b, c and q wait 100 ms so
  // that a second pass runs and lists again before the end.
  Press({"*", "4", "Enter", "a"});
  const int64_t later = NowMs() + 100;
  for (const char* key : {"b", "c", "q"}) PressAt(later, key);  // a second pass, then the end
  Tq27n_CodecMenu();
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(RowsStarting("A001:05-01 B"), (std::vector<std::string>{"A001:05-01 B 1  1", "A001:05-01 B 2  2"}));
  EXPECT_TRUE(Shown("Press any key to continue"));

  // Too many bytes: refused, nothing written.
  Regs().CodecBuffer(0).WritePlain(0x1000000, CmBytes(8, 0xEE).data(), 8);
  // 0x2000 is more than the 1024 allowed, so the buffer's 0xEE bytes stay.
  Run({"*", "2000", "Enter", "x"});
  EXPECT_EQ(Errors().back(), "CodBuf_LoopVerify - n out of range (1 to 1024): 2000");
  Regs().CodecBuffer(0).ReadPlain(0x1000000, got.data(), got.size());
  EXPECT_EQ(got, CmBytes(8, 0xEE));
}

TEST_F(CodecMenuTest, HostTransferSetUps) {
  Run({"H", "n", "Enter"});
  EXPECT_EQ(Sim().Find<sim::HostServices>()->CodecDirTable().entries.size(), 1u);
  EXPECT_EQ(Dir(0), (CmBytes{0x00, 0x00, 0x02, 0x88, 0x01}));  // 0xD0020000: module 5
  Run({"K", "Enter"});
  EXPECT_EQ(Dir(0), (CmBytes{0x00, 0x00, 0x06, 0x88, 0x01}));

  const sim::CodecXferLists& lists = *Sim().Find<sim::CodecXferLists>();
  // Each of the two lists gets one entry, whose destination has bit 30 set for the other
  // direction; modules 0 and 1 both end with 7 in 0x1004, and the table becomes 2 by 2.
  Run({"h", "y", "Enter"});
  for (int l = 0; l < 2; ++l) {
    EXPECT_EQ(lists.Get(1, false, l).entries, (CmEntries{{0x1FE80000, 0x224000}})) << l;
    EXPECT_EQ(lists.Get(0, true, l).entries, (CmEntries{{0x1FE80000, 0x40224000}})) << l;
    EXPECT_TRUE(lists.Get(0, true, l).closed);
  }
  EXPECT_EQ(Regs().Reg(0, 0x1004, 1), 7u);
  EXPECT_EQ(Regs().Reg(1, 0x1004, 1), 7u);
  const auto& dir = Sim().Find<sim::HostServices>()->CodecDirTable();
  EXPECT_EQ(dir.rows, 2);
  EXPECT_EQ(dir.columns, 2);
  EXPECT_EQ(Dir(0), (CmBytes{0x00, 0x00, 0x02, 0x80, 0x00}));
  EXPECT_EQ(Dir(1), (CmBytes{0x00, 0x00, 0x04, 0x00, 0x01}));
  EXPECT_EQ(Dir(2), (CmBytes{0x00, 0x00, 0x04, 0x80, 0x00}));
  EXPECT_EQ(Dir(3), (CmBytes{0x00, 0x00, 0x02, 0x00, 0x01}));

  Run({"k", "Y", "Enter"});
  EXPECT_EQ(lists.Get(1, false, 0).entries, (CmEntries{{0, 0x224000}}));
  // With k the second list starts 0x800000 higher, the first stays at 0.
  EXPECT_EQ(lists.Get(1, false, 1).entries, (CmEntries{{0x800000, 0x224000}}));
  EXPECT_EQ(lists.Get(0, true, 1).entries, (CmEntries{{0x800000, 0x40224000}}));
}

TEST_F(CodecMenuTest, EncodeLoopRunsCyclesOfEightUntilAKey) {
  // The scenario makes runs finish without waiting for reads.
  Start("codec.run.reads = 0");
  G.gOutNewStd = 3;
  // The x typed ahead is seen during the first cycle, and that cycle still finishes its eight
  // runs, one dot each.
  Run({"L", "x"});
  EXPECT_TRUE(Shown("Loop ENC"));
  EXPECT_TRUE(Shown("........"));
  EXPECT_FALSE(Shown("........."));
  EXPECT_EQ(Runs().Runs(0, 0), 8) << "the key ends it after its cycle";
  const std::vector<uint32_t> first = ValuesOf(0, 0x2280);
  ASSERT_EQ(first.size(), 16u);
  // Two writes of 0x2280 per run, 16 for eight runs, with each run 8 MB above the one before; the
  // last is 7 * 0x800000 higher.
  EXPECT_EQ(first[14], 0x40000000u + 7 * 0x800000);
  EXPECT_EQ(first[15], 0xC0000000u + 7 * 0x800000);
  EXPECT_EQ(Regs().Reg(5, 0x1800, 1), 0u) << "IniG_All on every module";
  EXPECT_TRUE(Errors().empty());
}

TEST_F(CodecMenuTest, AStuckCodecEndsTheLoopWithATimeOut) {
  Start("codec.run.stuck = 1");
  G.gOutNewStd = 3;
  Press({"L"});
  // Keys only well after the loop has started: one for the error line, one to leave.
  int64_t start = -1;
  // The keys wait until the loop has drawn its screen, so that the time-out happens before any key
  // is typed.
  log_->watch = [&](const plat::Screen& s) {
    if (start >= 0 || !s.RowText(1).starts_with("Loop ENC")) return;
    start = NowMs();
    PressAt(start + 3000, "y");
    PressAt(start + 3000, "q");
  };
  Tq27n_CodecMenu();
  log_->watch = nullptr;
  EXPECT_EQ(Keys().Left(), 0u);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors().back(), "Codec status time out: 0x00000001");
  EXPECT_EQ(Runs().Runs(0, 0), 1);
  // The time-out takes at least a second before the error line appears.
  EXPECT_GE(NowMs() - start, 1000);

  // A key during the wait ends the loop without a message.
  Start("codec.run.stuck = 1");
  G.gOutNewStd = 3;
  // The x typed ahead is found while waiting for the stuck codec, so the loop ends with one run
  // and no error.
  Run({"L", "x"});
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(Runs().Runs(0, 0), 1);
}

TEST_F(CodecMenuTest, RealTimeLoopsEncodeOnZeroAndDecodeOnOne) {
  Start("codec.run.reads = 0");
  G.gOutNewStd = 3;
  Run({"Y", "h", "q"});
  EXPECT_TRUE(Shown("Loop real time 1 x encode / 1 x decode"));
  EXPECT_EQ(Runs().Runs(0, 0), 2);
  EXPECT_EQ(Runs().Runs(1, 0), 2);
  EXPECT_EQ(Regs().Reg(1, 0x1800, 1), 0x80u);
  // Module 1 decodes with its buffer at 0, and bit 31 is set after each start.
  EXPECT_EQ(ValuesOf(1, 0x2280), (std::vector<uint32_t>{0, 0x80000000, 0, 0x80000000}));
  EXPECT_EQ(ValuesOf(0, 0x2284), (std::vector<uint32_t>{0x40400000, 0xC0400000, 0x40400000, 0xC0400000}));
  EXPECT_EQ(Regs().Reg(0, 0x1004, 1), 7u);
  EXPECT_EQ(Regs().Reg(1, 0x1004, 1), 7u);

  // Double buffers: the offsets follow the transfer controls and stay for the next run;
  // "0" stops the encoder's start.
  Runs().ClearWrites();
  // Module 0's transfer control set to 1 moves the second run's buffers 8 MB higher.
  Regs().SetReg(0, 0x1220, 4, 1);
  Press({"Z", "0", "q"});
  // The q typed first ends the loop, and this one leaves the menu.
  Press({"q"});
  Tq27n_CodecMenu();
  EXPECT_TRUE(Shown("<0>Dis Cod  <1>Enbl Cod  <H>Q3M Tf  <C>Tp Cod  <V>Tp Vitf  <W>Tp Vitf"));
  EXPECT_EQ(ValuesOf(0, 0x2280), (std::vector<uint32_t>{0x40000000, 0xC0000000, 0x40800000, 0xC0800000}));
  // After 0 the third run writes 0 to 0x2300 again, so the encoder is not started.
  EXPECT_EQ(ValuesOf(0, 0x2300), (std::vector<uint32_t>{0, 1, 0}));
  EXPECT_EQ(Runs().Runs(0, 0), 3);
  Runs().ClearWrites();
  Run({"Z", "q", "Z", "q"});
  EXPECT_EQ(ValuesOf(0, 0x2280), (std::vector<uint32_t>{0x40000000, 0xC0000000, 0x40800000, 0xC0800000}))
      << "kept from one run to the next, not from the last stay";
  const std::vector<uint32_t> setup = ValuesOf(1, 0x2204);
  ASSERT_EQ(setup.size(), 4u);
  EXPECT_EQ(setup[0], 0x110u);
  EXPECT_EQ(setup[1] & ~1u, 0x100u) << "the field bit inverted";
}

}  // namespace
