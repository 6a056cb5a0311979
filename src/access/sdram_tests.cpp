#include "access/sdram_tests.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "access/dpr_dump.h"
#include "access/host_commands.h"
#include "access/host_mailbox.h"
#include "console/msgline.h"
#include "console/screen_draw.h"
#include "platform/io.h"
#include "platform/random.h"

namespace {

constexpr int kSdramTestBudgetMs = 20000;
constexpr uint32_t kReport = 16;     // simple test: the failure's details
constexpr uint32_t kScanSize = 4;    // scan test: memory size in MB
constexpr uint32_t kScanRun = 8;     // scan test: run number, 4 bytes
constexpr uint32_t kScanErrors = 12; // scan test: error count, 4 bytes
constexpr uint32_t kLoopSeed = 2;    // loop test: 4 seed bytes
constexpr uint32_t kLoopEnd = 6;     // loop test: end address, 4 bytes
constexpr uint32_t kLoopTest = 10;   // loop test: live test number, 4 bytes
constexpr uint32_t kLoopErrors = 14; // loop test: live error count, 2 bytes

// The mailbox bytes as two hexadecimal digits each, in the order given.
std::string HexBytes(std::initializer_list<uint32_t> offsets) {
  std::string out;
  char buf[4];
  for (uint32_t off : offsets) {
    std::snprintf(buf, sizeof buf, "%02X", DprRd8(off));
    out += buf;
  }
  return out;
}

}  // namespace

void QmmSdramTest() {
  DprIssue(HostCmd::QmmSdramTest);
  WaitDprAck(kSdramTestBudgetMs, 1);
  if (DprRd8(kDprAck) == 0) return;
  Beep2();
  plat::Screen& s = plat::Scr();
  if (s.Pos() != 1) s.NewLine();
  s.PrintLine("SDRAM error");
  DprDumpLine(int(kReport));
  WaitKey();
}

void QmmSdramScanTest(int memSize, int testNo, int32_t& errors) {
  DprWr8(kScanSize, memSize);
  DprWrLe(kScanRun, uint32_t(testNo), 4);
  DprIssue(HostCmd::QmmSdramScanTest);
  WaitDprAck(kSdramTestBudgetMs, 1);
  errors = DprRd8(kDprAck) == 0 ? 0 : int32_t(DprRdLe(kScanErrors, 4));
}

void QmmSdramLoopTest(uint32_t endAddress) {
  for (uint32_t i = 0; i < 4; ++i) DprWr8(kLoopSeed + i, int(std::floor(plat::Rnd() * 256)));
  DprWrLe(kLoopEnd, endAddress, 4);
  for (uint32_t off = kLoopTest; off < kLoopErrors + 2; ++off) DprWr8(off, 0);
  DprIssue(HostCmd::QmmSdramLoopTest);
  DprRing();
  ClrScr();
  plat::Screen& s = plat::Scr();
  s.PrintLine("SDRAM test loop started - Press any key to exit loop!");
  do {
    std::string line = "Test number: " + HexBytes({kLoopTest + 3, kLoopTest + 2, kLoopTest + 1, kLoopTest}) +
                       "     Number of error: " + HexBytes({kLoopErrors + 1, kLoopErrors});
    s.Locate(4, 1);
    s.Print(line);
  } while (plat::Inkey().empty());
  DprWr8(kDprAck, 0);
}
