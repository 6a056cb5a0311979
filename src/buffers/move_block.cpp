// "Test Move Block:": a counting pattern into picture memory, and the move generator
// set up for a bandwidth test, for moves of a restored picture to where a codec channel
// plays it from, and stopped.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "access/genlock_waits.h"
#include "access/host_buffer.h"
#include "access/host_play_rec.h"
#include "access/host_qmm.h"
#include "base/numtext.h"
#include "buffers/buffer_tests.h"
#include "buffers/move_gen.h"
#include "buffers/pic_restore.h"
#include "buffers/settings.h"
#include "platform/io.h"

namespace {

// An entry of the generator's list: source, destination and count, written in that
// order; a negative address is not written.
struct MbMove {
  int64_t source, dest;
  int count;
};

constexpr int kMbLine = 50;                // the vertical count each field's moves wait for
constexpr uint16_t kMbField0 = 0x90, kMbField1 = 0x80;
constexpr int kMbPatternLongs = 256, kMbPatternBursts = 8, kMbCopies = 1023;
constexpr uint32_t kMbPatternAt = 0x1000;
constexpr uint32_t kMbBwSource = 0x1000, kMbBwDest = 0x5000;
constexpr int kMbBwFull = 625, kMbBwLast = 475, kMbBwFullMoves = 15;
constexpr uint32_t kMbPicAt = 0x197000, kMbPlayAt = 0x1B7000;
constexpr int kMbPicBursts = 0x800;
constexpr int kMbPicModule = 1, kMbPicChannel = 0;
constexpr int kMbLoopMode = 2;
constexpr int kMbBlankRow = 18, kMbBlanks = 64;

void MbWrite(const MbMove& m) {
  if (m.source >= 0) WrQmm32(kMovSource, int32_t(m.source));
  if (m.dest >= 0) WrQmm32(kMovDest, int32_t(m.dest));
  WrQmm16(kMovCount, m.count);
}

// The moves of field 0 after line 50, then the same in field 1.
void MbFieldSequence(std::span<const MbMove> moves) {
  Glk_WaitVcntFld(0, kMbLine);
  WrQmm16(kMovControl, kMbField0);
  for (const MbMove& m : moves) MbWrite(m);
  Glk_WaitVcntFld(1, kMbLine);
  WrQmm16(kMovControl, kMbField1);
  for (const MbMove& m : moves) MbWrite(m);
}

void MbWritePattern() {
  std::array<int32_t, kMbPatternLongs> longs{};
  for (int k = 0; k < kMbPatternLongs; ++k) longs[size_t(k)] = k;
  WrHbuf(kMbPatternAt, kMbPatternBursts, longs);
  plat::Screen& s = plat::Scr();
  for (int i = 1; i <= kMbCopies; ++i) {
    s.Locate(1, 70);
    s.Print(Hex(uint32_t(i), 8));
    WrHbufDpr(kMbPatternAt + uint32_t(kMbPatternBursts * i), kMbPatternBursts);
    if (!plat::Inkey().empty()) return;
  }
}

// The bandwidth test: one source and destination, then in each field the counts alone.
void MbSetupBw() {
  WrQmm32(kMovSource, int32_t(kMbBwSource));
  WrQmm32(kMovDest, int32_t(kMbBwDest));
  std::array<MbMove, kMbBwFullMoves + 1> counts{};
  counts.fill({-1, -1, kMbBwFull});
  counts.back().count = kMbBwLast;
  MbFieldSequence(counts);
}

void MbSetupGen() {
  static constexpr MbMove kMoves[] = {{0x1000, 0x5000, 4}, {0x1000 | kMovFlag, 0x6000, 4}};
  MbFieldSequence(kMoves);
}

void MbStopGen() {
  static constexpr MbMove kMoves[] = {{kMovFlag, -1, 0}};
  MbFieldSequence(kMoves);
}

// The picture restored on module 1, moved by the generator, played from the destination.
void MbPlay(const std::string& file, std::span<const MbMove> moves) {
  int lc = 0;
  RestorePicTbl(file, kMbPicAt, kMbPicModule, kMbPicChannel, lc, 0, 0);
  MbFieldSequence(moves);
  CodPlay(kMbPicModule, kMbPicModule, 1, kMbPlayAt, 0, kMbLoopMode);
}

void MbPlayMix() {
  static constexpr MbMove kMoves[] = {{kMbPicAt | kMovFlag, kMbPlayAt, kMbPicBursts}};
  MbPlay("j-mix8.f3m", kMoves);
}

void MbPlayPic() {
  static constexpr MbMove kMoves[] = {{kMbPicAt, kMbPlayAt, kMbPicBursts},
                                      {kMbPlayAt | kMovFlag, kMbPicAt, kMbPicBursts}};
  MbPlay("j-pic8.f3m", kMoves);
}

void MbStatus() {
  plat::Screen& s = plat::Scr();
  do {
    Glk_WaitVcntAny(kMbLine);
    int status = 0;
    RdQmm16(kMovControl, status);
    s.PrintLine("status:" + StrS(status));
  } while (plat::Inkey().empty());
}

void MbBlankLine() {
  plat::Screen& s = plat::Scr();
  s.Locate(kMbBlankRow, 1);
  s.PrintLine(std::string(kMbBlanks, ' '));
}

constexpr MenuRow kMbRows[] = {
    {0, 1, "Test Move Block:"},
    {0, 1, "----------------"},
    {0, 1, ""},
    {0, 1, "0 Wr pattern"},
    {0, 1, "1 Setup Gen (BW test)"},
    {0, 1, "2 Setup Gen"},
    {0, 1, "3 Stop MovGen"},
    {0, 1, "4 Play jpg @ dest add (src -> dest)"},
    {0, 1, "5 Play jpg @ dest add (src -> dest and dest -> src)"},
    {0, 1, "S Read MovGen status"},
    {0, 1, "Q quit"},
};

constexpr MenuKey<> kMbKeys[] = {
    {{"0"}, MENU_CALL(MbWritePattern)},
    {{"1"}, MENU_CALL(MbSetupBw)},
    {{"2"}, MENU_CALL(MbSetupGen)},
    {{"3"}, MENU_CALL(MbStopGen)},
    {{"4"}, MENU_CALL(MbPlayMix)},
    {{"5"}, MENU_CALL(MbPlayPic)},
    {{"s", "S"}, MENU_CALL(MbStatus)},
    {{"q", "Q"}, MENU_QUIT},
};

constexpr Menu<> kMbMenu{.rows = kMbRows, .keys = kMbKeys, .afterKey = [](MenuNoState&) { MbBlankLine(); }};

}  // namespace

std::span<const MenuKey<>> MoveBlockKeys() { return kMbKeys; }

void TestMoveBlock() { RunMenu(kMbMenu); }
