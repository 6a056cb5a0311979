// The simulated SDTI controller, as the host processor's space reaches it: the ring and
// its identity, transfers to the receptor they match, the ring's other machines, and
// the protocol faults of a program that breaks the register block's rules.
#include "sim/sdti_controller.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "sim/host_cpu.h"
#include "sim_fixture.h"

namespace {

// Each helper reaches the controller through the host CPU's space; every register offset here is
// relative to 0xFF200000, and a width is the access size in bytes (1, 2 or 4, as the fault texts'
// 8-, 16- and 32-bit show).
class SdtiControllerTest : public SimTest {
 protected:
  sim::HostSpace& Space() { return Sim().Find<sim::HostCpu>()->Space(); }
  sim::SdtiController& Ctl() { return *Sim().Find<sim::SdtiController>(); }

 public:
  // Public rather than protected so that the Case lambdas in ProtocolFaults, which get the fixture
  // by reference, can call them.
  uint32_t Rd(uint32_t off, int width) { return Space().Read(0xFF200000u + off, width); }
  void Wr(uint32_t off, int width, uint32_t value) { Space().Write(0xFF200000u + off, width, value); }

 protected:
  // Brings the ring up as the given machine: 0x1702 takes the machine number, then 0x1700 needs
  // 0x3C followed by 0x0C; the first test shows 0x0C alone leaves the ring down.
  void Up(int machine) {
    Wr(0x1702, 1, uint32_t(machine));
    Wr(0x1700, 1, 0x3C);
    Wr(0x1700, 1, 0x0C);
  }
  // Index 0x1707 picks entry e's word (e * 8 + word), and bit 7 must be set for words 1 to 7 and
  // clear for the control word, else a protocol fault; each write to 0x1710 steps to the next
  // word. For e = 3 the index is first 0x99, then 0x18, and the control word goes in last.
  void Entry(int e, uint32_t control, uint32_t idrq, uint32_t paks) {
    Wr(0x1707, 1, uint32_t(e * 8 + 1) | 0x80);
    Wr(0x1710, 2, idrq);
    Wr(0x1710, 2, paks);
    for (int w = 3; w <= 7; ++w) Wr(0x1710, 2, 0);
    Wr(0x1707, 1, uint32_t(e * 8));
    Wr(0x1710, 2, control);
  }
  // Receptor 1 is armed through 0x1718 and 0x171A, any other receptor through 0x1720 and 0x1722;
  // source is the machine whose transfers it takes.
  void Arm(int receptor, int source, uint32_t idrq) {
    Wr(receptor == 1 ? 0x1718 : 0x1720, 1, uint32_t(source));
    Wr(receptor == 1 ? 0x171A : 0x1722, 2, idrq);
  }
};

TEST_F(SdtiControllerTest, TheRingComesUpOnlyAfterBothControlBytes) {
  EXPECT_EQ(Rd(0x1700, 2), 0u);
  Wr(0x1702, 1, 4);
  Wr(0x1700, 1, 0x0C);
  EXPECT_EQ(Rd(0x1700, 2), 0u) << "0x0C alone";
  Wr(0x1700, 1, 0x3C);
  EXPECT_EQ(Rd(0x1700, 2), 0u);
  Wr(0x1700, 1, 0x0C);
  EXPECT_EQ(Rd(0x1700, 2), 1u);
  Wr(0x1716, 1, 4);
  EXPECT_EQ(Rd(0x1716, 1), 1u);
  // Alone on the ring, the serial word read back is the one just written.
  Wr(0x1712, 2, 0xCD84);
  EXPECT_EQ(Rd(0x1712, 2), 0xCD84u) << "alone on the ring: its own serial word";
  Wr(0x1700, 1, 0x3C);
  EXPECT_EQ(Rd(0x1700, 2), 0u) << "a new reset takes the ring down";
  EXPECT_EQ(Rd(0x1716, 1), 0u);
}

TEST_F(SdtiControllerTest, TransfersGoToTheReceptorTheyMatchOnePakPerStatusRead) {
  // Machines 2 and 9 join the ring beside this one, which comes up as 4.
  InstallSim("sdti.machines = 2 9\nsdti.bad_paks = 1\n");
  Up(4);
  Arm(1, 4, 7);
  Arm(2, 4, 7);  // both match: the one armed last takes it
  Entry(3, 0x8404, 7, 0x0002);
  // After the control word the port has stepped on to word 1, so the read returns the request
  // number 7.
  EXPECT_EQ(Rd(0x1710, 2), 7u);
  Wr(0x1707, 1, 3 * 8);
  // A pak word of 2 gives 3 paks, one per status read in the loop below.
  EXPECT_EQ(Rd(0x1718, 1), 3u) << "NrPak";
  uint32_t bit4 = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Ctl().Irq() & 0x50, 0) << i;
    const uint32_t s = Rd(0x1706, 2);
    EXPECT_NE(s & 0x10, bit4) << "toggles at pak " << i;
    bit4 = s & 0x10;
  }
  // Receptor 2 took every pak because it was armed last; receptor 1 recorded none.
  EXPECT_EQ(Ctl().Irq() & 0x76, 0x70) << "first, last of the second receptor, end";
  EXPECT_EQ(Ctl().PakStatus(2, 0), 0x81);
  EXPECT_EQ(Ctl().PakStatus(2, 1), 0x01);
  EXPECT_EQ(Ctl().PakStatus(1, 0), 0);
  // With every pak moved, a further status read moves nothing, and the count stays at 3.
  Rd(0x1706, 2);
  EXPECT_EQ(Ctl().PaksMoved(), 3);

  // To another machine: paks move, only the end is raised; to an absent one or with a
  // request number no receptor expects: nothing moves.
  Wr(0x1704, 1, 0xFF);
  // Only this entry moves paks (a pak word of 1 gives 2, so the count goes from 3 to 5); the next
  // two send to an absent machine and to a request number no receptor is armed for.
  Entry(0, 0x8904, 8, 0x0001);
  Entry(1, 0x8504, 8, 0x0001);
  Entry(2, 0x8404, 8, 0x0001);
  for (int i = 0; i < 4; ++i) Rd(0x1706, 2);
  EXPECT_EQ(Ctl().PaksMoved(), 5);
  EXPECT_EQ(Ctl().Irq() & 0x76, 0x10);

  // The ring's order: machine 2 comes before 4.
  EXPECT_EQ(Rd(0x1712, 2), 0xCD82u);
}

TEST_F(SdtiControllerTest, AStalledReceptorHoldsTheTransfersBehindIt) {
  // The first receptor stalls, so neither entry moves in ten status reads: the second entry waits
  // behind the first.
  InstallSim("sdti.stall = first\nsdti.irq = no_end_tf\n");
  Up(1);
  Arm(1, 1, 1);
  Arm(2, 1, 2);
  Entry(0, 0x8101, 1, 0x0000);
  Entry(1, 0x8101, 2, 0x0000);
  for (int i = 0; i < 10; ++i) Rd(0x1706, 2);
  EXPECT_EQ(Ctl().PaksMoved(), 0);
  // Rewriting entry 0 with request 9, which no receptor is armed for, frees the second entry, and
  // its single pak moves.
  Entry(0, 0x8101, 9, 0x0000);  // restarted: refused, the one behind it goes
  Rd(0x1706, 2);
  EXPECT_EQ(Ctl().PaksMoved(), 1);
  EXPECT_EQ(Ctl().Irq() & 0x50, 0x40) << "no end of transfer";
}

// Each case runs on a fresh simulation, so no fault carries over from the one before; it must
// raise exactly one fault, with the controller's prefix and the case's text.
TEST_F(SdtiControllerTest, ProtocolFaults) {
  ExpectProtocolFaults();
  struct Case {
    std::function<void(SdtiControllerTest&)> act;
    std::string fault;
  } cases[] = {
      {[](SdtiControllerTest& t) { t.Wr(0x1702, 2, 5); }, "16-bit write of 0x5 at 0x1702: no such register"},
      {[](SdtiControllerTest& t) { t.Rd(0x1700, 1); }, "8-bit read at 0x1700: no such register"},
      {[](SdtiControllerTest& t) { t.Rd(0x170C, 4); }, "32-bit read at 0x170C: no such register"},
      {[](SdtiControllerTest& t) {
         // 0x01 selects word 1 of entry 0 with bit 7 clear.
         t.Wr(0x1707, 1, 0x01);
         t.Wr(0x1710, 2, 1);
       },
       "word 1 of entry 0 written without index bit 7"},
      {[](SdtiControllerTest& t) {
         // 0x90 is entry 2's control word (2 * 8 = 0x10) with bit 7 set.
         t.Wr(0x1707, 1, 0x90);
         t.Wr(0x1710, 2, 0x8101);
       },
       "control word of entry 2 written with index bit 7 set"},
      {[](SdtiControllerTest& t) {
         // 0x87 selects word 7 of entry 0; the first write fills it and the second runs past it.
         t.Wr(0x1707, 1, 0x87);
         t.Wr(0x1710, 2, 0);
         t.Wr(0x1710, 2, 0);
       },
       "data port written past word 7"},
      {[](SdtiControllerTest& t) { t.Rd(0x1708, 4); }, "receive FIFO read while empty"},
  };
  for (const Case& c : cases) {
    InstallSim();
    ExpectProtocolFaults();
    c.act(*this);
    const std::vector<std::string> faults = ProtocolFaults();
    ASSERT_EQ(faults.size(), 1u) << c.fault;
    // rfind from position 0 tests for the prefix only.
    EXPECT_EQ(faults[0].rfind("SDTI controller: ", 0), 0u);
    EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
  }
  // With a full transmit FIFO the status reads 0x06, and a 4-byte write to 0x1708 is refused as a
  // fault: nothing is sent.
  InstallSim("sdti.tx_full = yes\n");
  ExpectProtocolFaults();
  EXPECT_EQ(Rd(0x1706, 2), 0x06u);
  Wr(0x1708, 4, 0x55AA0100);
  ASSERT_EQ(ProtocolFaults().size(), 1u);
  EXPECT_NE(ProtocolFaults()[0].find("full transmit FIFO"), std::string::npos);
  EXPECT_TRUE(Ctl().Sent().empty());
}

}  // namespace
