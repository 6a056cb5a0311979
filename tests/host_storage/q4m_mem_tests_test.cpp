// The memory tests of the "Test Q4M" menu against the simulated host board: the 8 KB
// DPRAM by its three roads, the codec modules' memories through the CBI window, and the
// PC DPRAM of the host window.
#include "host_storage/q4m_mem_tests.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "access/host_qmm.h"
#include "host_storage/host_storage_menus.h"
#include "platform/pcie_window.h"
#include "q4m_host_support.h"
#include "screen_log.h"
#include "sim/codec_mailbox.h"
#include "sim/host_cpu.h"
#include "sim/sim_libraries.h"

namespace {

// The three numbers of a mismatch line of the DPRAM check (offset, expected, read), or
// none.
std::vector<int> Numbers(const std::string& row) {
  std::istringstream in(row);
  std::vector<int> v;
  for (int n; in >> n;) v.push_back(n);
  std::string rest;
  if (!(in.clear(), in >> rest) && v.size() == 3) return v;
  return {};
}

// The last row with text of a shot.
int LastRow(const Frames::Shot& s) {
  for (int r = 25; r >= 1; --r)
    if (s.RowText(r).find_first_not_of(' ') != std::string::npos) return r;
  return 0;
}

// The unit's window, with a PC whose I/O ports the program may not write.
class NoPortOutput final : public plat::WindowBackend {
 public:
  explicit NoPortOutput(sim::Unit& unit) : unit_(unit) {}
  uint8_t Rd8(uint32_t off) override { return uint8_t(unit_.Read(off, 1)); }
  void Wr8(uint32_t off, uint8_t v) override { unit_.Write(off, 1, v); }
  uint16_t Rd16(uint32_t off) override { return uint16_t(unit_.Read(off, 2)); }
  void Wr16(uint32_t off, uint16_t v) override { unit_.Write(off, 2, v); }
  uint32_t Rd32(uint32_t off) override { return unit_.Read(off, 4); }
  void Wr32(uint32_t off, uint32_t v) override { unit_.Write(off, 4, v); }
  bool OutPort8(uint16_t, uint8_t, std::string& why) override {
    ++refused;
    why = "no I/O permission for port 0x350 (Operation not permitted)";
    return false;
  }
  int refused = 0;

 private:
  sim::Unit& unit_;
};

class Q4mMemTestsTest : public Q4mHostTest {
 protected:
  void Start(const std::string& scenario) override {
    Q4mHostTest::Start(scenario);
    G.gFpgaHbufBase = int32_t(0xFF200000u);
    G.gPcDprBase = int32_t(0xFF220000u);
    G.gCodVidBase = int32_t(0xFF230000u);
  }
  sim::HostCpu& Host() { return *Sim().Find<sim::HostCpu>(); }
  sim::CodecMailbox& Mbx() { return *Sim().Find<sim::CodecMailbox>(); }
  // The shots presented just after a step's header, the header last on screen.
  std::vector<const Frames::Shot*> AtHeader(const std::string& header) const {
    std::vector<const Frames::Shot*> out;
    for (const Frames::Shot& s : frames_->shots)
      if (LastRow(s) > 0 && s.RowText(LastRow(s)).rfind(header, 0) == 0) out.push_back(&s);
    return out;
  }
  // The mismatch lines on screen above the last row.
  static std::vector<std::vector<int>> Mismatches(const Frames::Shot& s) {
    std::vector<std::vector<int>> out;
    for (int r = 1; r < LastRow(s); ++r)
      if (std::vector<int> v = Numbers(s.RowText(r)); !v.empty()) out.push_back(v);
    return out;
  }
  bool OnScreen(const std::string& text) {
    for (int r = 1; r <= 25; ++r)
      if (Screen().RowText(r).find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(Q4mMemTestsTest, TheDpramCheckOnAHealthyBoardShowsItsStepsOnly) {
  Press({"x"});
  Q4mChkDpr8k();
  std::vector<std::string> want;
  for (const char* port : {"350", "354", "356"}) {
    const std::string pcio = std::string(" Dpr8K Through PCIO 0x") + port;
    for (std::string step : {"Write" + pcio, "Read " + pcio, std::string("Read  Dpr8K Through Q4M"),
                             std::string("Write Dpr8K Through Q4M"), "Read " + pcio,
                             std::string("Write Dpr8K Through Q4M (32-bit)"), "Read " + pcio})
      want.push_back(step);
  }
  want.push_back("");
  want.push_back("Press any key to continue");
  std::vector<std::string> shown;
  for (int r = 1; r <= 23; ++r) shown.push_back(Trimmed(Row(r)));
  EXPECT_EQ(shown, want);
  // The DPRAM holds what the last step wrote: longs of lo, hi, lo + 1, hi + 1.
  EXPECT_EQ(Host().Space().Read(0xFF228104, 4), 0x02050104u);
  EXPECT_EQ(Host().Space().Read(0xFF229FFC, 4), 0x20FD1FFCu);
}

TEST_F(Q4mMemTestsTest, DpramFaultsAreListedInEveryPass) {
  // A stuck data bit: every pass lists bytes whose expected and read values differ in it.
  Start("host.dpr8k.stuck_bit = 3");
  Press({"x"});
  Q4mChkDpr8k();
  const std::vector<const Frames::Shot*> afterRead = AtHeader("Read  Dpr8K Through Q4M");
  ASSERT_EQ(afterRead.size(), 3u);
  for (const Frames::Shot* s : afterRead) {
    const std::vector<std::vector<int>> lines = Mismatches(*s);
    EXPECT_GE(lines.size(), 20u);
    for (const std::vector<int>& v : lines) EXPECT_EQ(v[1] ^ v[2], 8) << v[0];
  }

  // An address line not decoded: the lower half reads the upper half's bytes (offset
  // 4095 the last of them), each 16 above the pattern.
  Start("host.dpr8k.address_line = 12");
  Press({"x"});
  Q4mChkDpr8k();
  const std::vector<const Frames::Shot*> first = AtHeader("Read  Dpr8K Through Q4M");
  ASSERT_EQ(first.size(), 3u);
  const std::vector<std::vector<int>> lines = Mismatches(*first[0]);
  ASSERT_GE(lines.size(), 20u);
  EXPECT_EQ(lines.back(), (std::vector<int>{4095, 14, 30}));
  for (const std::vector<int>& v : lines) EXPECT_EQ(v[2], (v[1] + 16) & 0xFF) << v[0];
  // The long step's read-back is listed in light red.
  const std::vector<const Frames::Shot*> end = AtHeader("Write Dpr8K Through PCIO 0x354");
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(end[0]->At(LastRow(*end[0]) - 1, 2).fg, 12);
}

TEST_F(Q4mMemTestsTest, ARefusedPortOutputIsReportedOncePerPass) {
  auto window = std::make_unique<NoPortOutput>(Sim());
  NoPortOutput& refusing = *window;
  plat::SetWindow(std::move(window));
  Press({"a", "b", "c", "x"});
  Q4mChkDpr8k();
  EXPECT_EQ(refusing.refused, 3);
  EXPECT_TRUE(ErrorShown("Q4mChkDpr8k - Port output refused: no I/O permission for port 0x350"));
  sim::MapWindow();
}

TEST_F(Q4mMemTestsTest, TheCountingCbiTestChecksEveryModuleOfTheRangeAndSparesTheRequestBytes) {
  G.gMod0 = 0;
  G.gMod1 = 1;
  for (int m = 0; m < 2; ++m)
    for (int k = 0; k < 3; ++k) Mbx().SetByte(1, sim::CodecMailbox::SlotAddr(m) + k, uint8_t(0xA0 + k));
  Press({"x"});
  Q4mCbiCntTest();
  EXPECT_TRUE(OnScreen("Codec CH: 0 DPRAM OK"));
  EXPECT_TRUE(OnScreen("Codec CH: 1 DPRAM OK"));
  for (int m = 0; m < 2; ++m) {
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Mbx().DprByte(m, 32 + k), 0xA0 + k) << m;
    EXPECT_EQ(Mbx().DprByte(m, 32 + 3), ((1 + m + 3) & 0x1F) | m << 5);
    EXPECT_EQ(Mbx().DprByte(m, 255 * 32 + 31), ((255 + m + 31) & 0x1F) | m << 5);
  }
  EXPECT_EQ(Mbx().DprByte(2, 32 + 3), 0) << "outside the range";

  Start("codec.cbi.stuck = 2:5:1");
  G.gMod0 = G.gMod1 = 2;
  Press({"x"});
  Q4mCbiCntTest();
  EXPECT_TRUE(OnScreen("Codec CH: 2  8189  -> Pg=0x00 Ofs=0x00 dw=0x42 dr=0x62"));
  EXPECT_EQ(Mbx().DprByte(2, 32 + 3), 0x46);
}

TEST_F(Q4mMemTestsTest, TheRandomCbiTestWritesPagesTwoUpOfTheRangeAndCountsItsIterations) {
  G.gMod0 = G.gMod1 = 2;
  CbiRandomRun run;
  Press({"x"});
  Q4mCbiRndTest(run);
  EXPECT_EQ(run.iterations, 1);
  EXPECT_EQ(run.failing, 0);
  EXPECT_TRUE(OnScreen("It: 1         Mod: 2- 2     Ner: 0"));
  int written = 0;
  for (int i = 0; i < 0x2000; ++i) {
    if (i < 0x40) {
      EXPECT_EQ(Mbx().DprByte(2, i), 0) << "pages 0 and 1 untouched";
    } else {
      EXPECT_EQ(Mbx().DprByte(2, i), run.written[2][size_t(i)]) << i;
      written += Mbx().DprByte(2, i) != 0;
    }
    EXPECT_EQ(Mbx().DprByte(3, i), 0) << "module 3 is outside the range";
  }
  EXPECT_GT(written, 8000) << "random bytes";
}

TEST_F(Q4mMemTestsTest, TheRandomCbiTestsCountsGoOnWithinOneStayInTheMenu) {
  Start("codec.cbi.stuck = 2:5:1");
  G.gMod0 = G.gMod1 = 2;
  // Each run of key 3 makes one iteration here: the key after it is already waiting.
  Press({"3", "N", "3", "N", "Q"});
  ShowQ4mTestMenu();
  EXPECT_EQ(Keys().Left(), 0u);
  auto shown = [this](const std::string& text) {
    for (const Frames::Shot& s : frames_->shots)
      for (int r = 1; r <= 25; ++r)
        if (s.RowText(r).find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(shown(" Mod=2 -> Add=0x"));
  EXPECT_TRUE(shown("It: 1         Mod: 2- 2     Ner: 1"));
  EXPECT_TRUE(shown("It: 2         Mod: 2- 2     Ner: 2"));
}

TEST_F(Q4mMemTestsTest, ThePcDprFillAndCheck) {
  // The fill reaches the mailbox's control bytes too.
  ExpectProtocolFaults({"handshake byte written 0F", "reset byte written 50", "doorbell written 6C"});
  Q4mPcDprFillChk();
  EXPECT_TRUE(OnScreen("PC Dpr Ok"));
  EXPECT_FALSE(Host().HeldInReset());
  const int runs = Host().CommandsRun();
  EXPECT_EQ(RdQmm8(0x1000), 0) << "the processor answers";
  EXPECT_EQ(Host().CommandsRun(), runs + 1);

  Start("host.dpr.faults = 200:1");
  Press({"x"});
  Q4mPcDprFillChk();
  EXPECT_TRUE(ErrorShown("PC Dpr check Failed - Ner:  1"));
}

}  // namespace
