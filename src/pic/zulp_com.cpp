/*
 * Gives each module selector Sx its serial UART. ZulpUartOf works out the road, layout and base
 * from the selector's low byte and group, and each public operation starts with it and stops after
 * the refusal message when no road exists. ZulpUart turns the layout into register offsets, so the
 * operations differ between layouts only through its accessors and the a flag. Zulp_ComWait hands
 * the status read, the byte take and the error clears to SdiComWait as callbacks that capture the
 * local ZulpUart.
 */
#include "pic/zulp_com.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "access/sx_road.h"
#include "base/numtext.h"
#include "console/msgline.h"
#include "pic/sdi_com_wait.h"
#include "pic/sdi_uarts.h"
#include "platform/io.h"
#include "platform/paths.h"

namespace {

// The UART of the UDP road's module.
constexpr int32_t kUdpUart = 0x1380;

// The UART a selector chooses and the road to it.
struct ZulpUart {
  const SxRoad* road = nullptr;
  int Sx = 0;
  bool a = false;  // layout A
  // Start of the UART block, which is also the TX data register in layout A and the divisor
  // register in layout B.
  int32_t base = 0;

  bool UdpRoad() const { return (Sx & 0xFF) == kSxPathUdp; }
  int32_t Divisor() const { return a ? kSdiUartDivisorA : base; }
  int32_t Tx() const { return a ? base : base + 4; }
  int32_t RxData() const { return base + 8; }
  int32_t RxStatus() const { return base + 0xC; }
  void Wr(int32_t offset, int32_t value) const { road->wr32(Sx, offset, value); }
  int Status() const {
    int32_t v = 0;
    road->rdUartStatus(Sx, RxStatus(), v);
    return v;
  }
};

// The UART of a selector, or the routine's refusal and false.
bool ZulpUartOf(const char* routine, int Sx, ZulpUart& u) {
  u.road = SxRoadOf(Sx);
  if (!u.road) {
    SxRefuse(routine, Sx);
    return false;
  }
  u.Sx = Sx;
  const bool group1 = SxGroup(Sx) == 1;
  // Host (1) and UDP (3) roads get layout B; any other low byte that has a road gets layout A,
  // with the group choosing the instance.
  switch (Sx & 0xFF) {
    case kSxPathHost:
      u.base = group1 ? kSdiUartPcie : kSdiUartSdti;
      break;
    case kSxPathUdp:
      u.base = kUdpUart;
      break;
    default:
      u.a = true;
      u.base = group1 ? kSdiUartMon : kSdiUartPgm;
      break;
  }
  return true;
}

void Reset(const ZulpUart& u) {
  if (u.a) {
    u.Wr(u.base + 4, 3);
    u.Wr(u.base + 4, 2);
    u.Wr(u.RxData(), 0x81);
    u.Wr(u.RxStatus(), 1);
  } else {
    u.Wr(u.RxStatus(), 0xC100);
  }
}

}  // namespace

void Zulp_ComIni(int Sx, int baud) {
  ZulpUart u;
  if (!ZulpUartOf("Zulp_ComIni", Sx, u)) return;
  if (baud <= 0) {
    ErrMsg("Zulp_ComIni - Bad baud rate: " + StrT(baud));
    return;
  }
  // The divisor is rounded to the nearest whole number: 115200 baud gives 868.06, written as 868,
  // and 320000 gives 312.5, rounded up to 313.
  u.Wr(u.Divisor(), int32_t(std::floor(double(kSdiClockHz) / baud + 0.5)));
  Reset(u);
}

void Zulp_ComReset(int Sx) {
  ZulpUart u;
  if (ZulpUartOf("Zulp_ComIni", Sx, u)) Reset(u);
}

void Zulp_ComTxStatus(int Sx, int& flag, int& empty) {
  flag = 0;
  empty = 0;
  ZulpUart u;
  if (!ZulpUartOf("Zulp_ComTxStatus", Sx, u)) return;
  if (u.a) {
    empty = 1;
    return;
  }
  int32_t v = 0;
  u.road->rd32(Sx, u.Tx(), v);
  flag = v >> 1 & 1;
  empty = v & 1;
}

void Zulp_ComPrint(int Sx, int noCheck, const std::string& text) {
  ZulpUart u;
  if (!ZulpUartOf("Zulp_ComPrint", Sx, u)) return;
  // With noCheck 0, the reset drops leftover receive bytes before the new text goes out.
  if (noCheck == 0) {
    const int level = Zulp_ComLoc(Sx);
    if (level > 0) {
      ErrMsg("Zulp_Comprint Sx=" + Hex(uint32_t(Sx), 4) + " - Rcv FIFO not empty before WR " + Hex(uint32_t(level), 2));
      Reset(u);
    }
  }
  for (char c : text) u.Wr(u.Tx(), uint8_t(c));
}

void Zulp_ComWait(int Sx, int quiet, int count, int timeout, std::string& text, int& error) {
  text.clear();
  error = 0;
  ZulpUart u;
  if (!ZulpUartOf("Zulp_ComWait", Sx, u)) return;
  SdiComPort port;
  port.status = [&u] { return u.Status(); };
  // maxTake tells SdiComWait how many bytes one take may ask for, and 8 matches the bytes array
  // below; without a FIFO read, the callback falls back to one rd8 per byte.
  port.maxTake = u.road->rdUartFifo ? 8 : 0;
  port.take = [&u](int n, std::string& out) {
    if (u.road->rdUartFifo) {
      std::array<int32_t, 8> bytes{};
      u.road->rdUartFifo(u.Sx, u.RxData(), n, bytes);
      for (int i = 0; i < n; ++i) out += char(bytes[size_t(i)] & 0xFF);
      return;
    }
    for (int i = 0; i < n; ++i) {
      int byte = 0;
      u.road->rd8(u.Sx, u.RxData(), byte);
      out += char(byte & 0xFF);
    }
  };
  port.overflowBit = u.a ? 0x80 : 0x8000;
  port.clearOverflow = [&u] { u.a ? u.Wr(u.RxData(), 0x81) : u.Wr(u.RxStatus(), 0xC000); };
  port.clearFraming = [&u] { u.Wr(u.RxStatus(), u.a ? 1 : 0x0100); };
  // The UDP road gets timeout polls and the others 20 x timeout, so a timeout of 1000 gives 1000
  // or 20000.
  const long limit = u.UdpRoad() ? long(timeout) : 20L * timeout;
  SdiComWait(port, "Zulp_ComWait", quiet, count, limit, text, error);
}

int Zulp_ComLoc(int Sx) {
  ZulpUart u;
  if (!ZulpUartOf("Zulp_ComLoc", Sx, u)) return 0;
  // Bits 0 to 6 hold the waiting count in both layouts.
  return u.Status() & 0x7F;
}

void Zulp_ComLogRx(int Sx) {
  // Checked once: a refused selector would otherwise hold the monitor in its messages.
  ZulpUart u;
  if (!ZulpUartOf("Zulp_ComLogRx", Sx, u)) return;
  plat::Screen& s = plat::Scr();
  s.PrintLine("Log Characters received on serial line - Sx=0x" + Hex(uint32_t(Sx)));
  std::ofstream out(plat::HostPath("ComDebug.txt"), std::ios::binary | std::ios::trunc);
  while (!plat::KeyPending()) {
    // The wait below runs only once a byte is already waiting, and a wait that still returns
    // nothing is skipped.
    if (Zulp_ComLoc(Sx) == 0) continue;
    std::string text;
    int error = 0;
    Zulp_ComWait(Sx, 0, 1, 1000, text, error);
    if (text.empty()) continue;
    const std::string shown = "0x" + Hex(uint8_t(text[0]), 2) + " ";
    s.Print(shown);
    out << shown;
  }
  plat::Inkey();
}
