/*
 * Runs byte transfers over three UARTs, each reached through an index port and a data port, and
 * the switch command dialogue on top of them. SerXfer is the core: it programs the UART's divisor
 * on first use, waits for the transmitter, sends, waits for the bytes to leave, then takes
 * whatever has arrived. SerSendRecv routes text through the shared buffer gSerBuf, and SerFlush
 * and SendVSC7XXXCmd call it in timed loops. gSetUp and gSerBuf persist between calls until
 * ResetHostUartState clears them.
 */
#include "access/host_uart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "access/window.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "platform/io.h"
#include "platform/state_reset.h"

namespace {

struct UartPorts {
  int port;  // data byte; the index byte is port + 1
  int r0;
};
// Entries 0 to 2 are UARTs 1 to 3; SerXfer picks the entry with uart - 1.
constexpr std::array<UartPorts, 3> kUarts{{{0x352, 0x00}, {0x310, 0x30}, {0x312, 0x30}}};

constexpr int kRegDivLow = 0, kRegDivHigh = 1, kRegStatus = 2, kRegLine = 3, kRegRxData = 4, kRegRxCount = 5,
              kRegInit = 6;
constexpr int kTxReady = 0x01;
constexpr int kRxCountMask = 0x7F;
constexpr int kDivisorFast = 1085;   // 115200 baud
constexpr int kDivisorSlow = 13021;  // 9600 baud

// A transmitter that is not ready after this many 1 ms polls is taken as dead.
constexpr int kReadyPolls = 1000;
// How long sent bytes may take to leave: their time at the slow rate and a margin.
constexpr double kSlowByteS = 10.0 / 9600;
constexpr double kDrainMarginS = 0.1;

constexpr int kFlushPauseMs = 50;
constexpr int kFlushRounds = 200;  // 10 s
constexpr int kPollMs = 10;
constexpr int kPromptExtraMs = 30000;

// Whether each UART has had its divisor programmed; the first SerXfer on that UART sets it.
std::array<bool, 3> gSetUp{};
std::array<uint8_t, kSerBufSize> gSerBuf{};

void Select(const UartPorts& u, int reg) { PortIdxWr8(u.port, uint8_t(u.r0 + reg)); }

uint8_t RdReg(const UartPorts& u, int reg) {
  Select(u, reg);
  return PortRd8(u.port);
}

void WrReg(const UartPorts& u, int reg, uint8_t v) {
  Select(u, reg);
  PortWr8(u.port, v);
}

void SetUp(const UartPorts& u, int mode) {
  // Only the low nibble of mode counts: 0x11 selects the fast rate, while 0x10 or 2 select the
  // slow one.
  const int divisor = (mode & 0xF) == 1 ? kDivisorFast : kDivisorSlow;
  WrReg(u, kRegDivLow, uint8_t(divisor & 0xFF));
  WrReg(u, kRegDivHigh, uint8_t(divisor >> 8));
  WrReg(u, kRegLine, 1);
  WrReg(u, kRegInit, 0xFF);
}

// Step 3: ready, polled every millisecond.
bool WaitReady(const UartPorts& u) {
  // The status register stays selected, so the loop rereads only the data port.
  Select(u, kRegStatus);
  for (int i = 0; i < kReadyPolls; ++i) {
    if (PortRd8(u.port) & kTxReady) return true;
    plat::SleepFixed(1);
  }
  return false;
}

// Step 4: the sent bytes have left, polled back to back.
bool WaitSent(const UartPorts& u, int nTx) {
  Select(u, kRegStatus);
  // The bound always assumes 9600 baud: 64 bytes allow 64 × 10 / 9600 + 0.1, about 0.17 s, which
  // also covers the fast rate.
  const double limit = plat::Timer() + nTx * kSlowByteS + kDrainMarginS;
  while (!(PortRd8(u.port) & kTxReady))
    if (plat::Timer() > limit) return false;
  return true;
}

}  // namespace

void SerXfer(int uart, int mode, int nTx, int& nRx, std::span<uint8_t> buffer) {
  if (uart < 1 || uart > 3) {
    ErrMsg("Invalid serial port # supplied");
    nRx = 0;
    return;
  }
  if (nTx < 0 || size_t(nTx) > buffer.size()) {
    ErrMsg("SerXfer - Send count out of range: " + StrT(nTx));
    nRx = 0;
    return;
  }
  // Cutting nRx to the buffer size keeps the receive loop's writes inside the buffer.
  nRx = std::min(nRx, int(buffer.size()));
  const UartPorts& u = kUarts[size_t(uart - 1)];
  // A later call with a different mode keeps the first divisor.
  if (!gSetUp[size_t(uart - 1)]) {
    SetUp(u, mode);
    gSetUp[size_t(uart - 1)] = true;
  }
  if (!WaitReady(u)) {
    ErrMsg("SerXfer - Transmitter not ready, port #" + StrT(uart));
    nRx = 0;
    return;
  }
  if (nTx > 0) {
    for (int i = 0; i < nTx; ++i) PortWr8(u.port, buffer[size_t(i)]);
    if (!WaitSent(u, nTx)) {
      ErrMsg("SerXfer - Transmitter stuck, port #" + StrT(uart));
      nRx = 0;
      return;
    }
  }
  if (nRx <= 0) {
    nRx = 0;
    return;
  }
  int received = 0;
  for (;;) {
    // The waiting count is read first and the data register selected after it, so the reads below
    // take received bytes, not the count.
    const int k = RdReg(u, kRegRxCount) & kRxCountMask;
    Select(u, kRegRxData);
    if (k == 0) {
      nRx = received;
      return;
    }
    for (int i = 0; i < k; ++i) {
      buffer[size_t(received++)] = PortRd8(u.port);
      // Reaching the requested count returns with nRx unchanged, which then equals received; any
      // bytes still waiting stay in the UART.
      if (received == nRx) return;
    }
  }
}

void SerSendRecv(int uart, int mode, int nTx, int& nRx, std::string& text) {
  if (nTx != 0) {
    if (text.size() > gSerBuf.size()) {
      ErrMsg("SerSendRecv - Text too long: " + StrT(int(text.size())));
      nRx = 0;
      return;
    }
    std::memcpy(gSerBuf.data(), text.data(), text.size());
  }
  SerXfer(uart, mode, nTx, nRx, gSerBuf);
  // On an empty receive the text is left as it was, so callers test nRx rather than the text.
  if (nRx != 0) text.assign(reinterpret_cast<const char*>(gSerBuf.data()), size_t(nRx));
}

void SerFlush(int uart, int mode) {
  std::string text;
  for (int round = 0; round < kFlushRounds; ++round) {
    plat::SleepFixed(kFlushPauseMs);
    // n is set again each round because SerSendRecv overwrites it with the count received.
    int n = 64;
    SerSendRecv(uart, mode, 0, n, text);
    if (n == 0) return;
  }
  ErrMsg("SerFlush - Port keeps sending");
}

void SendVSC7XXXCmd(const std::string& command, int uart, int timeoutMs, int quiet) {
  // A run of this many polls without data ends the wait: timeoutMs 16 gives 25 / 10 = 2.5, rounded
  // to 2, and timeoutMs 6 gives 1.5, also rounded to 2.
  const long polls = std::lrint((timeoutMs + 9) / 10.0);  // the default rounding: half to even
  std::string text = command;
  int n = 0;
  // Mode 1 asks for 115200 baud, which takes effect only if this is the first transfer on the UART
  // since the last reset.
  SerSendRecv(uart, 1, int(command.size()), n, text);
  // The overall cap counts polls across every chunk: timeoutMs 1000 allows (1000 + 30000) / 10 =
  // 3100 polls, about 31 s of sleeping.
  const long totalPolls = (std::max(timeoutMs, 0) + kPromptExtraMs) / kPollMs;
  long spent = 0;
  for (;;) {
    n = 0;
    // The inner count restarts for each chunk, but spent is shared with the total cap.
    for (long count = 0; count < polls && spent < totalPolls; ++count) {
      ++spent;
      plat::SleepFixed(kPollMs);
      n = 64;
      SerSendRecv(uart, 1, 0, n, text);
      if (n > 0) break;
    }
    if (n == 0) {
      if (quiet == 0) ErrMsg("SendVSC7XXXCmd Timeout!");
      return;
    }
    // The chunk with the prompt is shown too: it often carries the end of the answer
    // (the last rows of a listing) before the ">".
    if (quiet == 0) SerPrint(text);
    // The prompt may arrive in any chunk, and only a chunk that contains > ends the wait.
    if (text.find('>') != std::string::npos) return;
    if (spent >= totalPolls) {
      if (quiet == 0) ErrMsg("SendVSC7XXXCmd Timeout!");
      return;
    }
  }
}

void SerPrint(const std::string& text) {
  plat::Screen& s = plat::Scr();
  for (char c : text) {
    // Control characters other than carriage return and line feed are not printed; bytes 0x80 and
    // above pass the unsigned test and are printed.
    if (c == '\r')
      s.Locate(s.CsrLin(), 1);
    else if (c == '\n')
      s.NewLine();
    else if (static_cast<unsigned char>(c) >= 0x20)
      s.Print(std::string(1, c));
  }
}

void ResetHostUartState() {
  // Clearing gSetUp makes the next transfer on each UART program the divisor again, using that
  // transfer's mode.
  gSetUp.fill(false);
  gSerBuf.fill(0);
}
Q3M_STATE_RESET(ResetHostUartState);
