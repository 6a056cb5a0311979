// The module PIC application commands on the host-board path: the menu keys, the exit
// from the bootloader and the status collection.
#include "pic/module_pic_cmds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/global_vars.h"
#include "host_pic_uarts.h"
#include "pic/module_pic_uart.h"
#include "sim/host_regfile.h"
#include "sim_fixture.h"

namespace {

using PicBytes = std::vector<uint8_t>;

// Runs the module PIC application commands against the simulated host register file, with PIC
// UARTs at bases 32 and 40, so a test can check that bytes reach only the addressed one.
class PicxCmdsTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // Both UARTs are set up before any test body. A test that installs a new simulator must set
    // its UART up again, as the later tests do.
    Picx_UartInit(kPicUartClockHz, kPicUartBaud, kPicPort, 32);
    Picx_UartInit(kPicUartClockHz, kPicUartBaud, kPicPort, 40);
  }
  sim::HostRegFile& Regs() { return *Sim().Find<sim::HostRegFile>(); }
  sim::ModulePic& Pic(int base = 32) { return Regs().Pic(base); }
};

TEST_F(PicxCmdsTest, MenuKeysSendTheirCommandThreeTimes) {
  struct Case {
    const char* key;
    int base;
    int sent;  // -1: nothing
    int baseAfter;
  } cases[] = {
      {"0", 33, 0x21, 33}, {"1", 33, 0x23, 33}, {"2", 33, 0x27, 33}, {"3", 33, 0x2F, 33}, {"4", 33, 0x3F, 33},
      {"5", 33, 0x37, 33}, {"0", 32, 0x20, 32}, {"4", 32, 0x3E, 32}, {"X", 33, 0x42, 33}, {"Y", 32, 0x41, 32},
      {"E", 33, -1, 32},   {"E", 32, -1, 33},   {"E", 7, -1, 32},    {"Q", 33, -1, 33},   {"x", 33, -1, 33},
  };
  // Each case starts from a cleared PIC at base 40 with its own base. The table shows the base's
  // low bit carried into the byte: "0" sends 0x21 with base 33 and 0x20 with base 32. "E" sends
  // nothing and only moves the base, from 33 to 32, from 32 to 33, and from any other value such
  // as 7 to 32.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("key ") + c.key + " base " + std::to_string(c.base));
    Pic(40).ClearReceived();
    int base = c.base;
    Picx_KeyCmd(kPicPort, 40, c.key, base);
    // Ten milliseconds let the three bytes cross the simulated line before they are compared.
    Clock().Advance(10000);
    EXPECT_EQ(base, c.baseAfter);
    EXPECT_EQ(Pic(40).Received(), c.sent < 0 ? PicBytes{} : PicBytes(3, uint8_t(c.sent)));
  }
  // The PIC at base 32 heard none of the fifteen cases.
  EXPECT_TRUE(Pic(32).Received().empty());
}

TEST_F(PicxCmdsTest, ExitBootResetsTheUartAndStartsTheApplication) {
  InstallSim("trace = t.trc");
  Picx_UartInit(kPicUartClockHz, kPicUartBaud, kPicPort, 32);
  UartSendStr(kPicPort, 32, "\x50\x50\x50");
  Clock().Advance(10000);
  ASSERT_TRUE(Pic().InBootloader());
  // Accesses traced before the exit are counted, so only those made by Picx_ExitBoot and what
  // follows it are compared.
  const size_t before = TraceAccesses("t.trc").size();
  Picx_ExitBoot(kPicPort, 32);
  Clock().Advance(10000);
  std::vector<std::string> trace = TraceAccesses("t.trc");
  trace.erase(trace.begin(), trace.begin() + long(before));
  EXPECT_EQ(trace, (std::vector<std::string>{"1B351 8 W 26", "1B350 8 W C1", "1B351 8 W 22", "1B350 8 R 00",
                                             "1B351 8 W 22", "1B350 8 W 1B", "1B350 8 W 47"}));
  EXPECT_FALSE(Pic().InBootloader());
}

TEST_F(PicxCmdsTest, TheStatusMustBeCompleteWhenCollected) {
  InstallSim("pic.tq27l.version = 01.07.01.FF\npic.tq27l.power = off");
  Picx_UartInit(kPicUartClockHz, kPicUartBaud, kPicPort, 40);
  std::string text;
  int flags = 9, ok = 9;

  // Collected at once after the query: nothing has come yet.
  G.gL4mKind = 2;
  Picx_StatusQuery(kPicPort, 40);
  Picx_RcvStatus(kPicPort, 40, text, flags, ok);
  EXPECT_EQ((std::vector<int>{ok, flags, G.gL4mKind}), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(text, "---------");

  // After 50 ms: complete.
  Picx_StatusQuery(kPicPort, 40);
  Clock().Advance(50000);
  Picx_RcvStatus(kPicPort, 40, text, flags, ok);
  EXPECT_EQ((std::vector<int>{ok, flags, G.gL4mKind}), (std::vector<int>{1, 0x01, 1}));
  // The version 01.07.01.FF comes back as its first two fields joined, a slash, and its last two
  // fields joined.
  EXPECT_EQ(text, "0107/01FF");

  // 18 bytes are not an answer.
  Pic(40).CutStatus(18);
  Picx_StatusQuery(kPicPort, 40);
  Clock().Advance(50000);
  Picx_RcvStatus(kPicPort, 40, text, flags, ok);
  EXPECT_EQ((std::vector<int>{ok, flags, G.gL4mKind}), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(text, "---------");

  // The query's reset drops what an earlier query left, so the next answer lines up.
  Pic(40).CutStatus(19);
  Picx_StatusQuery(kPicPort, 40);
  Clock().Advance(50000);
  Picx_StatusQuery(kPicPort, 40);
  Clock().Advance(50000);
  Picx_RcvStatus(kPicPort, 40, text, flags, ok);
  EXPECT_EQ(ok, 1);
  // The receiver is empty after the collection, so one answer was waiting once the second query's
  // reset had run.
  EXPECT_EQ(Regs().Uart(40).RxCount(), 0);
}

}  // namespace
