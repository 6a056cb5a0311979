// Default codec registers, the re-initialisation of the codec channels and the download
// mode check, against the simulated unit.
#include "codec/cod_def_regs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "../access/codec_support.h"
#include "access/mdprv_queue.h"
#include "codec/osd.h"
#include "osd_support.h"
#include "settings/global_vars.h"
#include "sim/codec_osd.h"
#include "sim/host_channels.h"

namespace {

// One write group of a module-DPRAM queue: register, DPRAM and bytes.
struct Group {
  // `reg` is the low 11 bits of a group's address word and `dpram` is bits 14 and up.
  int reg, dpram;
  std::vector<int> bytes;
  bool operator==(const Group&) const = default;
};

// Parses a queue byte stream into groups. Each group has a little-endian address word, a count in
// the low 6 bits of the third byte, and then that many data bytes. Register 12 on DPRAM 1 for all
// modules is word 0x780C, bytes 0C 78. Parsing stops once fewer than 3 bytes remain.
std::vector<Group> Groups(const std::vector<uint8_t>& q) {
  std::vector<Group> out;
  for (size_t i = 0; i + 3 <= q.size();) {
    const int word = q[i] | q[i + 1] << 8, n = q[i + 2] & 0x3F;
    // Bits 11 to 13 select the modules, and 7 is required in every group.
    EXPECT_EQ(word >> 11 & 7, 7) << "every module";
    Group g{word & 0x7FF, word >> 14, {}};
    for (int k = 0; k < n; ++k) g.bytes.push_back(q[i + 3 + size_t(k)]);
    out.push_back(g);
    i += 3 + size_t(n);
  }
  return out;
}

class CodDefRegsTest : public CodecTest {
 protected:
  sim::HostChannels& Channels() { return *Sim().Find<sim::HostChannels>(); }
  sim::CodecOsd& Osd() { return *Sim().Find<sim::CodecOsd>(); }
  // The single-register queues sent from the first on, as (register, value) on DPRAM 0.
  std::vector<std::pair<int, int>> SingleWrites(size_t first, size_t count) {
    std::vector<std::pair<int, int>> out;
    const auto& qs = Channels().Queues();
    for (size_t i = first; i < qs.size() && i < first + count; ++i) {
      const std::vector<Group> g = Groups(qs[i].entries);
      EXPECT_EQ(qs[i].flag, 0);
      EXPECT_FALSE(g.empty());
      if (!g.empty()) out.push_back({g[0].reg, g[0].bytes.at(0)});
    }
    return out;
  }
  // These values reappear in the expected writes: 0x05 goes to register 11, `gCodJxSel` 0x1234
  // splits into register 2 = 0x34 and register 3 = 0x12, and 0x3E goes to register 995.
  void CodecSettings() {
    G.gCodExtReg = 0x20;
    G.gCodMpgReg = 0x80;
    G.gCodVancReg = 0x05;
    G.gCodJxSel = 0x1234;
    G.gCod3E3Reg = 0x3E;
    G.gNmmNbrDpr = 1;
  }
};

using Writes = std::vector<std::pair<int, int>>;

TEST_F(CodDefRegsTest, DefaultRegistersGoOutOneQueueEachInOrderAndTheLastOneTwice) {
  CodecSettings();
  struct Case {
    int n4m, outStd;
    // Without N4M three rows are written. With N4M only register 1013 is written, with 4 or 12
    // depending on the output standard.
    Writes head;  // the generation rows
    int reg0;
  } cases[] = {
      {0, 0x00, {{1012, 0xD8}, {1013, 0x5C}, {1015, 0xF2}}, 12},
      {0, 0x12, {{1012, 0xD8}, {1013, 0x5C}, {1015, 0xF2}}, 17},
      {1, 0x02, {{1013, 4}}, 12},
      {1, 0x13, {{1013, 12}}, 17},
      {1, 0x35, {{1013, 12}}, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("N4M " + std::to_string(c.n4m) + " std 0x" + std::to_string(c.outStd));
    // Queues are counted first so only those sent by this call are compared. 99 is simply more
    // than one call sends.
    const size_t before = Channels().Queues().size();
    G.gEnN4M = c.n4m;
    G.gOutNewStd = c.outStd;
    SetCodDefRegs();
    Writes expected = c.head;
    // These twelve writes follow the generation rows in every case, ending with register 993
    // repeated.
    const Writes both = {{996, 0xFF}, {997, 0xFF}, {992, 0x20}, {993, 0x80}, {11, 0x05}, {0, c.reg0},
                         {2, 0x34},   {3, 0x12},   {995, 0x3E}, {992, 0x20}, {993, 0x80}, {993, 0x80}};
    expected.insert(expected.end(), both.begin(), both.end());
    EXPECT_EQ(SingleWrites(before, 99), expected);
    for (int m = 0; m < 8; ++m) {
      // Besides being queued, registers 0 and 3 must end up in DPRAM 0 of all 8 modules.
      EXPECT_EQ(Channels().DprReg(m, 0, 0), c.reg0);
      EXPECT_EQ(Channels().DprReg(m, 0, 3), 0x12);
    }
  }
  // Default registers are written without drawing any screen.
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(CodDefRegsTest, BitFiveOfTheExtendedRegisterSetsTheLengthUnitsLoopModeAndIncrement) {
  G.gNmmNbrDpr = 1;
  // 0x20 sets only bit 5, giving ExtLC 1, loop mode 5 and increment 0x4000. 0xDF clears only bit
  // 5, giving 0, 3 and 0x1000.
  G.gCodExtReg = 0x20;
  SetCodDefRegs();
  EXPECT_EQ(G.gCodExtLC, 1);
  EXPECT_EQ(G.gCodLpMd, 5);
  EXPECT_EQ(G.gCodAddInc, 0x4000);
  G.gCodExtReg = 0xDF;
  SetCodDefRegs();
  EXPECT_EQ(G.gCodExtLC, 0);
  EXPECT_EQ(G.gCodLpMd, 3);
  EXPECT_EQ(G.gCodAddInc, 0x1000);
}

TEST_F(CodDefRegsTest, FullReinitOnGeneration4SendsItsCommandsInOrderThenTheDisplayThenWaitsFourFrames) {
  Install("trace = trace.txt");
  const std::string font = WriteFont(progDir_, kOsdFontSd, kOsdFontBytes);
  CodecSettings();
  G.gEnN4M = 1;
  G.gEnQ3M = 3;
  G.gMod0 = 0, G.gMod1 = 7;
  G.gNmmFwOpMode = 2;
  G.gOutNewStd = 0x12;
  G.g50Hz = 1;
  G.gCodTzKb = 80000;
  G.gCodSfMin = 0x0102;
  G.gCodn64p = 3;
  G.gSelMvpOut = 1;
  G.gMixEffect = 0x55;
  std::vector<std::vector<uint8_t>> cmd72;
  // The hook keeps the first 40 bytes of each 0x72 request. It pokes 1 at bytes 16 to 23, one per
  // module, and returns 0 so the call succeeds.
  Host().On(0x72, [&cmd72](sim::Unit& u) {
    cmd72.emplace_back(u.Memory(), u.Memory() + 40);
    for (uint32_t m = 0; m < 8; ++m) u.Poke(16 + m, 1, 0);
    return uint8_t(0);
  });

  // Taken before the call for the timing check.
  const int64_t start = NowMs();
  EXPECT_EQ(Full_Reinit_Ch(), 0);

  // The commands, in order; then the display's ports only, then the genlock's only.
  const std::vector<std::string> trace = TraceLines("trace.txt");
  // A trace line begins with a five-digit hex offset. Lines starting with "# " are notes and yield
  // -1, which no port check accepts.
  auto offset = [](const std::string& l) { return l.rfind("# ", 0) == 0 ? -1 : std::stoi(l.substr(0, 5), nullptr, 16); };
  auto osdPort = [](int off) {
    // Bit 0 is cleared so both bytes of a 16-bit display port count.
    const int p = (off - 0x1B000) & ~1;
    return off >= 0x1B000 && (p == 0x306 || p == 0x308 || p == 0x30A || p == 0x320 || p == 0x322 || p == 0x328 ||
                              p == 0x32A || p == 0x330 || p == 0x332);
  };
  std::vector<std::string> commands;
  size_t firstOsd = trace.size(), lastOsd = 0;
  for (size_t i = 0; i < trace.size(); ++i) {
    if (trace[i].rfind("# CMD ", 0) == 0) {
      commands.push_back(trace[i].substr(6, 2));
      // `firstOsd` still equal to the trace size means no display access has been seen yet.
      EXPECT_EQ(firstOsd, trace.size()) << "a command after the display began: " << trace[i];
    }
    if (osdPort(offset(trace[i]))) {
      firstOsd = std::min(firstOsd, i);
      lastOsd = i;
    }
  }
  // Expected order: one 72, thirteen A9, an A3, then two more A9.
  std::vector<std::string> expected = {"72"};
  for (int i = 0; i < 13; ++i) expected.push_back("A9");
  expected.insert(expected.end(), {"A3", "A9", "A9"});
  EXPECT_EQ(commands, expected);
  ASSERT_LT(firstOsd, lastOsd);
  // The display span must hold only writes to display ports, with nothing else in between.
  for (size_t i = firstOsd; i <= lastOsd; ++i)
    EXPECT_TRUE(osdPort(offset(trace[i])) && trace[i].find(" W ") != std::string::npos) << trace[i];
  size_t genlockReads = 0;
  // After the display, only offsets 0x1B300 and 0x1B301 may appear. Reads of 0x1B300 are counted
  // as the genlock wait.
  for (size_t i = lastOsd + 1; i < trace.size(); ++i) {
    const int off = offset(trace[i]);
    EXPECT_TRUE(off == 0x1B300 || off == 0x1B301) << trace[i];
    genlockReads += off == 0x1B300;
  }
  EXPECT_GT(genlockReads, 0u);
  EXPECT_GE(NowMs() - start, 120) << "four frames of 625i: at least three whole frames";

  // The channel initialisation of generation 4: operation 41, mode, standard twice.
  ASSERT_EQ(cmd72.size(), 1u);
  // Byte 4 is the module mask. Bytes 8 to 16 carry operation 41, mode 2 and the standard 0x12 at
  // bytes 12 and 16.
  EXPECT_EQ(cmd72[0][4], 0xFF) << "every module";
  EXPECT_EQ(std::vector<uint8_t>(cmd72[0].begin() + 8, cmd72[0].begin() + 17),
            (std::vector<uint8_t>{41, 0, 2, 0, 0x12, 0, 0, 0, 0x12}));

  // The default registers, then one queue of the mix, rate and phase registers on both
  // DPRAMs of mode 2.
  const auto& qs = Channels().Queues();
  // Thirteen single-register default queues with flag 0 come first, then one combined queue with
  // flag 1.
  ASSERT_EQ(qs.size(), 14u);
  EXPECT_EQ(SingleWrites(0, 13).front(), (std::pair<int, int>{1013, 12}));
  EXPECT_EQ(qs[13].flag, 1);
  std::vector<Group> want;
  // Multi-byte values are low byte first. {0x35, 0x0C} is 3125, and {2, 1} is `gCodSfMin` 0x0102.
  // Each register is sent on DPRAM 0 and then on DPRAM 1.
  const std::vector<std::pair<int, std::vector<int>>> regs = {
      {24, {0, 0x40, 0, 0}}, {30, {2, 0}},     {1008, {0x20, 0x80, 0x80}}, {12, {0x35, 0x0C}},
      {1016, {2, 1}},        {28, {3}},        {24, {0, 0x40}},            {16, {0, 0}},
      {6, {0, 0}},
  };
  for (const auto& [reg, bytes] : regs)
    for (int d = 0; d < 2; ++d) want.push_back({reg, d, bytes});
  EXPECT_EQ(Groups(qs[13].entries), want) << "Tz 80000000 / 64 / 8 / 50 = 3125";
  EXPECT_EQ(Channels().DprReg(6, 1, 13), 0x0C);
  EXPECT_EQ(Channels().StatusRequests(), 1) << "the send waited for the previous queue";
  EXPECT_EQ(Channels().OutCtrl(0xFF), 0xFF00);
  EXPECT_EQ(G.gOutCtrlWord, 0xFF00);
  // `gMixEffect` is set to 0x55 above, so the re-initialisation must have cleared it.
  EXPECT_EQ(G.gMixEffect, 0);

  // The display: the whole font, the layout and the plain labels (mode 2) everywhere.
  for (int m = 0; m < 8; ++m) {
    const sim::CodecOsd::Fpga& f = Osd().Of(m);
    EXPECT_EQ(std::string(f.font.begin(), f.font.end()), font) << m;
    EXPECT_EQ(f.fontTaken, kOsdFontBytes);
    EXPECT_EQ(Osd().LastLayout(m), std::vector<uint8_t>(OsdLayoutMain.begin(), OsdLayoutMain.end()));
    EXPECT_EQ(Osd().Codes(m, 4, 265, 4), std::string("Zov") + char('A' + m));
    EXPECT_EQ(f.banks[0].enable, 1);
  }
  // A background of 12 at row 24 would be a reported problem, and none may appear.
  for (const Frames::Shot& shot : frames_->shots) EXPECT_NE(shot.At(24, 2).bg, 12) << "nothing to report";
}

TEST_F(CodDefRegsTest, FullReinitLabelsModeZeroWithTAndReturnsTheWaitsResult) {
  WriteFont(progDir_, kOsdFontSd, kOsdFontBytes);
  G.gEnN4M = 1;
  G.gEnQ3M = 3;
  G.gNmmFwOpMode = 0;
  EXPECT_EQ(Full_Reinit_Ch(), 0);
  // Mode 0 gives a label with blanks around ZovA instead of the mode-2 label.
  EXPECT_EQ(Osd().Codes(0, 1, 264, 6), std::string("\x20ZovA\x20", 6)) << "the N4M labels of \"/T\"";

  Press({"x"});
  // The pressed key ends the frame wait with -1 and is consumed, leaving no keys.
  EXPECT_EQ(Full_Reinit_Ch(), -1) << "a key ends the wait";
  EXPECT_EQ(Keys().Left(), 0u);

  Install("genlock.counter = stopped");
  // A genlock counter that never moves also ends the wait with -1 instead of hanging.
  EXPECT_EQ(Full_Reinit_Ch(), -1) << "a genlock that does not count";
}

TEST_F(CodDefRegsTest, FullReinitOnGeneration3SendsTheChannelInitialisationPerModule) {
  WriteFont(progDir_, kOsdFontSd, kOsdFontBytes);
  G.gEnN4M = 0;
  G.gEnQ3M = 0;
  G.gMod0 = 1, G.gMod1 = 2;
  G.gNmmFwOpMode = 4;
  G.gChIni_VidMode = 6;
  G.gChIni_AudMode = 7;
  Full_Reinit_Ch();
  std::vector<int> dprv;
  // Only tunnel frames starting with 42 are the generation-3 channel initialisation. Bytes 2 to 4
  // carry the operating mode, the video mode and the audio mode.
  for (const TunnelSent& s : sent_)
    if (s.frame[0] == 42) {
      dprv.push_back(s.Module());
      EXPECT_EQ(s.frame[2], 4);
      EXPECT_EQ(s.frame[3], 6);
      EXPECT_EQ(s.frame[4], 7);
    }
  EXPECT_EQ(dprv, (std::vector<int>{1, 2}));
  // Generation 3 starts its default registers with the 1012 row, unlike N4M.
  EXPECT_EQ(SingleWrites(0, 1).at(0), (std::pair<int, int>{1012, 0xD8}));
}

TEST_F(CodDefRegsTest, OnlyModulesWhoseEpldDidNotLoadThemAreReportedForTwoSecondsEach) {
  G.gMod0 = 0, G.gMod1 = 3;
  int64_t start = NowMs();
  ChkCodDwlMode();
  EXPECT_TRUE(frames_->shots.empty());
  EXPECT_LT(NowMs() - start, 100) << "no pause";
  // Modules 0 to 3 are each asked once with a 32-byte frame that is 0x26 followed by zeros,
  // expecting 3 bytes back.
  ASSERT_EQ(sent_.size(), 4u);
  for (int m = 0; m < 4; ++m) {
    EXPECT_EQ(sent_[size_t(m)].Module(), m);
    EXPECT_EQ(sent_[size_t(m)].Out(), 32);
    EXPECT_EQ(sent_[size_t(m)].Back(), 3);
    std::vector<uint8_t> request(32, 0);
    request[0] = 0x26;
    EXPECT_EQ(sent_[size_t(m)].frame, request);
  }

  Install("codec.epld = 0xF5");
  start = NowMs();
  ChkCodDwlMode();
  EXPECT_FALSE(Shown("ChkCodDwlMode:  nMod=0"));
  // With this answer, modules 1 and 3 are reported. Two reports at two seconds each give the 4000
  // ms floor.
  EXPECT_TRUE(Shown("ChkCodDwlMode:  nMod=1 Not downloaded by EPLD!"));
  EXPECT_FALSE(Shown("ChkCodDwlMode:  nMod=2"));
  EXPECT_TRUE(Shown("ChkCodDwlMode:  nMod=3 Not downloaded by EPLD!"));
  EXPECT_GE(NowMs() - start, 4000);
  // The status row is cleared after the reports.
  EXPECT_EQ(Row(24), std::string(80, ' '));
}

}  // namespace
