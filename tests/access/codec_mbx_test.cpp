// The codec-board mailbox: module selection, the port protocol of one exchange, the ACK
// wait with its read budget, and the page and board-select caches.
#include "access/codec_mbx.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "codec_mbx_support.h"
#include "access/settings.h"

namespace {

using Lines = std::vector<std::string>;

std::string Acc(uint32_t off, char rw, int v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%05X 8 %c %02X", off, rw, v & 0xFF);
  return buf;
}
// Common port 0x31E: control and data writes; base port 0x310 / 0x312 data.
std::string C(int v) { return Acc(0x1B31F, 'W', v); }
std::string D(int v) { return Acc(0x1B31E, 'W', v); }
std::string W(int port, int v) { return Acc(0x1B000 + uint32_t(port), 'W', v); }
std::string R(int port, int v) { return Acc(0x1B000 + uint32_t(port), 'R', v); }

void Append(Lines& to, const Lines& more) { to.insert(to.end(), more.begin(), more.end()); }
Lines Page(int p) { return {C(0x0E), D(0x2A), C(0x0C), D(p)}; }
Lines Addr(int ctl, int low, int last) { return {C(ctl), D(low), C(last)}; }

// A 32-bit register read of module register `address` in the request array.
std::vector<int32_t> Rd32Request(uint32_t address) {
  std::vector<int32_t> r = {20, 0xFF, 1, 0};
  for (int i = 0; i < 4; ++i) r.push_back(int32_t(address >> (8 * i) & 0xFF));
  return r;
}

class CodecMbxTest : public MbxTest {};

TEST_F(CodecMbxTest, VSelModSelectsAModuleOrASelectionCode) {
  struct Case {
    int present, n;
    int result, nMod, port, idx, ioPort, wrBase, rdBase, mask;
  } cases[] = {
      // Module 5 absent, 6 present: 6 is taken.
      {0x40, 5, -1, 6, 0x312, 2, 0x330, 0x240, 0x240, 0x40},
      // Only module 0: 7 wraps round to 0.
      {0x01, 7, -1, 0, 0x310, 0, 0x308, 0x40, 0x40, 0x01},
      {0xFF, 5, 0, 5, 0x312, 1, 0x32A, 0xE0, 0xE0, 0x20},
      {0xFF, 3, 0, 3, 0x310, 3, 0x322, 0xA0, 0xA0, 0x08},
      {0xFF, 7, 0, 7, 0x312, 3, 0x332, 0x260, 0x260, 0x80},
      {0x3C, -1, 0, -1, 0x31E, 0, 0x306, 0x000, 0x040, 0x3C},
      {0xFF, -2, 0, -2, 0x31E, 0, 0x306, 0x000, 0x000, 0x00},
      // A mask: modules 1 and 3 asked, module 3 absent.
      {0x07, 0x0A - 512, 0, 0x0A - 512, 0x31E, 0, 0x306, 0x000, 0x040, 0x02},
      // No module at all: -1 and the default ports, the slot still chosen.
      {0x00, 2, -1, 2, 0x31E, 0, 0x306, 0x80, 0x80, 0x04},
  };
  for (const Case& c : cases) {
    G.gModAct = c.present;
    G.gSelModPort = G.gSelModIdx = G.gSelModIoPort = 0x777;
    SCOPED_TRACE(::testing::Message() << "present " << c.present << " n " << c.n);
    EXPECT_EQ(VSelMod(c.n), c.result);
    EXPECT_EQ(G.nMod, c.nMod);
    EXPECT_EQ(G.gSelModPort, c.port);
    EXPECT_EQ(G.gSelModIdx, c.idx);
    EXPECT_EQ(G.gSelModIoPort, c.ioPort);
    EXPECT_EQ(G.gVMbxWrBase, c.wrBase);
    EXPECT_EQ(G.gVMbxRdBase, c.rdBase);
    EXPECT_EQ(G.gSelModMask, c.mask);
  }
}

TEST_F(CodecMbxTest, ModuleMaskBitsBeyondTheLastModuleNeverSelect) {
  G.gModAct = 0x100;  // nothing within modules 0 to 7
  EXPECT_EQ(VSelMod(3), -1);
  EXPECT_EQ(G.gSelModPort, 0x31E);
  G.gModAct = 0x0F;
  G.gModMax = 3;
  EXPECT_EQ(VSelMod(5), -1) << "5 is beyond gModMax: the scan starts again at 0";
  EXPECT_EQ(G.nMod, 0);
}

TEST_F(CodecMbxTest, AFortyByteRequestFillsTwoPagesAndPostsTheCommandLast) {
  VSelMod(0);
  Regs().SetReg(0, 0x07060504, 4, 0x11223344);
  std::vector<int32_t> req(40);
  for (int i = 0; i < 40; ++i) req[size_t(i)] = 0x100 + i;  // only the low byte goes
  req[0] = 20;
  std::vector<int32_t> rsp(4);
  Mark();
  VxExeCmd(40, req, 4, 8, rsp, 0);

  Lines want;
  Append(want, Page(1));
  Append(want, Addr(0x0E, 0x41, 0x0D));
  for (int i = 1; i <= 31; ++i) want.push_back(W(0x310, i));
  Append(want, Page(2));
  Append(want, Addr(0x0E, 0x40, 0x0D));
  for (int i = 32; i <= 39; ++i) want.push_back(W(0x310, i));
  Append(want, Page(1));
  Append(want, Addr(0x0E, 0x40, 0x0C));
  want.push_back(D(20));
  Append(want, Addr(0x0E, 0x2C, 0x0C));
  Append(want, {D(0), D(1)});
  // The ACK: page 1 is cached, so only the address.
  Append(want, Addr(0x0E, 0x41, 0x0C));
  Append(want, {R(0x310, 0), R(0x310, 0)});
  // The reply from slot byte 8 (page 1 cached).
  Append(want, Addr(0x0E, 0x48, 0x0D));
  Append(want, {R(0x310, 0x44), R(0x310, 0x33), R(0x310, 0x22), R(0x310, 0x11)});
  EXPECT_EQ(Since(), want);
  EXPECT_EQ(rsp, (std::vector<int32_t>{0x44, 0x33, 0x22, 0x11}));
  // The module found the request where it was written.
  EXPECT_EQ(Mbx().Byte(2, 0x47), 39);
}

TEST_F(CodecMbxTest, HighSlotsAreLoadedWithTheHighControlByte) {
  Mark();
  VSetAdd(VMbxSlotAddr(6));
  VSetAdd(VMbxSlotAddr(5));
  VSetAddInc(VMbxSlotAddr(7) + 3);
  Lines want;
  Append(want, Addr(0x03, 0x40, 0x0C));
  Append(want, Addr(0x0E, 0xE0, 0x0C));
  Append(want, Addr(0x03, 0x63, 0x0D));
  EXPECT_EQ(Since(), want);
}

TEST_F(CodecMbxTest, ModuleSixAnswersThroughItsBaseBoardPort) {
  VSelMod(6);
  Regs().SetReg(6, 0x20, 4, 0xCAFEF00D);
  std::vector<int32_t> rsp(4);
  Mark();
  VxExeCmd(8, Rd32Request(0x20), 4, 8, rsp, 0);
  EXPECT_EQ(rsp, (std::vector<int32_t>{0x0D, 0xF0, 0xFE, 0xCA}));
  const Lines t = Since();
  EXPECT_EQ(t[size_t(7)], W(0x312, 0xFF)) << "request byte 1 through port 0x312";
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(CodecMbxTest, BoardLevelPostsAndReturnsAtOnce) {
  Install("codec.mbx.silent = 0xFF");  // no module would ever acknowledge
  VSelMod(kVSelBoard);
  const int64_t t0 = NowMs();
  std::vector<int32_t> rsp;
  EXPECT_TRUE(VxExeCmd(8, Rd32Request(0), 0, 0, rsp, 0)) << "nothing awaited, nothing failed";
  EXPECT_LE(NowMs() - t0, 1);
  for (int m = 0; m < 8; ++m) EXPECT_EQ(Mbx().AckReads(m), 0) << m;
  EXPECT_TRUE(frames_->shots.empty()) << "nothing is reported";
  EXPECT_EQ(Mbx().Doorbells(), 1);
}

TEST_F(CodecMbxTest, AMaskPostsToEachSlotAndSharesOneReadBudget) {
  // Module 1 acknowledges after 100 busy reads, module 3 never; time-out 1 = 1000 reads.
  Install("codec.mbx.slow = 0x02\ncodec.mbx.slow_reads = 100\ncodec.mbx.silent = 0x08");
  Regs().SetReg(1, 0x30, 4, 0x01020304);
  VSelMod(0x0A - 512);
  std::vector<int32_t> rsp;
  Mark();
  Press({"x"});
  EXPECT_FALSE(VxExeCmd(8, Rd32Request(0x30), 0, 0, rsp, 1)) << "module 3 did not acknowledge";

  const Lines t = Since();
  Lines post = Page(1);
  Append(post, Addr(0x0E, 0x01, 0x0D));
  for (int v : {0xFF, 1, 0, 0x30, 0, 0, 0}) post.push_back(D(v));  // shared area, common port
  Append(post, Addr(0x0E, 0x60, 0x0C));
  post.push_back(D(20));
  Append(post, Addr(0x0E, 0xA0, 0x0C));
  post.push_back(D(20));
  Append(post, Addr(0x0E, 0x2C, 0x0C));
  Append(post, {D(0), D(1)});
  Append(post, Addr(0x0E, 0x61, 0x0C));
  ASSERT_GE(t.size(), post.size());
  EXPECT_EQ(Lines(t.begin(), t.begin() + long(post.size())), post);

  EXPECT_EQ(Mbx().AckReads(1), 101 + 1) << "100 busy reads, the answer, the check";
  EXPECT_EQ(Mbx().AckReads(3), 1000 - 101 + 1) << "what the budget had left, and the check";
  EXPECT_TRUE(Shown("nMod=3 Cmd 0x14: ACK time out!"));
  EXPECT_FALSE(Shown("nMod=1 Cmd 0x14"));
  // Module 1 took the parameters from the shared area and answered in its own slot.
  const auto slot = Mbx().Slot(1, 12);
  EXPECT_EQ(slot[0], 20);
  EXPECT_EQ(slot[1], 0);
  EXPECT_EQ((std::vector<uint8_t>(slot.begin() + 8, slot.end())), (std::vector<uint8_t>{4, 3, 2, 1}));
}

TEST_F(CodecMbxTest, AllModulesTakeASharedRequest) {
  Install("codec.modules = 0x0D", 0x0D);
  for (int m : {0, 2, 3}) Regs().SetReg(m, 0x10, 4, 0xA0u + uint32_t(m));
  VSelMod(kVSelAll);
  std::vector<int32_t> rsp(4);
  EXPECT_TRUE(VxExeCmd(8, Rd32Request(0x10), 4, 8, rsp, 0));
  EXPECT_EQ(rsp[0], 0xA0) << "the reply comes from module 0's slot";
  for (int m : {0, 2, 3}) {
    const auto slot = Mbx().Slot(m, 9);
    EXPECT_EQ(slot[0], 20 | 0x80) << m << ": marked as the answer to a shared request";
    EXPECT_EQ(slot[1], 0) << m;
    EXPECT_EQ(slot[8], 0xA0 + m) << m;
    EXPECT_EQ(Mbx().AckReads(m), 2) << m;
  }
  EXPECT_EQ(Mbx().AckReads(1), 0) << "module 1 is not awaited";
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(CodecMbxTest, TheReadBudgetFollowsTheTimeout) {
  struct Case {
    int timeout;
    int64_t reads;
  } cases[] = {{0, 150000}, {500, 500000}, {2, 2000}};
  for (const Case& c : cases) {
    Install("codec.mbx.silent = 0x04");
    VSelMod(2);
    Press({"x"});
    const int64_t t0 = NowMs();
    VxExeCmd(8, Rd32Request(0), 0, 0, std::span<int32_t>(), c.timeout);
    EXPECT_EQ(Mbx().AckReads(2), c.reads + 1) << c.timeout;
    EXPECT_TRUE(Shown("nMod=2 Cmd 0x14: ACK time out!")) << c.timeout;
    // Each read of the ACK byte costs 893 ns of bus time.
    EXPECT_NEAR(double(NowMs() - t0), double(c.reads) * 893e-6, 1.5) << c.timeout;
  }
}

TEST_F(CodecMbxTest, ASlowModuleWithinTheBudgetIsQuiet) {
  Install("codec.mbx.slow = 0x01\ncodec.mbx.slow_reads = 149999");
  VSelMod(0);
  EXPECT_TRUE(VxExeCmd(8, Rd32Request(0), 0, 0, std::span<int32_t>(), 0));
  EXPECT_EQ(Mbx().AckReads(0), 150000 + 1);
  EXPECT_TRUE(frames_->shots.empty());
}

TEST_F(CodecMbxTest, BadAckAndOversizedTimeoutAreReported) {
  Install("codec.bad_ack = 0x04\ncodec.bad_ack.code = 0x21");
  VSelMod(2);
  Press({"x"});
  const std::vector<int32_t> rd8 = {11, 0xFF, 1, 0, 0, 0, 0, 0};
  EXPECT_FALSE(VxExeCmd(8, rd8, 0, 0, std::span<int32_t>(), 0));
  EXPECT_TRUE(Shown("nMod=2 Cmd 0x0B Bad ACK: 0x21"));

  frames_->shots.clear();
  VSelMod(0);
  Press({"x"});
  VxExeCmd(8, Rd32Request(0), 0, 0, std::span<int32_t>(), 200001);
  EXPECT_TRUE(Shown("VSndCmd: Too big timo_ms  200001"));
  EXPECT_EQ(Mbx().AckReads(0), 2) << "the wait goes on";
}

TEST_F(CodecMbxTest, PageAndBoardCachesSkipRepeatedWrites) {
  Mark();
  VSelCod(1);    // as cached: nothing
  VSetPage(3);   // written
  VSetPage(3);   // cached: nothing
  VSelCod(0);    // park the page, then the select
  VSetPage(0xFF);  // the park forgot the page: written again
  VSelCod(0);    // cached: nothing
  VSelCod(1);    // only the select
  VSetPage(1);
  Lines want = Page(3);
  Append(want, Page(0xFF));
  Append(want, {C(0x0F), D(0)});
  Append(want, Page(0xFF));
  Append(want, {C(0x0F), D(1)});
  Append(want, Page(1));
  EXPECT_EQ(Since(), want);
  EXPECT_EQ(G.gNmmBrdCache, 1);
  EXPECT_EQ(G.gNmmPageCache, 1);
  EXPECT_EQ(Mbx().BoardSelect(), 1);
  EXPECT_EQ(Mbx().Page(), 1);

  // Two exchanges in a row on page 1: the second sets no page at all.
  VSelMod(0);
  VxExeCmd(8, Rd32Request(0), 0, 0, std::span<int32_t>(), 0);
  Mark();
  VxExeCmd(8, Rd32Request(0), 0, 0, std::span<int32_t>(), 0);
  for (const std::string& line : Since()) EXPECT_NE(line, D(0x2A)) << "no page register access";
}

TEST_F(CodecMbxTest, WithoutTheBoardSelectTheModulesDoNotAnswer) {
  VSelCod(0);
  VSelMod(0);
  Press({"x"});
  VxExeCmd(8, Rd32Request(0), 0, 0, std::span<int32_t>(), 1);
  EXPECT_TRUE(Shown("nMod=0 Cmd 0x14: ACK time out!"));
  EXPECT_EQ(Mbx().Doorbells(), 0);
}

TEST_F(CodecMbxTest, VMbxWrStreamsAcrossPagesAndSumsTheBytes) {
  VSelMod(7);
  std::vector<uint8_t> bytes(40);
  uint32_t want = 0;
  for (int i = 0; i < 40; ++i) want += bytes[size_t(i)] = uint8_t(0xC0 + i);
  EXPECT_EQ(VMbxWr(40, 36, bytes), want);
  const auto slot = Mbx().Slot(7, 44);
  EXPECT_EQ(std::vector<uint8_t>(slot.begin() + 4, slot.end()), bytes) << "request bytes 4 to 43";
  // VMbxWrBuf starts at request byte 12; counts are cut to the buffer.
  EXPECT_EQ(VMbxWrBuf(100, 0, std::span<const uint8_t>(bytes.data(), 3)), 0xC0u + 0xC1u + 0xC2u);
  EXPECT_EQ(Mbx().Byte(1, 0x260 + 12), 0xC0);
  EXPECT_EQ(Mbx().Byte(1, 0x260 + 15), 0xC0 + 15 - 4) << "byte 15 kept what the first write put there";
}

TEST_F(CodecMbxTest, CountsStayInsideTheSlotAndTheArrays) {
  VSelMod(0);
  std::vector<int32_t> req = {20, 0xFF};
  std::vector<int32_t> rsp(3, -1);
  Mbx().SetByte(1, 0x47, 0x99);  // a stale request byte
  // Request elements beyond the array go as 0; reply bytes beyond the array are dropped.
  VxExeCmd(8, req, 50, 8, rsp, 0);
  EXPECT_EQ(rsp, (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(Mbx().Byte(1, 0x47), 0);
  VxExeCmd(5000, req, 5000, 1020, rsp, 0);  // cut to the slot: no fault
  EXPECT_TRUE(frames_->shots.empty());
}

}  // namespace
