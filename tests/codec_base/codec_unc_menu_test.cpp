// The uncompressed picture menu: its screen, which routine each key reaches, nMB by the
// standard, the encode and decode of whole pictures, the picture files, the real-time
// loops' set-up and the selection it restores.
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

using UcBytes = std::vector<uint8_t>;
using UcEntries = std::vector<sim::CodecXferLists::Entry>;

class CodecUncMenuTest : public CodecBaseTest {
 protected:
  // The base set-up runs first and the standard is chosen after it, so each test starts at
  // standard 3 unless it sets its own.
  void SetUp() override {
    CodecBaseTest::SetUp();
    G.gOutNewStd = 3;  // 1080i50
  }
  // Feeds the keys and expects the menu to throw KeysExhausted at its next key wait. The menu
  // never returns, so the screen and the values stay as the last key left them for the checks that
  // follow.
  void RunUntilWait(std::initializer_list<std::string> keys) {
    Press(keys);
    EXPECT_THROW(Tq27n_CodecUncMenu(), plat::KeysExhausted);
  }
  // Adds a "q" so that the menu leaves and returns. It then checks that every key was taken, so a
  // key the menu ignored, or a prompt that read fewer keys than given, fails the test.
  void Run(std::initializer_list<std::string> keys) {
    Press(keys);
    Press({"q"});
    Tq27n_CodecUncMenu();
    EXPECT_EQ(Keys().Left(), 0u);
  }
  // The dereference is unchecked, so the simulator must hold a CodecRuns part.
  sim::CodecRuns& Runs() { return *Sim().Find<sim::CodecRuns>(); }
  // Returns, in order and with repeats kept, every value logged for one address of module m, so
  // the tests compare exact write sequences.
  std::vector<uint32_t> ValuesOf(int m, uint32_t address) {
    std::vector<uint32_t> out;
    for (const sim::CodecRuns::Write& w : Runs().Writes(m))
      if (w.address == address) out.push_back(w.value);
    return out;
  }
  // Returns true if any of modules 0 to 7 logged a write to an address other than 0x2238. Writes
  // to 0x2238 alone therefore count as no run at all.
  bool AnyRunWrites() {
    for (int m = 0; m < 8; ++m)
      for (const sim::CodecRuns::Write& w : Runs().Writes(m))
        if (w.address != 0x2238) return true;
    return false;
  }
  // The first n bytes of the simulator's input pattern for one part, against which saved files and
  // decoded pictures are compared.
  UcBytes Input(int part, size_t n) {
    UcBytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = sim::CodecRuns::InputByte(part, uint32_t(i));
    return b;
  }
  // Reads the whole file from the program directory. If the file cannot be opened, nothing is
  // streamed and the result is empty, so the size assertion fails first.
  UcBytes FileBytes(const std::string& name) {
    std::ifstream in(progDir_ + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const std::string t = s.str();
    return UcBytes(t.begin(), t.end());
  }
  // at() throws for an index past the table, which is why callers assert the entry count before
  // reading entries.
  UcBytes Dir(size_t i) {
    const auto& e = Sim().Find<sim::HostServices>()->CodecDirTable().entries.at(i);
    return UcBytes(e.begin(), e.end());
  }
};

TEST_F(CodecUncMenuTest, ScreenAndKeys) {
  RunUntilWait({});
  EXPECT_TRUE(MatchesSnapshot(Screen(), "codec_base/snapshots/codec_unc_menu.txt"));
  // With no keys, the standard field reads 3. The nMB field at column 41 reads 0x0FF0, the value
  // for standard 3 with the intra flag at its default of 1.
  EXPECT_EQ(Text(1, 27, 7), "3OFF   ");
  EXPECT_EQ(Text(1, 41, 4), "0FF0");
  // Both "d" and "F" reach UcDecode, and F1 and Ctrl-F4 share one handler. The entry for "b"
  // expects it to reach no handler at all.
  ExpectKeysReach(CodecUncMenuKeys(), {{"0", "UcSetChannel"},
                                       {"A", "UcSetChannel"},
                                       {plat::KeyCode(KeyF1), "CodSelectModuleKey"},
                                       {plat::KeyCode(KeyCtrlF4), "CodSelectModuleKey"},
                                       {plat::KeyCode(KeyF9), "VSelMod"},
                                       {"i", "UcToggleIntra"},
                                       {"N", "UcInterpolMode"},
                                       {"z", "UcCodecMode"},
                                       {"S", "UcSavePicture"},
                                       {"g", "UcGetPicture"},
                                       {"U", "UcCodBufView"},
                                       {"t", "UcTestPoint"},
                                       {"w", "CodWriteFpga32"},
                                       {"R", "UcReadFpga"},
                                       {"e", "UcEncode"},
                                       {"*", "UcDecodeVideo"},
                                       {"J", "UcLive1080p"},
                                       {"k", "UcGrab4K"},
                                       {"P", "UcPlayMode"},
                                       {"d", "UcDecode"},
                                       {"F", "UcDecode"},
                                       {"L", "UcLoopEncode"},
                                       {"m", "UcLoopDecode"},
                                       {"C", "UcRealTime1"},
                                       {"x", "UcRealTime3"},
                                       {"Y", "UcFixedHostTransfer"},
                                       {"h", "UcDumpHbuf"},
                                       {"q", "UcLeave"},
                                       {plat::KeyCode(KeyEsc), "UcLeave"},
                                       {"b", ""}});
}

// At standard 3, intra 0 doubles nMB from 0x0FF0 to 0x1FE0. At 1080p50 the flag is held at 0, so
// nMB stays 0x1FE0. Standard 5 gives 0x0E10, and 0x31 is refused with an error.
TEST_F(CodecUncMenuTest, MacroblocksFollowTheStandardAndTheIntraFlag) {
  RunUntilWait({"I"});
  EXPECT_EQ(Text(1, 41, 4), "1FE0");
  EXPECT_EQ(Text(10, 52, 1), "0");
  // Each entry starts again at intra 1: the two toggles take it to 0 and back to 1.
  RunUntilWait({"i", "i"});
  EXPECT_EQ(Text(1, 41, 4), "0FF0");
  EXPECT_EQ(Text(10, 52, 1), "1");

  G.gOutNewStd = 7;  // 1080p50
  RunUntilWait({"I"});
  EXPECT_EQ(Text(1, 41, 4), "1FE0");
  EXPECT_EQ(Text(10, 52, 1), "0") << "forced off, and I does nothing";
  G.gOutNewStd = 5;
  RunUntilWait({});
  EXPECT_EQ(Text(1, 41, 4), "0E10");

  G.gOutNewStd = 0x31;  // 625i, UHD mode 3
  RunUntilWait({"x", "y", "z"});  // each pass waits on the error line: two passes
  EXPECT_EQ(Errors(), std::vector<std::string>(2, "nMB - Std not managed! 1"));
  EXPECT_EQ(Text(1, 41, 4), "0000") << "the last nMB: none before";
  EXPECT_EQ(Text(1, 27, 8), "314K 2SI");
}

TEST_F(CodecUncMenuTest, ValuesAndTheSelectionRestored) {
  // The menu selects all modules at entry (shown as "*") and gives back the caller's selection of
  // 2 on leaving.
  VSelMod(2);
  RunUntilWait({"F4", "2", "n", "6", "Enter", "Z", "a5", "Enter"});
  EXPECT_EQ(Text(4, 10, 4), " 2  ");
  EXPECT_EQ(Text(5, 11, 1), "4");
  EXPECT_EQ(Text(11, 53, 1), "6");
  EXPECT_EQ(Text(14, 18, 2), "A5");
  EXPECT_EQ(Text(21, 70, 3), Hex(uint32_t(G.gSelModPort), 3));
  // The value typed after "n" reaches register 0x184C of module 3, the one F4 chose. F-key n
  // selects module n-1, which the screen shows as n.
  EXPECT_EQ(Regs().Reg(3, 0x184C, 1), 6u);
  // A fresh entry shows channel -1 and all modules again; nothing chosen in the previous entry
  // carries over.
  RunUntilWait({});
  EXPECT_EQ(Text(4, 10, 4), "-1  ");
  EXPECT_EQ(Text(5, 11, 1), "*") << "all modules selected at entry";
  Regs().SetReg(5, 0x1180, 4, 0xABCD0123);
  // F6 selects module 5, and "R" reads four bytes at 0x1180. The value appears in row 1 at column
  // 60.
  RunUntilWait({"F6", "R", "1180", "Enter"});
  EXPECT_EQ(Text(1, 60, 8), "ABCD0123");
  // Choosing a channel blanks the register field.
  RunUntilWait({"0"});
  EXPECT_EQ(Text(1, 60, 8), "        ");

  VSelMod(2);
  Press({"F6", "Esc"});
  Tq27n_CodecUncMenu();
  EXPECT_EQ(G.nMod, 2) << "Esc restores the selection of entry";
  // The test point writes 0x0F at 0x1004 and the typed value 12 at 0x233C of module 0, even though
  // F6 had selected module 5.
  Run({"F6", "t", "12", "Enter"});
  EXPECT_EQ(G.nMod, 2);
  EXPECT_EQ(Regs().Reg(0, 0x1004, 1), 0x0Fu) << "the test point on module 0";
  EXPECT_EQ(ValuesOf(0, 0x233C), (std::vector<uint32_t>{12}));
}

TEST_F(CodecUncMenuTest, AnEncodedPictureIsSavedAndDecoded) {
  // Encoding writes the mode words 0x20 and 0x21. It also writes two words whose upper half is nMB
  // 0x0FF0, 0x0FF00002 and 0x0FF00003.
  Run({"F1", "0", "E"});
  EXPECT_EQ(Runs().Runs(0, 0), 1);
  EXPECT_EQ(ValuesOf(0, 0x2200), (std::vector<uint32_t>{0x20, 0x21}));
  EXPECT_EQ(ValuesOf(0, 0x2208), (std::vector<uint32_t>{0x100})) << "the MB intra flag";
  EXPECT_EQ(ValuesOf(0, 0x2300), (std::vector<uint32_t>{0x0FF00002, 0x0FF00003}));
  RunUntilWait({"F1", "0", "S", "Ins", "pict", "Enter"});
  const size_t part = 0xFF000;
  // The file holds part 0 followed by part 1, each 0xFF000 bytes and each equal to the simulator's
  // input pattern.
  const UcBytes file = FileBytes("pict.cbu");
  ASSERT_EQ(file.size(), 2 * part);
  EXPECT_TRUE(UcBytes(file.begin(), file.begin() + part) == Input(0, part));
  EXPECT_TRUE(UcBytes(file.begin() + part, file.end()) == Input(1, part));

  // Decoding the channel's buffers reads back the same picture.
  Run({"F1", "0", "D"});
  // The decode on module 0, channel 0 gives back both parts of the encoded input unchanged.
  const sim::CodecRuns::Picture& out = Runs().Decoded(0, 0);
  EXPECT_TRUE(out.part0 == Input(0, part));
  EXPECT_TRUE(out.part1 == Input(1, part));
  EXPECT_EQ(Regs().Reg(0, 0x1800, 1), 0x80u);
}

TEST_F(CodecUncMenuTest, AllChannelsInUhdModeSplitThePicture) {
  G.gOutNewStd = 0x33;
  // F2 picks module 1, "i" sets intra to 0, and the value 0x40 typed after "Z" fills the low byte
  // of the words 0x1EF00040 and 0x1EF00041.
  Run({"F2", "i", "Z", "40", "Enter", "E", "D"});
  // Intra 0: nMB 0x1FE0; channel 0 the picture less 0xF0 blocks.
  EXPECT_EQ(ValuesOf(1, 0x2300), (std::vector<uint32_t>{0x1EF00040, 0x1EF00041, 0x1EF00040, 0x1EF00041}));
  EXPECT_EQ(ValuesOf(1, 0x2B00), (std::vector<uint32_t>{0x1FE00040, 0x1FE00041, 0x1FE02140, 0x1FE02141}));
  EXPECT_EQ(ValuesOf(1, 0x3B00), (std::vector<uint32_t>{0x1FE00040, 0x1FE00041, 0x1FE06540, 0x1FE06541}));
  EXPECT_EQ(ValuesOf(1, 0x3208), (std::vector<uint32_t>{0x43}));
  EXPECT_EQ(ValuesOf(1, 0x1A00), (std::vector<uint32_t>{0x20, 0x21, 0, 1}));
  EXPECT_EQ(ValuesOf(1, 0x3A80), (std::vector<uint32_t>{0x41800000, 0xC1800000, 0x1800000, 0x81800000}));
  EXPECT_EQ(Regs().Reg(1, 0x1848, 4), 0u) << "decode reference -1 at intra 0";

  // Clears the log so that the following checks see only the writes of the next run.
  Runs().ClearWrites();
  Run({"F2", "F"});
  // Of each pair, only the second word has bit 31 set.
  EXPECT_EQ(ValuesOf(1, 0x3A80), (std::vector<uint32_t>{0, 0x80000000})) << "the common data of channel 0";
  EXPECT_EQ(ValuesOf(1, 0x3A84), (std::vector<uint32_t>{0x400000, 0x80400000}));
}

TEST_F(CodecUncMenuTest, OneRecorderAndThreePlayers) {
  auto& dir = Sim().Find<sim::HostServices>()->CodecDirTable();
  const sim::CodecXferLists& lists = *Sim().Find<sim::CodecXferLists>();
  VSelMod(5);
  // "X" takes the number of players (3), and the "q" pressed during the loop stops it. Run then
  // adds the "q" that leaves the menu.
  Run({"0", "X", "3", "Enter", "q"});  // the key ends the loop at its first status wait
  EXPECT_TRUE(Shown("Loop real time 1 x encode / 3 x decode"));
  EXPECT_TRUE(Shown("nMB: 0xFF0"));
  ASSERT_EQ(dir.entries.size(), 4u);
  EXPECT_EQ(dir.rows, 1);
  // 00000000, 10000000, A0000000, 30000000 (module bit 0 in byte 4, bits 1 and 2 in byte
  // 3 beside the direction).
  const UcBytes route[] = {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 1}, {0, 0, 0, 0x84, 0}, {0, 0, 0, 0x04, 1}};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Dir(i), route[i]) << i;
  // IniG on C towards the encoder, on A, B and D from the decoder, each selected first.
  EXPECT_EQ(Regs().Reg(2, 0x1800, 1), 0u);
  for (int m : {0, 1, 3}) EXPECT_EQ(Regs().Reg(m, 0x1800, 1), 0x80u) << m;
  EXPECT_EQ(Regs().Reg(4, 0x1800, 1), 0u) << "only the first four";
  // The players' lists (selector -21: modules 0, 1, 3 and 5 to 7), the recorder's.
  for (int m : {0, 1, 3, 5, 7}) EXPECT_EQ(lists.Get(m, false, 1).entries, (UcEntries{{0, 0x1FE000}})) << m;
  EXPECT_TRUE(lists.Get(2, false, 1).entries.empty());
  EXPECT_EQ(lists.Get(2, true, 0).entries, (UcEntries{{0, 0x401FE000}}));
  EXPECT_EQ(Runs().Runs(2, 0), 1);
  EXPECT_EQ(Runs().Runs(3, 0), 1);
  EXPECT_EQ(G.nMod, 5) << "the selection of entry";

  // An answer outside 1 to 4 writes nothing.
  Start("");
  G.gOutNewStd = 3;
  // "C" with 5 and "X" with 0 are refused at the first answer. "C" with 1 is refused at its second
  // answer, 9.
  Run({"C", "5", "Enter", "X", "0", "Enter", "C", "1", "Enter", "9", "Enter"});
  EXPECT_FALSE(AnyRunWrites());
  EXPECT_TRUE(Sim().Find<sim::CodecXferLists>()->Get(0, true, 0).entries.empty());
}

TEST_F(CodecUncMenuTest, OneRecorderAndOnePlayer) {
  Start("codec.run.reads = 0");
  G.gOutNewStd = 7;  // 1080p50: mode words 0x40 and 0x41, a picture per transfer
  auto& dir = Sim().Find<sim::HostServices>()->CodecDirTable();
  const sim::CodecXferLists& lists = *Sim().Find<sim::CodecXferLists>();
  // "C" asks for the recorder's module and then the player's, counting from 1: the answer 2 gives
  // module 1 and the answer 4 gives module 3.
  Run({"0", "C", "2", "Enter", "4", "Enter", "C", "q"});
  EXPECT_EQ(lists.Get(3, false, 0).entries, (UcEntries{{0, 0x1FE000}}));
  EXPECT_EQ(lists.Get(1, true, 1).entries, (UcEntries{{0, 0x401FE000}}));
  ASSERT_EQ(dir.entries.size(), 2u);
  EXPECT_EQ(Dir(0), (UcBytes{0, 0, 0, 0x80, 1}));  // 0x90000000
  EXPECT_EQ(Dir(1), (UcBytes{0, 0, 0, 0x04, 1}));  // 0x30000000
  EXPECT_EQ(ValuesOf(3, 0x2300), (std::vector<uint32_t>{0x1FE00040, 0x1FE00041, 0x1FE00040, 0x1FE00041}));
  // Module 1 ran twice, so each pair of list words appears twice.
  EXPECT_EQ(ValuesOf(1, 0x2284), (std::vector<uint32_t>{0x401FE000, 0xC01FE000, 0x401FE000, 0xC01FE000}));
  EXPECT_EQ(Runs().Runs(1, 0), 2);
  // Each module gets one write at 0x233C: 0 on the recorder, module 1, and 3 on the player, module
  // 3.
  EXPECT_EQ(ValuesOf(1, 0x233C), (std::vector<uint32_t>{0}));
  EXPECT_EQ(ValuesOf(3, 0x233C), (std::vector<uint32_t>{3}));

  // The fixed set-up between modules 0 and 1; the saves then name module 1.
  Run({"Y"});
  EXPECT_EQ(lists.Get(0, true, 1).entries, (UcEntries{{0, 0x401FE000}}));
  // 0xFF000 equals the part size of the picture file saved in the earlier test.
  EXPECT_EQ(Regs().Reg(1, 0x1200, 4), 0xFF000u);
  EXPECT_EQ(Dir(0), (UcBytes{0, 0, 0, 0x80, 0}));
  EXPECT_EQ(Dir(1), (UcBytes{0, 0, 0, 0, 1}));
}

TEST_F(CodecUncMenuTest, LiveAndGrabSwitchTheOutputStandard) {
  G.gOutNewStd = 0x37;
  // The live key switches the output standard to 7 and writes 0 at 0x205C. The grab key puts back
  // 0x37, writes 1 at 0x205C and sets 0x1800 to 0x80.
  Run({"F1", "J"});
  EXPECT_EQ(G.gOutNewStd, 7);
  EXPECT_EQ(Regs().Reg(0, 0x1804, 1), 7u);
  EXPECT_EQ(Regs().Reg(0, 0x205C, 1), 0u);
  RunUntilWait({"F1", "K"});  // a key would end the wait of four frames
  EXPECT_EQ(G.gOutNewStd, 0x37);
  EXPECT_EQ(Regs().Reg(0, 0x1804, 1), 0x37u);
  EXPECT_EQ(Regs().Reg(0, 0x205C, 1), 1u);
  EXPECT_EQ(Regs().Reg(0, 0x1800, 1), 0x80u);
}

TEST_F(CodecUncMenuTest, LoopsTimeOutOnAStuckCodec) {
  Start("codec.run.stuck = 0xFF\ncodec.run.reads = 0");
  G.gOutNewStd = 3;
  int64_t start = -1;
  // The start >= 0 guard makes the watch act only the first time row 1 starts with "Loop DEC". It
  // then queues "y" and "q" 3000 ms later, so the stuck status has that long to run out.
  log_->watch = [&](const plat::Screen& s) {
    if (start >= 0 || !s.RowText(1).starts_with("Loop DEC")) return;
    start = NowMs();
    PressAt(start + 3000, "y");
    PressAt(start + 3000, "q");
  };
  Press({"F1", "0", "M"});
  Tq27n_CodecUncMenu();
  // The watch captures start by reference, so it is cleared before start goes out of scope.
  log_->watch = nullptr;
  EXPECT_EQ(Keys().Left(), 0u);
  ASSERT_EQ(Errors().size(), 1u);
  // The timed-out word 0x0FF00003 is the second mode word that an encode at standard 3 writes.
  EXPECT_EQ(Errors().back(), "Codec status time out: 0x0FF00003");
  EXPECT_EQ(ValuesOf(0, 0x2280), (std::vector<uint32_t>{0, 0x80000000}));
}

}  // namespace
