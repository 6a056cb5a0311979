// The host board's register file and the module PICs behind its two UARTs: the
// identification, a line that needs its 9600-baud set-up, byte timing, commands taken
// three times, the receive FIFO's overflow, the bootloader's pages and an absent PIC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/window.h"
#include "sim/host_regfile.h"
#include "sim_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

class ModulePicTest : public SimTest {
 protected:
  static constexpr int kQ = sim::HostRegFile::kUartQ;
  sim::HostRegFile& Regs() { return *Sim().Find<sim::HostRegFile>(); }
  sim::ModulePic& Pic(int base = kQ) { return Regs().Pic(base); }

  // Each access first writes the register index to port 0x350 and then reads or writes the value
  // there, so the two steps must stay in this order.
  void Wr(int index, int value) {
    PortIdxWr8(0x350, uint8_t(index));
    PortWr8(0x350, uint8_t(value));
  }
  int Rd(int index) {
    PortIdxWr8(0x350, uint8_t(index));
    return PortRd8(0x350);
  }
  void SetUp9600(int base = kQ) {
    Wr(base + 0, 0xDD);
    Wr(base + 1, 0x32);
    Wr(base + 6, 0xC1);
    Wr(base + 3, 1);
  }
  void Send(const Bytes& bytes, int base = kQ) {
    for (uint8_t b : bytes) Wr(base + 2, b);
  }
  // The low seven bits of base + 5 count the bytes waiting; bit 7 is set by an overflow or a
  // framing error.
  int Waiting(int base = kQ) { return Rd(base + 5) & 0x7F; }
  Bytes Take(int n, int base = kQ) {
    Bytes got;
    for (int i = 0; i < n; ++i) got.push_back(uint8_t(Rd(base + 4)));
    return got;
  }
  void AdvanceUs(int64_t us) { Clock().Advance(us); }
};

TEST_F(ModulePicTest, IdentificationIsReadOnlyAndAMissingBoardFloats) {
  ExpectProtocolFaults({"to read-only register 0"});
  InstallSim("q4m.pcb = 0x05\nq4m.comp = 0x9A\nq4m.cit = 0x33");
  // Register 0 reads 0xD0 whatever the scenario; registers 1-3 come from q4m.pcb, q4m.comp and
  // q4m.cit.
  EXPECT_EQ(Rd(0), 0xD0);
  EXPECT_EQ(Rd(1), 0x05);
  EXPECT_EQ(Rd(2), 0x9A);
  EXPECT_EQ(Rd(3), 0x33);
  Wr(0, 0x12);
  Wr(27, 0x80);
  EXPECT_EQ(Rd(0), 0xD0);
  EXPECT_EQ(Rd(27), 0x80);
  EXPECT_EQ(Regs().Reg(27), 0x80);

  InstallSim("q4m = absent");
  // With the board absent, writes are lost and every register reads 0xFF.
  Wr(27, 0x80);
  EXPECT_EQ(Rd(0), 0xFF);
  EXPECT_EQ(Rd(27), 0xFF);
}

TEST_F(ModulePicTest, TheLineCarriesNothingUntilSetUpFor9600Baud) {
  Send({0x40, 0x40, 0x40});
  AdvanceUs(100000);
  EXPECT_TRUE(Pic().Received().empty()) << "divisor never written";

  // 0x0400 is a divisor of 1024; with base + 6 never written the line still carries nothing.
  Wr(kQ + 0, 0x00);  // a divisor for 115200 baud
  Wr(kQ + 1, 0x04);
  Wr(kQ + 3, 1);
  Send({0x40, 0x40, 0x40});
  AdvanceUs(100000);
  EXPECT_TRUE(Pic().Received().empty()) << "wrong rate";

  SetUp9600();
  EXPECT_EQ(Regs().Divisor(kQ), 13021);
  Send({0x40, 0x40, 0x40});
  AdvanceUs(100000);
  EXPECT_EQ(Pic().Received(), (Bytes{0x40, 0x40, 0x40}));
  // Three copies of 0x40 bring back the 19-byte status record.
  EXPECT_EQ(Waiting(), 19);
}

TEST_F(ModulePicTest, BytesTakeTenBitTimesAndTheStatusIsCompleteWithin50Ms) {
  SetUp9600();
  const int64_t t0 = Clock().NowUs();
  Send({0x40, 0x40, 0x40});
  // Bit 1 of base + 2 stays set while written bytes are still going out.
  EXPECT_EQ(Rd(kQ + 2) & 0x02, 0x02) << "busy while the bytes are on the line";
  while (Rd(kQ + 2) & 0x02) AdvanceUs(10);
  // Three bytes of ten bits at 9600 baud take 30 / 9600 s, which is 3125 µs.
  EXPECT_NEAR(double(Clock().NowUs() - t0), 3125.0, 15.0) << "three bytes at 9600 baud";
  // The answer starts 1 ms after the third copy and takes 19 byte times.
  while (Waiting() == 0) AdvanceUs(10);
  // The first answer byte counts once it has fully arrived: 1 ms of delay plus one byte time of
  // 1042 µs.
  EXPECT_NEAR(double(Clock().NowUs() - t0), 3125.0 + 1000.0 + 1042.0, 30.0);
  while (Waiting() < 19) AdvanceUs(10);
  EXPECT_LT(Clock().NowUs() - t0, 50000);
  const Bytes status = Take(19);
  EXPECT_EQ(status, Pic().StatusRecord());
  EXPECT_EQ(status[14], 0xFF) << "powered and running, 0.95 V core";
  // Bytes 15-18 carry the version, the same four bytes that ESC "V" answers in the bootloader.
  EXPECT_EQ((Bytes{status[15], status[16], status[17], status[18]}), (Bytes{0x01, 0x02, 0x01, 0x05}));
  // Vcore 0.95 V: code 195 (0x30 << 2 | 3); 5V0: code 1023 at most.
  EXPECT_EQ(status[0], 195 >> 2);
  EXPECT_EQ(status[1], (195 & 3) << 6);
}

TEST_F(ModulePicTest, ACommandIsTakenOnlyAfterThreeCopiesInARow) {
  SetUp9600();
  // The 0x41 breaks the run, so neither pair of 0x40 becomes three in a row.
  Send({0x40, 0x40, 0x41, 0x40, 0x40});  // never three in a row
  AdvanceUs(10000);
  EXPECT_EQ(Waiting(), 0);
  Send({0x40});  // the two copies before and this one
  AdvanceUs(50000);
  EXPECT_EQ(Waiting(), 19);
  Wr(kQ + 6, 0xC1);
  EXPECT_EQ(Waiting(), 0) << "the reset empties the FIFO";

  Send({0x21, 0x21, 0x21});
  AdvanceUs(10000);
  // Commands 0x21, 0x27, 0x3F and 0x42 each set the supply and reset state that the State bits
  // show.
  EXPECT_EQ(Pic().State(), 0x01) << "all off, 0.95 V core";
  Send({0x27, 0x27, 0x27});
  AdvanceUs(10000);
  EXPECT_EQ(Pic().State() & 0xFE, 0x46) << "PSU and DDR, HPS held";
  Send({0x3F, 0x3F, 0x3F});
  AdvanceUs(10000);
  EXPECT_TRUE(Pic().PoweredAndRunning());
  EXPECT_EQ(Pic().HpsStarts(), 1);
  Send({0x42, 0x42, 0x42});
  AdvanceUs(10000);
  EXPECT_EQ(Pic().State() & 0x20, 0) << "FPGA held";

  // Copies 30 ms apart do not count.
  Send({0x21});
  AdvanceUs(30000);
  Send({0x21, 0x21});
  AdvanceUs(30000);
  // With 30 ms gaps the "all off" command is not taken, so the supplies stay on.
  EXPECT_NE(Pic().State() & 0xFE, 0);
}

TEST_F(ModulePicTest, AFullFifoLosesBytesAndFlagsTheOverflow) {
  SetUp9600();
  // Seven answers of 19 bytes make 133 bytes, six more than the 127 the FIFO holds.
  for (int i = 0; i < 7; ++i) Send({0x40, 0x40, 0x40});  // 133 bytes of answers
  AdvanceUs(300000);
  EXPECT_EQ(Rd(kQ + 5), 0x80 | 127);
  // Base + 6 reads 0x80 for an overflow, against 0x01 for a framing error below.
  EXPECT_EQ(Rd(kQ + 6), 0x80);
  // The FIFO reset clears both the count and the error flags.
  Wr(kQ + 6, 0xC1);
  EXPECT_EQ(Rd(kQ + 5), 0);
  EXPECT_EQ(Rd(kQ + 6), 0);

  // The framing error is flagged on the answer byte, which still arrives and can be read.
  Regs().Uart(kQ).FramingAtNextByte();
  Send({0x43, 0x43, 0x43});
  AdvanceUs(10000);
  EXPECT_EQ(Rd(kQ + 5), 0x81);
  EXPECT_EQ(Rd(kQ + 6), 0x01);
  EXPECT_EQ(Take(1), (Bytes{0x80})) << "supply error byte: Pon, no fault";
}

TEST_F(ModulePicTest, TheFifoKeepsTheOrderOfItsBytesWhileReadAndRefilled) {
  SetUp9600();
  const Bytes record = Pic().StatusRecord();
  auto records = [&](int n) {
    Bytes all;
    for (int i = 0; i < n; ++i) all.insert(all.end(), record.begin(), record.end());
    return all;
  };
  for (int i = 0; i < 5; ++i) Send({0x40, 0x40, 0x40});
  AdvanceUs(200000);
  // Taking 57 of the 95 bytes leaves 38; four more answers bring 76, for 114 in all, under 127.
  EXPECT_EQ(Take(57), records(3));
  for (int i = 0; i < 4; ++i) Send({0x40, 0x40, 0x40});  // more than the FIFO has left at its end
  AdvanceUs(200000);
  ASSERT_EQ(Waiting(), 114);
  EXPECT_EQ(Take(114), records(6));
  EXPECT_EQ(Rd(kQ + 6), 0) << "no overflow";
}

TEST_F(ModulePicTest, AnUntouchedFlashReadsAsAfterTheFirstChange) {
  SetUp9600();
  // Three copies of 0x50 restart the PIC into its bootloader.
  Send({0x50, 0x50, 0x50});
  AdvanceUs(5000);
  auto readPage = [&](uint8_t hi, uint8_t lo) {
    // ESC "R" with a word address, high byte first, answers 64 bytes, that is 32 words of 14 bits
    // each sent high byte first; an erased word reads 0x3F, 0xFF.
    Send({0x1B, 'R', hi, lo});
    AdvanceUs(100000);
    return Take(Waiting());
  };
  const Bytes boot = readPage(0x01, 0xE0), app = readPage(0x02, 0x40);
  ASSERT_EQ(boot.size(), 64u);
  ASSERT_EQ(app.size(), 64u);
  Bytes erased;
  for (int w = 0; w < 32; ++w) erased.insert(erased.end(), {0x3F, 0xFF});
  EXPECT_NE(boot, erased);
  EXPECT_NE(app, erased) << "the factory application";

  // Erasing 0x220 answers 0x00 and changes only that page; the two pages read before stay exactly
  // as they were.
  Send({0x1B, 'E', 'R', 'A', 'S', 'E', 0x02, 0x20});
  AdvanceUs(20000);
  EXPECT_EQ(Take(Waiting()), (Bytes{0x00}));
  EXPECT_EQ(readPage(0x01, 0xE0), boot);
  EXPECT_EQ(readPage(0x02, 0x40), app);
  EXPECT_EQ(readPage(0x02, 0x20), erased);
}

TEST_F(ModulePicTest, AnUntouchedFlashHoldsAnApplicationToStart) {
  SetUp9600();
  Send({0x50, 0x50, 0x50});
  AdvanceUs(5000);
  ASSERT_TRUE(Pic().InBootloader());
  Send({0x1B, 'G'});
  AdvanceUs(5000);
  EXPECT_FALSE(Pic().InBootloader());
}

TEST_F(ModulePicTest, TheBootloaderErasesWritesAndReadsPagesOfTheApplicationArea) {
  ExpectProtocolFaults({"not a page start of the application area"});
  SetUp9600();
  Send({0x50, 0x50, 0x50});
  AdvanceUs(5000);
  ASSERT_TRUE(Pic().InBootloader());
  EXPECT_EQ(Pic().State() & 0xFE, 0) << "supplies drop with the restart";

  Send({0x1B, 'V'});
  AdvanceUs(10000);
  EXPECT_EQ(Take(Waiting()), (Bytes{0x01, 0x02, 0x01, 0x05}));

  // A page is 32 words, so erasing 0x220 clears 0x220..0x23F and leaves 0x240 as it was.
  Bytes erase = {0x1B, 'E', 'R', 'A', 'S', 'E', 0x02, 0x20};
  Send(erase);
  AdvanceUs(20000);
  EXPECT_EQ(Take(Waiting()), (Bytes{0x00}));
  EXPECT_EQ(Pic().Flash(0x220), 0x3FFF);
  EXPECT_EQ(Pic().Flash(0x23F), 0x3FFF);
  EXPECT_NE(Pic().Flash(0x240), 0x3FFF);

  // ESC "WRITE" and the page address are followed by 32 words, each sent high byte first.
  Bytes write = {0x1B, 'W', 'R', 'I', 'T', 'E', 0x02, 0x20};
  for (int w = 0; w < 32; ++w) {
    write.push_back(uint8_t(w == 5 ? 0x1B : 0x30 + w));  // ESC inside the data is data
    write.push_back(uint8_t(w));
  }
  // Only 14 bits are kept, so 0xFF1F becomes 0x3F1F.
  write[8 + 2 * 31] = 0xFF;  // 0xFF1F keeps 14 bits
  Send(write);
  AdvanceUs(100000);
  EXPECT_EQ(Take(Waiting()), (Bytes{0x00}));
  EXPECT_EQ(Pic().Flash(0x220), 0x3000);
  EXPECT_EQ(Pic().Flash(0x225), 0x1B05);
  EXPECT_EQ(Pic().Flash(0x23F), 0x3F1F);

  Send({0x1B, 'R', 0x02, 0x20});
  AdvanceUs(100000);
  const Bytes page = Take(Waiting());
  ASSERT_EQ(page.size(), 64u);
  // Bytes 10 and 11 hold word 5, the one whose high byte is ESC.
  EXPECT_EQ((Bytes{page[0], page[1], page[10], page[11], page[62], page[63]}),
            (Bytes{0x30, 0x00, 0x1B, 0x05, 0x3F, 0x1F}));

  // The bootloader's own pages and an address inside a page are refused.
  for (Bytes addr : {Bytes{0x01, 0xE0}, Bytes{0x02, 0x21}, Bytes{0x10, 0x00}}) {
    const uint16_t before = Pic().Flash(addr[0] * 256 + addr[1]);
    Send({0x1B, 'E', 'R', 'A', 'S', 'E', addr[0], addr[1]});
    AdvanceUs(20000);
    EXPECT_EQ(Take(Waiting()), (Bytes{0x01}));
    EXPECT_EQ(Pic().Flash(addr[0] * 256 + addr[1]), before);
  }

  // With the first application page erased ESC "G" stays in the bootloader.
  Send({0x1B, 'E', 'R', 'A', 'S', 'E', 0x02, 0x00});
  AdvanceUs(20000);
  Take(Waiting());
  Send({0x1B, 'G'});
  AdvanceUs(5000);
  EXPECT_TRUE(Pic().InBootloader());
  // Once word 0x200 holds something other than the erased 0x3FFF, ESC "G" leaves the bootloader.
  Pic().SetFlash(0x200, 0x2A10);
  Send({0x1B, 'G'});
  AdvanceUs(5000);
  EXPECT_FALSE(Pic().InBootloader());
  EXPECT_TRUE(Pic().PoweredAndRunning()) << "the application starts as at power-up";
}

TEST_F(ModulePicTest, EachUartReachesItsOwnPicAndAnAbsentPicAnswersNothing) {
  constexpr int kL = sim::HostRegFile::kUartL;
  // The tq27q PIC is absent, so the Q line gets nothing at all. The tq27l PIC starts with its
  // power off, and the last field of its version shows in status byte 18.
  InstallSim("pic.tq27q = absent\npic.tq27l.power = off\npic.tq27l.version = 01.00.02.07");
  SetUp9600(kQ);
  SetUp9600(kL);
  Send({0x40, 0x40, 0x40}, kQ);
  Send({0x40, 0x40, 0x40}, kL);
  AdvanceUs(100000);
  EXPECT_EQ(Waiting(kQ), 0);
  EXPECT_TRUE(Pic(kQ).Received().empty());
  const Bytes status = Take(19, kL);
  EXPECT_EQ(status[14], 0x01) << "powered down at start (0.95 V core)";
  EXPECT_EQ(status[18], 0x07);
}

TEST_F(ModulePicTest, RailsReadTheScenariosVoltsWhileTheirStageIsOn) {
  // The dashes leave 3V3 and VDDR at their nominal values.
  InstallSim("pic.tq27q.rails = 0.97 - 1.10 - 1.7");
  // Ten-bit reading: first byte bits 9-2, bits 7-6 of the second bits 1-0.
  auto readings = [this] {
    Send({0x40, 0x40, 0x40});
    AdvanceUs(50000);
    const Bytes status = Take(19);
    std::vector<int> r;
    for (int i = 0; i < 7; ++i) r.push_back(status[size_t(2 * i)] * 4 + status[size_t(2 * i + 1)] / 64);
    return r;
  };
  SetUp9600();
  // 0.97 V, 3V3 nominal, 1.10 V, VDDR nominal (1.35 V), 1.7 V, 3.0 V, 5 V: volts x
  // 1024 / 5 (1023 at most).
  EXPECT_EQ(readings(), (std::vector<int>{199, 676, 225, 276, 348, 614, 1023}));

  Send({0x22, 0x22, 0x22});  // PSU only, 0.90 V core: VGX and VDDR off
  AdvanceUs(20000);
  EXPECT_EQ(readings(), (std::vector<int>{199, 676, 0, 0, 348, 614, 1023})) << "the scenario's Vcore stays";
  // With 0x20 every rail but 5V0 reads 0.
  Send({0x20, 0x20, 0x20});
  AdvanceUs(20000);
  EXPECT_EQ(readings(), (std::vector<int>{0, 0, 0, 0, 0, 0, 1023}));

  // The supply error byte: Pon while the PSU is on, or what a test sets.
  Send({0x43, 0x43, 0x43});
  AdvanceUs(20000);
  // The PSU is off after 0x20, so the Pon bit is clear and the byte is 0x00.
  EXPECT_EQ(Take(Waiting()), (Bytes{0x00}));
  // A value that is set is reported as it stands, whatever the supplies do.
  Pic().SetErrStatus(0x52);
  Send({0x43, 0x43, 0x43});
  AdvanceUs(20000);
  EXPECT_EQ(Take(Waiting()), (Bytes{0x52}));
}

}  // namespace
