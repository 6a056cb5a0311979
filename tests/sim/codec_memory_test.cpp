// The codec modules' memories as the firmware commands reach them: the codec buffer of
// both roads (tunnel 0x0C and 0x0D, mailbox 12 and 13) and its end, the scenario's
// flipped bits, the DSP's codec buffer words and serial log, and the host transfer lists.
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

#include "access/window.h"
#include "sim/codec_dsp.h"
#include "sim/codec_firmware.h"
#include "sim/codec_regs.h"
#include "sim/codec_tunnel.h"
#include "sim/codec_xfer_lists.h"
#include "sim/fpga_module.h"
#include "sim/genlock.h"
#include "sim_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Le4(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class CodecMemoryTest : public SimTest {
 protected:
  sim::CodecRegs& Regs() { return *Sim().Find<sim::CodecRegs>(); }
  sim::CodecDsp& Dsp() { return *Sim().Find<sim::CodecDsp>(); }
  sim::Genlock& Glk() { return *Sim().Find<sim::Genlock>(); }
  // One frame through the host processor's tunnel, as the program sends it; the reply.
  Bytes Tunnel(int module, const Bytes& frame, int back) {
    WinWr8(2, uint8_t(module));
    WinWr8(3, 2);
    WinWr16(4, uint16_t(frame.size()));
    WinWr16(6, uint16_t(back));
    for (size_t i = 0; i < frame.size(); ++i) WinWr8(8 + uint32_t(i), frame[i]);
    WinWr8(0, 0x74);
    WinWr8(1, 0x80);
    WinWr8(kDprDoorbell, 0);
    EXPECT_EQ(WinRd8(1), 0) << "the host processor's own status";
    Bytes out;
    for (int i = 0; i < back; ++i) out.push_back(WinRd8(8 + uint32_t(i)));
    return out;
  }
  Bytes DdrRead(int module, uint32_t address, int count) {
    return Tunnel(module, Cat({0x0D, 0xFF, uint8_t(count), uint8_t(count >> 8)}, Le4(address)), count + 8);
  }
  // A request in module m's mailbox slot; the ACK, the slot left in slot_.
  uint8_t Mailbox(int m, const Bytes& request) {
    slot_.assign(1024, 0);
    std::copy(request.begin(), request.end(), slot_.begin());
    return Sim().Find<sim::CodecFirmware>()->Execute(m, slot_);
  }
  // The DSP's answer to one frame.
  Bytes Dsp(int module, const Bytes& frame, int back) {
    return sim::CodecTunnel::Answer(&Regs(), module, frame, back, &Dsp());
  }

  Bytes slot_;
};

TEST_F(CodecMemoryTest, BothRoadsReachOneCodecBufferThatEndsAt512MB) {
  // Tunnel write, mailbox read, and the FPGA's own data movers see the same bytes; the
  // registers at those offsets are another store.
  EXPECT_EQ(Tunnel(2, Cat(Cat({0x0C, 0xFF, 4, 0}, Le4(0x10)), {1, 2, 3, 4}), 2), (Bytes{0x0C, 0}));
  ASSERT_EQ(Mailbox(2, Cat({13, 0xFF, 4, 0}, Le4(0x10))), 0);
  EXPECT_EQ(Bytes(slot_.begin() + 8, slot_.begin() + 12), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(Sim().Find<sim::FpgaModules>()->CodecRegsOf(2)->dma->FpgaWord(0x10), 0x04030201u);
  EXPECT_EQ(Regs().Reg(2, 0x10, 4), 0u);
  EXPECT_EQ(DdrRead(1, 0x10, 4), (Bytes{0x0D, 0, 4, 0, 0x10, 0, 0, 0, 0, 0, 0, 0})) << "another module's buffer";

  // The last bytes of 512 MB, and one past them; refused blocks are the program's fault.
  const std::initializer_list<std::string> refusals = {"a codec buffer read reaching past the buffer",
                                                       "byte block of 1 bytes at 536870912 reaches past",
                                                       "a codec buffer block of more than 504 bytes",
                                                       "a codec buffer write shorter than its byte count"};
  ExpectProtocolFaults(refusals);
  ASSERT_EQ(Mailbox(2, Cat(Cat({12, 0xFF, 4, 0}, Le4(0x1FFFFFFC)), {9, 8, 7, 6})), 0);
  EXPECT_EQ(Bytes(DdrRead(2, 0x1FFFFFFC, 4)).back(), 6);
  EXPECT_EQ(DdrRead(2, 0x1FFFFFFD, 4)[1], sim::CodecRegs::kAckRefused);
  EXPECT_EQ(Mailbox(2, Cat({13, 0xFF, 1, 0}, Le4(0x20000000))), sim::CodecFirmware::kAckRefused);
  EXPECT_EQ(Mailbox(2, Cat(Cat({12, 0xFF, 1, 0}, Le4(0x20000000)), {5})), sim::CodecFirmware::kAckRefused);

  // A DDR command holds at most 504 bytes, the module's 512-byte frame.
  EXPECT_EQ(DdrRead(3, 0, 504)[1], 0);
  EXPECT_EQ(DdrRead(3, 0, 505)[1], sim::CodecRegs::kAckRefused);
  EXPECT_EQ(Tunnel(3, Cat({0x0C, 0xFF, 8, 0}, Le4(0)), 2)[1], sim::CodecRegs::kAckRefused) << "data missing";
  const std::vector<std::string> faults = ProtocolFaults();
  for (const std::string& text : refusals)
    EXPECT_TRUE(std::ranges::any_of(faults, [&](const std::string& f) { return f.find(text) != std::string::npos; }))
        << text;
}

TEST_F(CodecMemoryTest, FlippedBitsShowOnTheReadsOfBothRoadsOnly) {
  InstallSim("codec.cbuf.flip = 1:100:04, 1:103:FF");
  EXPECT_EQ(DdrRead(1, 0xFE, 6), (Bytes{0x0D, 0, 6, 0, 0xFE, 0, 0, 0, 0, 0, 4, 0, 0, 0xFF}));
  ASSERT_EQ(Mailbox(1, Cat({13, 0xFF, 1, 0}, Le4(0x100))), 0);
  EXPECT_EQ(slot_[8], 4);
  uint8_t plain = 0xAA;
  Regs().CodecBuffer(1).ReadPlain(0x100, &plain, 1);
  EXPECT_EQ(plain, 0) << "the store itself";
  EXPECT_EQ(DdrRead(0, 0x100, 1).back(), 0) << "module 0's buffer";
}

TEST_F(CodecMemoryTest, CodecBufferWordsKeepOneStorePerChannelAndBuffer) {
  const Bytes data = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(Dsp(4, Cat(Cat({0x2F, 0xFF, 0x83, 1}, Le4(0x100)), data), 2), (Bytes{0x2F, 0}));
  EXPECT_EQ(Dsp().Word(4, 3, 0x101), 0x08070605u);
  const Bytes read = Dsp(4, Cat({0x2F, 0xFF, 0x03, 1}, Le4(0x100)), 32);
  EXPECT_EQ(Bytes(read.begin() + 8, read.begin() + 16), data);
  const Bytes other = Dsp(4, Cat({0x2F, 0xFF, 0x01, 1}, Le4(0x100)), 32);
  EXPECT_EQ(Bytes(other.begin() + 8, other.begin() + 16), Bytes(8, 0)) << "buffer 0 of channel 1";

  struct Case {
    const char* what;
    Bytes frame;
  } refused[] = {
      {"seven words", Cat({0x2F, 0xFF, 0x03, 6}, Le4(0))},
      {"bits 6-3 set", Cat({0x2F, 0xFF, 0x08, 0}, Le4(0))},
      {"write without its data", Cat(Cat({0x2F, 0xFF, 0x80, 1}, Le4(0)), {1, 2, 3, 4})},
      {"header cut short", {0x2F, 0xFF, 0x03, 0}},
  };
  for (const Case& c : refused) EXPECT_EQ(Dsp(4, c.frame, 32)[1], sim::CodecRegs::kAckRefused) << c.what;
}

TEST_F(CodecMemoryTest, TheDspLogGrowsByALinePerFieldWhileItIsOn) {
  const Bytes get0 = Cat({0x34, 0xFF, 1, 0x10}, Le4(0));
  Clock().Advance(100000);
  EXPECT_EQ(Dsp(3, get0, 32)[2], 0) << "nothing while off";
  EXPECT_EQ(Tunnel(3, {0x34, 0xFF, 0, 1}, 2), (Bytes{0x34, 0}));
  EXPECT_TRUE(Dsp().LogOn(3));
  const int64_t on = Glk().Fields();
  ASSERT_EQ(Dsp().Log(3), "");
  Clock().Advance(100000);  // five fields of 625i
  const std::string log = Dsp().Log(3);
  const int64_t now = Glk().Fields();
  EXPECT_GE(now - on, 5);
  std::string lines;
  for (int64_t f = on + 1; f <= now; ++f) lines += "DSP 3 field " + std::to_string(f) + "\r\n";
  EXPECT_EQ(log, lines);

  // 29 characters a reply, from the offset asked; none past the end.
  const Bytes first = Tunnel(3, get0, 32);
  EXPECT_EQ(first[2], 29);
  EXPECT_EQ(std::string(first.begin() + 3, first.end()), log.substr(0, 29));
  const Bytes tail = Tunnel(3, Cat({0x34, 0xFF, 1, 0x10}, Le4(uint32_t(log.size() - 4))), 32);
  EXPECT_EQ(tail[2], 4);
  EXPECT_EQ(std::string(tail.begin() + 3, tail.begin() + 7), log.substr(log.size() - 4));
  EXPECT_EQ(Tunnel(3, Cat({0x34, 0xFF, 1, 0x10}, Le4(uint32_t(log.size()))), 32)[2], 0);

  // Off, the log keeps what it holds and stops growing.
  Dsp(3, {0x34, 0xFF, 0, 0}, 2);
  Clock().Advance(100000);
  EXPECT_EQ(Dsp().Log(3), log);
  EXPECT_EQ(Dsp(3, {0x34, 0xFF, 0, 2}, 2)[1], sim::CodecRegs::kAckRefused) << "neither on nor off";
  EXPECT_EQ(Dsp(3, {0x34, 0xFF, 1}, 2)[1], sim::CodecRegs::kAckRefused) << "a 3-byte frame is not this command";
}

TEST_F(CodecMemoryTest, AnOvercountingModuleClaimsFortyCharactersWhenItHasAny) {
  InstallSim("codec.dsp_log.overcount = 0x20");
  const Bytes get0 = Cat({0x34, 0xFF, 1, 0x10}, Le4(0));
  for (int m : {4, 5}) {
    EXPECT_EQ(Dsp(m, get0, 32)[2], 0) << "an empty log";
    Dsp(m, {0x34, 0xFF, 0, 1}, 2);
  }
  Clock().Advance(100000);
  EXPECT_EQ(Dsp(5, get0, 32)[2], 40);
  EXPECT_EQ(Dsp(4, get0, 32)[2], 29);
}

TEST_F(CodecMemoryTest, TransferListsFollowTheSchemeOfControlAddressAndSize) {
  auto wr = [this](uint32_t reg, uint32_t v) { Regs().SetReg(6, reg, 4, v); };
  for (uint32_t l = 0; l < 2; ++l) {
    wr(0x1220, 0x80000000 + 0x100 * l);
    wr(0x1224, 1 + l);
    wr(0x1228, 0x40000100);
    wr(0x1220, 0x80000001 + 0x100 * l);
    wr(0x1224, 0x200);
    wr(0x1228, 0x100);
    wr(0x1220, 0x80000002 + 0x100 * l);
    wr(0x1228, 0x80000000);
  }
  wr(0x1220, 0);
  wr(0x1224, 0x777);  // after the set-up: only the register keeps it
  using Entry = sim::CodecXferLists::Entry;
  const auto& lists = *Sim().Find<sim::CodecXferLists>();
  for (int l = 0; l < 2; ++l) {
    const auto& list = lists.Get(6, true, l);
    EXPECT_TRUE(list.closed) << l;
    EXPECT_EQ(list.entries, (std::vector<Entry>{{uint32_t(1 + l), 0x40000100}, {0x200, 0x100}})) << l;
    EXPECT_TRUE(lists.Get(6, false, l).entries.empty()) << "the playing side";
  }
  EXPECT_EQ(Regs().Reg(6, 0x1224, 4), 0x777u);
  EXPECT_TRUE(lists.Get(5, true, 0).entries.empty()) << "another module";

  // The playing side; a list closed earlier at its first entry.
  wr(0x1200, 0x80000000);
  wr(0x1204, 0);
  wr(0x1208, 0x2000);
  wr(0x1200, 0x80000001);
  wr(0x1208, 0x80000000);
  EXPECT_EQ(lists.Get(6, false, 0).entries, (std::vector<Entry>{{0, 0x2000}}));
  wr(0x1220, 0x80000000);
  wr(0x1228, 0x80000000);
  EXPECT_TRUE(lists.Get(6, true, 0).entries.empty());
}

}  // namespace
