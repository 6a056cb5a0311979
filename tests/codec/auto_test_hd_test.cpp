// The HD auto test pass after pass against the simulated unit: its pictures from dump
// files, the source playing, the partner recording on, the 0xAA over the three slots
// and the compares that follow; the faulty recording, the log, the keys and the
// automatic runs.
#include "codec/auto_test_hd.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "codec/codec_menus.h"
#include "codec/osd.h"
#include "codec/vcod_menu.h"
#include "base/numtext.h"
#include "frames.h"
#include "host_files.h"
#include "osd_support.h"
#include "settings/global_vars.h"
#include "sim/codec_osd.h"
#include "sim/host_audio.h"
#include "sim/host_channels.h"
#include "sim/host_cpu.h"
#include "sim/host_services.h"
#include "sim_fixture.h"

namespace {

using Start = sim::HostServices::CodecStart;

constexpr size_t kPathoBytes = 0xD8 * 128;  // LC = 0xD8 bursts
constexpr uint32_t kFlipAt = 0x400;

// The test picture: a field of 0xD8 bursts, each byte its own.
std::string Patho() {
  std::string bytes(kPathoBytes, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 13 + (i >> 7)) & 0xFF);
  return bytes;
}

class AutoTestHdTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    Install("");
  }
  // A unit of six modules with a scenario, the pictures and the settings of a run.
  void Install(const std::string& scenario) {
    InstallSim("codec.modules = 0x3F\n" + scenario);
    frames_ = &Frames::Install();
    WriteFont(progDir_, kOsdFontSd, kOsdFontBytes);
    WriteFont(progDir_, kOsdFontHd, kOsdFontBytes);
    G.gEnN4M = 1;
    G.gEnQ3M = 3;
    G.gMod0 = 0, G.gMod1 = 5;
    G.gRecc = "543210";
    G.gQ3mTDCh = 1;
    G.gNmmFwOpMode = 0;
    PutPicture("D8-PATHO.f3m", Patho());
    PutPicture("D8-PATHO2x.f3m", Patho());
    PutPicture("D8-BLACK.f3m", std::string(2048, '\x10'));
    // Follows the commands the host runs: the starts, the 0xAA writes, the compares;
    // and types the keys due after a number of compares.
    Sim().Find<sim::HostCpu>()->OnServe([this](sim::Unit& u, uint8_t code) {
      if (code == 0xA0) {
        recStarts_.push_back(int(u.Peek(2, 1)));
        startedAt_.push_back(compares_);
      }
      if (code == 0xA1 && u.Peek(3, 1) == 2 && u.Peek(8, 4) == 0x40000) srcPlays_.push_back(int(u.Peek(2, 1)));
      // The video codec menu's interpolator mode after the test: the menu may go.
      if (code == 0xA7 && quitMenu_ && compares_ > 0) {
        quitMenu_ = false;
        Keys().Type("q");
      }
      if (code == 0xA5) writes_.push_back({compares_, u.Peek(4, 4)});
      if (code != 0xFD) return;
      ++compares_;
      if (auto it = due_.find(compares_); it != due_.end())
        for (const std::string& k : it->second) Keys().Type(k);
    });
  }
  // A one-field picture dump file in 8-byte units.
  void PutPicture(const std::string& name, const std::string& bytes) {
    const size_t lc = bytes.size() / 8;
    std::string file{char(0x5A), 1, 2, 3, char(lc >> 8), char(lc & 0xFF), 0, 4};
    std::string records = bytes;
    records.resize((lc + 255) / 256 * 2048, '\0');
    WriteRaw(progDir_ + "/" + name, file + records);
  }
  // Keys typed once the given number of compares has run.
  void After(long compares, std::vector<std::string> keys) { due_[compares] = std::move(keys); }
  // A run that should end by itself is left with Q after this many compares, should it
  // not (the test then fails on what it sees).
  void EndAfter(long compares) { After(compares, {"q", "q", "q"}); }
  // The status line as shown in a colour (fg, bg) in some screen.
  bool StatusShown(const std::string& text, int fg, int bg) const { return frames_->Shown(1, 24, text, fg, bg); }
  // The bursts written by 0xA5 before the compare numbered `before` and after the one
  // before it.
  std::vector<uint32_t> WritesBetween(long after, long before) const {
    std::vector<uint32_t> out;
    for (auto [c, burst] : writes_)
      if (c >= after && c < before) out.push_back(burst);
    return out;
  }
  std::vector<std::string> LogLines(const std::string& start) const {
    std::vector<std::string> out;
    const std::string text = ReadRaw(progDir_ + "/ChkBufQ.log");
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind(start, 0) == 0) out.push_back(line);
      at = end + 1;
    }
    return out;
  }

  // The video codec menu on a key, left with q once the auto test came back.
  void RunMenu(const std::string& key) {
    quitMenu_ = true;
    PressAt(NowMs() + 500, key);  // after the menu's entry, whose frame wait takes a key
    int transfers = 100;
    Nmm_VideoCodecMenu(transfers);
    EXPECT_FALSE(quitMenu_);
    EXPECT_EQ(Keys().Left(), 0u);
  }

  Frames* frames_ = nullptr;
  bool quitMenu_ = false;
  long compares_ = 0;
  std::vector<long> startedAt_;   // the compares run before each recording start
  std::vector<int> srcPlays_;     // byte 2 of the source's plays
  std::map<long, std::vector<std::string>> due_;
  std::vector<int> recStarts_;
  std::vector<std::pair<long, uint32_t>> writes_;
};

TEST_F(AutoTestHdTest, ThePairPassesPassAfterPassAfterTheSlotsWereWrittenOver) {
  After(18, {"q"});  // three passes of two compares of three slots
  int quit = -1;
  AutoTestHd(0, 0, "Auto Test HD:", quit);
  EXPECT_EQ(quit, 1);
  EXPECT_EQ(compares_, 18);
  EXPECT_TRUE(StatusShown(" 0:  SrcFile -> Cod0-Ch1   Cod1-Ch1 -> Chk HBUF  00000 ", 10, 0));
  EXPECT_EQ(recStarts_, (std::vector<int>{1, 1}));
  // 29 writes of 1 KB of 0xAA over each slot, from its start to start + LC + 8.
  std::vector<uint32_t> expected;
  for (uint32_t slot : {0x50000u, 0x54000u, 0x58000u})
    for (uint32_t b = slot; b <= slot + 0xD8 + 8; b += 8) expected.push_back(b);
  EXPECT_EQ(expected.size(), 87u);
  std::vector<uint32_t> written = WritesBetween(0, 1);
  ASSERT_GE(written.size(), 87u);
  written.erase(written.begin(), written.end() - 87);
  EXPECT_EQ(written, expected);
}

// Module 1 records module 0's picture with byte 0x400 inverted: each compare fails at
// its first slot.
TEST_F(AutoTestHdTest, AFaultyRecordingCountsLogsAndIsSaved) {
  Install("codec.record.flip = 1:400\n");
  After(2, {"L"});
  After(6, {" "});
  After(8, {"S", "x", "x", "x"});  // each save ends on a key
  After(10, {"q"});
  int quit = -1;
  AutoTestHd(0, 0, "Auto Test HD:", quit);
  EXPECT_EQ(compares_, 10) << "five passes of two compares";
  // The count rises by two a pass, white on red, until space puts it back to 0.
  const std::string status = " 0:  SrcFile -> Cod0-Ch1   Cod1-Ch1 -> Chk HBUF  ";
  for (const char* count : {"00002 ", "00004 ", "00006 "}) EXPECT_TRUE(StatusShown(status + count, 15, 4)) << count;
  EXPECT_FALSE(StatusShown(status + "00008 ", 15, 4)) << "space put the count back to 0";
  EXPECT_TRUE(StatusShown(status + "00002 ", 15, 4));
  EXPECT_TRUE(frames_->Shown(18, 1, "  Ndat_Chk: 6752  ", 7, 0));
  EXPECT_TRUE(frames_->Shown(20, 1, "01B0H   432", 7, 0)) << "module 1's entry: 432 units of 64 bytes";
  // The log: passes 2 to 5, two compares each, one word each.
  const std::string p = Patho();
  auto word = [&p](size_t at, bool flip) {
    uint32_t w = 0;
    for (size_t k = 0; k < 4; ++k) w = w << 8 | uint8_t(p[at + k] ^ (flip && k == 0 ? 0xFF : 0));
    return Hex(w, 8);
  };
  const std::vector<std::string> wrad = LogLines("Wrad:");
  ASSERT_EQ(wrad.size(), 8u);
  EXPECT_EQ(wrad[0], "Wrad:  00048008.00->" + word(kFlipAt, false) + "     Rdad:  00050008.00->" + word(kFlipAt, true));
  EXPECT_EQ(LogLines("Nerr: 1 ").size(), 8u);
  // S: the three slots of module 1's channel 0, each 8 + 14 records of 2048 bytes.
  for (const char* name : {"dat1.f3m", "dat2.f3m", "dat3.f3m"}) {
    SCOPED_TRACE(name);
    const std::string saved = ReadRaw(progDir_ + "/" + name);
    ASSERT_EQ(saved.size(), 8u + 14 * 2048);
    EXPECT_EQ(saved.substr(8, 0x400), p.substr(0, 0x400));
    EXPECT_EQ(uint8_t(saved[8 + kFlipAt]), uint8_t(~p[kFlipAt]));
  }
}

// "y": every pair from gMod0 to gMod1, six passes each, then back in the menu with the
// parameters of entry.
TEST_F(AutoTestHdTest, LowerCaseYRunsEveryPairSixPassesAndComesBack) {
  G.gCodTzKb = 30000;
  G.gCodn64p = 20;
  const int fwMode = G.gNmmFwOpMode, extReg = G.gCodExtReg, sfMin = G.gCodSfMin;
  EndAfter(250);
  RunMenu("y");
  EXPECT_EQ(recStarts_, (std::vector<int>{1, 1, 0, 0, 3, 3, 2, 2, 5, 5, 4, 4}));
  EXPECT_EQ(srcPlays_, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  for (size_t i = 2; i < startedAt_.size(); i += 2) EXPECT_EQ(startedAt_[i] - startedAt_[i - 2], 36) << i;
  EXPECT_EQ(compares_, 216);
  EXPECT_EQ(Text(1, 1, 12), "Video Codec:");
  EXPECT_EQ(G.gNmmFwOpMode, fwMode);
  EXPECT_EQ(G.gCodExtReg, extReg);
  EXPECT_EQ(G.gCodSfMin, sfMin);
  EXPECT_EQ(Sim().Find<sim::CodecOsd>()->Of(0).regs[0x1E], 3) << "firmware mode 0";
  // The menu's rate registers (12, 1016, 28 of every module) and interpolator mode.
  // The last queue: Tz 15625 (30 Mbit/s), the scaling factor and n64p alone.
  EXPECT_EQ(Sim().Find<sim::HostChannels>()->Queues().back().entries,
            (std::vector<uint8_t>{0x0C, 0x38, 2, 0x09, 0x3D, 0xF8, 0x3B, 2, 0, 0, 0x1C, 0x38, 1, 20}));
  EXPECT_EQ(Sim().Find<sim::HostChannels>()->InterpMode(), 8);
}

TEST_F(AutoTestHdTest, WithAFaultTheAutomaticRunStopsAtItsFirstDifference) {
  Install("codec.record.flip = 1:400\n");
  G.gNmmFwOpMode = 7;
  After(14, {"q"});  // seven passes: more than module 0's six
  RunMenu("y");
  EXPECT_EQ(recStarts_, (std::vector<int>{1, 1})) << "it stays on 0 to 1";
  EXPECT_TRUE(StatusShown(" 0:  SrcFile -> Cod0-Ch1   Cod1-Ch1 -> Chk HBUF  00006 ", 15, 4));
  EXPECT_EQ(Sim().Find<sim::CodecOsd>()->Of(0).regs[0x1E], 7) << "firmware mode 7";
}

// C tests channel 1 of the pair; F every module on channel 0, then on channel 1.
TEST_F(AutoTestHdTest, KeysCAndFPassOnBothChannels) {
  G.gMod1 = 1;
  G.gRecc = "10";
  After(6, {"C"});
  After(12, {"C"});
  After(18, {"F"});
  EndAfter(200);
  int quit = -1;
  AutoTestHd(0, 0, "Auto Test HD:", quit);
  EXPECT_EQ(quit, 0) << "the full test ended by itself";
  EXPECT_EQ(compares_, 18 + 4 * 6 * 6) << "no compare failed";
  EXPECT_TRUE(StatusShown(" 0:  SrcFile -> Cod0-Ch2   Cod1-Ch2 -> Chk HBUF  00000 ", 10, 0));
  EXPECT_TRUE(StatusShown(" 1:  SrcFile -> Cod1-Ch2   Cod0-Ch2 -> Chk HBUF  00000 ", 10, 0));
  EXPECT_EQ(srcPlays_, (std::vector<int>{0x00, 0x10, 0x00, 0x00, 0x01, 0x10, 0x11}));
}

}  // namespace
