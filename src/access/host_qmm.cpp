/*
 * Reads and writes host-processor addresses and host board registers through the mailbox: the
 * address goes to bytes 2-5 and the value to or from byte 6, then a command code is issued. Single
 * accesses wait for the acknowledgement before a read's value is taken. The loop forms ring the
 * doorbell without that wait and leave the command running while the screen or keyboard is served.
 * They then stop it by clearing the handshake byte. The poll form counts its own reads of the
 * handshake byte instead of using the timed wait.
 */
#include "access/host_qmm.h"

#include <cstdio>
#include <string>

#include "access/host_commands.h"
#include "access/host_mailbox.h"
#include "console/msgline.h"
#include "platform/io.h"

namespace {

constexpr uint32_t kQmmAddr = 2;    // host address, 4 bytes
constexpr uint32_t kQmmValue = 6;   // value written or read
constexpr uint32_t kRegData = 16;
constexpr int kPollReads = 20001;

// Issues the command but does not wait for it, so each caller chooses between the timed
// acknowledgement and the endless-loop doorbell.
void QmmWrite(uint8_t code, uint32_t address, int32_t value, int width) {
  DprWrLe(kQmmAddr, address, 4);
  DprWrLe(kQmmValue, uint32_t(value), width);
  DprIssue(code);
}

uint32_t QmmRead(uint8_t code, uint32_t address, int width) {
  DprWrLe(kQmmAddr, address, 4);
  DprIssue(code);
  WaitDprAck(kDprBudgetMs, 1);
  // Only width bytes are taken from byte 6, so an 8-bit read of 0xFF gives 255, not -1.
  return DprRdLe(kQmmValue, width);
}

void WriteLoop(uint8_t code, uint32_t address, int32_t value, int width) {
  QmmWrite(code, address, value, width);
  DprRing();
  plat::Scr().PrintLine("Loop started - Press any key to exit loop!");
  WaitKey();
  // Clearing the handshake byte is the stop step of the running loop.
  DprWr8(kDprAck, 0);
}

// Shows the live value until a key is read; returns the last value shown.
uint32_t ReadLoop(uint8_t code, uint32_t address, int width) {
  DprWrLe(kQmmAddr, address, 4);
  DprIssue(code);
  DprRing();
  plat::Screen& s = plat::Scr();
  // The value column is fixed once, two past the cursor, while the row is re-read on each pass, so
  // each new value overwrites the last in place.
  const int col = s.Pos() + 2;
  char buf[16];
  uint32_t v = 0;
  do {
    v = DprRdLe(kQmmValue, width);
    if (width == 1) std::snprintf(buf, sizeof buf, "%02X", v);
    else if (width == 2) std::snprintf(buf, sizeof buf, "%04X  ", v);
    else std::snprintf(buf, sizeof buf, "%08X", v);
    s.Locate(s.CsrLin(), col);
    s.Print(buf);
  } while (plat::Inkey().empty());
  DprWr8(kDprAck, 0);
  return v;
}

}  // namespace

void WrQmm8(uint32_t address, int32_t value) {
  QmmWrite(HostCmd::WrQmm8, address, value, 1);
  WaitDprAck(kDprBudgetMs, 1);
}

void WrQmm16(uint32_t address, int32_t value) {
  QmmWrite(HostCmd::WrQmm16, address, value, 2);
  WaitDprAck(kDprBudgetMs, 1);
}

void WrQmm32(uint32_t address, int32_t value) {
  QmmWrite(HostCmd::WrQmm32, address, value, 4);
  WaitDprAck(kDprBudgetMs, 1);
}

int RdQmm8(uint32_t address) { return int(QmmRead(HostCmd::RdQmm8, address, 1)); }

void RdQmm8(uint32_t address, int& value) { value = RdQmm8(address); }

void RdQmm16(uint32_t address, int& value) { value = int(QmmRead(HostCmd::RdQmm16, address, 2)); }

void RdQmm32(uint32_t address, int32_t& value) { value = int32_t(QmmRead(HostCmd::RdQmm32, address, 4)); }

void RdQmm32(uint32_t address, uint32_t& value) { value = QmmRead(HostCmd::RdQmm32, address, 4); }

void WrQmm8Loop(uint32_t address, int32_t value) { WriteLoop(HostCmd::WrQmm8Loop, address, value, 1); }

void WrQmm16Loop(uint32_t address, int32_t value) { WriteLoop(HostCmd::WrQmm16Loop, address, value, 2); }

void WrQmm32Loop(uint32_t address, int32_t value) { WriteLoop(HostCmd::WrQmm32Loop, address, value, 4); }

void RdQmm8Loop(uint32_t address, int& value) { value = int(ReadLoop(HostCmd::RdQmm8Loop, address, 1)); }

void RdQmm16Loop(uint32_t address, int&) { ReadLoop(HostCmd::RdQmm16Loop, address, 2); }

void RdQmm32Loop(uint32_t address, int32_t&) { ReadLoop(HostCmd::RdQmm32Loop, address, 4); }

void RdQmm8Poll(uint32_t address, int& value, int& done) {
  DprWrLe(kQmmAddr, address, 4);
  DprIssue(HostCmd::RdQmm8);
  DprRing();
  done = 0;
  // The loop stops at the first read whose high nibble is 0; after 20001 reads without one, done
  // stays 0.
  for (int n = 0; n < kPollReads && !done; ++n)
    if ((DprRd8(kDprAck) & 0xF0) == 0) done = 1;
  // Byte 6 is read whether or not the command finished.
  value = DprRd8(kQmmValue);
}

void RdQmmBrdReg(int index, int& value) {
  // Byte 2 selects the direction, 0 for read and 1 for write; the register index goes in byte 3
  // and the data in byte 16.
  DprWr8(2, 0);
  DprWr8(3, index);
  DprIssue(HostCmd::QmmBrdReg);
  WaitDprAck(kDprBudgetMs, 1);
  value = DprRd8(kRegData);
}

void WrQmmBrdReg(int index, int value) {
  DprWr8(2, 1);
  DprWr8(3, index);
  DprWr8(kRegData, value);
  DprIssue(HostCmd::QmmBrdReg);
  WaitDprAck(kDprBudgetMs, 1);
}
