// Module-bus block transfers against the simulated host processor.
#include "access/mod_blocks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frames.h"
#include "access/host_mailbox.h"
#include "access/settings.h"
#include "sim/audio_board.h"
#include "sim/host_blocks.h"
#include "sim/host_cpu.h"
#include "sim_fixture.h"

namespace {

class ModBlocksTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    frames_ = &Frames::Install();
  }
  sim::HostCpu& Host() { return *Sim().Find<sim::HostCpu>(); }
  sim::HostSpace& Space() { return Host().Space(); }
  bool Shown(const std::string& text) const { return frames_->Shown(24, 3, text, 15, 12); }
  std::vector<int> Mailbox(uint32_t from, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(DprRd8(from + uint32_t(i)));
    return out;
  }
  std::vector<int> Memory(sim::HostSpace& space, uint32_t from, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(int(space.Read(from + uint32_t(i), 1)));
    return out;
  }
  // Trace accesses of one window offset.
  static std::vector<std::string> At(const std::vector<std::string>& trace, const std::string& offset) {
    // At keeps the last four characters, the direction and value, of trace lines that start with
    // the given offset, e.g. "W 00" for the doorbell byte.
    std::vector<std::string> out;
    for (const std::string& l : trace)
      if (l.rfind(offset + " ", 0) == 0) out.push_back(l.substr(l.size() - 4));
    return out;
  }

  Frames* frames_ = nullptr;
};

using Wr = std::function<void(uint32_t, int, int, std::span<const int32_t>)>;
using Rd = std::function<void(uint32_t, int, int, std::span<int32_t>)>;

TEST_F(ModBlocksTest, OneRangeBlocksReadBackWhatWasWrittenWithTheirTargetBytes) {
  struct Case {
    Wr write;
    Rd read;
    int module, writeTarget, readTarget;
  } cases[] = {
      {WrModBlk8, RdModBlk8, 0, 0x10, 0x50},
      {WrModBlk16, RdModBlk16, 0, 0x11, 0x51},
      {WrModBlk32, RdModBlk32, 1, 0x92, 0xD2},
      {WrModBlk8, RdModBlk8, 1, 0x90, 0xD0},
      {[](uint32_t a, int, int n, std::span<const int32_t> d) { WrModBlk(a, 0x13, n, d); },
       [](uint32_t a, int, int n, std::span<int32_t> d) { RdModBlk(a, 0x53, n, d); }, 0, 0x13, 0x53},
  };
  uint32_t address = 0xFF205B00;
  for (const Case& c : cases) {
    // Only the low byte of each element goes out, so 0x1A5 becomes 0xA5 and 0xFFFFFF80 becomes
    // 0x80.
    const std::vector<int32_t> out = {0x1A5, 0x7F, int32_t(0xFFFFFF80), 0, 0x33};
    c.write(address, c.module, 5, out);
    const int a1 = int(address >> 8 & 0xFF);
    // Mailbox layout: target at 2, the 32-bit address at 4 to 7 (low byte 0, then a1, 0x20, 0xFF),
    // count at 8 and 9, data from 10.
    EXPECT_EQ(Mailbox(2, 10), (std::vector<int>{c.writeTarget, 0, 0, a1, 0x20, 0xFF, 5, 0, 0xA5, 0x7F}));
    EXPECT_EQ(Memory(Space(), address, 5), (std::vector<int>{0xA5, 0x7F, 0x80, 0x00, 0x33})) << "the low bytes";

    std::vector<int32_t> in(6, -1);
    c.read(address, c.module, 5, in);
    EXPECT_EQ(DprRd8(2), c.readTarget);
    // Reading 5 into 6 elements leaves the sixth at -1. Bytes are zero-extended, so 0x80 reads as
    // 128, not -128.
    EXPECT_EQ(in, (std::vector<int32_t>{0xA5, 0x7F, 0x80, 0x00, 0x33, -1})) << "zero-extended; n elements only";
    // Each case uses a fresh 0x100 range, so a read cannot be satisfied by data an earlier case
    // stored.
    address += 0x100;
  }
  EXPECT_TRUE(frames_->shots.empty()) << "nothing shown";
}

TEST_F(ModBlocksTest, ByteBufferFormsAndArraysShorterThanTheCount) {
  const std::vector<uint8_t> image = {1, 2, 3, 0xFE};
  WrModBlkT(0xFF205BF8, 0, 4, image);
  EXPECT_EQ(DprRd8(2), 0x00);
  EXPECT_EQ(Memory(Space(), 0xFF205BF8, 4), (std::vector<int>{1, 2, 3, 0xFE}));
  std::vector<uint8_t> back(4);
  RdModBlkT(0xFF205BF8, 0x40, 4, back);
  EXPECT_EQ(back, image);

  // Elements the array lacks go out as 0; reply bytes beyond it are dropped.
  Space().Write(0x9000, 4, 0xFFFFFFFF);
  const std::vector<int32_t> two = {0x11, 0x22};
  WrModBlk8(0x9000, 0, 4, two);
  EXPECT_EQ(Memory(Space(), 0x9000, 4), (std::vector<int>{0x11, 0x22, 0, 0}));
  std::vector<int32_t> one(1);
  RdModBlk8(0x9000, 0, 4, one);
  EXPECT_EQ(one, (std::vector<int32_t>{0x11}));
}

TEST_F(ModBlocksTest, TwoRangeWritesPlaceTheirDataBehindTheFirstRangesWidth) {
  const std::vector<int32_t> data = {0xD1, 0xD2, 0xD3};
  struct Case {
    int mode, reduced, w;
    std::vector<int> from18;         // mailbox bytes 18 on
    std::vector<int> firstRange;     // host bytes at address 1
  } cases[] = {
      {0, 0x00, 1, {0x44, 0xD1, 0xD2, 0xD3}, {0x44}},
      {2, 0x02, 4, {0x44, 0x33, 0x22, 0x11, 0xD1, 0xD2, 0xD3}, {0x44, 0x33, 0x22, 0x11}},
      {0x81, 0x81, 2, {0x44, 0x33, 0xD1, 0xD2, 0xD3}, {0x44, 0x33}},
      {0xFF, 0x83, 8, {0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0, 0xD1, 0xD2, 0xD3}, {0x44, 0x33, 0x22, 0x11, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // 0xEE is laid over bytes 18 to 39 so any byte written past the data shows.
    for (uint32_t o = 18; o < 40; ++o) DprWr8(o, 0xEE);  // what an earlier command left
    // (Above the host FPGA's generator registers, 0xC0 to 0x107.)
    Space().Write(0x300, 4, 0xAAAAAAAA);
    Space().Write(0x304, 4, 0xAAAAAAAA);
    Space().Write(0x308, 4, 0xAAAAAAAA);
    int mode = c.mode;
    // The mode is taken by reference, so the caller's variable holds the reduced value afterwards.
    WrModBlk2A(0x300, mode, 0x11223344, 0x2000, 3, data);
    EXPECT_EQ(mode, c.reduced) << "the caller's mode is reduced";
    // Layout: target (mode | 0x30) at 2, first address at 4, w at 8, reduced mode at 10, second
    // address at 12, count at 16, then the first-range value and data from 18.
    EXPECT_EQ(Mailbox(2, 16), (std::vector<int>{c.reduced | 0x30, 0, 0x00, 0x03, 0, 0, c.w, 0, c.reduced, 0, 0x00,
                                                0x20, 0, 0, 3, 0}))
        << c.mode;
    EXPECT_EQ(Mailbox(18, int(c.from18.size())), c.from18) << c.mode;
    EXPECT_EQ(DprRd8(18 + uint32_t(c.from18.size())), 0xEE) << "nothing written past the data";
    EXPECT_EQ(Memory(Space(), 0x300, c.w), c.firstRange);
    EXPECT_EQ(Space().Read(0x300 + uint32_t(c.w), 1), 0xAAu) << "the first range is w bytes";
    EXPECT_EQ(Memory(Space(), 0x2000, 3), (std::vector<int>{0xD1, 0xD2, 0xD3}));
  }
}

TEST_F(ModBlocksTest, TwoRangeReadsSetThePageThenReturnWhatWritesStored) {
  // The audio board's DPRAM window: a page register, then bytes of the page. The board
  // has 32 pages: each read names the page its write chose in the register's low five
  // bits, and a value of its own above them.
  const uint32_t page = 0xFF230100 + 253, window = 0xFF230100 + 16;
  struct Case {
    std::function<void(const std::vector<int32_t>&)> write;
    std::function<void(std::vector<int32_t>&)> read;
    int writeTarget, readTarget;
    std::vector<int> pageBytes;
  } cases[] = {
      {[&](auto& d) { WrModBlk2A8(page, 0x1D, window, 4, d); },
       [&](auto& d) { RdModBlk2A8(page, 0x11D, window, 4, d); }, 0x30, 0x70, {0x1D}},
      {[&](auto& d) { WrModBlk2A8M1(page, 7, window, 4, d); },
       [&](auto& d) { RdModBlk2A8M1(page, 0x27, window, 4, d); }, 0xB0, 0xF0, {0x27}},
      {[&](auto& d) { WrModBlk2A32(page, 0x01020304, window, 4, d); },
       [&](auto& d) { RdModBlk2A32(page, 0x05060724, window, 4, d); }, 0x32, 0x72, {0x24, 7, 6, 5}},
      {[&](auto& d) { WrModBlk2A32M1(page, 1, window, 4, d); },
       [&](auto& d) { RdModBlk2A32M1(page, 0x21, window, 4, d); }, 0xB2, 0xF2, {0x21, 0, 0, 0}},
  };
  // The page register does not read back what was written (the FPGA's revision bytes
  // stand there): the board's log shows the write.
  sim::AudioBoard& board = *Sim().Find<sim::AudioBoard>();
  int32_t fill = 0x40;
  for (const Case& c : cases) {
    const std::vector<int32_t> out = {fill, fill + 1, fill + 2, fill + 3};
    c.write(out);
    EXPECT_EQ(DprRd8(2), c.writeTarget);
    std::vector<int32_t> in(4, -1);
    for (uint32_t o = 18; o < 30; ++o) DprWr8(o, 0xEE);
    // Only the read is logged, so its page write and its four data reads make exactly five
    // entries.
    board.KeepLog(true);
    board.ClearLog();
    // Control writes made before the read are skipped when the read's own are collected.
    const size_t controls = board.ControlWrites().size();
    c.read(in);
    board.KeepLog(false);
    EXPECT_EQ(DprRd8(2), c.readTarget) << "a read is marked as one";
    EXPECT_EQ(in, out);
    ASSERT_EQ(board.Log().size(), 5u);
    // Address -1 in the log marks the page register.
    EXPECT_TRUE(board.Log()[0].write && board.Log()[0].address == -1) << "the read set the page first";
    EXPECT_EQ(board.Log()[0].value, c.pageBytes[0]);
    for (size_t i = 1; i < 5; ++i) EXPECT_FALSE(board.Log()[i].write);
    // A 32-bit page value goes on into the control bytes 254 and 255, and past the window.
    std::vector<int> rest;
    for (size_t i = controls; i < board.ControlWrites().size(); ++i) rest.push_back(board.ControlWrites()[i].value);
    // The fourth byte of a 32-bit page value lands at page + 3, beyond the board's bytes, so it is
    // read from host memory.
    if (c.pageBytes.size() == 4) rest.push_back(Memory(Space(), page + 3, 1)[0]);
    EXPECT_EQ(rest, std::vector<int>(c.pageBytes.begin() + 1, c.pageBytes.end()));
    // Each case uses new data, so a read cannot pass on what an earlier case left.
    fill += 0x10;
  }
}

TEST_F(ModBlocksTest, CountsThatWouldReachTheResetByteAreRefused) {
  // Data from offset 10 (one range) or 18 + w (two ranges) up to 0x7FFC at most.
  std::vector<int32_t> big(0x8000, 0x5A);
  struct Case {
    std::function<void(int)> call;
    int most;  // the largest count sent
    // most is the count that ends exactly at 0x7FFC: 10 + 0x7FF3, 18 + 1 + 0x7FEA and 18 + 4 +
    // 0x7FE7 all make 0x7FFD.
    std::string routine;
  } cases[] = {
      {[&](int n) { WrModBlk8(0x10000, 0, n, big); }, 0x7FF3, "WrModBlk8"},
      {[&](int n) { RdModBlk16(0x10000, 1, n, big); }, 0x7FF3, "RdModBlk16"},
      {[&](int n) { WrModBlk2A8(0x10, 1, 0x10000, n, big); }, 0x7FEA, "WrModBlk2A8"},
      {[&](int n) { RdModBlk2A32(0x10, 1, 0x10000, n, big); }, 0x7FE7, "RdModBlk2A32"},
  };
  for (const Case& c : cases) {
    InstallSim("trace = t.trc");
    c.call(c.most);
    EXPECT_EQ(DprRd8(kDprAck), 0x00) << c.routine << ": sent and done";
    const std::vector<std::string> trace = TraceAccesses("t.trc");
    EXPECT_TRUE(At(trace, "07FFD").empty()) << c.routine;
    EXPECT_TRUE(At(trace, "07FFE").empty()) << c.routine;
    // Offsets 0x7FFD and 0x7FFE are never touched, and 0x7FFF is written only once, with 00.
    EXPECT_EQ(At(trace, "07FFF"), (std::vector<std::string>{"W 00"})) << "the doorbell only";
    EXPECT_FALSE(At(trace, "07FFC").empty()) << c.routine << ": the last byte of the bulk area is used";

    // One past the limit, far past it, and negative: each is refused with its line, sends nothing,
    // and the pressed key answers the line.
    for (int n : {c.most + 1, 0x10000, -1}) {
      InstallSim("trace = t.trc");
      frames_->shots.clear();
      Press({"x"});
      c.call(n);
      EXPECT_TRUE(Shown(c.routine + " - Count out of range: " + std::to_string(n) + " ")) << c.routine << " " << n;
      EXPECT_TRUE(TraceAccesses("t.trc").empty()) << c.routine << " " << n << ": nothing sent";
      EXPECT_EQ(Keys().Left(), 0u);
    }
  }
}

TEST_F(ModBlocksTest, TheWindowBarFormsRunOnlyOnAD3odHost) {
  std::vector<int32_t> data = {1, 2, 3, 4};
  // With gEnQ3M 3 the bar forms refuse both reads and writes with the same line. The caller's
  // value and target stay unchanged and no window access happens.
  G.gEnQ3M = 3;
  InstallSim("trace = t.trc");
  int target = 0x52;
  Press({"x"});
  WrModBlkBar(0x40, 1, target, 4, data);
  EXPECT_TRUE(Shown("WrN_Bar not supported on this Board"));
  Press({"x"});
  frames_->shots.clear();
  int32_t value = 7;
  RdModBar32(0x40, 1, value);
  EXPECT_TRUE(Shown("WrN_Bar not supported on this Board")) << "the same text for reads";
  EXPECT_EQ(value, 7);
  EXPECT_EQ(target, 0x52);
  EXPECT_TRUE(TraceAccesses("t.trc").empty());
  EXPECT_EQ(Keys().Left(), 0u);

  G.gEnQ3M = 2;
  sim::HostBlocks& blocks = *Sim().Find<sim::HostBlocks>();
  WrModBlkBar(0x40, 1, target, 4, data);
  // The write clears bit 6 of the target (0x52 to 0x12); the read sets it again (back to 0x52).
  EXPECT_EQ(target, 0x12) << "bit 6 cleared in the caller's target";
  // Command 0x8E is at 0, target at 2 and the bar number at 3.
  EXPECT_EQ(Mailbox(0, 4), (std::vector<int>{0x8E, 0x00, 0x12, 0x01}));
  EXPECT_EQ(Memory(blocks.Bar(1), 0x40, 4), (std::vector<int>{1, 2, 3, 4}));
  std::vector<int32_t> in(4);
  RdModBlkBar(0x40, 1, target, 4, in);
  EXPECT_EQ(target, 0x52);
  EXPECT_EQ(in, data);

  // The B forms are big-endian: 0x11223344 is stored as 11 22 33 44. The plain forms are
  // little-endian, so RdModBar32 reads the same bytes back as 0x44332211.
  WrModBar32B(0x80, 2, 0x11223344);
  EXPECT_EQ(Memory(blocks.Bar(2), 0x80, 4), (std::vector<int>{0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(DprRd8(2), 18);
  RdModBar32(0x80, 2, value);
  EXPECT_EQ(uint32_t(value), 0x44332211u);
  RdModBar32B(0x80, 2, value);
  EXPECT_EQ(value, 0x11223344);
  WrModBar32(0x80, 2, int32_t(0xA1B2C3D4));
  EXPECT_EQ(Memory(blocks.Bar(2), 0x80, 4), (std::vector<int>{0xD4, 0xC3, 0xB2, 0xA1}));
  EXPECT_EQ(DprRd8(2), 0x12) << "the read before set bit 6; the write cleared it again";
}

}  // namespace
