// The IP auto tests on the simulated unit: the host commands in their order, the
// channel tables and picture memory they fill, the playback and recording starts, and a
// missing picture file.
#include "ip/ip_auto_tests.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../codec/osd_support.h"
#include "../transceiver/xcvr_support.h"
#include "codec/osd.h"
#include "host_files.h"
#include "base/numtext.h"
#include "settings/global_vars.h"
#include "sim/host_cpu.h"
#include "sim/host_channels.h"
#include "sim/host_services.h"

namespace {

class IpAutoTest : public XcvrTest {
 protected:
  void SetUp() override {
    XcvrTest::SetUp();
    Install("");
    Sim().Find<sim::HostCpu>()->OnServe([this](sim::Unit&, uint8_t code) {
      if (code == 0xA0 || code == 0xA1 || code == 0xA4 || code == 0xA7) codes_.push_back(code);
      if (code == 0xA0) recMs_.push_back(NowMs());
    });
    // One field each, told apart by its LC and its bytes.
    PutPicture("D8-MIX.f3m", 10, 'm');
    PutPicture("D8-PIC1.f3m", 11, '1');
    PutPicture("D8-CENY.f3m", 12, 'c');
    PutPicture("D8-PIC2.f3m", 13, '2');
    WriteFont(progDir_, kOsdFontSd, kOsdFontBytes);  // the re-initialisation's display
  }
  void PutPicture(const std::string& name, int lc, char fill) {
    std::string file{char(0x5A), 1, 2, 3, char(lc >> 8), char(lc & 0xFF), 0, 4};
    file += std::string(2048, fill);
    WriteRaw(progDir_ + "/" + name, file);
  }
  sim::HostChannels& Channels() { return *Sim().Find<sim::HostChannels>(); }
  sim::HostServices& Services() { return *Sim().Find<sim::HostServices>(); }
  // The key presses the run waits for, each well after the one before.
  void KeysLater(int count) {
    for (int i = 1; i <= count; ++i) PressAt(NowMs() + 20000 * i, "a");
  }
  // The channel-table, interpolation and start commands the host ran, in order.
  std::vector<std::string> Commands() const {
    std::vector<std::string> v;
    for (uint8_t c : codes_) v.push_back(Hex(c, 2));
    return v;
  }
  // The LC and marker of a channel table's entry.
  std::pair<int, int> Entry(int module, int channel, int entry) {
    const auto& t = Channels().Table(channel * 16 | module).written;
    return {t[size_t(8 * entry + 4)] << 8 | t[size_t(8 * entry + 5)], t[size_t(8 * entry + 3)]};
  }
  // The starts of one code as (byte 2, bytes 6-7 or 4-5, start address, step).
  struct Start {
    int channel, fields;
    uint32_t address, step;
    bool operator==(const Start&) const = default;
  };
  std::vector<uint8_t> codes_;
  std::vector<int64_t> recMs_;
  std::vector<Start> Starts(uint8_t code) {
    std::vector<Start> v;
    auto le = [](const sim::HostServices::CodecStart& s, int at, int n) {
      uint32_t x = 0;
      for (int i = n - 1; i >= 0; --i) x = x << 8 | s.At(at + i);
      return x;
    };
    for (const auto& s : Services().CodecStarts())
      if (s.code == code)
        v.push_back({s.At(2), int(le(s, code == 0xA1 ? 6 : 4, 2)), le(s, 8, 4), le(s, 12, 4)});
    return v;
  }
};

TEST_F(IpAutoTest, TestAPlaysOnModulesZeroAndOneAndRecordsOnChannelOne) {
  G.gMod0 = G.gMod1 = 3;
  KeysLater(3);
  IpAutoTestA();
  EXPECT_EQ(Keys().Left(), 0u);
  // Playback on the active range (module 3) twice, the interpolator between; then
  // modules 0 and 1 from table A1; two recordings; module 0 from table A2.
  const std::vector<std::string> want = {"A1", "A7", "A1", "A4", "A1", "A4", "A1", "A0", "A0", "A4", "A1"};
  EXPECT_EQ(Commands(), want);
  EXPECT_EQ(Channels().InterpMode(), 0);
  const std::vector<Start> plays = Starts(0xA1);
  ASSERT_EQ(plays.size(), 5u);
  EXPECT_EQ(plays[2], (Start{0, 1, 0x40000, 0x4000}));
  EXPECT_EQ(plays[3], (Start{1, 1, 0x40000, 0x4000}));
  EXPECT_EQ(plays[4], (Start{0, 1, 0x80000, 0x4000}));
  for (const auto& s : Services().CodecStarts()) {
    if (s.code == 0xA1 && s.At(2) < 2) {
      EXPECT_EQ(s.At(4), s.At(2)) << "each module its own source";
    }
  }
  EXPECT_EQ(Starts(0xA0), (std::vector<Start>{{1, 3, 0x50000, 0x10000}, {1, 3, 0x50000, 0x10000}}));
  ASSERT_EQ(recMs_.size(), 2u);
  EXPECT_GE(recMs_[1] - recMs_[0], 500) << "half a second apart";
  EXPECT_LT(recMs_[1] - recMs_[0], 600);
  EXPECT_EQ(Entry(1, 0, 0).first, 10) << "module 1: D8-MIX (its recording stamped the entry since)";
  EXPECT_EQ(Entry(0, 0, 0), std::make_pair(11, 1)) << "module 0 at last: D8-PIC1";
  EXPECT_EQ(Services().Hbuf().Byte(0x40000, 8), 'm');
  EXPECT_EQ(Services().Hbuf().Byte(0x80000, 8), '1');
  EXPECT_TRUE(Shown("Restore GenData:"));
  EXPECT_TRUE(Shown("Play all"));
  EXPECT_TRUE(Shown("Rec in module 1"));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(IpAutoTest, TestBLoadsSixteenPicturesAndPlaysOnTheActiveRange) {
  G.gMod0 = 1;
  G.gMod1 = 2;
  KeysLater(2);
  IpAutoTestB();
  EXPECT_EQ(Keys().Left(), 0u);
  // No second playback on all modules after the interpolator.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"A1", "A1", "A7", "A4", "A4", "A1", "A4", "A4", "A1", "A0", "A0"}));
  for (int m : {1, 2}) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Entry(m, 0, i), std::make_pair(10, 1)) << m << " " << i;
      EXPECT_EQ(Entry(m, 0, 4 + i), std::make_pair(12, 1)) << m << " " << i;
      EXPECT_EQ(Entry(m, 1, i), std::make_pair(11, 1)) << m << " " << i;
      EXPECT_EQ(Entry(m, 1, 4 + i), std::make_pair(13, 1)) << m << " " << i;
    }
  }
  EXPECT_EQ(Entry(0, 0, 0), std::make_pair(0, 0)) << "module 0 is outside the range";
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Services().Hbuf().Byte(0x40000 + 0x4000 * i, 8), 'm') << i;
    EXPECT_EQ(Services().Hbuf().Byte(0x50000 + 0x4000 * i, 8), 'c') << i;
    EXPECT_EQ(Services().Hbuf().Byte(0x140000 + 0x4000 * i, 8), '1') << i;
    EXPECT_EQ(Services().Hbuf().Byte(0x150000 + 0x4000 * i, 8), '2') << i;
  }
  const std::vector<Start> plays = Starts(0xA1);
  ASSERT_EQ(plays.size(), 4u);
  EXPECT_EQ(plays[2], (Start{1, 8, 0x40000, 0x100000}));
  EXPECT_EQ(plays[3], (Start{2, 8, 0x40000, 0x100000}));
  EXPECT_EQ(Starts(0xA0), (std::vector<Start>{{3, 3, 0x400000, 0x10000}, {3, 3, 0x400000, 0x10000}}));
  EXPECT_TRUE(Shown("Rec in module 1"));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(IpAutoTest, AMissingFileIsReportedAndTheRunGoesOn) {
  std::remove((progDir_ + "/D8-MIX.f3m").c_str());
  KeysLater(4);
  IpAutoTestA();
  EXPECT_EQ(Keys().Left(), 0u);
  EXPECT_EQ(Errors(), std::vector<std::string>{"GetF3m_Sub - File not found D8-MIX.f3m"});
  EXPECT_EQ(Starts(0xA0).size(), 2u);
  EXPECT_EQ(Entry(0, 0, 0), std::make_pair(11, 1));
}

}  // namespace
