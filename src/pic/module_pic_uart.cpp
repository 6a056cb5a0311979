#include "pic/module_pic_uart.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "access/window.h"
#include "pic/settings.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "platform/io.h"

namespace {

constexpr int kTxBusy = 0x02;
constexpr int kTxPolls = 100001;
constexpr int kUartPollMs = 10;

// One register of an indexed port: the index always goes first.
uint8_t RegRd(int port, int index) {
  PortIdxWr8(port, uint8_t(index));
  return PortRd8(port);
}

void RegWr(int port, int index, int value) {
  PortIdxWr8(port, uint8_t(index));
  PortWr8(port, uint8_t(value));
}

// The registers a send or a receive works on.
struct UartRegs {
  int port;
  int tx;        // transmit data; its read is the transmit status
  int rxStatus;  // bytes waiting in bits 0-6, bit 7 flagged
  int rxData;    // next received byte
};

// The codec-board UART of the selected module.
UartRegs CodecUart() {
  const int u = 4 * G.gSelModIdx;
  return {G.gSelModPort, 32 + u, 33 + u, 35 + u};
}
int CodecErrReg() { return 34 + 4 * G.gSelModIdx; }

UartRegs HostUart(int port, int base) { return {port, base + 2, base + 5, base + 4}; }

// Shown until a key, without the beep of the error line.
void ShowNoBeep(const std::string& text) {
  plat::KeyCode key;
  MsgLineWait(24, 12, 15, text, key, 0);
}

// Waits (without pause) for the transmitter to be free, reports one that stays busy and
// sends the text all the same: the index once, then the bytes to the data register.
void SendText(const UartRegs& r, const std::string& text, const char* busyMessage) {
  int status = 0;
  for (int i = 0; i < kTxPolls; ++i) {
    status = RegRd(r.port, r.tx);
    if (!(status & kTxBusy)) break;
  }
  if (status & kTxBusy) ShowNoBeep(busyMessage);
  if (text.empty()) return;
  PortIdxWr8(r.port, uint8_t(r.tx));
  for (char c : text) PortWr8(r.port, uint8_t(c));
}

// Takes exactly count bytes, waiting at most timeout ms of silence between arrivals.
// Returns the flag (bit 7) of the last status read; error 1 on a time-out, whose
// message timeoutText builds from the bytes received.
bool ReceiveText(const UartRegs& r, int count, int timeout, std::string& text, int quiet, int& error,
                 const std::function<std::string(int)>& timeoutText) {
  text.clear();
  error = 0;
  int received = 0, idle = 0;
  bool flag = false;
  for (;;) {
    const int status = RegRd(r.port, r.rxStatus);
    flag = (status & 0x80) != 0;
    const int waiting = status & 0x7F;
    if (waiting > 0) {
      const int take = std::min(waiting, count - received);
      if (take > 0) {
        PortIdxWr8(r.port, uint8_t(r.rxData));
        for (int i = 0; i < take; ++i) text += char(PortRd8(r.port));
        received += take;
      }
      idle = 0;
    }
    if (received >= count) break;
    if (idle >= timeout) {
      if (quiet == 0) ErrMsg(timeoutText(received));
      error = 1;
      break;
    }
    plat::SleepFixed(kUartPollMs);
    idle += kUartPollMs;
  }
  return flag;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Codec-board path.

void TQ27n_PicUartReset() {
  const UartRegs r = CodecUart();
  RegWr(r.port, r.rxStatus, 0x81);
  RegWr(r.port, CodecErrReg(), 1);
}

void TQ27n_PicUartCtl() { RegWr(G.gSelModPort, CodecErrReg(), 2); }

void PicRdTxStatus(int& status) {
  const UartRegs r = CodecUart();
  status = RegRd(r.port, r.tx);
}

void PicRdRxStatus(int& status) {
  const UartRegs r = CodecUart();
  status = RegRd(r.port, r.rxStatus);
}

void PicSendStr(const std::string& text) { SendText(CodecUart(), text, "Timout Wait PicTxStatus"); }

void PicRcv(int count, int timeout, std::string& text, int quiet, int& error) {
  const UartRegs r = CodecUart();
  const bool overflow = ReceiveText(r, count, timeout, text, quiet, error, [](int) { return "PicRcv TimeOut"; });
  if (overflow) {
    if (quiet == 0) ErrMsg("PicRcv Overflow");
    TQ27n_PicUartReset();
    error = 1;
  }
  if (RegRd(r.port, CodecErrReg()) != 0) {
    if (quiet == 0) ErrMsg("PicRcv Framing error");
    RegWr(r.port, CodecErrReg(), 1);
    error = 1;
  }
}

// ---------------------------------------------------------------------------------------
// Host-board path.

void Picx_UartInit(int clockHz, int baud, int port, int base) {
  if (baud <= 0) {
    ErrMsg("Picx_UartInit - Bad baud rate: " + StrT(baud));
    return;
  }
  const int divisor = int(std::floor(double(clockHz) / baud + 0.5));
  RegWr(port, base + 0, divisor & 0xFF);
  RegWr(port, base + 1, (divisor >> 8) & 0xFF);
  Picx_UartReset(port, base);
  Picx_UartCtl(port, base);
}

void Picx_UartReset(int port, int base) { RegWr(port, base + 6, 0xC1); }

void Picx_UartCtl(int port, int base) { RegWr(port, base + 3, 1); }

void UartSendStr(int port, int base, const std::string& text) {
  if (text.size() > 128) ShowNoBeep("UartSendStr: string too long " + StrT(int32_t(text.size())));
  SendText(HostUart(port, base), text, "Timout on Wait UartTxStatus");
}

void UartRcvStr(int port, int base, int count, int timeout, std::string& text, int quiet, int& error) {
  ReceiveText(HostUart(port, base), count, timeout, text, quiet, error, [count](int received) {
    return "UartRcvStr TimeOut - NRcv/Exp=" + StrT(received) + "/" + StrT(count);
  });
  // The status once more: bit 7 says an error is flagged, the error register which.
  if (RegRd(port, base + 5) & 0x80) {
    const int err = RegRd(port, base + 6);
    if (quiet == 0 && (err & 0x80)) ErrMsg("UartRcvStr Overflow");
    if (quiet == 0 && (err & 0x01)) ErrMsg("UartRcvStr Framing Error");
    Picx_UartReset(port, base);
    error = 1;
  }
}

void UartRcvBuf(int port, int base, int count, int timeout, int quiet, int& error, std::vector<uint8_t>& buffer) {
  std::string text;
  const bool flagged =
      ReceiveText(HostUart(port, base), count, timeout, text, quiet, error, [](int) { return "UartRcvBuf TimeOut"; });
  buffer.assign(text.begin(), text.end());
  if (flagged) {
    const int err = RegRd(port, base + 6);
    if (quiet == 0 && (err & 0x80)) ErrMsg("UartRcvBuf Overflow");
    if (quiet == 0 && (err & 0x01)) ErrMsg("UartRcvBuf Framing Error");
    Picx_UartReset(port, base);
    error = 1;
  }
}
