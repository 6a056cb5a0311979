/*
 * Implements the Tulp byte layer on the UART chosen by G.gTulpCh. TulpUartOf maps channels 0 and 1
 * to layout A UARTs reached through the codec mailbox, and channels 2 and 3 to host-board UARTs at
 * G.gFpgaHbufBase plus their offset. Each routine looks the UART up again and does nothing for a
 * channel above 3. Tulp_ComWait fits the UART into the shared SdiComWait loop through SdiComPort
 * callbacks.
 */
#include "pic/tulp_com.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "access/codec_mbx_cmds.h"
#include "access/host_qmm.h"
#include "pic/settings.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "pic/sdi_com_wait.h"
#include "pic/sdi_uarts.h"
#include "pic/zulp_com.h"

namespace {

// The UART of gTulpCh; none for a channel above 3.
struct TulpUart {
  bool a = false;  // layout A, through the codec-board mailbox
  uint32_t base = 0;

  void Wr8(uint32_t offset, int value) const {
    if (a) VWr8(offset, value);
    else WrQmm8(offset, value);
  }
  uint32_t RxData() const { return base + 8; }
  uint32_t RxStatus() const { return base + 0xC; }
  // Layout A transmits at the base itself, and layout B at base + 4.
  uint32_t Tx() const { return a ? base : base + 4; }
  int Status() const {
    if (a) return int(VRd32(int32_t(RxStatus())));
    int32_t v = 0;
    RdQmm32(RxStatus(), v);
    return v;
  }
};

bool TulpUartOf(TulpUart& u) {
  // A negative channel is treated as channel 0 here, whereas Tulp_Comprint returns without sending
  // for it.
  const int ch = G.gTulpCh < 0 ? 0 : G.gTulpCh;
  if (ch > 3) return false;
  u.a = ch < 2;
  u.base = ch == 0   ? uint32_t(kSdiUartPgm)
           : ch == 1 ? uint32_t(kSdiUartMon)
                     : uint32_t(G.gFpgaHbufBase) + uint32_t(ch == 2 ? kSdiUartSdti : kSdiUartPcie);
  return true;
}

}  // namespace

void Tulp_ComIni(int baud) {
  TulpUart u;
  if (!TulpUartOf(u)) return;
  if (baud <= 0) {
    ErrMsg("Tulp_ComIni - Bad baud rate: " + StrT(baud));
    return;
  }
  // The divisor is rounded to the nearest integer, so a quotient of 433.6 gives 434.
  const int divisor = int(std::floor(double(kSdiClockHz) / baud + 0.5));
  // Layout A has one divisor register shared by the program and monitor UARTs.
  if (u.a) VWr16(kSdiUartDivisorA, divisor);
  else WrQmm32(u.base, divisor);
  Tulp_ComReset();
}

void Tulp_ComReset() {
  TulpUart u;
  if (!TulpUartOf(u)) return;
  if (!u.a) {
    u.Wr8(u.RxStatus(), 0xC1);
    return;
  }
  u.Wr8(u.base + 4, 3);
  u.Wr8(u.base + 4, 2);
  u.Wr8(u.RxData(), 0x81);
  u.Wr8(u.RxStatus(), 1);
}

void Tulp_Comprint(int noCheck, const std::string& text) {
  TulpUart u;
  if (G.gTulpCh < 0 || !TulpUartOf(u)) return;
  if (noCheck == 0) {
    const int level = Tulp_ComLoc();
    if (level > 0) {
      ErrMsg("Tulp_Comprint - Rcv FIFO not empty before write " + Hex(uint32_t(level), 2));
      Tulp_ComReset();
    }
  }
  // Bytes are written one at a time to the transmit register, with no check of transmit space.
  for (char c : text) u.Wr8(u.Tx(), uint8_t(c));
}

void Tulp_ComWait(int quiet, int count, int timeout, std::string& text, int& error) {
  text.clear();
  error = 0;
  TulpUart u;
  if (!TulpUartOf(u)) return;
  SdiComPort port;
  port.status = [&u] { return u.Status(); };
  // Layout A reads up to 8 bytes in one block; layout B takes one byte per call.
  port.maxTake = u.a ? 8 : 1;
  port.take = [&u](int n, std::string& out) {
    if (u.a) {
      std::array<int32_t, 8> bytes{};
      VRdBlk(u.RxData(), 0, n, 0, bytes, 0);
      for (int i = 0; i < n; ++i) out += char(bytes[size_t(i)] & 0xFF);
      return;
    }
    out += char(RdQmm8(u.RxData()) & 0xFF);
  };
  port.overflowBit = u.a ? 0x80 : 0x8000;
  port.clearOverflow = [&u] { u.Wr8(u.a ? u.RxData() : u.RxStatus(), u.a ? 0x81 : 0xC0); };
  port.clearFraming = [&u] { u.Wr8(u.RxStatus(), 1); };
  // The caller's timeout is multiplied by 20 before the shared wait loop uses it.
  SdiComWait(port, "Tulp_ComWait", quiet, count, 20L * timeout, text, error);
}

int Tulp_ComLoc() {
  TulpUart u;
  if (!TulpUartOf(u)) return 0;
  // The receive level is the low 7 bits of the status on both layouts.
  if (u.a) return u.Status() & 0x7F;
  return RdQmm8(u.RxStatus()) & 0x7F;
}
