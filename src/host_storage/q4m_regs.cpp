/*
 * Reads the gen-4 host board's indexed register file and drives the two FPGA modules' PICs through
 * it. Q4mRd and Q4mWr write the index before each data access, so no call depends on an index left
 * by an earlier one. GetQ4mInfo reads indices 1 to 3 only after index 0 has given the board ID.
 * GetPicSta runs one status exchange with a module's PIC. RunMode builds on it: a status query
 * first, then power or reset commands, then, for power changes, a second query that checks the new
 * state.
 */
#include "host_storage/q4m_regs.h"

#include <cstdio>

#include "access/window.h"
#include "host_storage/settings.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "pic/module_pic_cmds.h"
#include "pic/module_pic_uart.h"
#include "platform/io.h"

namespace {

// The value GetQ4mInfo puts in G.gEnQ3M once the board ID matches.
constexpr int kQ4mHostType = 3;
// Power commands go with the 0.95 V core: 33 + 0 all off, + 6 PSU and DDR, + 30 all on.
constexpr int kPowerBase = 33;
constexpr int kRunMask = 0xFE;  // bit 0 (the core voltage) plays no part
// Pauses used by GetPicSta: 5 ms after leaving the bootloader and 50 ms for the status answer.
// RunMode waits the same times after its commands.
constexpr int kQ4mQueryGapMs = 5;
constexpr int kQ4mAnswerMs = 50;

uint8_t Q4mRd(int index) {
  PortIdxWr8(G.gQ4mIoBase, uint8_t(index));
  return PortRd8(G.gQ4mIoBase);
}

void Q4mWr(int index, int value) {
  PortIdxWr8(G.gQ4mIoBase, uint8_t(index));
  PortWr8(G.gQ4mIoBase, uint8_t(value));
}

// The UART is set up on every call, before the exit-boot command and the query. found, versions
// and state are whatever Picx_RcvStatus makes of the answer after the 50 ms wait.
void GetPicSta(int base, int& found, std::string& versions, int& state) {
  const int port = G.gQ4mIoBase;
  Picx_UartInit(kPicUartClockHz, kPicUartBaud, port, base);
  Picx_ExitBoot(port, base);
  plat::SleepFixed(kQ4mQueryGapMs);
  Picx_StatusQuery(port, base);
  plat::SleepFixed(kQ4mAnswerMs);
  Picx_RcvStatus(port, base, versions, state, found);
}

// One module's texts.
struct RunModule {
  int base;
  const char* routine;
  const char* absent;
  const char* downFailed;
  const char* upFailed;
};

constexpr RunModule kTq27q{kPicxBaseTq27q, "TQ27Q_RunMode", "No TQ27Q Module detected!",
                           "Not able to power down TQ27Q module!", "Not able to power up TQ27Q module!"};
constexpr RunModule kTq27l{kPicxBaseTq27l, "TQ27L_RunMode", "TQ27L Module not detected!",
                           "Not able to power down TQ27L module!", "Not able to power up TQ27L module!"};

void RunMode(const RunModule& m, int& mode) {
  int found = 0, state = 0;
  std::string versions;
  GetPicSta(m.base, found, versions, state);
  // No module answered, so the message is shown and mode keeps the value the caller passed.
  if (found == 0) {
    ErrMsg(m.absent);
    return;
  }
  // Any clear bit among bits 7 to 1 turns a reset into a power-up. For example, state 0x7E masks
  // to 0x7E, not 0xFE, so mode 2 becomes 1 and the caller's variable reads 1.
  if (mode == 2 && (state & kRunMask) != kRunMask) mode = 1;

  int powerBase = kPowerBase;
  // The key of the PIC menus that sends the wanted command byte three times.
  auto send = [&](const char* key) { Picx_KeyCmd(G.gQ4mIoBase, m.base, key, powerBase); };
  switch (mode) {
    case 0:
      // Already all clear, so no command is sent and no error is shown.
      if ((state & kRunMask) == 0) break;
      send("0");  // 0x21: all off
      plat::SleepFixed(kQ4mAnswerMs);
      GetPicSta(m.base, found, versions, state);
      // Only a second status read shows whether the command took effect.
      if ((state & kRunMask) != 0) ErrMsg(m.downFailed);
      break;
    case 1:
      if ((state & kRunMask) == kRunMask) break;
      send("4");  // 0x3F: all on
      plat::SleepFixed(kQ4mAnswerMs);
      GetPicSta(m.base, found, versions, state);
      if ((state & kRunMask) != kRunMask) ErrMsg(m.upFailed);
      break;
    // No status check follows the reset, and mode 2 only gets here with the module fully on.
    case 2:
      send("2");  // 0x27: HPS held ...
      send("4");  // 0x3F: ... and released
      plat::SleepFixed(kQ4mQueryGapMs);
      break;
    case 3:
      send("2");
      plat::SleepFixed(kQ4mQueryGapMs);
      break;
    case 4:
      send("4");
      plat::SleepFixed(kQ4mQueryGapMs);
      break;
    // Any mode outside 0 to 4 gives an error line that names the routine and the mode.
    default:
      ErrMsg(std::string(m.routine) + " - Bad Run Mode: " + StrS(mode));
      break;
  }
}

}  // namespace

void GetQ4mInfo(int& id, int& pcb, int& comp, int& st1, int& cit, std::string& info) {
  id = pcb = comp = st1 = cit = 0;
  const int readId = Q4mRd(0);
  // Any other ID leaves all five numbers at 0 and returns before anything else is touched.
  if (readId != kQ4mBoardId) return;
  id = readId;
  G.gEnQ3M = kQ4mHostType;
  pcb = Q4mRd(1);
  const int r2 = Q4mRd(2);
  // Register 2 holds two nibbles: 0x3A gives comp 10 and st1 3, shown as ST1:0011.
  comp = r2 & 0x0F;
  st1 = r2 >> 4;
  cit = Q4mRd(3);
  info = "Q4M  ID:" + Hex(id, 2) + " PCB:" + Hex(pcb, 2) + " Comp:" + Hex(comp, 1) + " ST1:" + Bin8(st1).substr(4) +
         " Cit:" + Hex(cit, 2);
}

void WrQ4mIoReg1B(int value) { Q4mWr(kQ4mCtlReg, value & 0xFF); }

void Tq27q_GetPicSta(int& found, std::string& versions, int& state) {
  GetPicSta(kPicxBaseTq27q, found, versions, state);
}

void Tq27l_GetPicSta(int& found, std::string& versions, int& state) {
  GetPicSta(kPicxBaseTq27l, found, versions, state);
}

void TQ27Q_RunMode(int& mode) { RunMode(kTq27q, mode); }
void TQ27L_RunMode(int& mode) { RunMode(kTq27l, mode); }
